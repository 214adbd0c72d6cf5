#include "statements/services/invoice_lines.h"

#include "core/util/date_text.h"
#include "core/util/money.h"
#include "statements/services/statement_rows.h"

#include <cmath>

namespace invoice_line {

namespace {

Money centsOf(double value)
{
    if (!std::isfinite(value))
        return Money();
    return Money::fromCents(std::llround(round2(value) * 100.0));
}

} // namespace

double feeForTransaction(const StatementTransaction &row)
{
    const double debits = row.businessDebit + row.trustDebit;
    if (debits != 0)
        return std::abs(debits);
    const double credits = row.businessCredit + row.trustCredit;
    if (credits == 0)
        return row.balance;
    return -std::abs(credits);
}

QString formatQuantity(double quantity)
{
    if (std::isfinite(quantity) && quantity == std::trunc(quantity) && std::abs(quantity) < 1e15)
        return QString::number(qint64(quantity));
    return QString::number(quantity, 'f', 2);
}

std::optional<double> readNumber(const QString &text)
{
    QString plain = text;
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
    if (trimmed.size() != 8)
        return trimmed;
    return trimmed.left(4) + u'-' + trimmed.mid(4, 2) + u'-' + trimmed.right(2);
}

QString displayDate(const QString &text)
{
    const QDateTime date = date_text::parseDatabaseDate(text);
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
    m_feeText = QString::number(m_fee, 'f', 2);
    m_quantityText = invoice_line::formatQuantity(quantity);
    noteHandled(row);
}

void InvoiceLine::follow(const StatementTransaction &row, double quantity)
{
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

double InvoiceLine::quantity() const
{
    const std::optional<double> typed = invoice_line::readNumber(m_quantityText);
    if (typed && *typed > 0)
        return *typed;
    if (m_quantity > 0)
        return m_quantity;
    return 1;
}

InvoiceLine::Edit InvoiceLine::handover() const
{
    Edit edit;
    edit.description = m_description.trimmed();
    if (m_feeEdited)
        edit.fee = invoice_line::readNumber(m_feeText).value_or(0);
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
    m_fee = invoice_line::readNumber(text).value_or(0);
    m_feeEdited = true;
    return handover();
}

std::optional<InvoiceLine::Edit> InvoiceLine::editQuantity(const QString &text)
{
    m_quantityText = text;
    const std::optional<double> typed = invoice_line::readNumber(text);
    if (!typed || *typed <= 0)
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
    return annualInterestRate(statement) * 100;
}

double transactionAmount(const StatementTransaction &row)
{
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

double totalInterest(const QList<StatementTransaction> &rows)
{
    double sum = 0;
    for (const StatementTransaction &row : rows) {
        if (statement_rows::isInterest(row))
            sum += std::abs(row.businessDebit);
    }
    return round2(sum);
}

} // namespace statement_figures
