#pragma once

// The lines of a statement of account as its three documents print them (the PDF, the Word
// document and the Excel workbook), built once from the rows and quantities the screen shows:
//
//   const QList<statement_lines::Line> lines = statement_lines::build(state.rows(), state.quantities());
//   pdfRow  << lines[i].item << lines[i].date.trimmed() << statement_lines::money(lines[i].unitFee);
//   const QList<InvoiceTemplateRow> word = statement_lines::templateRows(lines, statement_lines::Fee::LineTotal);
//   const StatementHeader header = statement_lines::header(statement->account, lines, today, signatory);
//
// A line's unit fee is statement_rows::unitFee (the business debit of INTEREST and COMMISSION
// rows, the net amount of the others, in cents), its line total that times its quantity (1 when
// none was given) rounded half away from zero to cents, and its balance the running sum of the
// line totals. The last balance is the closing balance the screen shows
// (statement_rows::grandBalance). Each figure is a double holding exactly its cents.

#include "statements/services/statement_records.h"
#include "statements/services/statement_rows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One statement line as the templates print it, every field a text, and the figures behind
// them that the workbook writes as numbers: the exact quantity and unit fee (shown through the
// cells' number formats) and the line total as the screen counts it.
struct InvoiceTemplateRow {
    QString date;
    QString description;
    QString quantity;
    QString fee;
    QString balance;
    double quantityValue = 1;
    double unitFeeValue = 0;
    double lineTotalValue = 0;

    bool operator==(const InvoiceTemplateRow &) const = default;
};

// The values a template's header placeholders take.
struct StatementHeader {
    QString date;           // today as yyyy-MM-dd
    QString grandBalance;   // "R " + the closing balance
    QString ourReference;   // acno, trimmed (also the bank reference)
    QString yourReference;  // clientReference, trimmed
    QString reLine;         // party1 and party2, trimmed, the empty ones left out, one per line
    QStringList recipients; // party2, address, epos, tel, ksel, each trimmed
    QString signatory;
};

namespace statement_lines {

struct Line {
    qint64 id = 0;
    int item = 1;        // position from 1
    QString type;        // the row's type, as stored
    QString date;        // displayDate of the row's date, not trimmed
    QString description; // as stored, not trimmed
    double quantity = 1;
    double unitFee = 0;   // in whole cents
    double lineTotal = 0; // unitFee x quantity, rounded to cents
    double balance = 0;   // running sum of the line totals up to this line
};

// The rows as lines, in order.
QList<Line> build(const QList<StatementTransaction> &rows, const statement_rows::Quantities &quantities);
// The balance after the last line (0 without lines).
double closingBalance(const QList<Line> &lines);

// "R " + the value rounded to cents with two decimals, no grouping, "-" before the digits:
// "R 1234.50", "R -50.00", "R 0.00" (never "R -0.00").
QString money(double value);
// A whole quantity without decimals ("2"), any other with two ("1.50").
QString quantityText(double quantity);
// The quantity with two decimals ("2.00"), as the PDF prints it.
QString quantityFixed(double quantity);
// A stored date as the statement shows it: yyyy-MM-dd when it reads as a date, else the text.
QString displayDate(const QString &stored);

// Which figure a template's fee column takes: the Word document prints the line total, the
// workbook the unit fee (its own formulas multiply).
enum class Fee { LineTotal, UnitFee };
QList<InvoiceTemplateRow> templateRows(const QList<Line> &lines, Fee fee);

// The header values of the account for the lines, dated `today`.
StatementHeader header(const StatementAccountInfo &account, const QList<Line> &lines, QDate today,
                       const QString &signatory);

// The text at `index` trimmed, or "" outside the list.
QString lineAt(const QStringList &lines, qsizetype index);

} // namespace statement_lines
