/*
 * Shows reconciliation entries and pairs as painted cards and turns the cards' buttons and taps
 * into signals. ReconciliationCardList keeps Items that point into whatever it was given: a shared
 * entry vector, a comparison result or copied cards. It keeps that source alive and uses a row
 * list, picked from the items by the filter. ReconciliationCardPainter lays each card out,
 * measures its height and paints it for ui::CardList. Heights and description checks are cached by
 * card index, so a change of filter reuses them, and showItems() resets them through setFacts().
 * The reconciliation_text functions format the texts the cards and the cashbook detail dialog use.
 */
#include "reconciliation/reconciliation_cards.h"

#include "core/ui/theme.h"
#include "core/util/date_text.h"
#include "core/util/money.h"
#include "reconciliation/reconciliation_forms.h"
#include "reconciliation/reconciliation_screen_state.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace reconciliation_text {

QString money(qint64 cents)
{
    return reconciliation_forms::moneyText(cents);
}

QString date(QDate date)
{
    return date_text::dayMonthAbbreviated(date);
}

QString direction(ReconciliationDirection direction)
{
    // The documents' word, but the screen asks for a choice where the direction is unknown.
    if (direction == ReconciliationDirection::unknown)
        return QStringLiteral("Choose payment/deposit");
    // Payment and deposit use the report writer's words, so a card and a report name a direction
    // alike.
    return ReconciliationReportWriter::directionText(direction);
}

QString totals(const std::vector<ReconciliationEntry> &entries)
{
    // Summed with a check: a total beyond 64-bit cents is said to be so, never wrapped.
    std::optional<Money> payments = Money();
    std::optional<Money> deposits = Money();
    for (const ReconciliationEntry &e : entries) {
        // An entry whose direction is unknown counts in neither total.
        std::optional<Money> *sum = e.direction == ReconciliationDirection::payment   ? &payments
                                    : e.direction == ReconciliationDirection::deposit ? &deposits
                                                                                      : nullptr;
        // Once a sum has overflowed it stays empty: checkedSum is not called for it again, and its
        // text reads "too large to add up" while the other total still shows.
        if (sum && *sum)
            *sum = Money::checkedSum(**sum, Money::fromCents(e.amountCents));
    }
    const auto text = [](const std::optional<Money> &sum) {
        return sum ? money(sum->cents()) : QStringLiteral("too large to add up");
    };
    return QStringLiteral("Payments ") + text(payments) + QStringLiteral("  |  Deposits ") + text(deposits);
}

QString cashbookDetail(const ReconciliationEntry &entry, const ReconciliationPair *matched)
{
    // Each part is its own paragraph, with a blank line between. The reference and account lines
    // appear even when empty; the note and the matched statement appear only when present.
    QStringList lines{date(entry.date), entry.description, QStringLiteral("Reference: ") + entry.reference,
                      QStringLiteral("Account: ") + entry.account,
                      direction(entry.direction) + QStringLiteral(": ") + money(entry.amountCents)};
    if (!entry.note.isEmpty())
        lines << entry.note;
    if (matched)
        lines << QStringLiteral("Matched statement: ") + date(matched->statement.date) + QStringLiteral(" — ") +
                     matched->statement.description;
    return lines.join(QStringLiteral("\n\n"));
}

} // namespace reconciliation_text

namespace {

using Action = ui::CardPainter::Action;
using Kind = ReconciliationCard::Kind;
using ActionKind = ReconciliationCardAction;

// The padding on each side of a card's content; the content width is the card's width less twice
// this.
constexpr int kPad = 12;
constexpr int kButtonHeight = 30;
constexpr int kGap = 8;

// One piece of text placed on a card.
struct Piece {
    QRect rect;
    QString text;
    int font = 0; // 0 body, 1 bold, 2 semi-bold, 3 small, 4 tiny
    QColor colour;
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
    int lines = 1; // more than one: wrapped, the last line elided
};

// A card laid out at one width: its pieces, dividers, buttons and height.
struct CardLayout {
    std::vector<Piece> pieces;
    std::vector<int> dividers; // y of a thin line across the card
    QList<ActionKind> kinds;
    QList<Action> actions;
    QList<QRect> buttons;
    int height = 0;
};

QFont scaled(QFont font, double factor)
{
    // A font sized in points scales its point size. A font sized in pixels scales its pixel size,
    // never below 8 px; for example, 10 px at 0.85 gives 8.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(8, int(font.pixelSize() * factor)));
    return font;
}

} // namespace

// Lays out, measures and paints one card per row. measure() gives the height that the list uses,
// while paint() draws from layout(). Both must place the same lines, tags and buttons, so a change
// to one belongs in the other; the assert in paint() checks this in debug builds.
class ReconciliationCardPainter : public ui::CardPainter {
    using Item = ReconciliationCardList::Item;

public:
    // Keeps the list (not yet built when the painter is made).
    explicit ReconciliationCardPainter(ReconciliationCardList *list) : m_list(list) {}

    // Must run before anything is measured. It fills the five fonts, their line heights, the
    // Latin-1 advance table and the fixed widths, and drops the width and description caches built
    // with the old font.
    void setBase(const QFont &base)
    {
        m_fonts[0] = base;
        m_fonts[1] = base;
        m_fonts[1].setBold(true);
        m_fonts[2] = base;
        m_fonts[2].setWeight(QFont::DemiBold);
        m_fonts[3] = scaled(base, 0.92);
        m_fonts[4] = scaled(base, 0.85);
        for (int i = 0; i < 5; ++i)
            m_lineHeight[i] = QFontMetrics(m_fonts[i]).height();
        const QFontMetricsF description(m_fonts[2]);
        // The advances are taken in font 2, the semi-bold description font, for all 256 Latin-1
        // code points.
        for (int c = 0; c < 256; ++c)
            m_latinAdvance[c] = int(std::ceil(description.horizontalAdvance(QChar(c))));
        m_widths.clear();
        m_shaped.clear();
        m_advances.clear();
        m_bounds.clear();
        // A button's width is its bold text plus 28 px, and 22 px more with an icon, the same sum
        // layoutButtons() uses.
        const auto button = [this](const QString &text, bool icon) {
            return textWidth(1, text) + 28 + (icon ? 22 : 0);
        };
        // The order of these values must follow FixedWidths' fields. The tags' +2 matches the +2
        // that entryCard() adds to each tag.
        m_fixed = {textWidth(3, reconciliation_text::direction(ReconciliationDirection::payment)) + 2,
                   textWidth(3, reconciliation_text::direction(ReconciliationDirection::deposit)) + 2,
                   textWidth(3, reconciliation_text::direction(ReconciliationDirection::unknown)) + 2,
                   textWidth(3, QStringLiteral("Matched")) + 2,
                   textWidth(3, QStringLiteral("Needs review")) + 2,
                   textWidth(4, QStringLiteral("Outside period: posting delay")) + 2,
                   button(QStringLiteral("Edit"), true),
                   button(QStringLiteral("View PDF"), true),
                   button(QStringLiteral("Confirm match"), true),
                   button(QStringLiteral("Review row"), false),
                   button(QStringLiteral("View beside PDF"), false),
                   button(QStringLiteral("Undo confirmation"), true)};
    }

    // The facts beside the entries, taken when the cards are shown.
    void setFacts(QSet<QString> matchedStatement, QSet<QString> matchedCashbook)
    {
        m_matchedStatement = std::move(matchedStatement);
        m_matchedCashbook = std::move(matchedCashbook);
        // The matched sets decide the Matched tag and so the heights. The description caches are
        // indexed by card, so they go with the old cards.
        m_heights.clear();
        m_advances.clear();
        m_bounds.clear();
    }

    int height(int row, int width) const override
    {
        // Heights are kept for one width at a time; asking at any other width starts over.
        if (m_heightWidth != width) {
            m_heights.clear();
            m_heightWidth = width;
        }
        // By card, not by row: a filter shows the same cards at the same heights.
        if (m_heights.size() != m_list->m_cards.size())
            m_heights.assign(m_list->m_cards.size(), -1);
        // row is an index into m_rows, which gives the card's index into m_cards. -1 marks a
        // height not yet measured.
        int &h = m_heights[std::size_t(m_list->m_rows[std::size_t(row)])];
        if (h < 0)
            h = measure(row, width);
        return h;
    }

    void paint(QPainter *painter, const QRect &rect, int row) const override
    {
        // withText true, because only painting needs the strings.
        const CardLayout card = layout(row, rect, true);
        // The quick measure and the drawing agree on the card's height.
        Q_ASSERT(card.height == measure(row, rect.width()));
        for (const Piece &piece : card.pieces) {
            painter->setFont(m_fonts[piece.font]);
            painter->setPen(piece.colour);
            // A single-line piece is cut with an ellipsis at the right to fit its rect.
            if (piece.lines <= 1) {
                const QString text =
                    QFontMetrics(m_fonts[piece.font]).elidedText(piece.text, Qt::ElideRight, piece.rect.width());
                painter->drawText(piece.rect, piece.flags, text);
            } else {
                drawWrapped(painter, piece);
            }
        }
        // Dividers run across the content width, inset by kPad on both sides.
        painter->setPen(QPen(theme::divider(), 1));
        for (int y : card.dividers)
            painter->drawLine(rect.left() + kPad, y, rect.right() - kPad, y);
    }

    // The actions and kinds do not depend on the rect's size, so any width serves; only
    // actionRects needs the card's real rect.
    QList<Action> actions(int row) const override { return layout(row, QRect(0, 0, 400, 0), false).actions; }
    QList<QRect> actionRects(const QRect &rect, int row) const override { return layout(row, rect, false).buttons; }
    QList<ActionKind> kinds(int row) const { return layout(row, QRect(0, 0, 400, 0), false).kinds; }
    // A tap on an entry card activates it (see tap()); a tap on a pair card does not.
    bool activates(int row) const override { return !m_list->item(row).isPair(); }

    // A suggestion's warning outline comes first, then a matched pair's success outline; selection
    // only shows on entry cards.
    Frame frame(int row) const override
    {
        const auto &card = m_list->item(row);
        if (card.kind == Kind::suggestion)
            return {.outline = theme::warning(), .outlineWidth = 2};
        if (card.kind == Kind::matchedPair)
            return {.outline = theme::success(), .outlineWidth = 2};
        if (card.selected)
            return {.outline = theme::selectedOutline(), .fill = theme::selectedFill(), .outlineWidth = 2};
        return {};
    }

    // The card's text, line by line, as drawn.
    QString text(int row) const
    {
        QStringList lines;
        // At this width the description always fits on one line and no tag wraps. The pieces'
        // texts are joined unelided, and this is the model's text for the row.
        for (const Piece &piece : layout(row, QRect(0, 0, 100000, 0), true).pieces)
            lines << piece.text;
        return lines.join(QLatin1Char('\n'));
    }

    bool matched(const Item &card) const
    {
        // A statement card looks among the matched statement ids; any other entry card looks among
        // the matched cashbook ids.
        return card.kind == Kind::statementEntry ? m_matchedStatement.contains(card.entry().id)
                                                 : m_matchedCashbook.contains(card.entry().id);
    }

private:
    // The widths the height needs, measured once: the tags and the buttons.
    struct FixedWidths {
        int payment, deposit, unknown, matched, needsReview, outside;
        int edit, viewPdf, confirm, review, viewBeside, undo;
    };

    // The card's height as layout() places it, without making its texts and buttons (the list
    // asks every card's height when its rows change).
    int measure(int row, int cardWidth) const
    {
        // Must follow pairCard(), entryCard() and layoutButtons() step for step, adding heights
        // without making strings or rects.
        const auto &card = m_list->item(row);
        // The content is never narrower than 120 px, whatever the card's width.
        const int width = std::max(120, cardWidth - 2 * kPad);
        const FixedWidths &f = m_fixed;
        int y = kPad;
        // Each text line adds its line height times its line count, plus 2 px, as add() does in
        // layout().
        const auto line = [&](int font, int lines = 1) { y += m_lineHeight[font] * lines + 2; };
        // A card has at most three buttons, so four slots are enough.
        int buttons[4];
        int count = 0;
        if (card.isPair()) {
            const ReconciliationPair &p = card.pair();
            const bool suggestion = card.kind == Kind::suggestion;
            // Follows pairCard(): title, amount, statement date, statement description, the 6 px
            // divider gap, cashbook date, cashbook description, the optional reference, the date
            // difference and the optional review note.
            line(1);
            line(1);
            line(0);
            line(0);
            y += 6;
            line(0);
            line(0);
            if (!p.cashbook.reference.isEmpty())
                line(0);
            line(3);
            if (p.statement.needsReview)
                line(0);
            y += 4;
            if (suggestion)
                buttons[count++] = f.confirm;
            if (p.statement.needsReview)
                buttons[count++] = f.review;
            buttons[count++] = f.viewBeside;
            if (!suggestion && p.confirmed)
                buttons[count++] = f.undo;
        } else {
            const ReconciliationEntry &e = card.entry();
            const bool isStatement = card.kind == Kind::statementEntry;
            // The date and amount line, as tall as the taller of its two fonts, plus 4 px.
            y += std::max(m_lineHeight[3], m_lineHeight[1]) + 4;
            // The description takes two lines when it does not fit on one, as in entryCard().
            line(2, descriptionFits(
                        row, [&] { return descriptionText(e); }, width)
                        ? 1
                        : 2);
            if (!e.reference.isEmpty() || (!isStatement && !e.account.isEmpty()))
                line(3);
            const bool attention = e.needsReview || e.direction == ReconciliationDirection::unknown;
            int tags[5];
            int n = 0;
            // The direction tag always comes first, as in entryCard().
            tags[n++] = e.direction == ReconciliationDirection::payment   ? f.payment
                        : e.direction == ReconciliationDirection::deposit ? f.deposit
                                                                          : f.unknown;
            if (m_list->m_state->result().has_value() && matched(card))
                tags[n++] = f.matched;
            if (attention)
                tags[n++] = f.needsReview;
            if (e.pdfPage)
                tags[n++] = textWidth(3, QStringLiteral("PDF p.") + QString::number(*e.pdfPage)) + 2;
            if (e.date < m_list->m_state->periodStart() || e.date > m_list->m_state->periodEnd())
                tags[n++] = f.outside;
            const int lineH = m_lineHeight[3] + 2;
            int x = 0;
            for (int i = 0; i < n; ++i) {
                // A tag wraps only when it is not first on its row and would pass the width. With
                // width 200 and tags of 80, 90 and 20, x goes 0→92→194, and the third tag
                // (194+20>200) starts a new row.
                if (x > 0 && x + tags[i] > width) {
                    x = 0;
                    y += lineH;
                }
                // 12 px between tags, as entryCard() leaves.
                x += tags[i] + 12;
            }
            y += lineH + 4;
            if (isStatement) {
                buttons[count++] = f.edit;
                if (e.pdfPage && m_list->m_state->pdfBytes())
                    buttons[count++] = f.viewPdf;
                // The remove button has no text, so its width is kButtonHeight, a square, as in
                // layoutButtons().
                buttons[count++] = kButtonHeight;
            }
        }
        // With no buttons, the 2 px that the last line added are taken back, as layoutButtons()
        // does.
        if (count == 0) {
            y -= 2;
        } else {
            int x = 0;
            for (int i = 0; i < count; ++i) {
                // A button is never wider than the content width, so a long label cannot push past
                // the card.
                const int w = std::min(buttons[i], width);
                if (x > 0 && x + w > width) {
                    x = 0;
                    y += kButtonHeight + 6;
                }
                x += w + kGap;
            }
            y += kButtonHeight;
        }
        // The same height formula as layout(): y started at kPad here, the same as rect.top() +
        // kPad there.
        return y + kPad - 2;
    }

    CardLayout layout(int row, const QRect &rect, bool withText) const
    {
        const auto &card = m_list->item(row);
        CardLayout out;
        // The same 120 px minimum as measure().
        const int width = std::max(120, rect.width() - 2 * kPad);
        int y = rect.top() + kPad;
        const int left = rect.left() + kPad;
        // A line of text; the text is made only to be drawn (the height needs none).
        const auto add = [&](auto text, int font, const QColor &colour, int lines = 1) {
            const int h = m_lineHeight[font] * lines;
            out.pieces.push_back({QRect(left, y, width, h), withText ? QString(text()) : QString(), font, colour,
                                  Qt::AlignLeft | Qt::AlignTop, lines});
            y += h + 2;
        };
        if (card.isPair())
            pairCard(card, out, add, y);
        else
            entryCard(row, card, out, add, y, left, width, withText);
        // Buttons come after all text and move y to the card's last row of buttons.
        layoutButtons(out, y, left, width);
        out.height = y - rect.top() + kPad - 2;
        return out;
    }

    template <typename Add>
    void entryCard(int row, const Item &card, CardLayout &out, Add add, int &y, int left, int width,
                   bool withText) const
    {
        const ReconciliationEntry &e = card.entry();
        const bool isStatement = card.kind == Kind::statementEntry;
        const bool isMatched = m_list->m_state->result().has_value() && matched(card);
        const bool attention = e.needsReview || e.direction == ReconciliationDirection::unknown;
        // Attention wins over matched: a matched row that still needs review shows its amount and
        // direction in the warning colour.
        const QColor accent = attention ? theme::warning() : isMatched ? theme::success() : theme::mutedText();

        // Line 1: the date on the left, the amount on the right.
        const int h1 = std::max(m_lineHeight[3], m_lineHeight[1]);
        // The date and amount pieces are only made for painting; y advances the same either way.
        if (withText) {
            out.pieces.push_back(
                {QRect(left, y, width / 2, h1), reconciliation_text::date(e.date), 3, theme::mutedText()});
            // The right half takes width - width / 2, so an odd width loses no pixel; 201 splits
            // into 100 and 101.
            out.pieces.push_back({QRect(left + width / 2, y, width - width / 2, h1),
                                  reconciliation_text::money(e.amountCents), 1, accent,
                                  Qt::AlignRight | Qt::AlignVCenter});
        }
        y += h1 + 4;
        // Line 2: the description, up to two lines.
        const auto description = [&] { return descriptionText(e); };
        add(description, 2, theme::text(), descriptionFits(row, description, width) ? 1 : 2);
        // Line 3: the reference and (cashbook cards) the account.
        const bool account = !isStatement && !e.account.isEmpty();
        if (!e.reference.isEmpty() || account) {
            add(
                [&] {
                    QStringList refs;
                    if (!e.reference.isEmpty())
                        refs << e.reference;
                    if (account)
                        refs << e.account;
                    return refs.join(QStringLiteral(" | "));
                },
                3, theme::mutedText());
        }
        // Line 4: tags that wrap.
        struct Tag {
            QString text;
            QColor colour;
            int font;
        };
        // The direction tag takes the amount's colour, so it carries the warning or success
        // accent.
        std::vector<Tag> tags{{reconciliation_text::direction(e.direction), accent, 3}};
        if (isMatched)
            tags.push_back({QStringLiteral("Matched"), theme::success(), 3});
        if (attention)
            tags.push_back({QStringLiteral("Needs review"), theme::warning(), 3});
        if (e.pdfPage)
            tags.push_back({QStringLiteral("PDF p.") + QString::number(*e.pdfPage), theme::mutedText(), 3});
        // The same period test as measure(): a date before the start or after the end.
        if (e.date < m_list->m_state->periodStart() || e.date > m_list->m_state->periodEnd())
            tags.push_back({QStringLiteral("Outside period: posting delay"), theme::warning(), 4});
        int x = left;
        const int lineH = m_lineHeight[3] + 2;
        for (const Tag &tag : tags) {
            // The +2 here matches the fixed tag widths in setBase().
            const int w = textWidth(tag.font, tag.text) + 2;
            if (x > left && x + w > left + width) {
                x = left;
                y += lineH;
            }
            // A tag wider than the content is clipped to the width, and paint() elides its text.
            out.pieces.push_back({QRect(x, y, std::min(w, width), lineH), tag.text, tag.font, tag.colour});
            x += w + 12;
        }
        y += lineH + 4;

        if (isStatement) {
            // While the state is busy, Edit and remove are disabled; View PDF stays usable.
            const bool idle = !m_list->m_state->busy();
            out.kinds << ActionKind::edit;
            out.actions << Action{
                .text = QStringLiteral("Edit"), .icon = QStringLiteral("edit"), .enabled = idle, .outlined = true};
            // View PDF appears only for a row with a PDF page when the state holds PDF bytes, the
            // same test as in measure().
            if (e.pdfPage && m_list->m_state->pdfBytes()) {
                out.kinds << ActionKind::viewPdf;
                out.actions << Action{
                    .text = QStringLiteral("View PDF"), .icon = QStringLiteral("pdf"), .outlined = true};
            }
            out.kinds << ActionKind::remove;
            // Icon-only, with no text, which makes it square in layoutButtons(); its tooltip names
            // it.
            out.actions << Action{.icon = QStringLiteral("delete"),
                                  .tooltip = QStringLiteral("Remove imported row"),
                                  .enabled = idle,
                                  .danger = true};
        }
    }

    template <typename Add> void pairCard(const Item &card, CardLayout &out, Add add, int &y) const
    {
        const ReconciliationPair &p = card.pair();
        const bool suggestion = card.kind == Kind::suggestion;
        const QColor colour = suggestion ? theme::warning() : theme::success();
        add(
            [&] {
                return suggestion    ? QStringLiteral("Possible match — review")
                       : p.confirmed ? QStringLiteral("Confirmed match")
                                     : QStringLiteral("Matched");
            },
            1, colour);
        add(
            [&] {
                return reconciliation_text::money(p.statement.amountCents) + QStringLiteral(" — ") +
                       reconciliation_text::direction(p.statement.direction);
            },
            1, theme::text());
        add([&] { return QStringLiteral("Statement: ") + reconciliation_text::date(p.statement.date); }, 0,
            theme::text());
        add([&] { return p.statement.description; }, 0, theme::mutedText());
        // The divider sits 2 px below the last statement line, inside the 6 px gap that follows.
        out.dividers.push_back(y + 2);
        y += 6;
        add([&] { return QStringLiteral("Cashbook: ") + reconciliation_text::date(p.cashbook.date); }, 0,
            theme::text());
        add([&] { return p.cashbook.description; }, 0, theme::mutedText());
        if (!p.cashbook.reference.isEmpty())
            add([&] { return QStringLiteral("Cashbook reference: ") + p.cashbook.reference; }, 0, theme::text());
        // The date difference is shown as the number days() returns, followed by "day(s)".
        add([&] { return QStringLiteral("Date difference: ") + QString::number(p.days()) + QStringLiteral(" day(s)"); },
            3, theme::mutedText());
        if (p.statement.needsReview)
            add([] { return QStringLiteral("Approve the extracted row first."); }, 0, theme::warning());
        y += 4;

        const bool idle = !m_list->m_state->busy();
        if (suggestion) {
            out.kinds << ActionKind::confirm;
            // Confirming needs the state idle and neither side of the pair awaiting review.
            out.actions << Action{.text = QStringLiteral("Confirm match"),
                                  .icon = QStringLiteral("check"),
                                  .enabled = idle && !p.statement.needsReview && !p.cashbook.needsReview};
        }
        if (p.statement.needsReview) {
            out.kinds << ActionKind::review;
            out.actions << Action{.text = QStringLiteral("Review row"), .enabled = idle, .outlined = true};
        }
        out.kinds << ActionKind::viewBeside;
        out.actions << Action{.text = QStringLiteral("View beside PDF"), .outlined = true};
        // Undo appears only for a matched pair that has been confirmed, never for a suggestion.
        if (!suggestion && p.confirmed) {
            out.kinds << ActionKind::undo;
            out.actions << Action{.text = QStringLiteral("Undo confirmation"),
                                  .icon = QStringLiteral("undo"),
                                  .enabled = idle,
                                  .outlined = true};
        }
    }

    // The buttons side by side, wrapping onto another row when the width runs out.
    void layoutButtons(CardLayout &out, int &y, int left, int width) const
    {
        // No buttons: the 2 px gap that the last text line added is taken back.
        if (out.actions.isEmpty()) {
            y -= 2;
            return;
        }
        int x = left;
        for (const Action &action : std::as_const(out.actions)) {
            // An action with no text is a square button of the button height.
            int w = kButtonHeight;
            if (!action.text.isEmpty())
                w = textWidth(1, action.text) + 28 + (action.icon.isEmpty() ? 0 : 22);
            w = std::min(w, width);
            if (x > left && x + w > left + width) {
                x = left;
                y += kButtonHeight + 6;
            }
            out.buttons << QRect(x, y, w, kButtonHeight);
            x += w + kGap;
        }
        y += kButtonHeight;
    }

    // A text's width in one of the fonts, measured once (the labels, tags and buttons repeat).
    int textWidth(int font, const QString &text) const
    {
        // The key joins the font index and the text, such as "1:Edit", so one text in two fonts is
        // kept twice.
        const QString key = QString::number(font) + QLatin1Char(':') + text;
        auto found = m_widths.constFind(key);
        if (found != m_widths.constEnd())
            return *found;
        const int w = QFontMetrics(m_fonts[font]).horizontalAdvance(text);
        m_widths.insert(key, w);
        return w;
    }

    // The description drawn: "Bank transaction" for an empty or blank one.
    static QString descriptionText(const ReconciliationEntry &e)
    {
        // An empty description also counts as blank, since all_of over no characters is true.
        const bool blank =
            std::all_of(e.description.cbegin(), e.description.cend(), [](QChar c) { return c.isSpace(); });
        return blank ? QStringLiteral("Bank transaction") : e.description;
    }

    // Whether a card's description fits on one line `width` wide. A text of Latin-1 characters
    // whose characters' own advances (each rounded up) add up, with a tenth to spare, to no more
    // than the width fits without being shaped: shaping (kerning) only narrows it. Any other is
    // shaped, once per card and text. Long lists are mostly short descriptions.
    template <typename Text> bool descriptionFits(int row, Text text, int width) const
    {
        // Indexed by card rather than row, so results survive a change of filter.
        const std::size_t index = std::size_t(m_list->m_rows[std::size_t(row)]);
        // Both caches are sized to the cards together; -1 marks a value not yet worked out.
        if (m_advances.size() != m_list->m_cards.size()) {
            m_advances.assign(m_list->m_cards.size(), -1);
            m_bounds.assign(m_list->m_cards.size(), -1);
        }
        int &bound = m_bounds[index];
        if (bound < 0)
            bound = latinBound(text());
        // The bound is an upper estimate. When it fits, the text is never shaped; for example, at
        // width 300, advances summing to 270 give 2 + 270 = 272, plus 27, which is 299 and fits.
        if (bound <= width)
            return true;
        // Otherwise the real shaped advance decides, worked out at most once per card.
        int &advance = m_advances[index];
        if (advance < 0)
            advance = shapedAdvance(text());
        return advance <= width;
    }

    // The description's advance as shaping gives it, kept by text while the font stays: the
    // lists are made again after every comparison with the descriptions they showed before.
    int shapedAdvance(const QString &text) const
    {
        if (const auto found = m_shaped.constFind(text); found != m_shaped.constEnd())
            return *found;
        // When full, the whole cache is dropped, not trimmed; it then refills from the
        // descriptions asked for next.
        if (m_shaped.size() >= 50000) // a bound on what is kept, far above a month's entries
            m_shaped.clear();
        const int advance = QFontMetrics(m_fonts[2]).horizontalAdvance(text);
        m_shaped.insert(text, advance);
        return advance;
    }

    // The sum of the characters' advances and a tenth more; the largest int for a text with a
    // character beyond Latin-1 (another font may draw it).
    int latinBound(const QString &text) const
    {
        constexpr int none = std::numeric_limits<int>::max();
        // Starts at 2 px of slack, which the tenth is then added on top of.
        qint64 sum = 2;
        for (QChar c : text) {
            // A character beyond Latin-1 makes the bound the largest int, which fits no width, so
            // the text is shaped.
            if (c.unicode() > 0xff)
                return none;
            sum += m_latinAdvance[c.unicode()];
        }
        sum += sum / 10;
        // A sum at or beyond the largest int is held there rather than wrapped.
        return sum < none ? int(sum) : none;
    }

    void drawWrapped(QPainter *painter, const Piece &piece) const
    {
        const QFontMetrics metrics(m_fonts[piece.font]);
        QString rest = piece.text;
        int y = piece.rect.top();
        // Stops early when the text runs out, so a short text draws fewer lines than the piece
        // allows.
        for (int line = 0; line < piece.lines && !rest.isEmpty(); ++line) {
            QString text = rest;
            if (line + 1 < piece.lines) {
                // As many whole words as fit; a word too long for the line is cut.
                int end = rest.size();
                // While the prefix is too wide, end moves back to the last space before it; with
                // no space after the first character, it drops one character at a time.
                while (end > 0 && metrics.horizontalAdvance(rest.left(end)) > piece.rect.width()) {
                    const int space = rest.lastIndexOf(QLatin1Char(' '), end - 1);
                    end = space > 0 ? space : end - 1;
                }
                // At least one character per line, so the rest always shrinks and the loop ends.
                end = std::max(end, 1);
                text = rest.left(end);
                // trimmed() drops the space where the line broke, so the next line starts with a
                // word.
                rest = rest.mid(end).trimmed();
            } else {
                // The last line takes everything left, cut with an ellipsis to the width.
                text = metrics.elidedText(rest, Qt::ElideRight, piece.rect.width());
                rest.clear();
            }
            painter->drawText(QRect(piece.rect.left(), y, piece.rect.width(), metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, text);
            y += metrics.height();
        }
    }

    ReconciliationCardList *m_list;
    QFont m_fonts[5];
    int m_lineHeight[5] = {};
    QSet<QString> m_matchedStatement;
    QSet<QString> m_matchedCashbook;
    mutable std::vector<int> m_heights;
    mutable std::vector<int> m_advances;  // by card, not by row: kept across filters
    mutable std::vector<int> m_bounds;    // likewise: latinBound of the description
    mutable QHash<QString, int> m_shaped; // shapedAdvance by description
    int m_latinAdvance[256] = {};         // the description font's advance of each Latin-1 character, rounded up
    mutable QHash<QString, int> m_widths;
    FixedWidths m_fixed{};
    mutable int m_heightWidth = -1;
};

// Makes its own painter and model and hands them to the full constructor, which parents the model
// to the list.
ReconciliationCardList::ReconciliationCardList(const BusinessBankReconciliationScreenState *state, QWidget *parent)
    : ReconciliationCardList(state, new ReconciliationCardPainter(this), new ui::CardModel, parent)
{
}

ReconciliationCardList::ReconciliationCardList(const BusinessBankReconciliationScreenState *state,
                                               ReconciliationCardPainter *painter, ui::CardModel *model,
                                               QWidget *parent)
    : ui::CardList(model, painter, parent), m_state(state), m_painter(painter), m_model(model)
{
    // The model becomes the list's child and is deleted with it.
    m_model->setParent(this);
    // setBase() needs the list's font, so it runs here, before any card can be measured.
    m_painter->setBase(font());
    setObjectName(QStringLiteral("reconciliationCards"));
    setCardMargins(8, 5);
    // The model asks the painter for a row's text, the card's pieces joined line by line.
    m_model->setText([this](int row) { return cardText(row); });
    connect(this, &ui::CardList::actionTriggered, this, &ReconciliationCardList::act);
    connect(this, &ui::CardList::cardActivated, this, &ReconciliationCardList::tap);
}

ReconciliationCardList::~ReconciliationCardList() = default;

// Items point into *entries, so the shared vector is kept in m_entries for as long as they are
// shown.
void ReconciliationCardList::showEntries(Kind kind, std::shared_ptr<const std::vector<ReconciliationEntry>> entries,
                                         const std::optional<QString> &selectedId)
{
    std::vector<Item> items;
    items.reserve(entries->size());
    for (const ReconciliationEntry &e : *entries)
        items.push_back({.kind = kind, .entryPtr = &e, .selected = selectedId && *selectedId == e.id});
    m_entries = std::move(entries);
    showItems(std::move(items));
    // The old result and given cards are released only after showItems() has replaced the items
    // that pointed into them.
    m_result.reset();
    m_given.clear();
}

void ReconciliationCardList::showStatementRows(std::shared_ptr<const std::vector<ReconciliationEntry>> entries,
                                               const std::optional<QString> &selectedId)
{
    showEntries(Kind::statementEntry, std::move(entries), selectedId);
}

void ReconciliationCardList::showStatementRows(const std::vector<ReconciliationEntry> &entries)
{
    // Copies the entries into a shared vector and selects none.
    showStatementRows(std::make_shared<const std::vector<ReconciliationEntry>>(entries), std::nullopt);
}

void ReconciliationCardList::showCashbook(std::shared_ptr<const std::vector<ReconciliationEntry>> entries,
                                          const std::optional<QString> &selectedId)
{
    showEntries(Kind::cashbookEntry, std::move(entries), selectedId);
}

void ReconciliationCardList::showCashbook(const std::vector<ReconciliationEntry> &entries,
                                          const std::optional<QString> &selectedId)
{
    showCashbook(std::make_shared<const std::vector<ReconciliationEntry>>(entries), selectedId);
}

void ReconciliationCardList::showComparison(std::shared_ptr<const ReconciliationResult> result, QDate periodStart,
                                            QDate periodEnd)
{
    std::vector<Item> items;
    items.reserve(result->matched.size() + result->unmatchedStatement.size() + result->cashbookOnly.size() +
                  result->suggestions.size());
    for (const ReconciliationPair &p : result->matched)
        items.push_back({.kind = Kind::matchedPair, .pairPtr = &p});
    for (const ReconciliationEntry &e : result->unmatchedStatement)
        items.push_back({.kind = Kind::statementEntry, .entryPtr = &e});
    // Cashbook-only postings outside the period are left out. The order is matched pairs,
    // unmatched statement rows, cashbook-only postings, then suggestions.
    for (const ReconciliationEntry &e : result->cashbookOnly)
        if (e.date >= periodStart && e.date <= periodEnd)
            items.push_back({.kind = Kind::cashbookEntry, .entryPtr = &e});
    for (const ReconciliationPair &p : result->suggestions)
        items.push_back({.kind = Kind::suggestion, .pairPtr = &p});
    m_result = std::move(result);
    showItems(std::move(items));
    m_entries.reset();
    m_given.clear();
}

void ReconciliationCardList::showComparison(const ReconciliationResult &result, QDate periodStart, QDate periodEnd)
{
    showComparison(std::make_shared<const ReconciliationResult>(result), periodStart, periodEnd);
}

void ReconciliationCardList::showCards(std::vector<ReconciliationCard> cards)
{
    std::vector<Item> items;
    items.reserve(cards.size());
    // m_given is filled before the items take addresses of its elements, and it must not change
    // while they are shown.
    m_given = std::move(cards);
    for (const ReconciliationCard &c : m_given) {
        if (c.isPair())
            items.push_back({.kind = c.kind, .pairPtr = &c.pair, .selected = c.selected});
        else
            items.push_back({.kind = c.kind, .entryPtr = &c.entry, .selected = c.selected});
    }
    showItems(std::move(items));
    m_entries.reset();
    m_result.reset();
}

void ReconciliationCardList::showItems(std::vector<Item> items)
{
    m_cards = std::move(items);
    QSet<QString> statement;
    QSet<QString> cashbook;
    // The matched ids come from the state's current result, not from the cards given, so entry
    // lists show the Matched tag too once a comparison exists.
    if (const auto &result = m_state->result()) {
        statement.reserve(qsizetype(result->matched.size()));
        cashbook.reserve(qsizetype(result->matched.size()));
        for (const ReconciliationPair &p : result->matched) {
            statement.insert(p.statement.id);
            cashbook.insert(p.cashbook.id);
        }
    }
    m_painter->setFacts(std::move(statement), std::move(cashbook));
    // The rows are rebuilt with the current filter, and the model learns the new count.
    rebuildRows();
}

void ReconciliationCardList::setFilter(const QString &filter)
{
    // The same filter again keeps the rows as they are.
    if (filter == m_filter)
        return;
    m_filter = filter;
    rebuildRows();
}

void ReconciliationCardList::rebuildRows()
{
    std::optional<Kind> only;
    // Only these four texts filter. Any other text, an empty one included, shows every card.
    if (m_filter == QLatin1String("Matched"))
        only = Kind::matchedPair;
    else if (m_filter == QLatin1String("Statement unmatched"))
        only = Kind::statementEntry;
    else if (m_filter == QLatin1String("Cashbook only"))
        only = Kind::cashbookEntry;
    else if (m_filter == QLatin1String("Suggestions"))
        only = Kind::suggestion;
    m_rows.clear();
    m_rows.reserve(m_cards.size());
    m_entryRows.clear();
    m_entryRows.reserve(qsizetype(m_cards.size()));
    for (int i = 0; i < int(m_cards.size()); ++i) {
        const Item &c = m_cards[std::size_t(i)];
        if (only && c.kind != *only)
            continue;
        // m_entryRows maps an entry id to its visible row; when ids repeat, the last row wins.
        if (!c.isPair())
            m_entryRows.insert(c.entry().id, int(m_rows.size()));
        m_rows.push_back(i);
    }
    // The model only learns the count; it asks for each row's text and the painter for its look.
    m_model->setCount(int(m_rows.size()));
}

void ReconciliationCardList::redraw()
{
    m_model->refresh();
    viewport()->update();
}

void ReconciliationCardList::setSelectedEntry(const std::optional<QString> &entryId)
{
    // Pairs are never selected. With no id, every entry card is deselected; selection does not
    // change a card's height, so no cache is dropped.
    for (Item &c : m_cards)
        c.selected = !c.isPair() && entryId && c.entry().id == *entryId;
    redraw();
}

// A copy of the item's entry or pair, independent of the list's sources.
ReconciliationCard ReconciliationCardList::card(int row) const
{
    const Item &i = item(row);
    ReconciliationCard c{.kind = i.kind, .selected = i.selected};
    if (i.isPair())
        c.pair = i.pair();
    else
        c.entry = i.entry();
    return c;
}

int ReconciliationCardList::rowOf(const QString &entryId) const
{
    // -1 for an id not shown, whether filtered out, a pair or unknown.
    return m_entryRows.value(entryId, -1);
}

bool ReconciliationCardList::scrollToEntry(const QString &entryId)
{
    const int row = rowOf(entryId);
    if (row < 0)
        return false;
    executeDelayedItemsLayout(); // the rows may have been shown just now
    QScrollBar *bar = verticalScrollBar();
    // The target brings the card's top to the top of the view: the current value plus the row's
    // offset, held within the scroll bar's range.
    const int target = std::clamp(bar->value() + visualRect(m_model->index(row)).top(), bar->minimum(), bar->maximum());
    // A scroll still running is stopped first. Each animation deletes itself when stopped, and
    // m_scroll then takes the new one.
    if (m_scroll)
        m_scroll->stop();
    m_scroll = new QPropertyAnimation(bar, "value", this);
    m_scroll->setDuration(200);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(target);
    m_scroll->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

QString ReconciliationCardList::cardText(int row) const
{
    return m_painter->text(row);
}

QList<ui::CardPainter::Action> ReconciliationCardList::cardActions(int row) const
{
    return m_painter->actions(row);
}

QList<ReconciliationCardAction> ReconciliationCardList::cardActionKinds(int row) const
{
    return m_painter->kinds(row);
}

void ReconciliationCardList::act(int row, int action)
{
    // A row outside the shown rows is ignored.
    if (row < 0 || row >= count())
        return;
    const QList<ActionKind> kinds = m_painter->kinds(row);
    const QList<Action> actions = m_painter->actions(row);
    // The action index must be in range and the action usable; a disabled button does nothing.
    if (action < 0 || action >= kinds.size() || !actions[action].usable())
        return;
    const ReconciliationCard c = card(row); // a copy: a handler may show other cards
    switch (kinds[action]) {
    case ActionKind::edit:
        emit editRequested(c.entry);
        break;
    case ActionKind::viewPdf:
        emit viewPdfRequested(c.entry);
        break;
    case ActionKind::remove:
        emit removeRequested(c.entry.id);
        break;
    case ActionKind::confirm:
        emit confirmRequested(c.pair);
        break;
    case ActionKind::review:
        // Review passes on the pair's statement entry, as edit passes an entry.
        emit reviewRequested(c.pair.statement);
        break;
    case ActionKind::viewBeside:
        emit viewBesideRequested(c.pair);
        break;
    case ActionKind::undo:
        emit undoRequested(c.pair);
        break;
    }
}

void ReconciliationCardList::tap(int row)
{
    // A tap does nothing while the state is busy. A statement entry opens its edit, a cashbook
    // entry its detail, and a pair nothing.
    if (row < 0 || row >= count() || m_state->busy())
        return;
    const ReconciliationCard c = card(row);
    if (c.kind == Kind::statementEntry)
        emit editRequested(c.entry);
    else if (c.kind == Kind::cashbookEntry)
        emit detailRequested(c.entry);
}
