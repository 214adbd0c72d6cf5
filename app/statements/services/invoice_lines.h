#pragma once

// The statement's lines, without widgets: what a line shows for its row and the rules of its
// three editable texts (description, quantity, fee), and the figures the statement screen shows
// above and below the lines.
//
//   InvoiceLine line;
//   line.setUp(row, state.quantity(row.id));          // the texts from the row
//   if (auto edit = line.editFee(QStringLiteral("1,250.5")))
//       state.changeLine(index, edit->description, edit->fee, edit->quantity);
//   line.noteHandled(state.rows()[index]);              // what the screen made of it
//   line.follow(state.rows()[index], state.quantity(id)); // a redraw: keeps the typed texts
//
// A line keeps what the user typed across redraws while its row keeps its id. When the row's
// description or amount was changed from outside the line (the row menu's "Select
// Description"), the line shows the row's values again, so its next edit never hands the old
// texts back. The fee is handed over only once the fee text itself was edited; until then an
// edit of the description or the quantity leaves the row's amount as it was.
//
// Money on a line is "R " and two decimals without grouping ("R -50.00"); the figures above and
// below the lines have no prefix ("1250.50", "-80.00").

#include "core/util/money.h"
#include "statements/services/statement_records.h"

#include <QList>
#include <QString>
#include <optional>

namespace invoice_line {

// The row's amount, what its line adds to the running balance per unit (statement_rows::unitFee):
// the business debit of INTEREST and COMMISSION rows, the debits less the credits of the others
// (a fee of 100 less a payment of 40 shows 60.00).
Money feeForTransaction(const StatementTransaction &row);
// 2 for a whole number, 2.50 for any other.
QString formatQuantity(double quantity);
// The text with every "," removed, trimmed, as a finite decimal number; none otherwise.
std::optional<double> readNumber(const QString &text);
// The text trimmed; exactly eight characters are shown as 4-2-2 ("abcdefgh" "abcd-ef-gh").
QString slicedDate(const QString &text);
// The text read as a date (yyyyMMdd with carry, or an ISO form) as yyyy-MM-dd ("20240230"
// "2024-03-01"); any other text unchanged.
QString displayDate(const QString &text);
// "R -50.00"
QString money(double value);
// "-80.00"
QString plainAmount(double value);

} // namespace invoice_line

// One line's texts and the fee it holds.
class InvoiceLine {
public:
    // What a line hands to the screen: the description trimmed, the fee only when its text was
    // edited, and the quantity (above 0).
    struct Edit {
        QString description;
        std::optional<double> fee;
        double quantity = 1;
    };

    // The texts from the row and its quantity.
    void setUp(const StatementTransaction &row, double quantity);
    // The screen hands the line its row again (a redraw): another id sets the line up anew; a
    // description or amount changed from outside shows the row's; a quantity changed from
    // outside rewrites the quantity text; otherwise the texts stay as typed.
    void follow(const StatementTransaction &row, double quantity);
    // The row as the screen rewrote it after this line's edit.
    void noteHandled(const StatementTransaction &row);

    std::optional<Edit> editDescription(const QString &text);
    std::optional<Edit> editFee(const QString &text);
    // None for a text that is not a number above 0 (the screen keeps its quantity).
    std::optional<Edit> editQuantity(const QString &text);

    const QString &descriptionText() const { return m_description; }
    const QString &feeText() const { return m_feeText; }
    const QString &quantityText() const { return m_quantityText; }
    // The fee in cents: the row's, then as typed (0 for text that is no amount within the largest).
    Money fee() const { return m_fee; }
    // The quantity typed when it reads as a number above 0 (and keeps the line total within the
    // largest amount), else the screen's, else 1.
    double quantity() const;
    // The fee times the quantity, rounded half away from zero to cents.
    Money lineTotal() const;
    qint64 rowId() const { return m_id; }

private:
    Edit handover() const;

    qint64 m_id = 0;
    bool m_set = false;
    QString m_description;
    QString m_feeText;
    QString m_quantityText;
    Money m_fee;
    double m_quantity = 1; // the screen's
    bool m_feeEdited = false;
    // The row's description and amount as the line last saw them.
    QString m_seenDescription;
    double m_seenAmount = 0;

    // The typed quantity when it is one a line total can take with this fee.
    std::optional<double> typedQuantity() const;
};

// The figures of the loaded statement.
namespace statement_figures {

// The header's rate as a fraction (0 without a statement; 10.5 and 0.105 are 10.5 %).
double annualInterestRate(const std::optional<AccountTransactionsResponse> &statement);
// annualInterestRate x 100.
double interestRatePercent(const std::optional<AccountTransactionsResponse> &statement);
// |debits| when not 0, else |credits| when not 0, else |balance|.
double transactionAmount(const StatementTransaction &row);
// The first row's amount when it is the CAPITAL row, else 0.
double capitalOwing(const QList<StatementTransaction> &rows);
// The first row's date when it is the CAPITAL row, else empty.
QString capitalDate(const QList<StatementTransaction> &rows);
// The sum of |businessDebit| over the INTEREST rows, each in cents.
Money totalInterest(const QList<StatementTransaction> &rows);

} // namespace statement_figures
