/*
 * Supports the editable invoice lines and the statement summaries. The invoice_line helpers read
 * and format quantities, dates and amounts. InvoiceLine keeps one line's typed description, fee
 * and quantity in step with the statement row it shows: follow is called with the current row and
 * resets through setUp only when that row changed, and the edit methods record typed text and
 * return the Edit that handover builds from the line's state. statement_figures derives the
 * interest rate, capital and interest totals from the statement.
 */
#include "statements/services/invoice_lines.h"

#include "core/util/date_text.h"
#include "core/util/money.h"
#include "core/util/money_math.h"
#include "statements/services/statement_rows.h"

#include <cmath>

namespace invoice_line {

namespace {

// A figure in cents by the decimal rule of the lines (amounts beyond the largest never reach
// here: the reply is refused where it is read).
Money centsOf(double value)
{
    // A value that fromDouble refuses becomes zero.
    return money_math::fromDouble(value).value_or(Money());
}

} // namespace

Money feeForTransaction(const StatementTransaction &row)
{
    return statement_rows::unitFee(row);
}

QString formatQuantity(double quantity)
{
    // Whole numbers print without decimals and all others with two, so 3.0 gives "3" and 2.5 gives
    // "2.50". The 1e15 bound keeps the cast to qint64 in range.
    if (std::isfinite(quantity) && quantity == std::trunc(quantity) && std::abs(quantity) < 1e15)
        return QString::number(qint64(quantity));
    return QString::number(quantity, 'f', 2);
}

std::optional<double> readNumber(const QString &text)
{
    QString plain = text;
    // Every comma is dropped before reading, so "1,234.5" reads as 1234.5. Empty or non-numeric
    // text and infinities give no value.
    plain.remove(u',');
    plain = plain.trimmed();
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString slicedDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Exactly eight characters after trimming are split 4-2-2 with hyphens between the groups;
    // text of any other length is returned trimmed but otherwise unchanged.
    if (trimmed.size() != 8)
        return trimmed;
    return trimmed.left(4) + u'-' + trimmed.mid(4, 2) + u'-' + trimmed.right(2);
}

QString displayDate(const QString &text)
{
    const QDateTime date = date_text::parseDatabaseDate(text);
    // Text that does not parse as a database date is returned exactly as given, untrimmed.
    if (!date.isValid())
        return text;
    return date_text::iso(date.date());
}

QString money(double value)
{
    return centsOf(value).rand();
}

QString plainAmount(double value)
{
    return centsOf(value).plain();
}

} // namespace invoice_line

void InvoiceLine::setUp(const StatementTransaction &row, double quantity)
{
    m_set = true;
    m_id = row.id;
    m_fee = invoice_line::feeForTransaction(row);
    m_quantity = quantity;
    m_feeEdited = false;
    m_description = row.description;
    m_feeText = m_fee.plain();
    m_quantityText = invoice_line::formatQuantity(quantity);
    noteHandled(row);
}

void InvoiceLine::follow(const StatementTransaction &row, double quantity)
{
    // The line starts over when it was never set up, when it now shows another row, or when that
    // row's description or net amount changed since it was last seen. Otherwise typed edits
    // survive and only the quantity follows the row.
    if (!m_set || row.id != m_id) {
        setUp(row, quantity);
        return;
    }
    if (row.description != m_seenDescription || statement::netAmount(row) != m_seenAmount) {
        setUp(row, quantity);
        return;
    }
    if (quantity != m_quantity) {
        m_quantity = quantity;
        // Text that already reads as the quantity ("2." or "2.5" being typed) stays as typed.
        if (invoice_line::readNumber(m_quantityText) != std::optional<double>(quantity))
            m_quantityText = invoice_line::formatQuantity(quantity);
    }
}

void InvoiceLine::noteHandled(const StatementTransaction &row)
{
    m_seenDescription = row.description;
    m_seenAmount = statement::netAmount(row);
}

std::optional<double> InvoiceLine::typedQuantity() const
{
    const std::optional<double> typed = invoice_line::readNumber(m_quantityText);
    // A typed quantity counts only when it is a number above zero and times can form the fee
    // multiplied by it, so "0", "-1" or "abc" give no value.
    if (!typed || *typed <= 0 || !money_math::times(m_fee, *typed))
        return std::nullopt;
    return typed;
}

double InvoiceLine::quantity() const
{
    // Falls back to the last quantity taken from the row, then to 1, so a half-typed or cleared
    // field still gives a usable line total.
    if (const std::optional<double> typed = typedQuantity())
        return *typed;
    if (m_quantity > 0)
        return m_quantity;
    return 1;
}

Money InvoiceLine::lineTotal() const
{
    return statement_rows::lineTotal(m_fee, quantity());
}

InvoiceLine::Edit InvoiceLine::handover() const
{
    Edit edit;
    edit.description = m_description.trimmed();
    // The fee is sent only after the user has edited it, and the quantity is always the effective
    // one from quantity().
    if (m_feeEdited)
        edit.fee = m_fee.toDouble();
    edit.quantity = quantity();
    return edit;
}

std::optional<InvoiceLine::Edit> InvoiceLine::editDescription(const QString &text)
{
    m_description = text;
    return handover();
}

std::optional<InvoiceLine::Edit> InvoiceLine::editFee(const QString &text)
{
    m_feeText = text;
    // A fee is read to cents; one beyond the largest amount (alone, or times the quantity) is no
    // fee the line can hold and counts as 0, like text that is no number.
    const std::optional<double> typed = invoice_line::readNumber(text);
    const std::optional<Money> fee = typed ? money_math::fromDouble(*typed) : std::nullopt;
    // Invalid text still marks the fee as edited, with a fee of zero, so handover sends 0.
    m_fee = fee && money_math::times(*fee, quantity()) ? *fee : Money();
    m_feeEdited = true;
    return handover();
}

std::optional<InvoiceLine::Edit> InvoiceLine::editQuantity(const QString &text)
{
    m_quantityText = text;
    // Text that is no usable quantity is kept for display but reported as no edit; quantity() then
    // falls back to the row's quantity.
    if (!typedQuantity())
        return std::nullopt;
    return handover();
}

namespace statement_figures {

double annualInterestRate(const std::optional<AccountTransactionsResponse> &statement)
{
    if (!statement)
        return 0;
    return statement_rows::annualRate(statement->account.interestRate);
}

double interestRatePercent(const std::optional<AccountTransactionsResponse> &statement)
{
    // An annual rate of 0.105 gives 10.5.
    return annualInterestRate(statement) * 100;
}

double transactionAmount(const StatementTransaction &row)
{
    // Debits take precedence over credits, and credits over the balance, each used as a magnitude:
    // debits of -50 and 20 give 30.
    const double debits = row.businessDebit + row.trustDebit;
    if (debits != 0)
        return std::abs(debits);
    const double credits = row.businessCredit + row.trustCredit;
    if (credits != 0)
        return std::abs(credits);
    return std::abs(row.balance);
}

double capitalOwing(const QList<StatementTransaction> &rows)
{
    // Only a first row of type CAPITAL counts; capital rows anywhere else give 0.
    if (rows.isEmpty() || !statement::upperIs(rows.first().type, QLatin1StringView("CAPITAL")))
        return 0;
    return transactionAmount(rows.first());
}

QString capitalDate(const QList<StatementTransaction> &rows)
{
    if (rows.isEmpty() || !statement::upperIs(rows.first().type, QLatin1StringView("CAPITAL")))
        return QString();
    return rows.first().date;
}

Money totalInterest(const QList<StatementTransaction> &rows)
{
    Money sum;
    for (const StatementTransaction &row : rows) {
        // Each interest row's unit fee is added as a magnitude, so negative and positive charges
        // both raise the total.
        if (statement_rows::isInterest(row)) {
            const Money interest = statement_rows::unitFee(row);
            sum = statement_rows::addHeld(sum, interest < Money() ? -interest : interest);
        }
    }
    return sum;
}

} // namespace statement_figures
