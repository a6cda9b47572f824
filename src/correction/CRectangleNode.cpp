/*
 * A scene item drawn as a pixmap centred on its position, with two short dashed lines through it,
 * which the user moves by mouse drag or arrow keys and a script moves through setPosByScript.
 * While the node is in a scene, each position change passes itemChange. There it is clamped into
 * the scene rectangle, any place restored from serialized state is dropped, and the attached edges
 * adjust. A node on the result image is further held to the original image through the process
 * engine. Changes of the scene rectangle reach onSceneRectChanged, which re-places a restored node
 * by its stored fraction. Drags and key holds are bracketed by the two CHeldChange members and
 * reported through the release signals.
 */
#include "correction/CRectangleNode.h"

#include "correction/ApplicationEngine.h"
#include "correction/CEdge.h"
#include "correction/ItemGeometry.h"
#include "correction/ItemState.h"
#include "shell/CBaseCorrectionGlobalData.h"
#include "shell/IProcessEngine.h"
#include "utils/Logger.h"
#include "view/CBaseGraphicsView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {

// Handles lie above the lines (1001) and the module groups (1000).
constexpr qreal kNodeZ = 1002;
// Half the length of the lines drawn through the node, in screen pixels.
constexpr qreal kCrossHalfLength = 10;
// Projection of a point of the corrected image into the original image.
constexpr int kAfterToInput = 4;

// One shared null pixmap stands in for all four images when no global data is given, so the image
// pointers are never null.
const QPixmap& emptyImage()
{
    static const QPixmap image;
    return image;
}

// True only for an exact zero on both axes; m_keyStep only ever holds -1, 0 or 1 per axis, so
// exact comparison is enough.
bool isNull(const QPointF& step)
{
    return step.x() == 0 && step.y() == 0;
}

// Compares x, y, width and height with a tolerance of 1e-12 of the larger magnitude: widths 1000
// and 1000.0000000001 differ by 1e-10, under the 1e-9 allowed, so they count as the same.
bool sameRect(const QRectF& a, const QRectF& b)
{
    const auto same = [](qreal x, qreal y) {
        return x == y || std::abs(x - y) <= 1e-12 * std::max(std::abs(x), std::abs(y));
    };
    return same(a.x(), b.x()) && same(a.y(), b.y()) && same(a.width(), b.width()) && same(a.height(), b.height());
}

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

CRectangleNode::CRectangleNode(QGraphicsItem* parent, CBaseCorrectionGlobalData* globalData, const QString& name)
    : QGraphicsObject(parent)
    , m_name(name)
{
    // Without global data the node still builds, but it draws null pixmaps and so has an empty
    // bounding rectangle.
    ASSERT(globalData);
    m_normalImage = globalData ? &globalData->normalPixmap : &emptyImage();
    m_pressedImage = globalData ? &globalData->pressedPixmap : &emptyImage();
    m_hoverImage = globalData ? &globalData->hoverPixmap : &emptyImage();
    m_focusedImage = globalData ? &globalData->focusedPixmap : &emptyImage();
    m_currentImage = m_normalImage;

    m_crossPen.setColor(Qt::white);
    // Width 0 makes a cosmetic pen, one pixel wide at any zoom.
    m_crossPen.setWidth(0);
    m_crossPen.setDashPattern({1, 3, 4, 4, 4, 3, 1, 1});
    m_crossPen.setCapStyle(Qt::SquareCap);
    m_crossPen.setJoinStyle(Qt::BevelJoin);

    setObjectName(name);
    // ItemIgnoresTransformations keeps the node at its pixel size at any view zoom, which is why
    // kCrossHalfLength is in screen pixels. ItemSendsGeometryChanges is what makes itemChange
    // receive the position changes it clamps.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemIgnoresTransformations
             | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setZValue(kNodeZ);
    setCursor(Qt::ArrowCursor);
    show();
}

CRectangleNode::~CRectangleNode() = default;

QByteArray CRectangleNode::serialize()
{
    // The position is written relative to m_sceneRect, the last rectangle onSceneRectChanged
    // accepted.
    return ItemState::write(pos(), m_sceneRect, m_visible);
}

void CRectangleNode::deserialize(const QByteArray& state, bool)
{
    // setPos clears m_restoredPlace through itemChange, so the fraction must be stored after it,
    // not before.
    const ItemState::Restored restored = ItemState::read(state, m_sceneRect);
    if (restored.position) {
        setPos(*restored.position);
        m_restoredPlace = restored.fraction;
    }
    if (restored.visible)
        setVisible(*restored.visible);
}

bool CRectangleNode::isEqual(const QByteArray& a, const QByteArray& b)
{
    return a == b;
}

QString CRectangleNode::id() const
{
    return QStringLiteral("rectangleNode");
}

bool CRectangleNode::isTransparentForView() const
{
    return false;
}

bool CRectangleNode::reportsPressPosition() const
{
    return true;
}

QString CRectangleNode::itemName() const
{
    return m_name;
}

QRectF CRectangleNode::boundingRect() const
{
    // Centred on the origin, so pos() is the middle of the pixmap and the size follows whichever
    // pixmap is shown.
    const QSizeF size = m_currentImage->deviceIndependentSize();
    return QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height());
}

// With no other edge, the half-line runs along the edge's direction, or is empty when there is no
// edge either. With both, a visible edge gives its own direction and a hidden one gives the
// other's direction turned a quarter: other direction (1, 0) gives (0, -10).
QPointF CRectangleNode::crossVector(const CEdge* edge, const CEdge* other) const
{
    if (!other)
        return edge ? kCrossHalfLength * edge->direction() : QPointF();
    if (edge && edge->isVisible())
        return kCrossHalfLength * edge->direction();
    const QPointF d = other->direction();
    return QPointF(kCrossHalfLength * d.y(), -kCrossHalfLength * d.x());
}

void CRectangleNode::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF bounds = boundingRect();
    // Drawing at the bounds' top-left centres the pixmap on the node; each line runs from v to -v
    // through that centre.
    painter->drawPixmap(bounds.topLeft(), *m_currentImage);
    painter->setPen(m_crossPen);
    const QPointF first = crossVector(m_firstEdge, m_secondEdge);
    const QPointF second = crossVector(m_secondEdge, m_firstEdge);
    painter->drawLine(first, -first);
    painter->drawLine(second, -second);
}

void CRectangleNode::setVisible(bool visible)
{
    // isVisible returns this flag rather than QGraphicsItem's own answer.
    m_visible = visible;
    QGraphicsObject::setVisible(visible);
}

bool CRectangleNode::isVisible() const
{
    return m_visible;
}

void CRectangleNode::addEdge(CEdge* edge)
{
    // A third call overwrites the second edge.
    if (!m_firstEdge)
        m_firstEdge = edge;
    else
        m_secondEdge = edge;
}

void CRectangleNode::setOnResultImage(bool onResultImage)
{
    m_onResultImage = onResultImage;
}

void CRectangleNode::setHighlighted(bool highlighted)
{
    // A focused node keeps its focused image; highlighting only switches between hover and normal.
    if (!hasFocus())
        showImage(highlighted ? m_hoverImage : m_normalImage);
}

void CRectangleNode::showImage(const QPixmap* image)
{
    // boundingRect depends on the current pixmap's size, so prepareGeometryChange must run before
    // the pointer changes or the scene keeps stale bounds.
    if (image != m_currentImage) {
        prepareGeometryChange();
        m_currentImage = image;
    }
    update();
}

QPointF CRectangleNode::toParent(const QPointF& scenePoint) const
{
    // Without a parent, scene and parent coordinates are the same.
    return parentItem() ? parentItem()->mapFromScene(scenePoint) : scenePoint;
}

void CRectangleNode::setPosByScript(const QPointF& point)
{
    QPointF target = point;
    // On the result image the point is replaced by the engine's border intersection; with no
    // engine, both the move and its signal are skipped.
    if (m_onResultImage) {
        IProcessEngine* engine = applicationProcessEngine();
        if (!engine)
            return;
        target = engine->getImageBorderIntersection(point);
    }
    setPos(target);
    emit posChangedAfterScript(this);
}

void CRectangleNode::setFocus()
{
    // The mouse is moved only when the scene has a view and its first view is a CBaseGraphicsView.
    QGraphicsItem::setFocus(Qt::OtherFocusReason);
    if (!scene() || scene()->views().isEmpty())
        return;
    if (auto* view = qobject_cast<CBaseGraphicsView*>(scene()->views().first()))
        view->showMouseOnScenePoint(scenePos());
}

void CRectangleNode::onSceneRectChanged(QRectF rect)
{
    // A repeated, equal rectangle returns early, with no clamp, emit or edge adjustment.
    if (sameRect(rect, m_sceneRect))
        return;
    m_sceneRect = rect;
    prepareGeometryChange();
    // A node as a restored state placed it holds that place in the new
    // rectangle; any other is only kept inside it.
    const std::optional<QPointF> restored = m_restoredPlace;
    // A restored fraction is placed in the new rectangle, e.g. (0.5, 0.25) in 800 by 600 gives
    // (400, 150). Otherwise the current position is used, and either one is clamped into the
    // rectangle.
    const std::optional<QPointF> placed = restored ? ItemState::placeIn(*restored, rect) : std::nullopt;
    const QPointF target = ItemGeometry::clampIntoRect(rect, placed.value_or(pos()));
    if (target != pos()) {
        setPos(target);
        // setPos just cleared m_restoredPlace through itemChange; it is put back so a later
        // rectangle change still places the node by the same fraction.
        m_restoredPlace = restored;
        emit posChangedAfterAdjusting(*this);
    }
    // Edges adjust on every accepted rectangle, whether or not the node moved.
    adjustEdges(rect);
}

void CRectangleNode::setPosOnlyIfNewPosConstrainToImage(QPointF newPos)
{
    IProcessEngine* engine = applicationProcessEngine();
    // Without an engine nothing moves, even off the result image.
    if (!engine)
        return;
    const QSize size = engine->getOriginalImageSize();
    // Only on the result image with a non-empty original size: the new position is projected into
    // the original image, and the move is dropped if it lands neither inside nor near it. An
    // accepted position is still clamped by itemChange.
    if (m_onResultImage && size.width() > 0 && size.height() > 0) {
        const QPointF mapped = engine->projectPoint(newPos, kAfterToInput);
        if (!ItemGeometry::isPointInsideOrNearRect(QRectF(0, 0, size.width(), size.height()), mapped))
            return;
    }
    setPos(newPos);
}

void CRectangleNode::adjustEdges(const QRectF& rect)
{
    if (m_firstEdge)
        m_firstEdge->adjustToSceneRect(rect);
    if (m_secondEdge)
        m_secondEdge->adjustToSceneRect(rect);
}

QVariant CRectangleNode::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // For ItemSceneHasChanged this is already the new scene.
    QGraphicsScene* itemScene = scene();
    // Moved: its place is its own from now on.
    if (change == ItemPositionHasChanged)
        m_restoredPlace.reset();
    if (change == ItemSceneHasChanged && itemScene) {
        // Disconnecting first means the slot is connected once, even when the node re-enters a
        // scene it was in.
        disconnect(itemScene, SIGNAL(sceneRectChanged(QRectF)), this, SLOT(onSceneRectChanged(QRectF)));
        connect(itemScene, SIGNAL(sceneRectChanged(QRectF)), this, SLOT(onSceneRectChanged(QRectF)));
    }
    if (!itemScene)
        return QGraphicsObject::itemChange(change, value);
    // Returning the clamped point makes Qt use it in place of the proposed one.
    if (change == ItemPositionChange) {
        const QRectF rect = itemScene->sceneRect();
        const QPointF proposed = value.toPointF();
        const QPointF clamped = ItemGeometry::clampIntoRect(rect, proposed);
        if (clamped != proposed)
            return clamped;
    } else if (change == ItemPositionHasChanged) {
        // m_keyStep is non-zero only between an arrow press and its release, so this signal marks
        // key moves and not drags or script moves.
        if (!isNull(m_keyStep))
            emit posChangedAfterKeyPress(this, nullptr);
        adjustEdges(itemScene->sceneRect());
    }
    return QGraphicsObject::itemChange(change, value);
}

void CRectangleNode::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsObject::hoverEnterEvent(event);
    if (!hasFocus())
        showImage(m_hoverImage);
}

void CRectangleNode::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsObject::hoverLeaveEvent(event);
    if (!hasFocus())
        showImage(m_normalImage);
}

void CRectangleNode::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mousePressEvent(event);
    // The pressed event is sent for every press, before the button check.
    QEvent pressed(static_cast<QEvent::Type>(kNodePressedEventType));
    QCoreApplication::sendEvent(this, &pressed);
    // Only a press with the left button alone starts a drag.
    if (event->buttons() != Qt::LeftButton)
        return;
    m_pressScenePos = event->scenePos();
    // The offset keeps the grab point under the cursor (boundingRect's centre is the origin). Node
    // at (100, 50) pressed at (103, 48) gives (3, -2), so a move to (110, 60) places it at (107,
    // 62).
    m_grabOffset = m_pressScenePos - scenePos() + boundingRect().center();
    m_pressed = true;
    m_heldDrag.begin();
    update();
}

void CRectangleNode::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pressed) {
        QGraphicsObject::mouseMoveEvent(event);
        return;
    }
    const QPointF target = event->scenePos() - m_grabOffset;
    // Off the result image the node follows freely, clamped in itemChange. On it, the border
    // intersection is applied only if it is inside or near the scene rectangle; with no engine
    // there is no move.
    if (!m_onResultImage) {
        setPos(toParent(target));
    } else if (IProcessEngine* engine = applicationProcessEngine()) {
        const QPointF border = engine->getImageBorderIntersection(target);
        if (scene() && ItemGeometry::isPointInsideOrNearRect(scene()->sceneRect(), border))
            setPos(toParent(border));
    }
    event->setAccepted(false);
}

void CRectangleNode::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseReleaseEvent(event);
    // A drag ends only after this node's own left press and once every button is up.
    if (!m_pressed || event->buttons() != Qt::NoButton)
        return;
    m_heldDrag.end();
    const QPointF moved = event->scenePos() - m_pressScenePos;
    // A click that ended where it started is not reported.
    if (std::abs(moved.x()) > 1e-12 || std::abs(moved.y()) > 1e-12)
        emit onMouseReleaseEventSignal(this, nullptr, event);
    m_pressed = false;
    update();
}

void CRectangleNode::keyPressEvent(QKeyEvent* event)
{
    QGraphicsObject::keyPressEvent(event);
    const bool control = event->modifiers() & Qt::ControlModifier;
    // Control clears the step, so Control with an arrow moves along that arrow's axis only.
    // Without Control, steps accumulate: Left then Up held gives (-1, -1), a diagonal move on each
    // press.
    if (control)
        m_keyStep = QPointF();
    switch (event->key()) {
    case Qt::Key_Left:
        m_keyStep.setX(-1);
        break;
    case Qt::Key_Right:
        m_keyStep.setX(1);
        break;
    case Qt::Key_Up:
        m_keyStep.setY(-1);
        break;
    case Qt::Key_Down:
        m_keyStep.setY(1);
        break;
    default:
        // Any other key returns unaccepted; if Control was held, it has still cleared the step.
        return;
    }
    event->accept();
    // Remembers a Control move until the next release that is not part of an auto-repeat.
    m_controlSeen = m_controlSeen || control;
    m_heldKey.begin();
    // Each press, auto-repeats included, moves by the whole current step.
    setPosOnlyIfNewPosConstrainToImage(pos() + m_keyStep);
}

void CRectangleNode::keyReleaseEvent(QKeyEvent* event)
{
    QGraphicsObject::keyReleaseEvent(event);
    // Read before the step is cleared at the end.
    const bool moved = !isNull(m_keyStep);
    // Only a real arrow release ends the held key.
    if (isArrow(event->key()) && !event->isAutoRepeat())
        m_heldKey.end();
    // When a non-arrow key such as Control is released after a Control move, an arrow release with
    // Control is made up from the step, vertical first. A step of (-1, 1) gives Down and (1, 0)
    // gives Right.
    if (!isArrow(event->key()) && moved && m_controlSeen && !event->isAutoRepeat()) {
        m_heldKey.end();
        // Control went up before the arrow: the module still sees a Control move.
        int key = Qt::Key_Right;
        if (m_keyStep.y() < 0)
            key = Qt::Key_Up;
        else if (m_keyStep.y() > 0)
            key = Qt::Key_Down;
        else if (m_keyStep.x() < 0)
            key = Qt::Key_Left;
        QKeyEvent release(QEvent::KeyRelease, key, event->modifiers() | Qt::ControlModifier, QString(), false, 1);
        emit onKeyReleaseEventSignal(this, &release);
    } else {
        // Otherwise any non-repeat release after a move is passed on as it came.
        m_controlSeen = false;
        if (moved && !event->isAutoRepeat()) {
            m_heldKey.end();
            emit onKeyReleaseEventSignal(this, event);
        }
    }
    // Cleared on every release, auto-repeat ones too; the next press sets it again.
    m_keyStep = QPointF();
}

void CRectangleNode::focusInEvent(QFocusEvent* event)
{
    QGraphicsObject::focusInEvent(event);
    showImage(m_focusedImage);
}

void CRectangleNode::focusOutEvent(QFocusEvent* event)
{
    QGraphicsObject::focusOutEvent(event);
    // The arrow key's release goes elsewhere now.
    m_heldKey.end();
    if (!hasFocus())
        showImage(m_normalImage);
}

bool CRectangleNode::sceneEvent(QEvent* event)
{
    // The scene took the mouse away without a release.
    if (event->type() == QEvent::UngrabMouse)
        m_heldDrag.end();
    return QGraphicsObject::sceneEvent(event);
}
