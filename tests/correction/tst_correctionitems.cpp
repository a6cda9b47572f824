// The point and line handles: drags kept in the scene and, on the corrected
// image, in the original image; arrow keys with and without Control; the
// release the module sees when Control goes up first; serialised states at
// odd scene sizes; the line's fit to the scene borders and its slide along
// the image border.

#include "correction/CEdge.h"
#include "correction/CRectangleNode.h"
#include "correction/CUndoController.h"
#include "correction/ItemGeometry.h"
#include "shell/CBaseCorrectionGlobalData.h"
#include "utils/DataStreamFormat.h"

#include "FakeProcessEngine.h"
#include "RecordingLogger.h"
#include "TestApplication.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Counts the error-level lines holding "ASSERT in " that were recorded since init cleared the
// logger. serialisedStates expects two of them for a zero-sized scene rect, one for each item it
// serialises.
int assertionCount(const RecordingLogger& logger)
{
    return logger.linesAt('E').filter(QStringLiteral("ASSERT in ")).size();
}

// Sets both the scene position and the item-local position, so a handler can read either one.
// QGraphicsScene::sendEvent hands the event straight to the item, without any hit test.
void sendMouse(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type, const QPointF& scenePos,
               Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setPos(item->mapFromScene(scenePos));
    event.setButton(button);
    event.setButtons(buttons);
    event.setAccepted(true);
    scene.sendEvent(item, &event);
}

// A left-button drag from one scene point through others.
void drag(QGraphicsScene& scene, QGraphicsItem* item, const QList<QPointF>& points)
{
    // Left is the changed button on press and release, and only the held buttons on each move. A
    // list of two equal points is a click in place.
    sendMouse(scene, item, QEvent::GraphicsSceneMousePress, points.first(), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i < points.size(); ++i)
        sendMouse(scene, item, QEvent::GraphicsSceneMouseMove, points.at(i), Qt::NoButton, Qt::LeftButton);
    sendMouse(scene, item, QEvent::GraphicsSceneMouseRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

void sendKey(QGraphicsScene& scene, QGraphicsItem* item, QEvent::Type type, int key,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
{
    // The autoRepeat flag lets a test mimic the repeats the platform sends while a key is held.
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    scene.sendEvent(item, &event);
}

QMap<QString, QVariant> stateOf(ISerializableInterface& item)
{
    // Decodes the serialised bytes into a map, so tests can read the "position" entry directly.
    return NAVIK_tarl1::variantMapFromBytes(item.serialize());
}

} // namespace

class TestCorrectionItems : public QObject
{
    Q_OBJECT
private:
    // Installed when the test object is built, so recording covers every test function; init
    // empties it before each one.
    RecordingLogger& m_logger = RecordingLogger::install();
    FakeProcessEngine m_engine;
    // Created once in initTestCase and shared by every node the tests build.
    std::unique_ptr<CBaseCorrectionGlobalData> m_images;
    // Recreated in init and reset in cleanup, so each test function starts with an empty 300 x 200
    // scene.
    std::unique_ptr<QGraphicsScene> m_scene;

    CRectangleNode* addNode(const QPointF& position, const QString& name = QStringLiteral("LeftTop"))
    {
        // The node gets no parent item and is added to the scene before it is placed, so the
        // placement already happens inside the scene.
        auto* node = new CRectangleNode(nullptr, m_images.get(), name);
        m_scene->addItem(node);
        node->setPos(position);
        return node;
    }
    // The side from `node` to a second node at the origin, both in the scene.
    CEdge* addSideTo(CRectangleNode* node)
    {
        // The partner is never moved and stays at the origin, so the side's midpoint is
        // node->pos() / 2.
        auto* partner = new CRectangleNode(nullptr, m_images.get(), QStringLiteral("RightTop"));
        m_scene->addItem(partner);
        auto* edge = new CEdge(node, partner, QStringLiteral("Top"));
        m_scene->addItem(edge);
        return edge;
    }

private Q_SLOTS:
    // QtTest runs initTestCase once, and runs init and cleanup around every test slot below.
    void initTestCase();
    void init();
    void cleanup();
    void nodeDragStaysInTheScenePerAxis();
    void nodeDragOnTheResultImage();
    void arrowKeys_data();
    void arrowKeys();
    void controlReleasedBeforeTheArrow();
    void arrowOnTheResultImageStaysInTheImage();
    void nodeFollowsASmallerSceneRect();
    void restoredNodeHoldsItsPlaceInANewSceneRect_data();
    void restoredNodeHoldsItsPlaceInANewSceneRect();
    void serialisedStates_data();
    void serialisedStates();
    void missingEngineDropsTheMove();
    void edgeFitsToTheSceneBorders_data();
    void edgeFitsToTheSceneBorders();
    void edgeDragMovesBothNodes();
    void edgeSlidesAlongTheImageBorder_data();
    void edgeSlidesAlongTheImageBorder();
    void edgeHighlightAndClicks();
    void nearestBorderPoint();
    void heldUntilTheStepIsMade();
};

void TestCorrectionItems::initTestCase()
{
    m_images = std::make_unique<CBaseCorrectionGlobalData>();
    // The highlight test compares node bounding rects that come from these pixmaps, so they must
    // load.
    QVERIFY(!m_images->normalPixmap.isNull());
}

void TestCorrectionItems::init()
{
    // Each test gets the fake engine; missingEngineDropsTheMove sets this back to null.
    application()->engine = &m_engine;
    // An invalid QSize; the tests that work on the result image set a real size themselves.
    m_engine.imageSize = QSize(-1, -1);
    m_engine.shift = QPointF();
    m_scene = std::make_unique<QGraphicsScene>();
    m_scene->setSceneRect(0, 0, 300, 200);
    m_logger.clear();
}

void TestCorrectionItems::cleanup()
{
    // Resetting the scene deletes every item still in it. The engine pointer is cleared
    // afterwards, so nothing keeps pointing at m_engine.
    m_scene.reset();
    application()->engine = nullptr;
}

void TestCorrectionItems::nodeDragStaysInTheScenePerAxis()
{
    CRectangleNode* node = addNode(QPointF(150, 100));
    QSignalSpy released(node, &CRectangleNode::onMouseReleaseEventSignal);

    // The target (400, 150) is clamped per axis: only x goes back to the width 300, and y 150 is
    // kept, so the move is not refused as a whole.
    drag(*m_scene, node, {QPointF(150, 100), QPointF(400, 150)});
    QCOMPARE(node->pos(), QPointF(300, 150));
    // Here y -40 clamps to 0 and x 250 is kept.
    drag(*m_scene, node, {QPointF(300, 150), QPointF(250, -40)});
    QCOMPARE(node->pos(), QPointF(250, 0));
    QCOMPARE(released.count(), 2);
    // Each release reports the node and a null edge.
    QCOMPARE(released.first().at(0).value<const CRectangleNode*>(), node);
    QVERIFY(!released.first().at(1).value<const CEdge*>());

    // A click where it was pressed reports nothing; a drag refused whole still does.
    drag(*m_scene, node, {QPointF(250, 0), QPointF(250, 0)});
    // The in-place click added no third release.
    QCOMPARE(released.count(), 2);
    QCOMPARE(node->pos(), QPointF(250, 0));
}

void TestCorrectionItems::nodeDragOnTheResultImage()
{
    // The original image (200 x 100) lies at (10, 10) of the after scene.
    m_engine.imageSize = QSize(200, 100);
    // With this shift the image spans x 10 to 210 and y 10 to 110 of the scene.
    m_engine.shift = QPointF(10, 10);
    CRectangleNode* node = addNode(QPointF(100, 50));
    node->setOnResultImage(true);

    // x 280 is past the image's right edge at 210, so it clamps to 210; y 60 lies inside the
    // image.
    drag(*m_scene, node, {QPointF(100, 50), QPointF(280, 60)});
    QCOMPARE(node->pos(), QPointF(210, 60));
    // y -30 clamps to the image top at 10.
    drag(*m_scene, node, {QPointF(210, 60), QPointF(120, -30)});
    QCOMPARE(node->pos(), QPointF(120, 10));

    // A border point far outside the scene leaves the node where it was.
    m_scene->setSceneRect(0, 0, 100, 100);
    // Dragging to (250, 50) would give the image border point (210, 50), which lies outside the
    // 100 x 100 scene, so the node must stay put.
    node->setPos(50, 50);
    drag(*m_scene, node, {QPointF(50, 50), QPointF(250, 50)});
    QCOMPARE(node->pos(), QPointF(50, 50));
}

void TestCorrectionItems::arrowKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QList<QPointF>>("positions");

    // Without Control, each press adds one pixel on its axis to a step kept from the same
    // sequence. Left gives the step (-1, 0) and (99, 100); Up makes it (-1, -1) and (98, 99).
    QTest::newRow("Left then Up: the step builds up")
        << QList<int>{Qt::Key_Left, Qt::Key_Up} << false << QList<QPointF>{{99, 100}, {98, 99}};
    // With Control, Up moves by (0, -1) alone: (99, 100) becomes (99, 99).
    QTest::newRow("with Control: only the current arrow's axis")
        << QList<int>{Qt::Key_Left, Qt::Key_Up} << true << QList<QPointF>{{99, 100}, {99, 99}};
    // A repeated Right does not grow the step past (1, 0): x goes 101, then 102.
    QTest::newRow("Right, Right (held)") << QList<int>{Qt::Key_Right, Qt::Key_Right} << false
                                         << QList<QPointF>{{101, 100}, {102, 100}};
    // Down makes the step (0, 1) and gives (100, 101); Right makes it (1, 1) and gives (101, 102).
    QTest::newRow("Down then Right") << QList<int>{Qt::Key_Down, Qt::Key_Right} << false
                                     << QList<QPointF>{{100, 101}, {101, 102}};
}

void TestCorrectionItems::arrowKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, control);
    QFETCH(QList<QPointF>, positions);

    CRectangleNode* node = addNode(QPointF(100, 100));
    // One posChangedAfterKeyPress is expected per press, as checked after the loop.
    QSignalSpy moved(node, &CRectangleNode::posChangedAfterKeyPress);
    QSignalSpy released(node, &CRectangleNode::onKeyReleaseEventSignal);
    const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
    for (int i = 0; i < keys.size(); ++i) {
        sendKey(*m_scene, node, QEvent::KeyPress, keys.at(i), modifiers);
        QCOMPARE(node->pos(), positions.at(i));
    }
    QCOMPARE(moved.count(), keys.size());
    // Releasing the last key with the same modifiers must give exactly one report.
    sendKey(*m_scene, node, QEvent::KeyRelease, keys.last(), modifiers);
    QCOMPARE(released.count(), 1);
    // The sequence is over: the next press starts from a zero step.
    sendKey(*m_scene, node, QEvent::KeyPress, Qt::Key_Up);
    // A step carried over would move by more than (0, -1) here.
    QCOMPARE(node->pos(), positions.last() + QPointF(0, -1));
}

void TestCorrectionItems::controlReleasedBeforeTheArrow()
{
    CRectangleNode* node = addNode(QPointF(100, 100));
    QList<std::pair<int, Qt::KeyboardModifiers>> releases;
    // Records the key and the modifiers of every release the node reports.
    connect(node, &CRectangleNode::onKeyReleaseEventSignal, this,
            [&releases](const CRectangleNode*, QKeyEvent* event) { releases.append({event->key(), event->modifiers()}); });

    sendKey(*m_scene, node, QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    // The release of Control itself is not reported, since only one entry is expected.
    sendKey(*m_scene, node, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    // Down is released with no modifiers, yet the reported event still carries Control.
    sendKey(*m_scene, node, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QCOMPARE(releases.size(), 1);
    QCOMPARE(releases.first().first, int(Qt::Key_Down));
    QVERIFY(releases.first().second & Qt::ControlModifier);

    // An auto-repeat release reports nothing but ends the step.
    sendKey(*m_scene, node, QEvent::KeyPress, Qt::Key_Left);
    sendKey(*m_scene, node, QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, true);
    QCOMPARE(releases.size(), 1);
    // After Ctrl+Down and Left the node is at (99, 101). A kept step (-1, 0) plus Up would give
    // (98, 100); the expected (99, 100) shows the step was reset.
    sendKey(*m_scene, node, QEvent::KeyPress, Qt::Key_Up);
    QCOMPARE(node->pos(), QPointF(99, 100));
}

void TestCorrectionItems::arrowOnTheResultImageStaysInTheImage()
{
    m_engine.imageSize = QSize(200, 100);
    // The node sits 5 pixels right of the 200-wide image, which is still within the tolerance
    // checked in nearestBorderPoint: 205.9 is accepted, 206 is not.
    CRectangleNode* node = addNode(QPointF(205, 50));
    node->setOnResultImage(true);
    QSignalSpy moved(node, &CRectangleNode::posChangedAfterKeyPress);
    sendKey(*m_scene, node, QEvent::KeyPress, Qt::Key_Right);
    QCOMPARE(node->pos(), QPointF(205, 50));  // 206 lies 6 pixels out: refused
    QCOMPARE(moved.count(), 0);
    // Moving left toward the image is accepted and gives one signal.
    sendKey(*m_scene, node, QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(node->pos(), QPointF(204, 50));
    QCOMPARE(moved.count(), 1);
}

void TestCorrectionItems::nodeFollowsASmallerSceneRect()
{
    CRectangleNode* node = addNode(QPointF(250, 150));
    QSignalSpy adjusted(node, &CRectangleNode::posChangedAfterAdjusting);
    // Setting the rect the scene already has adjusts nothing.
    m_scene->setSceneRect(0, 0, 300, 200);
    QCOMPARE(adjusted.count(), 0);
    // (250, 150) is clamped to (200, 100), not scaled. Scaling would have given about (166.7, 75).
    m_scene->setSceneRect(0, 0, 200, 100);
    QCOMPARE(node->pos(), QPointF(200, 100));
    QCOMPARE(adjusted.count(), 1);
}

void TestCorrectionItems::restoredNodeHoldsItsPlaceInANewSceneRect_data()
{
    QTest::addColumn<bool>("movedAfterRestore");
    QTest::addColumn<QPointF>("inTurnedBack");
    QTest::addColumn<QPointF>("inSmaller");

    // Restored while the scene still had the turned picture's rectangle.
    QTest::newRow("unmoved: the restored fraction of each rectangle") << false << QPointF(240, 40) << QPointF(80, 20);
    // (70, 250) keeps x 70 in both rects, while y clamps to 200 and then to 100.
    QTest::newRow("moved since: only kept inside") << true << QPointF(70, 200) << QPointF(70, 100);
}

void TestCorrectionItems::restoredNodeHoldsItsPlaceInANewSceneRect()
{
    QFETCH(bool, movedAfterRestore);
    QFETCH(QPointF, inTurnedBack);
    QFETCH(QPointF, inSmaller);

    CRectangleNode* node = addNode(QPointF());
    CEdge* edge = addSideTo(node);
    // init already set 300 x 200, and an unchanged rect reports nothing, so the detour through 1 x
    // 1 makes the next call a real change the nodes see.
    m_scene->setSceneRect(0, 0, 1, 1);
    m_scene->setSceneRect(0, 0, 300, 200);
    node->setPos(240, 40);
    const QByteArray state = node->serialize();

    // Width and height swapped relative to the rect the state was saved in.
    m_scene->setSceneRect(0, 0, 200, 300);
    node->deserialize(state, false);
    // The stored fraction (0.8, 0.2) of 200 x 300 is (160, 60).
    QCOMPARE(node->pos(), QPointF(160, 60));
    if (movedAfterRestore)
        node->setPos(70, 250);
    // Created after the restore, so it counts only the adjustment from the next rect change.
    QSignalSpy adjusted(node, &CRectangleNode::posChangedAfterAdjusting);
    m_scene->setSceneRect(0, 0, 300, 200);
    QCOMPARE(node->pos(), inTurnedBack);
    QCOMPARE(adjusted.count(), 1);
    // The stored position is the scene position divided by the rect's width and height.
    QCOMPARE(stateOf(*node).value(QStringLiteral("position")).toPointF(),
             QPointF(inTurnedBack.x() / 300, inTurnedBack.y() / 200));
    // The side follows the node's new place.
    QCOMPARE(edge->boundingRect().isEmpty(), false);
    // The partner is at the origin, so node->pos() / 2 is the midpoint of the side.
    QVERIFY(edge->shape().contains(edge->mapFromScene(node->pos() / 2)));

    m_scene->setSceneRect(0, 0, 100, 100);
    QCOMPARE(node->pos(), inSmaller);
}

void TestCorrectionItems::serialisedStates_data()
{
    QTest::addColumn<QRectF>("sceneRect");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPointF>("stored");

    // 150 / 300 = 0.5 and 50 / 200 = 0.25.
    QTest::newRow("300 x 200") << QRectF(0, 0, 300, 200) << QPointF(150, 50) << QPointF(0.5, 0.25);
    // The origin (10, 20) is not subtracted: x is 111 / 333 and y is 77 / 77 = 1.
    QTest::newRow("odd size, origin kept") << QRectF(10, 20, 333, 77) << QPointF(111, 77) << QPointF(111.0 / 333, 1);
    // A zero width is stored as x 0 rather than a division by zero; y is 50 / 200.
    QTest::newRow("no width") << QRectF(0, 0, 0, 200) << QPointF(0, 50) << QPointF(0, 0.25);
    QTest::newRow("no height") << QRectF(0, 0, 300, 0) << QPointF(150, 0) << QPointF(0.5, 0);
}

void TestCorrectionItems::serialisedStates()
{
    QFETCH(QRectF, sceneRect);
    QFETCH(QPointF, position);
    QFETCH(QPointF, stored);

    CRectangleNode* node = addNode(QPointF());
    CEdge* edge = addSideTo(node);
    // Nodes learn the scene's size from its changes.
    m_scene->setSceneRect(0, 0, 1, 1);
    m_scene->setSceneRect(sceneRect);
    node->setPos(position);
    // The edge is given the same position, so both items are checked against the same stored
    // value.
    edge->setPos(position);

    for (ISerializableInterface* item : {static_cast<ISerializableInterface*>(node), static_cast<ISerializableInterface*>(edge)}) {
        const QMap<QString, QVariant> state = stateOf(*item);
        const QPointF written = state.value(QStringLiteral("position")).toPointF();
        QVERIFY(std::isfinite(written.x()) && std::isfinite(written.y()));
        QCOMPARE(written, stored);
    }
    const bool degenerate = sceneRect.width() == 0 || sceneRect.height() == 0;
    // On a degenerate rect each of the two serialisations logs one assertion.
    QCOMPARE(assertionCount(m_logger), degenerate ? 2 : 0);

    // Round trip, and a stored state with no finite position moves nothing.
    const QByteArray state = node->serialize();
    // Hidden first, so the check below shows that the restore makes the node visible.
    node->setVisible(false);
    node->deserialize(state, false);
    QVERIFY(node->isVisible());
    if (!degenerate)
        QCOMPARE(node->pos(), position);
    const QPointF before = node->pos();
    // A NaN x must leave both the position and the visibility as they were.
    node->deserialize(NAVIK_tarl1::variantMapToBytes({{QStringLiteral("position"), QPointF(qQNaN(), 0.5)}}), false);
    QCOMPARE(node->pos(), before);
    QVERIFY(node->isVisible());
}

void TestCorrectionItems::missingEngineDropsTheMove()
{
    CRectangleNode* node = addNode(QPointF(100, 100));
    node->setOnResultImage(true);
    // The engine is cleared only after the node was set up. The drag, the arrow key and the script
    // move are each expected to be dropped, and each logs an assertion, hence at least 3.
    application()->engine = nullptr;
    drag(*m_scene, node, {QPointF(100, 100), QPointF(150, 150)});
    sendKey(*m_scene, node, QEvent::KeyPress, Qt::Key_Left);
    node->setPosByScript(QPointF(20, 20));
    QCOMPARE(node->pos(), QPointF(100, 100));
    QVERIFY(assertionCount(m_logger) >= 3);
}

void TestCorrectionItems::edgeFitsToTheSceneBorders_data()
{
    QTest::addColumn<QRectF>("sceneRect");
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<int>("count");
    QTest::addColumn<QPointF>("borderA");
    QTest::addColumn<QPointF>("borderB");
    QTest::addColumn<QPointF>("direction");

    const QRectF r(0, 0, 400, 300);
    // Along y = x the line meets the top-left corner (0, 0) and the bottom y 300 at (300, 300).
    // The direction is the unit vector from a to b.
    QTest::newRow("diagonal through a corner") << r << QPointF(100, 100) << QPointF(200, 200) << 2 << QPointF(0, 0)
                                               << QPointF(300, 300) << QPointF(M_SQRT1_2, M_SQRT1_2);
    // borderA is the border point beyond a (a at y 200, bottom at 300), borderB the one beyond b
    // (top at 0); the direction points from a to b.
    QTest::newRow("vertical") << r << QPointF(50, 200) << QPointF(50, 100) << 2 << QPointF(50, 300)
                              << QPointF(50, 0) << QPointF(0, -1);
    QTest::newRow("horizontal") << r << QPointF(300, 20) << QPointF(100, 20) << 2 << QPointF(400, 20)
                                << QPointF(0, 20) << QPointF(-1, 0);
    // Coincident nodes give no border points, an empty shape and bounds, and a zero direction.
    QTest::newRow("same point") << r << QPointF(100, 100) << QPointF(100, 100) << 0 << QPointF() << QPointF()
                                << QPointF();
    // Half a pixel apart, the border points are still found on the diagonal, but the expected
    // direction is zero.
    QTest::newRow("less than 1 apart") << r << QPointF(100, 100) << QPointF(100.5, 100.5) << 2 << QPointF(0, 0)
                                       << QPointF(300, 300) << QPointF();
}

void TestCorrectionItems::edgeFitsToTheSceneBorders()
{
    QFETCH(QRectF, sceneRect);
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(int, count);
    QFETCH(QPointF, borderA);
    QFETCH(QPointF, borderB);
    QFETCH(QPointF, direction);

    m_scene->setSceneRect(sceneRect);
    CRectangleNode* nodeA = addNode(a);
    CRectangleNode* nodeB = addNode(b, QStringLiteral("LeftBottom"));
    auto* edge = new CEdge(nodeA, nodeB, QStringLiteral("Left"));
    m_scene->addItem(edge);
    edge->setVisible(true);
    edge->adjustToSceneRect(sceneRect);

    QCOMPARE(edge->borderPointCount(), count);
    if (count == 2) {
        QCOMPARE(edge->borderPointA(), borderA);
        QCOMPARE(edge->borderPointB(), borderB);
        QVERIFY(!edge->shape().isEmpty());
        // Grabbed on the dashed part too, within 10 pixels of the line.
        QVERIFY(edge->shape().contains((borderA * 0.9 + a * 0.1)));
    } else {
        QVERIFY(edge->shape().isEmpty());
        QVERIFY(edge->boundingRect().isEmpty());
    }
    // Compared with a tolerance because the diagonal's components are 1 / sqrt(2).
    QVERIFY(std::abs(edge->direction().x() - direction.x()) < 1e-9);
    QVERIFY(std::abs(edge->direction().y() - direction.y()) < 1e-9);

    // Moving a node re-fits the edge.
    nodeA->setPos(a + QPointF(7, 3));
    if (a != b && count == 2)
        QVERIFY(edge->borderPointA() != borderA || edge->borderPointB() != borderB);
}

void TestCorrectionItems::edgeDragMovesBothNodes()
{
    CRectangleNode* nodeA = addNode(QPointF(50, 50));
    CRectangleNode* nodeB = addNode(QPointF(150, 60), QStringLiteral("RightTop"));
    auto* edge = new CEdge(nodeA, nodeB, QStringLiteral("Top"));
    m_scene->addItem(edge);
    edge->setVisible(true);
    QSignalSpy released(edge, &CEdge::onMouseReleaseEventSignal);

    // Grabbed at (100, 55), between the nodes; both take the offset (20, 20).
    drag(*m_scene, edge, {QPointF(100, 55), QPointF(120, 75)});
    QCOMPARE(nodeA->pos(), QPointF(70, 70));
    QCOMPARE(nodeB->pos(), QPointF(170, 80));
    QCOMPARE(released.count(), 1);
    // The edge's own release reports no node.
    QVERIFY(!released.first().at(0).value<const CRectangleNode*>());

    // An end that meets the scene border stops; the other goes on.
    drag(*m_scene, edge, {QPointF(100, 75), QPointF(250, 75)});
    // The offset is (150, 0). B would reach 320 and clamps to the width 300, while A takes the
    // full offset: 70 becomes 220. The ends are limited separately, so their spacing changes.
    QCOMPARE(nodeA->pos(), QPointF(220, 70));
    QCOMPARE(nodeB->pos(), QPointF(300, 80));
}

void TestCorrectionItems::edgeSlidesAlongTheImageBorder_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QPointF>("expectedA");
    QTest::addColumn<QPointF>("expectedB");

    // B at 150 plus 100 would pass the image's right edge at 200, so the shift shrinks to 50: A
    // (100, 50), B (200, 50).
    QTest::newRow("B leaves on the right") << QPointF(50, 50) << QPointF(150, 50) << QPointF(100, 0)
                                           << QPointF(100, 50) << QPointF(200, 50);
    // A at y 60 plus 80 would pass the bottom at 100, so the shift becomes 40: A (50, 100), B
    // (100, 60).
    QTest::newRow("A leaves at the bottom") << QPointF(50, 60) << QPointF(100, 20) << QPointF(0, 80)
                                            << QPointF(50, 100) << QPointF(100, 60);
    // The image's top-left corner is a border point like any other.
    QTest::newRow("A pulled onto the top-left corner") << QPointF(50, 50) << QPointF(100, 80) << QPointF(-80, -80)
                                                       << QPointF(0, 0) << QPointF(50, 30);
}

void TestCorrectionItems::edgeSlidesAlongTheImageBorder()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, offset);
    QFETCH(QPointF, expectedA);
    QFETCH(QPointF, expectedB);

    // With a zero shift the 200 x 100 image lies inside the 300 x 200 scene, so the image border
    // is the limit that bites.
    m_engine.imageSize = QSize(200, 100);
    CRectangleNode* nodeA = addNode(a);
    CRectangleNode* nodeB = addNode(b, QStringLiteral("RightTop"));
    auto* edge = new CEdge(nodeA, nodeB, QStringLiteral("Top"));
    m_scene->addItem(edge);
    edge->setVisible(true);
    edge->setOnResultImage(true);
    const QPointF grab = (a + b) / 2;
    drag(*m_scene, edge, {grab, grab + offset});
    QCOMPARE(nodeA->pos(), expectedA);
    QCOMPARE(nodeB->pos(), expectedB);
    // Unlike the scene clamp in edgeDragMovesBothNodes, the image case keeps the ends' spacing.
    QCOMPARE(nodeB->pos() - nodeA->pos(), b - a);
}

void TestCorrectionItems::edgeHighlightAndClicks()
{
    CRectangleNode* nodeA = addNode(QPointF(50, 50));
    CRectangleNode* nodeB = addNode(QPointF(150, 50), QStringLiteral("RightTop"));
    auto* edge = new CEdge(nodeA, nodeB, QStringLiteral("Top"));
    m_scene->addItem(edge);
    // A new edge starts hidden.
    QVERIFY(!edge->isVisible());
    edge->setVisible(true);
    QVERIFY(!edge->isHighlighted());
    // Highlighting the edge changes its nodes' bounding rects, so a node's rect is the one
    // measured.
    const QRectF normalBounds = nodeA->boundingRect();
    edge->setHighlighted(true);
    QVERIFY(edge->isHighlighted());
    // The hover image (27 px) replaced the normal one (25 px).
    QVERIFY(nodeA->boundingRect().width() > normalBounds.width());
    edge->setHighlighted(false);
    QCOMPARE(nodeA->boundingRect(), normalBounds);

    // A right-button drag and a left click in place report nothing and move nothing.
    QSignalSpy released(edge, &CEdge::onMouseReleaseEventSignal);
    // A right-button press, move and release must neither move the nodes nor report a release.
    sendMouse(*m_scene, edge, QEvent::GraphicsSceneMousePress, QPointF(100, 50), Qt::RightButton, Qt::RightButton);
    sendMouse(*m_scene, edge, QEvent::GraphicsSceneMouseMove, QPointF(120, 60), Qt::NoButton, Qt::RightButton);
    sendMouse(*m_scene, edge, QEvent::GraphicsSceneMouseRelease, QPointF(120, 60), Qt::RightButton, Qt::NoButton);
    // A left click in place must not report either.
    drag(*m_scene, edge, {QPointF(100, 50), QPointF(100, 50)});
    QCOMPARE(released.count(), 0);
    QCOMPARE(nodeA->pos(), QPointF(50, 50));
}

void TestCorrectionItems::nearestBorderPoint()
{
    const QRectF image(0, 0, 200, 100);
    // A point outside both edges near the top-left maps to the corner.
    QCOMPARE(ItemGeometry::nearestRectBorderPoint(image, QPointF(-30, -30)), std::optional<QPointF>(QPointF(0, 0)));
    // Right of the image with y inside: only x clamps, to 200.
    QCOMPARE(ItemGeometry::nearestRectBorderPoint(image, QPointF(250, 40)), std::optional<QPointF>(QPointF(200, 40)));
    QCOMPARE(ItemGeometry::nearestRectBorderPoint(image, QPointF(-3, 50)), std::optional<QPointF>(QPointF(0, 50)));
    // A rect of zero width gives an empty optional.
    QVERIFY(!ItemGeometry::nearestRectBorderPoint(QRectF(0, 0, 0, 100), QPointF(5, 5)));
    QVERIFY(ItemGeometry::isPointInsideOrNearRect(image, QPointF(205.9, 50)));
    QVERIFY(!ItemGeometry::isPointInsideOrNearRect(image, QPointF(206, 50)));
}

int main(int argc, char* argv[])
{
    // Built before the test object, so application() is there for init; qExec then runs the slots
    // in order.
    TestApplication application(argc, argv);
    TestCorrectionItems test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_correctionitems.moc"

// A drag or an arrow key held down is a change the undo controller waits
// for: from the press to the release that makes its step, and no longer
// once the release can no longer come (the grab or the focus lost, the
// handle gone).
void TestCorrectionItems::heldUntilTheStepIsMade()
{
    // Asks the undo controller's single instance each time it is called.
    const auto held = [] { return CUndoController::instance()->isChangeHeld(); };
    CRectangleNode* node = addNode(QPointF(50, 50));
    CRectangleNode* other = addNode(QPointF(150, 60), QStringLiteral("RightTop"));
    auto* edge = new CEdge(node, other, QStringLiteral("Top"));
    m_scene->addItem(edge);
    edge->setVisible(true);

    sendMouse(*m_scene, node, QEvent::GraphicsSceneMousePress, QPointF(50, 50), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(held());
    // The release comes at another point than the press, so it is a real drag that ends the hold.
    sendMouse(*m_scene, node, QEvent::GraphicsSceneMouseRelease, QPointF(60, 50), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!held());
    sendMouse(*m_scene, edge, QEvent::GraphicsSceneMousePress, QPointF(100, 55), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(held());
    sendMouse(*m_scene, edge, QEvent::GraphicsSceneMouseRelease, QPointF(110, 55), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!held());

    // The key's repeats keep it held; its last release ends it.
    sendKey(*m_scene, node, QEvent::KeyPress, Qt::Key_Left);
    QVERIFY(held());
    // An auto-repeat release followed by an auto-repeat press keeps the change held.
    sendKey(*m_scene, node, QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, true);
    sendKey(*m_scene, node, QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, true);
    QVERIFY(held());
    sendKey(*m_scene, node, QEvent::KeyRelease, Qt::Key_Left);
    QVERIFY(!held());

    // A press left without a release; losing the focus must end the hold.
    sendKey(*m_scene, node, QEvent::KeyPress, Qt::Key_Up);
    QFocusEvent focusOut(QEvent::FocusOut);
    m_scene->sendEvent(node, &focusOut);
    QVERIFY(!held());

    sendMouse(*m_scene, node, QEvent::GraphicsSceneMousePress, QPointF(50, 50), Qt::LeftButton, Qt::LeftButton);
    // Taking and then giving up the mouse grab ends a hold left by a press with no release.
    node->grabMouse();
    node->ungrabMouse();
    QVERIFY(!held());

    sendMouse(*m_scene, edge, QEvent::GraphicsSceneMousePress, QPointF(100, 55), Qt::LeftButton, Qt::LeftButton);
    // The edge is deleted in the middle of its press, so no release can come for it.
    delete edge;
    QVERIFY(!held());
}
