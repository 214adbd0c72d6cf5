/*
 * Paints a rounded square button in three colours that move from one set to another. setColours
 * takes the colours now shown as the start and the new set as the target, then runs a 0-to-1
 * QVariantAnimation whose steps store m_progress and repaint. shownColours blends start and target
 * at that progress, and paintEvent draws from it, tinting an icon pixmap made once in the
 * constructor.
 */
#include "core/ui/tone_button.h"

#include "core/platform/platform.h"
#include "core/ui/icons.h"
#include "core/ui/theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace ui {
namespace {

// Each channel, alpha included, moves in a straight line from one colour to the other; halfway
// from black to white gives a grey of 0.5 in each channel. A t outside 0 to 1 gives the nearer
// end.
QColor blend(const QColor &from, const QColor &to, qreal t)
{
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    QColor mixed;
    mixed.setRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                  float(from.greenF() + (to.greenF() - from.greenF()) * t),
                  float(from.blueF() + (to.blueF() - from.blueF()) * t),
                  float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
    return mixed;
}

constexpr qreal kRadius = 10;

} // namespace

ToneButton::ToneButton(const char *icon, int side, int iconSize, QWidget *parent)
    : QToolButton(parent), m_animation(new QVariantAnimation(this))
{
    setFixedSize(side, side);
    setIconSize(QSize(iconSize, iconSize));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_mark = ui::icon(icon, IconTone::OnPrimary).pixmap(QSize(iconSize, iconSize), devicePixelRatioF());
    // Both sets start equal, so at progress 1 the button shows these colours until setColours is
    // first called.
    m_from = m_to = {theme::surface(), theme::actionBorder(), theme::faintText()};
    m_animation->setDuration(kChangeMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

ToneColours ToneButton::shownColours() const
{
    return {blend(m_from.fill, m_to.fill, m_progress), blend(m_from.border, m_to.border, m_progress),
            blend(m_from.icon, m_to.icon, m_progress)};
}

void ToneButton::setColours(const ToneColours &colours)
{
    // Asking again for the target already set leaves a running change undisturbed.
    if (colours == m_to)
        return;
    // A change during a change starts from what shows.
    m_from = shownColours();
    m_to = colours;
    m_animation->stop();
    // A hidden button or reduced motion jumps straight to the target at progress 1, with no
    // animation.
    if (isVisible() && !platform::reducedMotion()) {
        m_progress = 0;
        m_animation->start();
    } else {
        m_progress = 1;
    }
    update();
}

void ToneButton::paintEvent(QPaintEvent *)
{
    const ToneColours shown = shownColours();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so antialiasing draws it
    // sharp and not across two pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(shown.border, 1));
    p.setBrush(shown.fill);
    p.drawRoundedRect(box, kRadius, kRadius);
    if (hasFocus()) {
        p.setPen(QPen(theme::primary(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), kRadius - 2, kRadius - 2);
    }

    // The white icon, recoloured.
    QPixmap mark = m_mark;
    {
        QPainter tint(&mark);
        // SourceIn keeps the pixmap's alpha and replaces its colour, so the icon's shape is
        // painted in the blended icon colour.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(mark.rect(), shown.icon);
    }
    const QSize size = iconSize();
    p.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), mark);
}

} // namespace ui
