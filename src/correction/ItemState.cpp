/*
 * Turns a handle's position and visible flag into a byte array of named values and back. The
 * position is stored as a fraction of the scene rectangle's size, so it can be placed again in a
 * rectangle of a different size.
 */
#include "correction/ItemState.h"

#include "utils/DataStreamFormat.h"
#include "utils/Logger.h"

#include <QVariant>

#include <cmath>

namespace ItemState {

namespace {

const QString kPositionKey = QStringLiteral("position");
const QString kVisibleKey = QStringLiteral("isVisible");

// A zero size gives 0 rather than dividing by it.
qreal normalised(qreal value, qreal size)
{
    return size != 0 ? value / size : 0;
}

} // namespace

QByteArray write(const QPointF& position, const QRectF& sceneRect, bool visible)
{
    ASSERT(sceneRect.width() != 0 && sceneRect.height() != 0);
    QMap<QString, QVariant> state;
    // E.g. (300, 150) in a 600 by 300 rectangle is stored as (0.5, 0.5); the origin is not
    // subtracted.
    state.insert(kPositionKey, QPointF(normalised(position.x(), sceneRect.width()),
                                       normalised(position.y(), sceneRect.height())));
    state.insert(kVisibleKey, visible);
    return NAVIK_tarl1::variantMapToBytes(state);
}

Restored read(const QByteArray& bytes, const QRectF& sceneRect)
{
    const QMap<QString, QVariant> state = NAVIK_tarl1::variantMapFromBytes(bytes);
    Restored restored;
    const auto position = state.constFind(kPositionKey);
    if (position != state.constEnd()) {
        const QPointF fraction = position->toPointF();
        // The fraction is kept only when its placed point is finite; a missing key leaves both
        // empty.
        restored.position = placeIn(fraction, sceneRect);
        if (restored.position)
            restored.fraction = fraction;
    }
    const auto visible = state.constFind(kVisibleKey);
    // A missing flag stays empty, so the caller keeps its current visibility.
    if (visible != state.constEnd())
        restored.visible = visible->toBool();
    return restored;
}

std::optional<QPointF> placeIn(const QPointF& fraction, const QRectF& sceneRect)
{
    const QPointF point(fraction.x() * sceneRect.width(), fraction.y() * sceneRect.height());
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt;
    return point;
}

} // namespace ItemState
