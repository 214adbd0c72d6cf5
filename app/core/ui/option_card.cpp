/*
 * Builds clickable option cards and the width-driven grid that places them. An OptionCard lays out
 * an icon box, a title and subtitle wrapped to two lines, and in Row style a label box and a
 * chevron. Hovering runs a 0-to-1 animation whose value shifts the layout's top and bottom margins
 * and grows the drop shadow. A left press then a release inside the card, or Return, Enter or
 * Space, emits tapped. CardGrid keeps cards in insertion order; layoutFor derives columns, card
 * width and row heights from a width, answering heightForWidth and, on resize or any setting
 * change, placing the cards and setting the grid's minimum height.
 */
#include "core/ui/option_card.h"

#include "core/ui/elided_label.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
// The text on at most two lines of the label's width, the rest cut with an ellipsis.
void elideToTwoLines(QLabel *label, const QString &text)
{
    // A label not yet laid out has no width to wrap to, so its text stays as set until a later
    // resize calls elideTitle.
    const int width = label->width();
    if (width <= 0)
        return;
    // The lines ui::wrapLines returns, at most two, are joined with newlines so the label breaks
    // exactly where the wrap did.
    const QString shown = ui::wrapLines(text, label->font(), width, 2).join(u'\n');
    // This runs on every card resize, so the label is only touched when the wrapped text actually
    // differs.
    if (label->text() != shown)
        label->setText(shown);
}
} // namespace

// Maps each CardIcon to the asset name used by ui::icon and ui::iconPixmap; several names differ
// from the enumerator, e.g. TwoWayArrows gives "swap" and Magnifier gives "search".
QString cardIconName(CardIcon icon)
{
    switch (icon) {
    case CardIcon::Receipt:
        return QStringLiteral("receipt");
    case CardIcon::Banknote:
        return QStringLiteral("banknote");
    case CardIcon::CrossedBanknote:
        return QStringLiteral("banknote-off");
    case CardIcon::Document:
        return QStringLiteral("document");
    case CardIcon::SplitArrows:
        return QStringLiteral("split-arrows");
    case CardIcon::Computer:
        return QStringLiteral("computer");
    case CardIcon::TwoWayArrows:
        return QStringLiteral("swap");
    case CardIcon::Bank:
        return QStringLiteral("bank");
    case CardIcon::Wallet:
        return QStringLiteral("wallet");
    case CardIcon::Magnifier:
        return QStringLiteral("search");
    case CardIcon::OpenBook:
        return QStringLiteral("open-book");
    case CardIcon::OfficeBuilding:
        return QStringLiteral("office-building");
    case CardIcon::Spanner:
        return QStringLiteral("spanner");
    case CardIcon::Calendar:
        return QStringLiteral("calendar");
    case CardIcon::AdminShield:
        return QStringLiteral("admin-shield");
    case CardIcon::CheckList:
        return QStringLiteral("check-list");
    case CardIcon::CheckListOutlined:
        return QStringLiteral("check-list-outlined");
    case CardIcon::DateRange:
        return QStringLiteral("date-range");
    case CardIcon::BranchingTree:
        return QStringLiteral("branching-tree");
    case CardIcon::FileUpload:
        return QStringLiteral("file-upload");
    case CardIcon::Outbox:
        return QStringLiteral("outbox");
    case CardIcon::Undo:
        return QStringLiteral("undo");
    }
    return QString();
}

QIcon cardIcon(CardIcon icon)
{
    return ui::icon(cardIconName(icon), ui::IconTone::Brand);
}

QLabel *cardIconBox(CardIcon icon, int size, QWidget *parent)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QStringLiteral("cardIconBox"));
    // The glyph takes five ninths of the box: for the 44-pixel box of OptionCard, 44 * 5 / 9 = 24
    // in integer division, leaving 10 pixels on each side.
    box->setPixmap(ui::iconPixmap(cardIconName(icon), size * 5 / 9, box, ui::IconTone::Brand));
    box->setAlignment(Qt::AlignCenter);
    box->setFixedSize(size, size);
    return box;
}

// Child widgets come first, then the layout for the style, then the shadow and animation;
// applyHover reads layout() and m_shadow, so both exist before the animation can first fire.
OptionCard::OptionCard(CardIcon icon, QString title, QString subtitle, Style style, QWidget *parent)
    : QFrame(parent), m_title(std::move(title)), m_subtitleText(std::move(subtitle)), m_style(style)
{
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets Tab or a click give the card the keyboard, which keyPressEvent needs to
    // turn Return, Enter or Space into tapped.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_title);
    // A key badge (ShortcutCardHint) stands inside the card's own frame, in its bottom-right corner.
    setProperty("keyBadgeInside", true);

    QLabel *iconBox = cardIconBox(icon, 44, this);

    m_titleLabel = new ui::WrapLabel(m_title, this);
    m_titleLabel->setObjectName(QStringLiteral("cardTitle"));
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);

    m_subtitleLabel = new ui::WrapLabel(m_subtitleText, this);
    m_subtitleLabel->setObjectName(QStringLiteral("cardSubtitle"));
    // A hidden label takes no space in the layout, so an empty subtitle leaves no gap under the
    // title.
    m_subtitleLabel->setVisible(!m_subtitleText.isEmpty());

    m_labelBox = new QLabel(this);
    m_labelBox->setObjectName(QStringLiteral("cardLabel"));
    // Shown only once setLabel gives non-empty text; in Tile style the box is not added to any
    // layout.
    m_labelBox->hide();

    if (style == Style::Row) {
        auto *row = new QHBoxLayout(this);
        // Only the vertical margins come from m_padding, because applyHover moves them; the
        // 14-pixel sides stay fixed.
        row->setContentsMargins(14, m_padding, 14, m_padding);
        row->setSpacing(12);
        row->addWidget(iconBox, 0, Qt::AlignVCenter);
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(m_titleLabel);
        text->addWidget(m_subtitleLabel);
        row->addLayout(text, 1);
        row->addWidget(m_labelBox, 0, Qt::AlignVCenter);
        auto *chevron = new QLabel(this);
        chevron->setObjectName(QStringLiteral("cardChevron"));
        chevron->setPixmap(ui::iconPixmap("chevron-right", 16, chevron));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    } else {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(8, m_padding, 8, m_padding);
        column->setSpacing(6);
        // The stretches above and below keep the icon and text centred vertically when the tile is
        // taller than its content.
        column->addStretch(1);
        column->addWidget(iconBox, 0, Qt::AlignHCenter);
        m_titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_subtitleLabel->setAlignment(Qt::AlignHCenter);
        column->addWidget(m_titleLabel);
        column->addWidget(m_subtitleLabel);
        column->addStretch(1);
    }

    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setColor(theme::shadow());
    m_shadow->setOffset(0, 1);
    // Matches applyHover at t = 0: blur 2 * m_restElevation (2 by default) and offset (0, 1).
    m_shadow->setBlurRadius(m_restElevation * 2);
    setGraphicsEffect(m_shadow);

    m_hoverAnimation = new QVariantAnimation(this);
    m_hoverAnimation->setStartValue(0.0);
    m_hoverAnimation->setEndValue(1.0);
    m_hoverAnimation->setDuration(150);
    // Each animation step recomputes margins and shadow for the current t, forward on enter and
    // backward on leave.
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { applyHover(v.toReal()); });
}

void OptionCard::setSubtitle(const QString &text, const QString &toolTip)
{
    m_subtitleText = text;
    m_subtitleLabel->setText(text);
    // Wraps from the full text just stored; if the label has no width yet, the unwrapped text
    // stays until the next resize rewraps it.
    elideToTwoLines(m_subtitleLabel, text);
    m_subtitleLabel->setToolTip(toolTip);
    m_subtitleLabel->setVisible(!text.isEmpty());
}

void OptionCard::setLabel(std::optional<QString> label)
{
    // An empty string counts as no label, so label() gives nullopt and the box hides for both.
    m_labelText = label && !label->isEmpty() ? label : std::nullopt;
    m_labelBox->setText(m_labelText.value_or(QString()));
    m_labelBox->setVisible(m_labelText.has_value());
}

void OptionCard::setHoverStyle(int liftUnits, int restElevation, int hoverElevation, int durationMs)
{
    m_lift = liftUnits;
    m_restElevation = restElevation;
    m_hoverElevation = hoverElevation;
    m_hoverAnimation->setDuration(durationMs);
    // Applies the resting or hovered end state at once so the new values show without a hover
    // change; a running animation overwrites it on its next step.
    applyHover(m_hovered ? 1.0 : 0.0);
}

void OptionCard::setVerticalPadding(int pixels)
{
    m_padding = pixels;
    // Rebuilds the margins from the new padding, keeping any current lift.
    applyHover(m_hovered ? 1.0 : 0.0);
}

// t runs from 0 (rest) to 1 (hovered). With lift 3, padding 12, elevations 1 and 5 and t = 0.5:
// rise = lround(1.5) = 2, margins 10 above and 14 below, blur 2 * (1 + 0.5 * 4) = 6, offset (0,
// 2).
void OptionCard::applyHover(qreal t)
{
    const int rise = static_cast<int>(std::lround(t * m_lift));
    QMargins m = layout()->contentsMargins();
    // Taking the rise from the top and adding it to the bottom keeps their sum at 2 * padding, so
    // the content moves up without changing the card's size.
    m.setTop(m_padding - rise);
    m.setBottom(m_padding + rise);
    layout()->setContentsMargins(m);
    m_shadow->setBlurRadius(2.0 * (m_restElevation + t * (m_hoverElevation - m_restElevation)));
    m_shadow->setOffset(0, 1 + t * 2);
}

void OptionCard::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    setHovered(true);
}

void OptionCard::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    // A press that leaves the card can no longer become a tap, even if the pointer returns before
    // release.
    m_pressed = false;
    setHovered(false);
}

void OptionCard::setHovered(bool hovered)
{
    m_hovered = hovered;
    ui::setStyleProperty(this, "hovered", hovered);
    // Reversing a running animation continues from its current value, so a quick enter and leave
    // does not jump; a stopped one is restarted, from 0 forward or from its end backward.
    m_hoverAnimation->setDirection(hovered ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (m_hoverAnimation->state() != QAbstractAnimation::Running)
        m_hoverAnimation->start();
}

void OptionCard::mousePressEvent(QMouseEvent *event)
{
    // Only the left button arms a tap; accepting the press keeps it from reaching the parent.
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void OptionCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs an earlier left press on this card, the left button released, and the release
    // point inside rect(); releasing outside cancels it.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared whatever the outcome, so each tap needs a fresh press.
    m_pressed = false;
    if (tap) {
        event->accept();
        emit tapped();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void OptionCard::keyPressEvent(QKeyEvent *event)
{
    // Key_Return is the main keyboard's key and Key_Enter the keypad's; any other key goes on to
    // QFrame.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}

void OptionCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // How much text fits in two lines depends on the labels' widths, which follow the card's, so
    // both texts are rewrapped on every resize.
    elideTitle();
}

void OptionCard::elideTitle()
{
    // Wraps from the stored full strings rather than the labels' current text, so a wider card can
    // show words an earlier wrap had cut.
    elideToTwoLines(m_titleLabel, m_title);
    elideToTwoLines(m_subtitleLabel, m_subtitleText);
}

// Height-for-width tells a parent layout to ask heightForWidth, which layoutFor answers without
// moving any card.
CardGrid::CardGrid(ColumnRule columns, int spacing, QWidget *parent)
    : QWidget(parent), m_columnsRule(std::move(columns)), m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::addCard(QWidget *card)
{
    // The grid positions its children itself in layoutFor; no QLayout is involved.
    card->setParent(this);
    m_cards.append(card);
    card->show();
    relayout();
}

int CardGrid::menuColumns(int width)
{
    // E.g. 699 gives one column, 900 gives two, 1200 gives three.
    return width >= 1200 ? 3 : width >= 700 ? 2 : 1;
}

int CardGrid::optionColumns(int width)
{
    return width >= 1200 ? 4 : width >= 850 ? 3 : width >= 550 ? 2 : 1;
}

// Walks the cards in rows of n, finds each row's height, and places them only when place is true.
// E.g. width 1000, three columns, spacing 18: cardWidth = (1000 - 36) / 3 = 321, cards at x 0, 339
// and 678; seven cards make three rows with 18 between each.
int CardGrid::layoutFor(int fullWidth, bool place) const
{
    const int width = contentWidth(fullWidth);
    // Centres the content when the maximum width clamps it: full width 1400 and maximum 1000 give
    // left = 200.
    const int left = (fullWidth - width) / 2;
    // At least one column even if the rule returns 0 or less, keeping the division and the loop
    // step valid.
    const int n = std::max(1, m_columnsRule(width));
    const int gap = m_columnSpacing ? m_columnSpacing(width) : m_spacing;
    const int cardWidth = std::max(1, (width - (n - 1) * gap) / n);
    int y = 0;
    for (int start = 0; start < m_cards.size(); start += n) {
        int rowHeight = 0;
        const int end = std::min<int>(start + n, m_cards.size());
        for (int i = start; i < end; ++i) {
            QWidget *card = m_cards[i];
            // The ratio is width to height, so height = cardWidth / ratio: 321 / 1.5 gives 214.
            // The rule is asked with the content width, not the card width.
            const int h =
                m_ratio ? static_cast<int>(std::lround(cardWidth / m_ratio(width)))
                        : (card->hasHeightForWidth() ? card->heightForWidth(cardWidth) : card->sizeHint().height());
            rowHeight = std::max(rowHeight, h);
        }
        if (place)
            for (int i = start; i < end; ++i)
                m_cards[i]->setGeometry(left + (i - start) * (cardWidth + gap), y, cardWidth, rowHeight);
        // Rows are separated by m_spacing, not the column gap, and no spacing follows the last
        // row.
        y += rowHeight + (end < m_cards.size() ? m_spacing : 0);
    }
    return y;
}

int CardGrid::heightForWidth(int width) const
{
    return layoutFor(width, false);
}

QSize CardGrid::sizeHint() const
{
    // Before the grid is first sized its width is 0, so the hint is computed for 600 pixels.
    const int w = width() > 0 ? width() : 600;
    return {w, layoutFor(w, false)};
}

void CardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CardGrid::relayout()
{
    // The minimum height equal to the laid-out height makes a scroll area or parent layout give
    // room for every row; it is set only on change to avoid needless layout requests.
    const int h = layoutFor(width(), true);
    if (minimumHeight() != h)
        setMinimumHeight(h);
}
