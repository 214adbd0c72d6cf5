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

// The rows of a statement table handed to the table parser one at a time, so that a large file
// is never held whole as a table. A source may throw failures::FormatError while it reads.
class ReconciliationRows {
public:
    virtual ~ReconciliationRows() = default;
    // The next row's cells in `cells`; false after the last row.
    virtual bool next(QStringList &cells) = 0;
    // The value of a cell of the row last read when a spreadsheet holds it as a number (not as
    // text, a date or a time); none for any other cell and for text files.
    virtual std::optional<double> number(int column) const;
};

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
    // The first `limit` characters of normalise(text), found without reading further than they
    // need: all a heading is compared with an alias by.
    static QString _normalisedPrefix(QStringView text, qsizetype limit);
    // Longer than any alias followed by "zar": a normalised prefix of this length is an alias
    // exactly when the whole normalised text is.
    static constexpr qsizetype _aliasPrefix = 32;

    // Signed cents of a statement amount ("R 1 234,56", "(45.00)", "45.00 DR", "1.234"), or none.
    // The last point or comma is the decimal separator when one, two or more than three digits
    // follow it ("-150.0000" is -150.00; more than two decimals round half away from zero to
    // cents); with exactly three it separates thousands.
    static std::optional<qint64> money(const QString &value);
    // The same, with the one ambiguous form settled by the statement's own decimal separator:
    // a text whose only separator is followed by exactly three digits ("1,500", "150.000") reads
    // as decimals when `decimalSeparator` is that character and as thousands otherwise. Without
    // a `decimalSeparator` it reads as thousands and `*ambiguous` (when given) is set.
    static std::optional<qint64> money(const QString &value, std::optional<QChar> decimalSeparator, bool *ambiguous);
    // The decimal separator an amount shows for certain: "12.50", "1,234.56" and "1,234,567" show
    // a point; "12,50", "1 234,5" and "1.234.567" a comma. None for an amount without
    // separators or with one separator followed by exactly three digits.
    static std::optional<QChar> _decimalSeparator(const QString &value);
    // The three above in one reading of the text.
    struct AmountReading {
        std::optional<qint64> cents;
        bool ambiguous = false;
        std::optional<QChar> decimalSeparator;
    };
    static AmountReading _readAmount(const QString &value, std::optional<QChar> decimalSeparator);
    // Signed cents of a number, rounded half away from zero; none when not finite or too large.
    static std::optional<qint64> money(double value);

    // The direction the text's own markings state: a minus sign, parentheses or a trailing DR
    // mean payment; a leading plus or a trailing CR deposit; otherwise unknown.
    static ReconciliationDirection explicitDirection(const QString &text);

    // A calendar date written year first, day first, with a month name, as eight digits or (when
    // allowed) as a spreadsheet day number; dates without a year take `assumedYear`. A time of
    // day after a date with its year ("2025-03-01 08:15", "01/03/2025 08:15") is passed over.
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

    // ---- CSV text (reconciliation_parser_csv.cpp)

    // Most fields of one CSV row (the columns of a spreadsheet); a row with more is refused.
    static constexpr int maxCsvFields = 16384;
    // Splits CSV text into rows, choosing the delimiter (comma, semicolon, tab or bar) from the
    // first 80 lines. Throws FormatError on an unclosed quote or a row of more than maxCsvFields
    // fields.
    static ReconciliationTable decodeCsv(const QString &text);
    static ReconciliationTable _splitCsv(const QString &text, QChar delimiter);
    // The delimiter decodeCsv chooses for the text.
    static QChar _csvDelimiter(const QString &text);
    // parseTable of decodeCsv, reading the text row by row without holding the whole table.
    static ReconciliationImport parseCsv(QString text, const std::optional<ReconciliationStatementInfo> &fallback,
                                         bool positiveMeansDeposit);

    // ---- tables (reconciliation_parser_tables.cpp)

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
    //
    // A row's description is the first description column with text (the description aliases
    // in order, then other headings naming a description, "Text" or "Narration", left to
    // right). An amount whose only separator is followed by three digits ("1,500") reads as the
    // table's other amount texts write their decimals; when they do not settle it, it reads as
    // thousands and its row needs review, with a note of how it was read. Spreadsheet number
    // cells are read as numbers. Dated rows whose amount reads as zero are skipped and counted
    // in a note of their own.
    static ReconciliationImport parseTable(const ReconciliationTable &rows,
                                           const std::optional<ReconciliationStatementInfo> &fallback,
                                           bool positiveMeansDeposit);
    // parseTable of rows read one at a time.
    static ReconciliationImport parseRows(ReconciliationRows &rows,
                                          const std::optional<ReconciliationStatementInfo> &fallback,
                                          bool positiveMeansDeposit);

    // ---- PDF lines (reconciliation_parser_pdf.cpp, reconciliation_parser_lines.cpp)

    // Groups positioned words (or single characters) into lines, top of the page first.
    static std::vector<ReconciliationTextLine> linesFromWords(const std::vector<ReconciliationWord> &words, int page);
    // The line with the digit groups of one amount joined into one word ("12", "080,44" become
    // "12 080,44"): a bank that groups thousands with a space prints the groups a space apart (at
    // most four-fifths of a character wide), where columns stand much further apart.
    static ReconciliationTextLine _joinDigitGroups(const ReconciliationTextLine &line);
    // The words of tesseract's tab-separated output ("tsv"); lines that do not read are passed over.
    static std::vector<ReconciliationWord> wordsFromTesseractTsv(const QString &tsv);
    // Statement entries read from the text lines of a PDF statement, every one needing review.
    static ReconciliationImport parsePdf(const std::vector<ReconciliationTextLine> &lines, bool positiveMeansDeposit);
    // Whether the line is page furniture (a web address, a page number, a print time stamp).
    static bool _pdfBoilerplate(const QString &text);
    // The pattern of an amount printed on a PDF statement (two decimals, optional R, sign, DR/CR).
    static const QRegularExpression &_pdfMoney();
};
