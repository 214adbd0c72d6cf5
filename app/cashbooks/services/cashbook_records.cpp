/*
 * Reads the server's cashbook reply into CashbookReport and its rows. CashbookReport::fromJson
 * first demands the structural parts, then reads the figures with the tolerant cashbook helpers.
 * It refuses any figure that reply_amount::showable rejects, naming the field or the row's place
 * and field. CashbookTransaction::fromJson reads one row without checks, so the report's row loop
 * is where row amounts are validated.
 */
#include "cashbooks/services/cashbook_records.h"

#include "core/util/failures.h"
#include "core/util/reply_amount.h"

#include <utility>

namespace cashbook {

qint64 _toInt(const ordered_json &value)
{
    // Null maps to 0 before json::toInt sees it, and anything toInt cannot read also gives 0.
    if (value.is_null())
        return 0;
    return json::toInt(value).value_or(0);
}

double _toDouble(const ordered_json &value)
{
    // Plain decimal text only ("1,234.50" is not a number here); what cannot be read is NaN, which
    // the report refuses.
    return reply_amount::number(value);
}

QString _text(const ordered_json &value)
{
    return json::toText(value);
}

} // namespace cashbook

namespace {

// The failure of a figure the report cannot show as the amount it is.
void requireCashbookFigure(double amount, const QString &where)
{
    // Covers a NaN from _toDouble as well as any value showable rejects. For example, the message
    // reads: The cashbook reply's "payments" is an amount that cannot be read.
    if (!reply_amount::showable(amount))
        throw failures::FormatError(QStringLiteral("The cashbook reply's %1.").arg(where));
}

const ordered_json &requiredObject(const ordered_json &reply, const char *key)
{
    const ordered_json &value = json::member(reply, key);
    // A missing key and a key of another kind fail alike, both with TypeError.
    if (!value.is_object())
        throw failures::TypeError(QStringLiteral("The cashbook reply has no \"%1\" object.").arg(QLatin1String(key)));
    return value;
}

const ordered_json &requiredArray(const ordered_json &reply, const char *key)
{
    const ordered_json &value = json::member(reply, key);
    if (!value.is_array())
        throw failures::TypeError(QStringLiteral("The cashbook reply has no \"%1\" list.").arg(QLatin1String(key)));
    return value;
}

// Each element's text form; a null element is the text "null".
QStringList texts(const ordered_json &array)
{
    QStringList out;
    out.reserve(qsizetype(array.size()));
    for (const ordered_json &element : array)
        out.append(element.is_null() ? QStringLiteral("null") : json::toText(element));
    return out;
}

} // namespace

CashbookTransaction CashbookTransaction::fromJson(const ordered_json &json)
{
    using namespace cashbook;
    CashbookTransaction t;
    t.id = _toInt(json::member(json, "id"));
    t.acno = _text(json::member(json, "acno"));
    t.datum = _text(json::member(json, "datum"));
    t.rdat = _text(json::member(json, "rdat"));
    t.tyd = _text(json::member(json, "tyd"));
    t.besk = _text(json::member(json, "besk"));
    t.ref = _text(json::member(json, "ref"));
    t.bank = _text(json::member(json, "bank"));
    t.dt = _toDouble(json::member(json, "dt"));
    t.kt = _toDouble(json::member(json, "kt"));
    t.balance = _toDouble(json::member(json, "balance"));
    return t;
}

ordered_json CashbookTransaction::toJson() const
{
    // Writes every field back under the key fromJson reads it from, with the texts converted to
    // UTF-8 std::string.
    return {{"id", id},
            {"acno", acno.toStdString()},
            {"datum", datum.toStdString()},
            {"rdat", rdat.toStdString()},
            {"tyd", tyd.toStdString()},
            {"besk", besk.toStdString()},
            {"ref", ref.toStdString()},
            {"bank", bank.toStdString()},
            {"dt", dt},
            {"kt", kt},
            {"balance", balance}};
}

CashbookReport CashbookReport::fromJson(const ordered_json &json)
{
    using namespace cashbook;
    // The filters, totals, pagination and data parts are all checked before anything is read, so a
    // reply missing one fails with TypeError before any figure check.
    const ordered_json &filters = requiredObject(json, "filters");
    const ordered_json &totals = requiredObject(json, "totals");
    const ordered_json &pagination = requiredObject(json, "pagination");
    const ordered_json &data = requiredArray(json, "data");

    CashbookReport r;
    r.startDate = _text(json::member(filters, "start_date"));
    // opening_balance sits at the top level of the reply, not under totals.
    r.openingBalance = _toDouble(json::member(json, "opening_balance"));
    r.payments = _toDouble(json::member(totals, "payments"));
    r.deposits = _toDouble(json::member(totals, "deposits"));
    r.closingBalance = _toDouble(json::member(totals, "closing_balance"));
    // A figure that cannot be read is refused, never shown or summed as 0.00.
    const QString figure = QStringLiteral("\"%1\" is an amount that cannot be read");
    requireCashbookFigure(r.openingBalance, figure.arg(QLatin1String("opening_balance")));
    requireCashbookFigure(r.payments, figure.arg(QLatin1String("payments")));
    requireCashbookFigure(r.deposits, figure.arg(QLatin1String("deposits")));
    requireCashbookFigure(r.closingBalance, figure.arg(QLatin1String("closing_balance")));
    r.page = _toInt(json::member(pagination, "page"));
    r.totalRows = _toInt(json::member(pagination, "total_rows"));
    r.totalPages = _toInt(json::member(pagination, "total_pages"));
    // banks and accounts are checked only here, after the four figure checks. A reply with both an
    // unreadable figure and a missing banks list therefore fails with the FormatError first.
    r.banks = texts(requiredArray(json, "banks"));
    r.accounts = texts(requiredArray(json, "accounts"));
    r.transactions.reserve(qsizetype(data.size()));
    const QString inRow = QStringLiteral("row %1 has an amount that cannot be read (\"%2\")");
    for (const ordered_json &row : data) {
        // Any non-object element fails the whole report. An empty data array is allowed and gives
        // no rows.
        if (!row.is_object())
            throw failures::TypeError(QStringLiteral("A cashbook row is not an object."));
        CashbookTransaction t = CashbookTransaction::fromJson(row);
        // place is 1-based and counts the rows already accepted. For example, a bad kt in the
        // third row gives: The cashbook reply's row 3 has an amount that cannot be read ("kt").
        const qsizetype place = r.transactions.size() + 1;
        requireCashbookFigure(t.dt, inRow.arg(place).arg(QLatin1String("dt")));
        requireCashbookFigure(t.kt, inRow.arg(place).arg(QLatin1String("kt")));
        requireCashbookFigure(t.balance, inRow.arg(place).arg(QLatin1String("balance")));
        r.transactions.append(std::move(t));
    }
    return r;
}
