#include "enquiries/ledger_sections.h"

#include "core/ui/theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kLine = 20;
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

QStringList LedgerSectionPainter::lines(const LedgerAccount &a)
{
    QStringList out{QStringLiteral("Account number: ") + a.accountNumber};
    for (const auto &[label, value] : details(a))
        out << label + QStringLiteral(": ") + value;
    out << balanceText(true, a) + QStringLiteral("    ") + balanceText(false, a);
    out << headings().join(QStringLiteral(" | "));
    if (a.transactions.isEmpty())
        out << QStringLiteral("No transactions.");
    for (const LedgerTransaction &t : a.transactions)
        out << cells(t).join(QStringLiteral(" | "));
    out << totals(a).join(QStringLiteral(" | "));
    return out;
}

int LedgerSectionPainter::height(int row, int) const
{
    const LedgerAccount &a = (*m_accounts)->at(row);
    const int detailLines = int(details(a).size());
    const int body = int(qMax<qsizetype>(1, a.transactions.size()));
    return 16 + kLine * (1 + detailLines + 1) + 4 * kRule + kLine * (1 + body + 1) + 8;
}

void LedgerSectionPainter::paint(QPainter *p, const QRect &rect, int row) const
{
    const LedgerAccount &a = (*m_accounts)->at(row);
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
    for (const LedgerTransaction &t : a.transactions) {
        paintCells(p, x, y, cells(t));
        y += kLine;
    }
    rule(p, x, y, kTableWidth);
    y += kRule;
    p->setFont(bold);
    p->setPen(theme::strongText());
    paintCells(p, x, y, totals(a));
    y += kLine;
    rule(p, x, y, kTableWidth);
    p->restore();
}
