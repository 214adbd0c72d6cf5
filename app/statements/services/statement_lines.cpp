/*
 * Turns statement transactions into numbered lines with running balances, and formats those lines,
 * their amounts and the account's details for the statement templates. build feeds closingBalance,
 * templateRows and header, so all three work from the same figures.
 */
#include "statements/services/statement_lines.h"

#include "core/util/date_text.h"
#include "core/util/money.h"

#include <cmath>

namespace statement_lines {

QList<Line> build(const QList<StatementTransaction> &rows, const statement_rows::Quantities &quantities)
{
    QList<Line> lines;
    lines.reserve(rows.size());
    // The running balance is kept as Money and converted to double only for each line's stored
    // value, so double rounding does not build up across rows.
    Money balance;
    for (const StatementTransaction &row : rows) {
        Line line;
        line.id = row.id;
        // Items are numbered from 1 in row order.
        line.item = int(lines.size()) + 1;
        line.type = row.type;
        line.date = displayDate(row.date);
        line.description = row.description;
        line.quantity = statement_rows::quantityOf(quantities, row.id);
        const Money fee = statement_rows::unitFee(row);
        const Money total = statement_rows::lineTotal(fee, line.quantity);
        balance = statement_rows::addHeld(balance, total);
        line.unitFee = fee.toDouble();
        line.lineTotal = total.toDouble();
        line.balance = balance.toDouble();
        lines.append(std::move(line));
    }
    return lines;
}

double closingBalance(const QList<Line> &lines)
{
    return lines.isEmpty() ? 0.0 : lines.last().balance;
}

QString money(double value)
{
    double cents = round2(value);
    // The zero test also catches negative zero, so a value rounding to -0.00 shows "R 0.00"; NaN
    // and infinities also show as zero.
    if (cents == 0 || !std::isfinite(cents))
        cents = 0;
    return QStringLiteral("R ") + QString::number(cents, 'f', 2);
}

QString quantityText(double quantity)
{
    // Whole quantities print without decimals (3.0 gives "3"). Fractions, and values of 1e15 and
    // up, print with two decimals (2.5 gives "2.50"), which keeps the qint64 conversion in range.
    if (std::isfinite(quantity) && quantity == std::floor(quantity) && std::fabs(quantity) < 1e15)
        return QString::number(qint64(quantity));
    return QString::number(quantity, 'f', 2);
}

QString quantityFixed(double quantity)
{
    return QString::number(quantity, 'f', 2);
}

QString displayDate(const QString &stored)
{
    const QDateTime when = date_text::parseDatabaseDate(stored);
    // Stored text that does not parse is shown unchanged.
    return when.isValid() ? date_text::iso(when.date()) : stored;
}

QList<InvoiceTemplateRow> templateRows(const QList<Line> &lines, Fee fee)
{
    QList<InvoiceTemplateRow> rows;
    rows.reserve(lines.size());
    for (const Line &line : lines)
        rows.append({line.date, line.description, quantityText(line.quantity),
                     money(fee == Fee::LineTotal ? line.lineTotal : line.unitFee), money(line.balance), line.quantity,
                     line.unitFee, line.lineTotal});
    return rows;
}

StatementHeader header(const StatementAccountInfo &account, const QList<Line> &lines, QDate today,
                       const QString &signatory)
{
    StatementHeader header;
    header.date = date_text::iso(today);
    header.grandBalance = money(closingBalance(lines));
    header.ourReference = account.acno.trimmed();
    header.yourReference = account.clientReference.trimmed();
    QStringList parties;
    // Only non-empty parties join the reference line, one per line.
    for (const QString &party : {account.party1.trimmed(), account.party2.trimmed()}) {
        if (!party.isEmpty())
            parties.append(party);
    }
    header.reLine = parties.join(u'\n');
    // Empty fields are kept, so each recipient field keeps a fixed index in the list.
    for (const QString &line : {account.party2, account.address, account.epos, account.tel, account.ksel})
        header.recipients.append(line.trimmed());
    header.signatory = signatory;
    return header;
}

QString lineAt(const QStringList &lines, qsizetype index)
{
    // Out-of-range indexes give an empty string, so any position can be asked for.
    return index >= 0 && index < lines.size() ? lines[index].trimmed() : QString();
}

} // namespace statement_lines
