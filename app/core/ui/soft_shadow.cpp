#include "core/ui/soft_shadow.h"

#include "core/ui/theme.h"

#include <QPainter>

namespace ui {

void paintSoftShadow(QPainter &painter, const QRectF &card, qreal radius)
{
    // From the widest and faintest ring in to the closest and darkest: the rings add up to a
    // shadow that fades out over 4 pixels.
    constexpr int kRings = 4;
    constexpr qreal kDrop = 2; // the shadow's lowering
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor shade = theme::shadow();
    const qreal alpha = shade.alphaF();
    for (int ring = kRings; ring >= 1; --ring) {
        shade.setAlphaF(float(alpha * 0.22 * (kRings + 1 - ring) / kRings));
        painter.setBrush(shade);
        const QRectF box = card.adjusted(-ring, -ring + kDrop, ring, ring + kDrop);
        painter.drawRoundedRect(box, radius + ring, radius + ring);
    }
    painter.restore();
}

} // namespace ui
