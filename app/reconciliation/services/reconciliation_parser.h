#pragma once

#include "reconciliation/services/reconciliation_records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QRegularExpression;

// A statement table: rows of cell texts (an empty text for an empty or missing cell).
using ReconciliationTable = QList<QStringList>;

// The readers of statement text: amounts, dates, periods, tables and the lines of PDF pages.
// All are pure static functions and may run on any thread. They never fail on bad content (an
// amount or date that does not read is none); only a table that cannot be read at all throws
// failures::FormatError.
class ReconciliationParser {
public:
    // ---- text, amounts and dates (reconciliation_parser_values.cpp)

    // Lower case with every character other than a-z and 0-9 removed ("Ref: ABC-123/4" ->
    // "refabc1234").
    static QString normalise(const QString &text);

    // Signed cents of a statement amount ("R 1 234,56", "(45.00)", "45.00 DR", "1.234"), or none.
    static std::optional<qint64> money(const QString &value);
    // Signed cents of a number, rounded half away from zero; none when not finite or too large.
    static std::optional<qint64> money(double value);

    // The direction the text's own markings state: a minus sign, parentheses or a trailing DR
    // mean payment; a leading plus or a trailing CR deposit; otherwise unknown.
    static ReconciliationDirection explicitDirection(const QString &text);

    // A calendar date written year first, day first, with a month name, as eight digits or (when
    // allowed) as a spreadsheet day number; dates without a year take `assumedYear`.
    static std::optional<QDate> parseDate(const QString &text, std::optional<int> assumedYear = std::nullopt,
                                          bool allowExcelSerial = false);
    // A four-digit year from 2 or 4 digits: two digits give the year nearest the assumed year
    // (this year when none is given).
    static int _fullYear(const QString &digits, std::optional<int> assumedYear);
    // The date when it exists and its year lies within 1900 to 2199.
    static std::optional<QDate> _validDate(int year, int month, int day);

    // ---- statement period and cashbook type (reconciliation_parser_period.cpp)

    // The cashbook type and the period named by the header lines of a statement.
    static ReconciliationStatementInfo detectStatementInfo(const QStringList &lines);
    // A transaction date, read with the statement's period: a bare day in a one-month period, a
    // yearless day and month placed within the period.
    static std::optional<QDate> _statementDate(const QString &text, const ReconciliationStatementInfo &info,
                                               std::optional<int> fallbackYear, bool allowExcelSerial = false);
    // The year with the most dates (the later one on a tie); none without dates.
    static std::optional<int> _mostCommonYear(const std::vector<QDate> &dates);
    // The pattern that finds a date in a line of statement text.
    static const QRegularExpression &_pdfDate();
    // Whether the trimmed text carries a year.
    static bool _hasYear(const QString &text);

    // ---- tables (reconciliation_parser_tables.cpp)

    // Splits CSV text into rows, choosing the delimiter (comma, semicolon, tab or bar) from the
    // first 80 lines. Throws FormatError on an unclosed quote.
    static ReconciliationTable decodeCsv(const QString &text);
    static ReconciliationTable _splitCsv(const QString &text, QChar delimiter);
    // The index of the first heading that is an alias (or an alias followed by "r" or "zar").
    static int _column(const QStringList &normalisedHeadings, const QStringList &aliases);
    // Whether a description is a summary line of a statement or cashbook rather than a
    // transaction: trimmed, it begins (in any case) with "opening balance", "closing balance",
    // "balance brought forward", "balance carried forward", "brought forward", "carried
    // forward", "total debits", "total credits", "statement total" or "total transactions",
    // followed by nothing but blanks, or by an optional ":", "|" or "-" and then "R", a digit or
    // "(" ("Closing Balance: R1 200,00", "Total credits (3)"; "Opening balance adjustment" is no
    // summary line).
    static bool isSummaryLine(const QString &description);
    // Statement entries of a table with a heading row in its first 80 rows. Throws FormatError
    // when there is none.
    static ReconciliationImport parseTable(const ReconciliationTable &rows,
                                           const std::optional<ReconciliationStatementInfo> &fallback,
                                           bool positiveMeansDeposit);

    // ---- PDF lines (reconciliation_parser_pdf.cpp, reconciliation_parser_lines.cpp)

    // Groups positioned words (or single characters) into lines, top of the page first.
    static std::vector<ReconciliationTextLine> linesFromWords(const std::vector<ReconciliationWord> &words, int page);
    // The words of tesseract's tab-separated output ("tsv"); lines that do not read are passed over.
    static std::vector<ReconciliationWord> wordsFromTesseractTsv(const QString &tsv);
    // Statement entries read from the text lines of a PDF statement, every one needing review.
    static ReconciliationImport parsePdf(const std::vector<ReconciliationTextLine> &lines, bool positiveMeansDeposit);
    // Whether the line is page furniture (a web address, a page number, a print time stamp).
    static bool _pdfBoilerplate(const QString &text);
    // The pattern of an amount printed on a PDF statement (two decimals, optional R, sign, DR/CR).
    static const QRegularExpression &_pdfMoney();
};
