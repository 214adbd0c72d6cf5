#include "core/shell/shell_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace shell_icons {

namespace {
QPixmap canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

void person(QPainter &p, double cx, double top, double s)
{
    p.drawEllipse(QPointF(cx, top + s * 0.18), s * 0.16, s * 0.16);
    QPainterPath body;
    body.moveTo(cx - s * 0.3, top + s * 0.8);
    body.cubicTo(cx - s * 0.3, top + s * 0.42, cx + s * 0.3, top + s * 0.42, cx + s * 0.3, top + s * 0.8);
    body.closeSubpath();
    p.drawPath(body);
}
} // namespace

QPixmap section(int index, int size, const QColor &colour, bool bottomBar)
{
    if (index == 0 || index == 1) {
        const QPixmap image(index == 0 ? QStringLiteral(":/assets/icon/trust.jpg")
                                       : QStringLiteral(":/assets/icon/business.jpg"));
        if (!image.isNull())
            return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double s = size;
    switch (index) {
    case 0:
    case 1: {
        // A rounded tile with the ledger's initial.
        p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), s * 0.2, s * 0.2);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(int(s * 0.6));
        p.setFont(f);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, index == 0 ? QStringLiteral("T") : QStringLiteral("B"));
        break;
    }
    case 2:
        if (bottomBar) {
            person(p, s * 0.35, s * 0.1, s * 0.8);
            person(p, s * 0.68, s * 0.18, s * 0.7);
        } else {
            person(p, s * 0.5, s * 0.08, s);
        }
        break;
    case 3:
        if (bottomBar) {
            p.drawRoundedRect(QRectF(s * 0.1, s * 0.18, s * 0.8, s * 0.72), 2, 2);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(s * 0.18, s * 0.38, s * 0.64, s * 0.44));
        } else {
            p.save();
            p.translate(s * 0.5, s * 0.45);
            p.rotate(-40);
            p.drawRoundedRect(QRectF(-s * 0.28, -s * 0.14, s * 0.56, s * 0.28), 2, 2);
            p.drawRect(QRectF(-s * 0.05, s * 0.1, s * 0.1, s * 0.42));
            p.restore();
            p.drawRect(QRectF(s * 0.1, s * 0.84, s * 0.5, s * 0.08));
        }
        break;
    default:
        if (bottomBar) {
            p.drawRoundedRect(QRectF(s * 0.06, s * 0.26, s * 0.88, s * 0.48), 3, 3);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.12, s * 0.12);
        } else {
            p.drawRoundedRect(QRectF(s * 0.08, s * 0.22, s * 0.84, s * 0.62), 3, 3);
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(s * 0.58, s * 0.42, s * 0.3, s * 0.22), 2, 2);
        }
        break;
    }
    return pm;
}

QPixmap bank(int size, const QColor &colour)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double s = size;
    QPolygonF roof{QPointF(s * 0.5, s * 0.08), QPointF(s * 0.92, s * 0.3), QPointF(s * 0.08, s * 0.3)};
    p.drawPolygon(roof);
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(s * (0.16 + i * 0.2), s * 0.36, s * 0.1, s * 0.4));
    p.drawRect(QRectF(s * 0.08, s * 0.8, s * 0.84, s * 0.1));
    return pm;
}

QPixmap logOut(int size, const QColor &colour)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(QPen(colour, std::max(1.5, s / 10)));
    p.drawPolyline(QPolygonF{QPointF(s * 0.5, s * 0.15), QPointF(s * 0.15, s * 0.15), QPointF(s * 0.15, s * 0.85),
                             QPointF(s * 0.5, s * 0.85)});
    p.drawLine(QPointF(s * 0.4, s * 0.5), QPointF(s * 0.9, s * 0.5));
    p.drawPolyline(QPolygonF{QPointF(s * 0.72, s * 0.32), QPointF(s * 0.9, s * 0.5), QPointF(s * 0.72, s * 0.68)});
    return pm;
}

QPixmap account(int size, const QColor &colour)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0, 0, s, s));
    p.setBrush(Qt::white);
    p.setClipRegion(QRegion(QRect(0, 0, size, size), QRegion::Ellipse));
    person(p, s * 0.5, s * 0.18, s * 0.95);
    return pm;
}

} // namespace shell_icons
