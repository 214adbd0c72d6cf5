/*
 * Lays out ledger accounts as cards for a card list. cards() splits each account's transactions
 * into runs of at most kLinesPerCard lines; an account's first card carries its number, details
 * and balances, and its last card carries the totals. height() and paint() lay out one card from
 * the screen's shared accounts and cards, and lines() gives the same content as text. Columns
 * measures the widest text each of the seven columns will show, in the fonts paint uses, and keeps
 * a floor per column. edges() spreads a card's width over the columns by weight, never below those
 * floors.
 */
#include "enquiries/ledger_sections.h"

#include "core/ui/table_columns.h"
#include "core/ui/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kLine = LedgerSectionPainter::kLineHeight;
// The height of a rule's band; the line is drawn across its middle.
constexpr int kRule = 9;

// Seven columns, in the same order as cells, totals and ledgerLineColumns; from index 2 on they
// hold amounts.
QStringList headings()
{
    return {QStringLiteral("Date"),   QStringLiteral("Description"), QStringLiteral("Bus-Dr"), QStringLiteral("Bus-Cr"),
            QStringLiteral("Tst-Dr"), QStringLiteral("Tst-Cr"),      QStringLiteral("TST-BAL")};
}

QStringList cells(const LedgerTransaction &t)
{
    using ledger_accounts::money;
    return {t.date,
            t.description,
            money(t.businessDebit),
            money(t.businessCredit),
            money(t.trustDebit),
            money(t.trustCredit),
            money(t.trustBalance)};
}

// Shaped like a transaction line: an empty date cell and "Totals" under the description. The last
// column shows the account's trust balance.
QStringList totals(const LedgerAccount &a)
{
    using ledger_accounts::money;
    return {QString(),
            QStringLiteral("Totals"),
            money(a.businessDebitTotal),
            money(a.businessCreditTotal),
            money(a.trustDebitTotal),
            money(a.trustCreditTotal),
            money(a.trustBalance)};
}

// The detail lines under the account number: label and value.
QList<QPair<QString, QString>> details(const LedgerAccount &a)
{
    // The client's name is always listed; the other details appear only when they are not blank
    // after trimming. height() counts this same list, so the card's height matches what paint
    // draws.
    QList<QPair<QString, QString>> out{{QStringLiteral("Client's Name"), a.name}};
    if (!a.party1.trimmed().isEmpty())
        out.append({QStringLiteral("Party 1"), a.party1});
    if (!a.party2.trimmed().isEmpty())
        out.append({QStringLiteral("Party 2"), a.party2});
    if (!a.incomeAccount.trimmed().isEmpty())
        out.append({QStringLiteral("Income account"), a.incomeAccount});
    return out;
}

// The first line of an account's further cards.
QString continuedText(const LedgerAccount &a)
{
    return QStringLiteral("Account number: ") + a.accountNumber + QStringLiteral(" (continued)");
}

QString balanceText(bool business, const LedgerAccount &a)
{
    return business ? QStringLiteral("Bus Bal: R ") + ledger_accounts::money(a.businessBalance)
                    : QStringLiteral("Tst Bal: R ") + ledger_accounts::money(a.trustBalance);
}

// Cell c spans edges[c] to edges[c+1], shrunk by the padding on both sides. For example, edges 70
// and 290 with padding P give a cell at x + 70 + P that is 220 - 2P wide. Amount cells are
// right-aligned, and a text too wide is cut with an ellipsis.
void paintCells(QPainter *p, const QList<int> &edges, int x, int y, const QStringList &texts)
{
    constexpr int pad = LedgerSectionPainter::kCellPadding;
    const QFontMetrics metrics(p->font());
    for (int c = 0; c < texts.size() && c + 1 < edges.size(); ++c) {
        const QRect cell(x + edges[c] + pad, y, edges[c + 1] - edges[c] - 2 * pad, kLine);
        const Qt::Alignment align = (c >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        p->drawText(cell, align, metrics.elidedText(texts[c], Qt::ElideRight, cell.width()));
    }
}

// Saving and restoring the painter keeps the caller's pen for the text that follows.
void rule(QPainter *p, int x, int y, int width)
{
    p->save();
    p->setPen(theme::outline());
    p->drawLine(x, y + kRule / 2, x + width, y + kRule / 2);
    p->restore();
}

} // namespace

namespace {

// The columns at their usual widths, which are also their shares of more room.
const QList<ui::TableColumn> &ledgerLineColumns()
{
    // Built once. The usual widths add up to 650; with weight equal to width, the description
    // takes 220/650 of any extra room.
    static const QList<ui::TableColumn> columns = [] {
        QList<ui::TableColumn> out;
        for (const int usual : {70, 220, 70, 70, 70, 70, 80})
            out.append({.weight = qreal(usual), .minWidth = usual});
        return out;
    }();
    return columns;
}

} // namespace

// Until accounts are measured, each floor is the column's usual width, so minimumWidth is 650.
LedgerSectionPainter::Columns::Columns()
{
    for (const ui::TableColumn &c : ledgerLineColumns())
        m_floors.append(c.minWidth);
}

namespace {

// The amounts of the lines in the columns "Bus-Dr" ... "TST-BAL", in order.
std::array<double, 5> amountsOf(const LedgerTransaction &t)
{
    return {t.businessDebit, t.businessCredit, t.trustDebit, t.trustCredit, t.trustBalance};
}

// Whether every digit is as wide as every other in the font: then the widest amount is the one
// with the most digits, its sign counted.
bool tabularDigits(const QFontMetrics &metrics)
{
    const int zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero)
            return false;
    return true;
}

} // namespace

// Headings are measured semibold, dates and amounts in the body font, and totals bold, as paint
// draws each of them.
LedgerSectionPainter::Columns::Columns(const QList<LedgerAccount> &accounts, const QFont &font) : Columns()
{
    using ledger_accounts::money;
    QFont semi = font;
    semi.setWeight(QFont::DemiBold);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics body(font);
    const QFontMetrics heading(semi);
    const QFontMetrics strong(bold);
    const qsizetype n = m_floors.size();
    QList<int> widest(n, 0);
    const auto note = [&widest](qsizetype c, const QFontMetrics &metrics, const QString &text) {
        widest[c] = std::max(widest[c], metrics.horizontalAdvance(text));
    };
    const QStringList titles = headings();
    for (qsizetype c = 0; c < n; ++c)
        note(c, heading, titles[c]);

    // The dates as sent, each text measured once. The description is cut with an ellipsis where
    // it must be, so it is not measured.
    std::unordered_set<QString> dates;
    for (const LedgerAccount &a : accounts)
        for (const LedgerTransaction &t : a.transactions)
            if (dates.insert(t.date).second)
                note(0, body, t.date);

    // The amounts: with digits all of one width, the largest and the most negative of each column
    // are its widest (more digits never make a narrower text); otherwise, or when one of those
    // cannot be shown as it is, every amount of the column, each text measured once.
    std::array<bool, 5> everyAmount{};
    // If either font has digits of different widths, every amount column falls back to measuring
    // each distinct amount.
    everyAmount.fill(!(tabularDigits(body) && tabularDigits(strong)));
    // Both start at 0, so zero is always among the measured amounts. For example, amounts 5.5 and
    // 12 give a largest of 12 and a most negative of 0.
    std::array<double, 5> most{};
    std::array<double, 5> least{};
    for (const LedgerAccount &a : accounts) {
        for (const LedgerTransaction &t : a.transactions) {
            const std::array<double, 5> amounts = amountsOf(t);
            for (size_t i = 0; i < amounts.size(); ++i) {
                most[i] = std::max(most[i], amounts[i]);
                least[i] = std::min(least[i], amounts[i]);
            }
        }
        // Every account's totals are measured, since they are few beside the lines.
        const QStringList sums = totals(a);
        for (qsizetype c = 2; c < n; ++c)
            note(c, strong, sums[c]);
    }
    const QString zero = money(0);
    for (size_t i = 0; i < most.size(); ++i) {
        for (const double amount : {most[i], least[i]}) {
            const QString text = money(amount);
            // A nonzero amount that still prints as the zero text, or a non-finite one, does not
            // show its digits. That column is measured in full.
            everyAmount[i] = everyAmount[i] || (text == zero && amount != 0) || !std::isfinite(amount);
            note(qsizetype(i) + 2, body, text);
        }
    }
    for (size_t i = 0; i < everyAmount.size(); ++i) {
        if (!everyAmount[i])
            continue;
        std::unordered_set<QString> seen;
        for (const LedgerAccount &a : accounts)
            for (const LedgerTransaction &t : a.transactions)
                if (QString text = money(amountsOf(t)[i]); seen.insert(text).second)
                    note(qsizetype(i) + 2, body, text);
    }

    // An amount keeps a digit's room before it, so that two amounts side by side stand further
    // apart than the groups of digits inside one.
    const int digit = strong.horizontalAdvance(QLatin1Char('0'));
    // For example, an amount column whose widest text is 60 gets the larger of 70 and 60 + 2 ×
    // padding + 1 + the width of a bold '0'.
    for (qsizetype c = 0; c < n; ++c)
        m_floors[c] = std::max(m_floors[c], widest[c] + 2 * kCellPadding + 1 + (c >= 2 ? digit : 0));
}

int LedgerSectionPainter::Columns::minimumWidth() const
{
    return std::accumulate(m_floors.begin(), m_floors.end(), 0);
}

// A width below the sum of the floors is raised to it, so the table is never squeezed;
// ui::columnEdges spreads the width by the columns' weights.
QList<int> LedgerSectionPainter::Columns::edges(int width) const
{
    return ui::columnEdges(ledgerLineColumns(), m_floors, std::max(width, minimumWidth()));
}

// 16 is the 8-pixel inset on each side that paint also uses (rect.left() + 8, rect.width() - 16).
QList<int> LedgerSectionPainter::columnEdges(int cardWidth) const
{
    return m_columns->edges(cardWidth - 16);
}

// The do-while gives an account with no transactions one card, with first equal to last at 0, that
// both opens and closes. With N lines per card, 2N + 1 lines make three cards: [0,N), [N,2N) and
// [2N,2N+1).
QList<LedgerSectionPainter::Card> LedgerSectionPainter::cards(const QList<LedgerAccount> &accounts)
{
    QList<Card> out;
    out.reserve(accounts.size());
    for (qsizetype a = 0; a < accounts.size(); ++a) {
        const qsizetype lines = accounts[a].transactions.size();
        qsizetype first = 0;
        do {
            const qsizetype last = std::min(lines, first + kLinesPerCard);
            out.append({.account = a, .first = first, .last = last, .opens = first == 0, .closes = last == lines});
            first = last;
        } while (first < lines);
    }
    return out;
}

// Each card repeats the headings. A continued card starts with the "(continued)" line in place of
// the account head.
QStringList LedgerSectionPainter::lines(const LedgerAccount &a, const Card &card)
{
    QStringList out;
    if (card.opens) {
        out << QStringLiteral("Account number: ") + a.accountNumber;
        for (const auto &[label, value] : details(a))
            out << label + QStringLiteral(": ") + value;
        out << balanceText(true, a) + QStringLiteral("    ") + balanceText(false, a);
    } else {
        out << continuedText(a);
    }
    out << headings().join(QStringLiteral(" | "));
    if (a.transactions.isEmpty())
        out << QStringLiteral("No transactions.");
    for (qsizetype i = card.first; i < card.last; ++i)
        out << cells(a.transactions.at(i)).join(QStringLiteral(" | "));
    if (card.closes)
        out << totals(a).join(QStringLiteral(" | "));
    return out;
}

// The whole account as text, with all its transactions on one card.
QStringList LedgerSectionPainter::lines(const LedgerAccount &account)
{
    const qsizetype count = account.transactions.size();
    return lines(account, {.first = 0, .last = count});
}

// Must match paint line for line. For example, an opening card with the name only, three lines and
// the totals: 16 + 3L + 18 + 4L + (18 + L) + 8 = 60 + 8L, where L is kLineHeight.
int LedgerSectionPainter::height(int row, int) const
{
    const Card &card = m_cards->at(row);
    const LedgerAccount &a = (*m_accounts)->at(card.account);
    // The head: the particulars and balances, or the continued line; then the headings.
    const int head = card.opens ? kLine * (1 + int(details(a).size()) + 1) : kLine;
    const int body = int(a.transactions.isEmpty() ? 1 : card.last - card.first);
    const int foot = card.closes ? kRule + kLine + kRule : 0;
    return 16 + head + 2 * kRule + kLine * (1 + body) + foot + 8;
}

void LedgerSectionPainter::paint(QPainter *p, const QRect &rect, int row) const
{
    const Card &card = m_cards->at(row);
    const LedgerAccount &a = (*m_accounts)->at(card.account);
    const QFont base = p->font();
    QFont bold = base;
    bold.setBold(true);
    QFont semi = base;
    semi.setWeight(QFont::DemiBold);
    const int x = rect.left() + 8;
    // A card narrower than the floors still gets the full table width; the sideways scroll area
    // shows the rest.
    const QList<int> edges = columnEdges(rect.width());
    const int tableWidth = edges.last();
    const int width = qMax(tableWidth, rect.width() - 16);
    int y = rect.top() + 8;
    p->save();
    p->setPen(theme::strongText());
    p->setFont(bold);
    if (!card.opens) {
        p->drawText(QRect(x, y, width, kLine), Qt::AlignLeft | Qt::AlignVCenter, continuedText(a));
        y += kLine;
    } else {
        p->drawText(QRect(x, y, width, kLine), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("Account number: ") + a.accountNumber);
        y += kLine;
        for (const auto &[label, value] : details(a)) {
            p->setFont(semi);
            p->setPen(theme::text());
            const QString head = label + QStringLiteral(": ");
            p->drawText(QRect(x, y, width, kLine), Qt::AlignLeft | Qt::AlignVCenter, head);
            const int shift = QFontMetrics(semi).horizontalAdvance(head);
            p->setFont(base);
            p->drawText(QRect(x + shift, y, width - shift, kLine), Qt::AlignLeft | Qt::AlignVCenter, value);
            y += kLine;
        }
        p->setFont(semi);
        // The two balances share the table's width half and half.
        p->drawText(QRect(x, y, tableWidth / 2, kLine), Qt::AlignLeft | Qt::AlignVCenter, balanceText(true, a));
        p->drawText(QRect(x + tableWidth / 2, y, tableWidth - tableWidth / 2, kLine), Qt::AlignLeft | Qt::AlignVCenter,
                    balanceText(false, a));
        y += kLine;
    }

    rule(p, x, y, tableWidth);
    y += kRule;
    p->setFont(semi);
    p->setPen(theme::mutedText());
    paintCells(p, edges, x, y, headings());
    y += kLine;
    rule(p, x, y, tableWidth);
    y += kRule;
    p->setFont(base);
    p->setPen(theme::text());
    if (a.transactions.isEmpty()) {
        p->drawText(QRect(x + kCellPadding, y, tableWidth, kLine), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("No transactions."));
        y += kLine;
    }
    // Only the lines in view: a busy account is far taller than the window.
    const QRect shown = p->hasClipping() ? p->clipBoundingRect().toAlignedRect() : rect;
    const qsizetype count = card.last - card.first;
    const qsizetype first = std::clamp<qsizetype>((shown.top() - y) / kLine, 0, count);
    const qsizetype last = std::clamp<qsizetype>((shown.bottom() - y) / kLine + 1, first, count);
    for (qsizetype i = first; i < last; ++i)
        paintCells(p, edges, x, y + int(i) * kLine, cells(a.transactions.at(card.first + i)));
    // y moves past every line, painted or not, so the totals land where height() reserved them.
    y += int(count) * kLine;
    if (card.closes) {
        rule(p, x, y, tableWidth);
        y += kRule;
        p->setFont(bold);
        p->setPen(theme::strongText());
        paintCells(p, edges, x, y, totals(a));
        y += kLine;
        rule(p, x, y, tableWidth);
    }
    p->restore();
}
