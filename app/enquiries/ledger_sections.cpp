#include "enquiries/ledger_sections.h"

#include "core/ui/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kLine = LedgerSectionPainter::kLineHeight;
constexpr int kRule = 9;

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

void paintCells(QPainter *p, int x, int y, const QStringList &texts)
{
    const QList<int> &widths = LedgerSectionPainter::columnWidths();
    const QFontMetrics metrics(p->font());
    for (int c = 0; c < texts.size(); ++c) {
        const QRect cell(x + 3, y, widths[c] - 6, kLine);
        const Qt::Alignment align = (c >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        p->drawText(cell, align, metrics.elidedText(texts[c], Qt::ElideRight, cell.width()));
        x += widths[c];
    }
}

void rule(QPainter *p, int x, int y, int width)
{
    p->save();
    p->setPen(theme::outline());
    p->drawLine(x, y + kRule / 2, x + width, y + kRule / 2);
    p->restore();
}

} // namespace

const QList<int> &LedgerSectionPainter::columnWidths()
{
    static const QList<int> widths{86, 220, 70, 70, 70, 70, 80};
    return widths;
}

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

QStringList LedgerSectionPainter::lines(const LedgerAccount &account)
{
    const qsizetype count = account.transactions.size();
    return lines(account, {.first = 0, .last = count});
}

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
    const int width = qMax(kTableWidth, rect.width() - 16);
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
        p->drawText(QRect(x, y, kTableWidth / 2, kLine), Qt::AlignLeft | Qt::AlignVCenter, balanceText(true, a));
        p->drawText(QRect(x + kTableWidth / 2, y, kTableWidth / 2, kLine), Qt::AlignLeft | Qt::AlignVCenter,
                    balanceText(false, a));
        y += kLine;
    }

    rule(p, x, y, kTableWidth);
    y += kRule;
    p->setFont(semi);
    p->setPen(theme::mutedText());
    paintCells(p, x, y, headings());
    y += kLine;
    rule(p, x, y, kTableWidth);
    y += kRule;
    p->setFont(base);
    p->setPen(theme::text());
    if (a.transactions.isEmpty()) {
        p->drawText(QRect(x + 3, y, kTableWidth, kLine), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("No transactions."));
        y += kLine;
    }
    // Only the lines in view: a busy account is far taller than the window.
    const QRect shown = p->hasClipping() ? p->clipBoundingRect().toAlignedRect() : rect;
    const qsizetype count = card.last - card.first;
    const qsizetype first = std::clamp<qsizetype>((shown.top() - y) / kLine, 0, count);
    const qsizetype last = std::clamp<qsizetype>((shown.bottom() - y) / kLine + 1, first, count);
    for (qsizetype i = first; i < last; ++i)
        paintCells(p, x, y + int(i) * kLine, cells(a.transactions.at(card.first + i)));
    y += int(count) * kLine;
    if (card.closes) {
        rule(p, x, y, kTableWidth);
        y += kRule;
        p->setFont(bold);
        p->setPen(theme::strongText());
        paintCells(p, x, y, totals(a));
        y += kLine;
        rule(p, x, y, kTableWidth);
    }
    p->restore();
}
