/*
 * Builds a row of checkable choices, each a button that paints itself and blends its colours
 * between the unchosen and the chosen look through m_mix, which an animation drives whenever the
 * button toggles. ChoiceChips puts the chips into an exclusive QButtonGroup, inside a sideways
 * scroll area for the Chips look or straight into its own layout for TypeButtons. After each click
 * or setCurrent it calls refreshMarks, so only a checked chip carries the tick and the spinner. A
 * chip's size hint includes room for those marks, so it widens when chosen; fullWidth gives a
 * width that does not move.
 */
#include "core/ui/choice_chips.h"

#include "core/platform/platform.h"
#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <algorithm>

namespace ui {
namespace {

constexpr int kChipAnimationMs = 180;
constexpr int kChipPadding = 16;
// One size serves both the tick icon and the ProgressRing, and paint, width and ring placement all
// reserve kChipMark + kChipGap for each.
constexpr int kChipMark = 16; // the tick and the spinner
constexpr int kChipGap = 6;
constexpr int kRowSpacing = 8;

QColor blendColours(const QColor &from, const QColor &to, qreal t)
{
    QColor mixed = from;
    mixed.setRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                  float(from.greenF() + (to.greenF() - from.greenF()) * t),
                  float(from.blueF() + (to.blueF() - from.blueF()) * t));
    return mixed;
}

} // namespace

ChoiceChip::ChoiceChip(Choice choice, ChoiceLook look, QWidget *parent)
    : QAbstractButton(parent), m_label(choice.label), m_value(choice.value.isEmpty() ? choice.label : choice.value),
      m_look(look), m_animation(new QVariantAnimation(this)), m_ring(new ProgressRing(this, kChipMark))
{
    setObjectName(QStringLiteral("choice_") + m_value);
    // The chip paints its label itself, as written; the button's text, which Qt reads for a
    // shortcut key, takes none from an "&" in it.
    setText(buttonText(choice.label));
    setAccessibleName(choice.label);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Type buttons stretch to share the row's width, while chips keep their own width.
    setSizePolicy(look == ChoiceLook::TypeButtons ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ring->hide();
    m_animation->setDuration(kChipAnimationMs);
    // Each animation step stores the mix and repaints, so paintEvent blends the colours at that
    // point of the transition.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_mix = v.toReal();
        update();
    });
    // On a toggle the look animates towards the new state, and setBusy re-evaluates the ring,
    // which shows only while the chip is checked.
    connect(this, &QAbstractButton::toggled, this, [this] {
        follow(true);
        setBusy(m_busy);
    });
}

void ChoiceChip::setTick(bool tick)
{
    // Skipping an unchanged value avoids a relayout, since the tick changes the width hint.
    if (m_tick == tick)
        return;
    m_tick = tick;
    updateGeometry();
    update();
}

void ChoiceChip::setBusy(bool busy)
{
    m_busy = busy;
    // m_busy is kept even while unchecked, so a later toggle shows the ring; updateGeometry is
    // needed because the width hint counts the spinner.
    m_ring->setVisible(busy && isChecked());
    updateGeometry();
    update();
}

void ChoiceChip::follow(bool animate)
{
    const qreal target = isChecked() ? 1.0 : 0.0;
    // A running animation is stopped first so it cannot keep overwriting m_mix after a jump. The
    // transition animates only while visible, without reduced motion and when not already at the
    // target; otherwise the mix jumps straight there.
    m_animation->stop();
    if (animate && isVisible() && !platform::reducedMotion() && m_mix != target) {
        m_animation->setStartValue(m_mix);
        m_animation->setEndValue(target);
        m_animation->start();
    } else {
        m_mix = target;
        update();
    }
}

int ChoiceChip::widthWith(bool tick, bool busy) const
{
    QFont bold = font();
    bold.setBold(true);
    // Measured in bold because the chosen label is painted bold, so the width fits either weight.
    // A 60 px label gives 92, and with both tick and spinner 92 + 22 + 22 = 136.
    int width = QFontMetrics(bold).horizontalAdvance(m_label) + 2 * kChipPadding;
    if (tick)
        width += kChipMark + kChipGap;
    if (busy)
        width += kChipMark + kChipGap;
    return width;
}

QSize ChoiceChip::sizeHint() const
{
    return {widthWith(m_tick, m_busy), m_look == ChoiceLook::Chips ? 36 : 40};
}

QSize ChoiceChip::minimumSizeHint() const
{
    if (m_look == ChoiceLook::Chips)
        return sizeHint();
    // A type button may shrink to its label at regular weight plus one padding; paintEvent then
    // elides the label.
    return {QFontMetrics(font()).horizontalAdvance(m_label) + kChipPadding, sizeHint().height()};
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    const bool chips = m_look == ChoiceLook::Chips;
    const QColor offFill = theme::surface();
    const QColor onFill = chips ? theme::chosenChip() : theme::primaryContainer();
    const QColor offBorder = chips ? theme::outline() : theme::fieldBorder();
    const QColor onBorder = chips ? theme::chosenChip() : theme::primary();
    const QColor offText = theme::text();
    const QColor onText = chips ? theme::onPrimary() : theme::primary();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on pixel centres, inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = chips ? box.height() / 2 : 8;
    QColor fill = blendColours(offFill, onFill, m_mix);
    QColor text = blendColours(offText, onText, m_mix);
    // Disabled fill and text replace the blend, but the border still follows m_mix.
    if (!isEnabled()) {
        fill = theme::greyPage();
        text = theme::disabledText();
    }
    p.setPen(QPen(blendColours(offBorder, onBorder, m_mix), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        p.setPen(QPen(theme::primary(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
    }

    QFont f = font();
    // The label turns bold halfway through the animation.
    f.setBold(m_mix >= 0.5);
    p.setFont(f);
    const QFontMetrics metrics(f);
    const bool tick = m_tick && isChecked();
    const int ring = m_ring->isVisible() ? kChipMark + kChipGap : 0;
    // Text room is the width less 8 px padding per side and the mark spaces: at width 120 with
    // ring and tick, 120 - 16 - 22 - 22 = 60 px.
    const int room = std::max(0, width() - kChipPadding - ring - (tick ? kChipMark + kChipGap : 0));
    const QString label = metrics.elidedText(m_label, Qt::ElideRight, room);
    const int contentWidth = metrics.horizontalAdvance(label) + (tick ? kChipMark + kChipGap : 0);
    // Centres tick plus label in the space left of the ring, never nearer than 8 px to the left
    // edge.
    int x = std::max(kChipPadding / 2, (width() - ring - contentWidth) / 2);
    if (tick) {
        const QPixmap mark = ui::icon("check", chips ? IconTone::OnPrimary : IconTone::Primary)
                                 .pixmap(QSize(kChipMark, kChipMark), devicePixelRatioF());
        p.drawPixmap(x, (height() - kChipMark) / 2, mark);
        x += kChipMark + kChipGap;
    }
    p.setPen(text);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

void ChoiceChip::focusInEvent(QFocusEvent *event)
{
    // Qt lets only the focused button of a group be reached by Tab (as radio buttons are, the
    // arrow keys going to the others): every choice of the row stays a Tab stop.
    QAbstractButton::focusInEvent(event);
    if (QButtonGroup *row = group())
        for (QAbstractButton *choice : row->buttons())
            choice->setFocusPolicy(Qt::StrongFocus);
    emit focused();
}

void ChoiceChip::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The ring sits 8 px from the right edge, vertically centred, in the space paintEvent keeps
    // free for it.
    m_ring->move(width() - kChipPadding / 2 - kChipMark, (height() - kChipMark) / 2);
}

ChoiceChips::ChoiceChips(const QList<Choice> &choices, ChoiceLook look, QWidget *parent)
    : QWidget(parent), m_look(look), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("choiceChips"));
    m_group->setExclusive(true);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget *holder = this;
    // Only the Chips look gets a scroll area, with a holder widget carrying the row; type buttons
    // go straight into the outer layout.
    if (look == ChoiceLook::Chips) {
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        holder = new QWidget;
        holder->setObjectName(QStringLiteral("choiceRow"));
        m_scroll->setWidget(holder);
        outer->addWidget(m_scroll);
    }
    auto *row = look == ChoiceLook::Chips ? new QHBoxLayout(holder) : outer;
    if (look == ChoiceLook::Chips)
        row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kRowSpacing);
    for (const Choice &choice : choices) {
        auto *chip = new ChoiceChip(choice, look, holder);
        m_group->addButton(chip);
        m_chips.append(chip);
        // Stretch factor 1 for type buttons makes them share the width equally.
        row->addWidget(chip, look == ChoiceLook::TypeButtons ? 1 : 0);
        // A chip reached by Tab is scrolled into view with 8 px to spare on either side.
        if (m_scroll)
            connect(chip, &ChoiceChip::focused, this, [this, chip] { m_scroll->ensureWidgetVisible(chip, 8, 0); });
    }
    if (look == ChoiceLook::Chips) {
        // The trailing stretch keeps the chips packed to the left when the row is wider than they
        // are.
        row->addStretch(1);
        // The row is as tall as its chips, whatever the scroll area's viewport: its layout never
        // centres them in a taller viewport it no longer has.
        const int chipHeight = m_chips.isEmpty() ? 36 : m_chips.first()->sizeHint().height();
        holder->setFixedHeight(chipHeight);
        setFixedHeight(chipHeight);
        // Room for the sideways scroll bar while the chips are wider than the row. The range
        // changes in the middle of the scroll area's own layout: the height follows once that is
        // done.
        QScrollBar *bar = m_scroll->horizontalScrollBar();
        connect(
            bar, &QScrollBar::rangeChanged, this,
            [this, chipHeight, bar](int, int max) {
                setFixedHeight(chipHeight + (max > 0 ? bar->sizeHint().height() : 0));
            },
            Qt::QueuedConnection);
    }
    // buttonClicked fires also for the already checked chip, so chosen() is emitted again; marks
    // are refreshed before the signal goes out.
    connect(m_group, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *button) {
        refreshMarks();
        emit chosen(static_cast<ChoiceChip *>(button)->value());
    });
}

void ChoiceChips::setCurrent(const QString &value)
{
    // An unknown value clears the choice: an exclusive group refuses to uncheck its checked
    // button, so exclusivity is lifted around the uncheck. Only toggled fires here, never
    // buttonClicked, so chosen() is not emitted.
    ChoiceChip *target = chip(value);
    if (target) {
        target->setChecked(true);
    } else if (QAbstractButton *checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    refreshMarks();
}

QString ChoiceChips::current() const
{
    auto *checked = static_cast<ChoiceChip *>(m_group->checkedButton());
    return checked ? checked->value() : QString();
}

void ChoiceChips::setTickOnCurrent(bool tick)
{
    m_tick = tick;
    refreshMarks();
}

void ChoiceChips::setBusy(bool busy)
{
    m_busy = busy;
    refreshMarks();
}

int ChoiceChips::fullWidth() const
{
    // With plain widths 80, 90 and 100 and each mark adding 22, the result is 270 + 44 + 2 * 8 =
    // 330. The spinner is always counted, the tick only when asked for.
    int plain = 0;
    int widest = 0; // the most a chosen chip adds
    for (const ChoiceChip *c : m_chips) {
        plain += c->widthWith(false, false);
        widest = std::max(widest, c->widthWith(m_tick, true) - c->widthWith(false, false));
    }
    const int gaps = m_chips.isEmpty() ? 0 : int(m_chips.size() - 1) * kRowSpacing;
    return plain + widest + gaps;
}

ChoiceChip *ChoiceChips::chip(const QString &value) const
{
    // Linear search; with duplicate values the first chip wins.
    for (ChoiceChip *c : m_chips)
        if (c->value() == value)
            return c;
    return nullptr;
}

void ChoiceChips::refreshMarks()
{
    for (ChoiceChip *c : std::as_const(m_chips)) {
        // Only the checked chip can show a tick or spinner, so turning either on marks just the
        // current choice.
        c->setTick(m_tick && c->isChecked());
        c->setBusy(m_busy && c->isChecked());
    }
}

} // namespace ui
