/*
 * Paints a one-off celebration over its parent widget. A QVariantAnimation runs from 0 to 1 over
 * diary_celebration::durationMs and repaints the widget on each change of value. paintEvent turns
 * the current phase, through the diary_celebration functions, into the veil opacity, confetti
 * positions, the middle message's scale and fade, and the balloons. The widget stays hidden until
 * start is called. Under reduced motion the phase stays at 0.5, and only the veil and the
 * full-size message are drawn.
 */
#include "clients/diary_celebration_layer.h"

#include "clients/services/diary_celebration.h"
#include "core/platform/platform.h"
#include "core/ui/elided_label.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <numbers>

namespace {

// Red, and any value not listed, falls through to the red confetti colour.
QColor confettiColour(diary_celebration::Confetti colour)
{
    switch (colour) {
    case diary_celebration::Confetti::Amber:
        return theme::confettiAmber();
    case diary_celebration::Confetti::Green:
        return theme::confettiGreen();
    case diary_celebration::Confetti::Blue:
        return theme::confettiBlue();
    case diary_celebration::Confetti::Violet:
        return theme::confettiViolet();
    case diary_celebration::Confetti::Pink:
        return theme::confettiPink();
    case diary_celebration::Confetti::Red:
        break;
    }
    return theme::confettiRed();
}

} // namespace

DiaryCelebrationLayer::DiaryCelebrationLayer(QString title, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("diaryCelebration"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not fill the background, so the translucent veil is the only backdrop and the page
    // shows through it.
    setAttribute(Qt::WA_NoSystemBackground);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(diary_celebration::durationMs);
    // qOverload picks the argument-free update slot, so every new animation value schedules a
    // repaint.
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    hide();
}

void DiaryCelebrationLayer::start()
{
    // Reduced motion is read again at each start; when it is on, the animation is never started.
    m_still = platform::reducedMotion();
    show();
    // Raised so the layer paints above sibling widgets.
    raise();
    if (!m_still)
        m_animation->start();
    update();
}

double DiaryCelebrationLayer::phase() const
{
    // Under reduced motion a fixed 0.5 is returned; otherwise the animation's current value.
    return m_still ? 0.5 : m_animation->currentValue().toDouble();
}

bool DiaryCelebrationLayer::isMoving() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void DiaryCelebrationLayer::paintEvent(QPaintEvent *)
{
    using namespace diary_celebration;
    const double t = phase();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor veil = theme::pageBackground();
    // The veil's opacity follows the phase.
    veil.setAlphaF(veilOpacity(t));
    p.fillRect(rect(), veil);

    if (!m_still) {
        for (const Particle &particle : particles()) {
            const ParticleFrame frame = particleAt(particle, t, width());
            // Pieces that are fully faded, or not yet shown, are skipped without saving the
            // painter state.
            if (frame.opacity <= 0)
                continue;
            p.save();
            p.setOpacity(frame.opacity);
            p.translate(frame.rect.center());
            // Each piece is drawn centred on the origin after translating and rotating, so it
            // turns about its own centre. The turn is in radians and converted to degrees, so π/2
            // becomes 90.
            p.rotate(frame.turn * 180.0 / std::numbers::pi);
            QPainterPath piece;
            piece.addRoundedRect(
                QRectF(-frame.rect.width() / 2, -frame.rect.height() / 2, frame.rect.width(), frame.rect.height()), 2,
                2);
            p.fillPath(piece, confettiColour(particle.colour));
            p.restore();
        }
    }

    // The middle group, grown and faded.
    const double groupOpacity = m_still ? 1.0 : fade(t);
    const double scale = m_still ? 1.0 : groupScale(t);
    p.save();
    p.setOpacity(groupOpacity);
    // Moves the origin to the widget's centre and scales about it. The circle spans −130 to −25
    // above the centre, the tick sits inside it, and the heading and title lie below.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    const QRectF circle(-52.5, -130, 105, 105);
    p.setBrush(theme::laterGreenTint());
    p.setPen(QPen(theme::laterGreen(), 4));
    p.drawEllipse(circle);
    QPen tick(theme::laterGreen(), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(tick);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QList<QPointF>{{-22, -78}, {-6, -62}, {24, -94}});
    QFont heading = QApplication::font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    p.setFont(heading);
    p.setPen(theme::laterGreen());
    p.drawText(QRectF(-200, -10, 400, 34), Qt::AlignCenter, QStringLiteral("TASK COMPLETED!"));
    QFont body = QApplication::font();
    body.setPointSizeF(body.pointSizeF() * 1.1);
    p.setFont(body);
    p.setPen(theme::strongText());
    const QFontMetricsF metrics(body);
    // The title slot is two body lines high, and the title wraps to at most two lines.
    ui::drawWrappedText(&p, QRect(-180, 30, 360, int(metrics.height()) * 2 + 2), m_title, 2, Qt::AlignHCenter);
    p.setPen(theme::mutedText());
    // Placed just under the two-line title slot.
    p.drawText(QRectF(-180, 36 + metrics.height() * 2, 360, metrics.height() + 4), Qt::AlignCenter,
               QStringLiteral("Well done! 🎉"));
    p.restore();

    // Under reduced motion the balloons are left out as well as the confetti.
    if (m_still)
        return;
    for (const Balloon &balloon : balloons()) {
        QFont font = QApplication::font();
        font.setPixelSize(int(balloon.textSize));
        const QFontMetricsF fm(font);
        const QSizeF size(fm.horizontalAdvance(QStringLiteral("🎈")), fm.height());
        const bool right = balloon.corner == Corner::TopRight || balloon.corner == Corner::BottomRight;
        const bool bottom = balloon.corner == Corner::BottomLeft || balloon.corner == Corner::BottomRight;
        // Offsets are measured inward from the corner's two edges. For example, a 40-pixel balloon
        // 20 pixels from the right of an 800-pixel layer lands at x = 740.
        const double x = right ? width() - balloon.offset.x() - size.width() : balloon.offset.x();
        const double y = bottom ? height() - balloon.offset.y() - size.height() : balloon.offset.y();
        p.save();
        p.setOpacity(fade(t));
        p.translate(x + size.width() / 2, y + size.height() / 2);
        p.rotate(balloon.turn * 180.0 / std::numbers::pi);
        // The balloon grows about its own centre, with the same factor on both axes.
        p.scale(balloonScale(t), balloonScale(t));
        p.setFont(font);
        p.drawText(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), Qt::AlignCenter,
                   QStringLiteral("🎈"));
        p.restore();
    }
}
