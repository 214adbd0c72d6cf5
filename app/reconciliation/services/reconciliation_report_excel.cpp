// The reconciliation workbook: a Summary whose balance reconciliation is formulas over the
// statement-only and cashbook-only schedules, the four entry lists, the matched schedule and the
// review notes, written by libxlsxwriter and then finished by _finishWorkbook.

#include "core/office/office_libraries.h"
#include "core/office/xlsx_writer.h"
#include "core/util/date_text.h"
#include "core/util/failures.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <QHash>
#include <algorithm>

namespace {

// Excel shows no row taller than this many points.
constexpr double kExcelMaxRowHeight = 409;

// The formats every sheet draws on, made once per workbook by workbookStyles and held by each
// ReportSheet by reference. Each is added to the workbook with workbook_add_format, so it lives as
// long as the book.
struct WorkbookStyles {
    lxw_format *base = nullptr;
    lxw_format *title = nullptr;
    lxw_format *header = nullptr;
    lxw_format *amount = nullptr;
    lxw_format *inputAmount = nullptr;
    lxw_format *inputText = nullptr;
    lxw_format *centred = nullptr;
};

// Each format starts as Arial at the given point size; callers then add bold, colours, alignment
// and wrapping on top.
lxw_format *workbookFormat(lxw_workbook *book, double size)
{
    const office::XlsxFunctions &xlsx = office::xlsxLibrary();
    lxw_format *format = xlsx.workbook_add_format(book);
    xlsx.format_set_font_name(format, "Arial");
    xlsx.format_set_font_size(format, size);
    return format;
}

// Blue (kInput) marks the cells the preparer entered: the closing balances, the earlier totals,
// the completeness answer and the notes. The Notes sheet tells the reader that blue cells are
// editable inputs, so this colour and that text go together.
WorkbookStyles workbookStyles(lxw_workbook *book)
{
    const office::XlsxFunctions &xlsx = office::xlsxLibrary();
    constexpr lxw_color_t kBrown = 0x795548;
    constexpr lxw_color_t kBeige = 0xF4F1ED;
    constexpr lxw_color_t kInput = 0x1565C0;
    WorkbookStyles s;
    s.base = workbookFormat(book, 10);
    xlsx.format_set_align(s.base, LXW_ALIGN_VERTICAL_TOP);
    xlsx.format_set_text_wrap(s.base);

    s.title = workbookFormat(book, 16);
    xlsx.format_set_bold(s.title);
    xlsx.format_set_font_color(s.title, kBrown);
    xlsx.format_set_align(s.title, LXW_ALIGN_VERTICAL_CENTER);

    s.header = workbookFormat(book, 10);
    xlsx.format_set_bold(s.header);
    xlsx.format_set_pattern(s.header, LXW_PATTERN_SOLID);
    xlsx.format_set_bg_color(s.header, kBeige);
    xlsx.format_set_align(s.header, LXW_ALIGN_VERTICAL_CENTER);
    xlsx.format_set_text_wrap(s.header);

    const auto amount = [&](lxw_format *format) {
        xlsx.format_set_align(format, LXW_ALIGN_RIGHT);
        xlsx.format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        xlsx.format_set_num_format_index(format, 4); // #,##0.00
        return format;
    };
    s.amount = amount(workbookFormat(book, 10));
    // A separate format from s.amount, because setting the blue font on a shared format would turn
    // every amount blue.
    s.inputAmount = amount(workbookFormat(book, 10));
    xlsx.format_set_font_color(s.inputAmount, kInput);

    s.inputText = workbookFormat(book, 10);
    xlsx.format_set_align(s.inputText, LXW_ALIGN_VERTICAL_TOP);
    xlsx.format_set_text_wrap(s.inputText);
    xlsx.format_set_font_color(s.inputText, kInput);

    s.centred = workbookFormat(book, 10);
    xlsx.format_set_align(s.centred, LXW_ALIGN_VERTICAL_TOP);
    xlsx.format_set_text_wrap(s.centred);
    xlsx.format_set_align(s.centred, LXW_ALIGN_CENTER);
    return s;
}

// Every libxlsxwriter call goes through this, so the first failed write ends the workbook with a
// StateError carrying the library's own message, rather than leaving a sheet with missing cells.
void workbookCheck(lxw_error error)
{
    const office::XlsxFunctions &xlsx = office::xlsxLibrary();
    if (error != LXW_NO_ERROR)
        throw failures::StateError(QStringLiteral("The workbook could not be written: ") +
                                   QString::fromUtf8(xlsx.lxw_strerror(error)));
}

// Ceiling division, used to guess how many wrapped lines a text needs: length 77 at 38 per line
// gives (77 + 37) / 38 = 3. Length 0 gives 0 lines, so callers put a floor on the height. perLine
// must be above 0.
qsizetype linesOf(qsizetype length, qsizetype perLine)
{
    return (length + perLine - 1) / perLine;
}

// One sheet being written. Rows are counted from 1 and columns from 0, as the layout is given.
class ReportSheet {
public:
    // A null worksheet from workbook_add_worksheet is reported through workbookCheck as an
    // out-of-range worksheet error, so the caller gets a StateError instead of a sheet that writes
    // to nothing.
    ReportSheet(lxw_workbook *book, const char *name, const WorkbookStyles &styles)
        : m_sheet(office::xlsxLibrary().workbook_add_worksheet(book, name)), m_styles(styles)
    {
        if (!m_sheet)
            workbookCheck(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    }

    lxw_worksheet *sheet() const { return m_sheet; }

    // row - 1 turns the 1-based row into the library's 0-based row. A null style falls back to the
    // base format.
    void text(int row, int column, const QString &value, lxw_format *style = nullptr)
    {
        workbookCheck(office::xlsxLibrary().worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column),
                                                                   office::xlsxText(value).constData(),
                                                                   style ? style : m_styles.base));
    }
    void put(int row, int column, double value, lxw_format *style = nullptr)
    {
        workbookCheck(office::xlsxLibrary().worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column),
                                                                   value, style ? style : m_styles.base));
    }
    // Unlike text and put, there is no fallback style, so every caller names one.
    void formula(int row, int column, const QString &formula, lxw_format *style)
    {
        workbookCheck(office::xlsxLibrary().worksheet_write_formula(m_sheet, lxw_row_t(row - 1), lxw_col_t(column),
                                                                    formula.toUtf8().constData(), style));
    }
    // Merges columns 0 to lastColumn on the one row; it never starts at any other column.
    void merge(int row, int lastColumn, const QString &value, lxw_format *style)
    {
        workbookCheck(office::xlsxLibrary().worksheet_merge_range(m_sheet, lxw_row_t(row - 1), 0, lxw_row_t(row - 1),
                                                                  lxw_col_t(lastColumn),
                                                                  office::xlsxText(value).constData(), style));
    }
    // Heights are capped at kExcelMaxRowHeight. A 40-line note asks for 14 × 40 + 8 = 568 points
    // and is written as 409.
    void height(int row, double points)
    {
        workbookCheck(office::xlsxLibrary().worksheet_set_row(m_sheet, lxw_row_t(row - 1),
                                                              std::min(points, kExcelMaxRowHeight), nullptr));
    }
    void width(int column, double characters)
    {
        workbookCheck(office::xlsxLibrary().worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column),
                                                                 characters, nullptr));
    }

    // Row 1 the title across to the last column, row 2 the second line (`heading`).
    void heading(const QString &title, const QString &second, int lastColumn)
    {
        merge(1, lastColumn, title, m_styles.title);
        height(1, 28);
        merge(2, lastColumn, second, m_styles.base);
        height(2, 22);
    }

private:
    lxw_worksheet *m_sheet;
    // A reference: the WorkbookStyles must outlive the sheet, which holds in excel because both
    // live inside the same lambda.
    const WorkbookStyles &m_styles;
};

struct ScheduleColumn {
    const char *header;
    double width;
};

// Headers always go on row 4, below the two heading rows and a blank row 3, so data starts on row
// 5. That is the row the Summary's SUMIF and COUNTIF ranges start from.
void scheduleHeaders(ReportSheet &sheet, const std::vector<ScheduleColumn> &columns, lxw_format *style)
{
    for (int c = 0; c < int(columns.size()); ++c) {
        sheet.width(c, columns[size_t(c)].width);
        sheet.text(4, c, QString::fromLatin1(columns[size_t(c)].header), style);
    }
    sheet.height(4, 28);
}

// The last data row of a schedule of `count` rows: 4 + count, at least 5.
int lastDataRow(std::size_t count)
{
    // The floor of 5 keeps the Summary's ranges valid on an empty schedule: 0 rows gives D5:D5,
    // which covers only the "No items" row, and 3 rows give D5:D7.
    return int(std::max<std::size_t>(5, 4 + count));
}

// One schedule sheet (`entriesSheet`); gives its last data row.
int entriesSheet(lxw_workbook *book, const WorkbookStyles &styles, const ReconciliationReportData &data,
                 const char *name, const QString &title, const std::vector<ReconciliationEntry> &entries)
{
    ReportSheet sheet(book, name, styles);
    // The heading is merged across columns 0 to 6, the seven columns below.
    sheet.heading(title, data.cashbookTitle() + QStringLiteral(" | ") + ReconciliationReportWriter::_period(data), 6);
    scheduleHeaders(sheet,
                    {{"Date", 16},
                     {"Description", 40},
                     {"Reference", 22},
                     {"Direction", 14},
                     {"Amount (R)", 18},
                     {"Review", 18},
                     {"Notes", 40}},
                    styles.header);
    int row = 5;
    for (const ReconciliationEntry &e : entries) {
        sheet.text(row, 0, ReconciliationReportWriter::_date(e.date));
        sheet.text(row, 1, e.description);
        sheet.text(row, 2, e.reference);
        // Column D holds the direction text and column E the amount. The Summary's SUMIF looks for
        // "Deposit" and "Payment" and its COUNTIF for "Unknown" in these columns, so the text and
        // column order here must match those formulas.
        sheet.text(row, 3, ReconciliationReportWriter::directionText(e.direction));
        // Cents become rand as a double, e.g. 123456 → 1234.56.
        sheet.put(row, 4, double(e.amountCents) / 100.0, styles.amount);
        // Column F's "Needs review" is the exact text the Summary's COUNTIF looks for.
        sheet.text(row, 5, e.needsReview ? QStringLiteral("Needs review") : QStringLiteral("Checked"), styles.centred);
        sheet.text(row, 6, e.note);
        // About 38 characters fit on a line of the 40-wide Description and Notes columns. A
        // 100-character description gives 3 lines and a height of max(26, 14 × 3 + 8) = 50.
        const qsizetype lines = std::max(linesOf(e.description.size(), 38), linesOf(e.note.size(), 38));
        sheet.height(row, std::max(26.0, 14.0 * double(lines) + 8));
        ++row;
    }
    // "No items" goes in column A only, so the Summary's SUMIF and COUNTIF over columns D to F
    // find nothing to count on an empty schedule.
    if (entries.empty())
        sheet.text(5, 0, QStringLiteral("No items"));
    // The count of entries, not the last row written, sets the range the Summary's formulas use.
    return lastDataRow(entries.size());
}

// Eight columns, so the heading is merged to column 7. Direction and amount come from the
// statement side of each pair, and descriptions wrap at about 30 characters in the 32-wide
// columns.
void matchedSheet(lxw_workbook *book, const WorkbookStyles &styles, const ReconciliationReportData &data)
{
    ReportSheet sheet(book, "Matched", styles);
    sheet.heading(QStringLiteral("Matched entries"),
                  data.cashbookTitle() + QStringLiteral(" | ") + ReconciliationReportWriter::_period(data), 7);
    scheduleHeaders(sheet,
                    {{"Bank date", 16},
                     {"Book date", 16},
                     {"Bank description", 32},
                     {"Book description", 32},
                     {"Reference", 20},
                     {"Direction", 13},
                     {"Amount (R)", 18},
                     {"Match", 15}},
                    styles.header);
    int row = 5;
    for (const ReconciliationPair &pair : data.matched()) {
        sheet.text(row, 0, ReconciliationReportWriter::_date(pair.statement.date));
        sheet.text(row, 1, ReconciliationReportWriter::_date(pair.cashbook.date));
        sheet.text(row, 2, pair.statement.description);
        sheet.text(row, 3, pair.cashbook.description);
        // Takes the cashbook reference, falling back to the statement's when the cashbook one is
        // empty.
        sheet.text(row, 4, pair.cashbook.reference.isEmpty() ? pair.statement.reference : pair.cashbook.reference);
        sheet.text(row, 5, ReconciliationReportWriter::directionText(pair.statement.direction));
        sheet.put(row, 6, double(pair.statement.amountCents) / 100.0, styles.amount);
        sheet.text(row, 7, pair.confirmed ? QStringLiteral("Confirmed") : QStringLiteral("Automatic"), styles.centred);
        const qsizetype lines =
            std::max(linesOf(pair.statement.description.size(), 30), linesOf(pair.cashbook.description.size(), 30));
        sheet.height(row, std::max(26.0, 14.0 * double(lines) + 8));
        ++row;
    }
    if (data.matched().empty())
        sheet.text(5, 0, QStringLiteral("No items"));
}

// One wide column of text lines from row 3: the source and account, the model's review notes, then
// two fixed lines about which cells recalculate and which are snapshots.
void notesSheet(lxw_workbook *book, const WorkbookStyles &styles, const ReconciliationReportData &data)
{
    ReportSheet sheet(book, "Notes", styles);
    sheet.width(0, 94);
    sheet.text(1, 0, QStringLiteral("Review notes"), styles.title);
    sheet.height(1, 28);
    QStringList lines{QStringLiteral("Source statement: ") + data.sourceName(),
                      QStringLiteral("Bank account: ") + data.settings().bankAccount};
    lines += data.reviewNotes();
    lines += QStringLiteral("Blue summary cells are editable inputs. The adjustment and difference formulas "
                            "recalculate from the BankOnly and BookOnly schedules.");
    lines += QStringLiteral("The source sheets and matched schedule are snapshots. Editing them does not rebuild "
                            "matches. Correct transactions in the application, reload and compare to create an "
                            "updated report.");
    int row = 3;
    for (const QString &line : lines) {
        const QString wrapped = ReconciliationReportWriter::_wrapCellText(line);
        sheet.text(row, 0, wrapped);
        // The height follows the newlines that _wrapCellText put in: two newlines are 3 lines, so
        // max(28, 15 × 3 + 12) = 57 points.
        sheet.height(row, std::max(28.0, 15.0 * double(wrapped.count(u'\n') + 1) + 12));
        ++row;
    }
}

// The two COUNTIF terms over the schedules (`count`).
QString countFormula(QChar column, const QString &cell, int bankLast, int bookLast)
{
    // One COUNTIF per schedule from row 5 to its last row. For column F, "Needs review", bankLast
    // 7 and bookLast 5 this gives COUNTIF('BankOnly'!F5:F7,"Needs
    // review")+COUNTIF('BookOnly'!F5:F5,"Needs review").
    const auto term = [&](const QString &sheet, int last) {
        return QStringLiteral("COUNTIF('") + sheet + QStringLiteral("'!") + column + u'5' + u':' + column +
               QString::number(last) + QStringLiteral(",\"") + cell + QStringLiteral("\")");
    };
    return term(QStringLiteral("BankOnly"), bankLast) + u'+' + term(QStringLiteral("BookOnly"), bookLast);
}

QString sumFormula(const QString &sheet, const QString &direction, int last)
{
    // The first arg fills %1 and %2, the second fills %3. For BookOnly, Deposit and 6 this gives
    // SUMIF('BookOnly'!D5:D6,"Deposit",'BookOnly'!E5:E6).
    return QStringLiteral("SUMIF('%1'!D5:D%3,\"%2\",'%1'!E5:E%3)").arg(sheet, direction).arg(last);
}

double randOf(qint64 cents)
{
    // Signed: -12345 cents → -123.45, so an overdraft stays negative.
    return double(cents) / 100.0;
}

// Fills the Summary; gives the values its formula cells hold when the workbook is opened.
std::vector<ReconciliationReportWriter::CachedCell> summarySheet(ReportSheet &sheet, const WorkbookStyles &styles,
                                                                 const ReconciliationReportData &data, int bankLast,
                                                                 int bookLast)
{
    // Fixed rows: the formulas name cells such as B11 and B22 by address, and the strong-row test
    // and the cached list repeat those addresses. Moving a row means changing all three places.
    // The returned values are handed with the encoded book to _finishWorkbook.
    const ReconciliationReportSettings &settings = data.settings();
    sheet.heading(QStringLiteral("Bank reconciliation statement"), settings.firmName, 1);
    sheet.width(0, 62);
    sheet.width(1, 44);

    const std::pair<QString, QString> details[] = {
        {QStringLiteral("Bank account"), settings.bankAccount},
        {QStringLiteral("Cashbook"), data.cashbookTitle()},
        {QStringLiteral("Period"), ReconciliationReportWriter::_period(data)},
        {QStringLiteral("Source statement"), data.sourceName()},
        {QStringLiteral("Prepared by"), settings.preparedBy},
        {QStringLiteral("Generated"), date_text::dayMonthAbbreviatedTime(data.generatedAt())},
    };
    // Details fill rows 3 to 8, row 9 stays empty and the reconciliation starts with its header on
    // row 10.
    int row = 3;
    for (const auto &[label, value] : details) {
        sheet.text(row, 0, label);
        sheet.text(row, 1, value);
        sheet.height(row, std::max(22.0, 14.0 * double(linesOf(value.size(), 40)) + 8));
        ++row;
    }

    sheet.text(10, 0, QStringLiteral("Balance reconciliation"), styles.header);
    sheet.text(10, 1, QStringLiteral("Amount (R)"), styles.header);

    const auto label = [&](int r, const QString &text) {
        // Rows 16, 21, 22 and 31 are the adjusted bank balance, the adjusted cashbook balance, the
        // difference and the status. They take the header style for emphasis.
        const bool strong = r == 16 || r == 21 || r == 22 || r == 31;
        sheet.text(r, 0, text, strong ? styles.header : styles.base);
        sheet.height(r, 23);
    };
    label(11, QStringLiteral("Bank statement closing balance"));
    sheet.put(11, 1, randOf(settings.bankClosingCents), styles.inputAmount);
    label(12, QStringLiteral("Add cashbook-only deposits"));
    sheet.formula(12, 1, sumFormula(QStringLiteral("BookOnly"), QStringLiteral("Deposit"), bookLast), styles.amount);
    label(13, QStringLiteral("Less cashbook-only payments"));
    sheet.formula(13, 1, sumFormula(QStringLiteral("BookOnly"), QStringLiteral("Payment"), bookLast), styles.amount);
    label(14, QStringLiteral("Add earlier deposits still outstanding"));
    sheet.put(14, 1, randOf(settings.earlierDepositsCents), styles.inputAmount);
    label(15, QStringLiteral("Less earlier payments still outstanding"));
    sheet.put(15, 1, randOf(settings.earlierPaymentsCents), styles.inputAmount);
    label(16, QStringLiteral("Adjusted bank balance"));
    // ROUND to cents keeps sums of rand doubles from leaving tiny residues in the difference,
    // which the status formula tests against half a cent.
    sheet.formula(16, 1, QStringLiteral("ROUND(B11+B12-B13+B14-B15,2)"), styles.amount);

    label(18, QStringLiteral("Cashbook closing balance"));
    sheet.put(18, 1, randOf(settings.cashbookClosingCents), styles.inputAmount);
    label(19, QStringLiteral("Add statement-only deposits"));
    sheet.formula(19, 1, sumFormula(QStringLiteral("BankOnly"), QStringLiteral("Deposit"), bankLast), styles.amount);
    label(20, QStringLiteral("Less statement-only payments"));
    sheet.formula(20, 1, sumFormula(QStringLiteral("BankOnly"), QStringLiteral("Payment"), bankLast), styles.amount);
    label(21, QStringLiteral("Adjusted cashbook balance"));
    sheet.formula(21, 1, QStringLiteral("ROUND(B18+B19-B20,2)"), styles.amount);
    label(22, QStringLiteral("Difference adjusted bank less adjusted cashbook"));
    sheet.formula(22, 1, QStringLiteral("ROUND(B16-B21,2)"), styles.amount);

    label(24, QStringLiteral("Matched items"));
    sheet.put(24, 1, double(data.matched().size()));
    label(25, QStringLiteral("Statement-only items"));
    sheet.put(25, 1, double(data.bankOnly().size()));
    label(26, QStringLiteral("Cashbook-only items"));
    sheet.put(26, 1, double(data.bookOnly().size()));
    label(27, QStringLiteral("Rows awaiting review"));
    // COUNTIF covers the BankOnly and BookOnly sheets only.
    sheet.formula(27, 1, countFormula(u'F', QStringLiteral("Needs review"), bankLast, bookLast), styles.base);
    label(28, QStringLiteral("Rows with unknown direction"));
    sheet.formula(28, 1, countFormula(u'D', QStringLiteral("Unknown"), bankLast, bookLast), styles.base);
    label(29, QStringLiteral("Invalid cashbook rows skipped"));
    sheet.put(29, 1, double(data.skippedCashbookRows()));
    label(30, QStringLiteral("Completeness and earlier items checked"));
    sheet.text(30, 1, settings.checked ? QStringLiteral("Yes") : QStringLiteral("No"), styles.inputText);
    label(31, QStringLiteral("Status"));
    // The formula follows the same order as data.status(): any unreviewed row, unknown direction
    // or skipped row, or B30 not "Yes", gives the draft status. Only then does the difference
    // decide, with 0.005 rand as the tolerance. Because B30 is an input cell, typing "Yes" there
    // changes the status when Excel recalculates.
    sheet.formula(31, 1,
                  QStringLiteral("IF(OR(B27>0,B28>0,B29>0,B30<>\"Yes\"),\"DRAFT - REVIEW REQUIRED\","
                                 "IF(ABS(B22)>0.005,\"UNRESOLVED DIFFERENCE\",\"BALANCED WORKSHEET\"))"),
                  styles.base);
    label(33, QStringLiteral("Preparer notes"));
    sheet.text(33, 1, settings.notes, styles.inputText);
    sheet.height(33, std::max(40.0, 14.0 * double(linesOf(settings.notes.size(), 40)) + 8));

    sheet.merge(35, 1,
                QStringLiteral("Blue cells are inputs. Amounts are in rand. See Notes for scope and review "
                               "instructions."),
                styles.base);
    sheet.height(35, 30);

    // One value for each formula cell, worked out from the model. A reader that does not
    // recalculate shows these. Plain numbers such as B24 to B26 and B29 need no entry.
    return {
        {QStringLiteral("B12"), randOf(data.bookOnlyDeposits())},
        {QStringLiteral("B13"), randOf(data.bookOnlyPayments())},
        {QStringLiteral("B16"), randOf(data.adjustedBankCents())},
        {QStringLiteral("B19"), randOf(data.bankOnlyDeposits())},
        {QStringLiteral("B20"), randOf(data.bankOnlyPayments())},
        {QStringLiteral("B21"), randOf(data.adjustedCashbookCents())},
        {QStringLiteral("B22"), randOf(data.adjustedBankCents() - data.adjustedCashbookCents())},
        {QStringLiteral("B27"), qint64(data.pendingReview())},
        {QStringLiteral("B28"), qint64(data.unknownDirections())},
        {QStringLiteral("B31"), data.status()},
    };
}

} // namespace

// The Summary is added first so it is the first tab and the one that opens, but it is filled last,
// because its formulas need the last data rows of BankOnly and BookOnly. Those sheet names must
// match the names written into sumFormula and countFormula. The callback fills cached through its
// captured reference, and an empty encoding is treated as failure.
QByteArray ReconciliationReportWriter::excel(const ReconciliationReportData &data, const Encoders &encoders)
{
    const office::XlsxFunctions &xlsx = office::xlsxLibrary();
    std::vector<CachedCell> cached;
    const QByteArray encoded = encoders.workbook([&](lxw_workbook *book) {
        const WorkbookStyles styles = workbookStyles(book);
        ReportSheet summary(book, "Summary", styles);
        xlsx.worksheet_activate(summary.sheet());
        entriesSheet(book, styles, data, "Statement", QStringLiteral("Bank statement entries"), data.statement());
        entriesSheet(book, styles, data, "Cashbook", QStringLiteral("Cashbook entries in the selected period"),
                     data.cashbook());
        const int bankLast =
            entriesSheet(book, styles, data, "BankOnly", QStringLiteral("Statement only items"), data.bankOnly());
        const int bookLast =
            entriesSheet(book, styles, data, "BookOnly", QStringLiteral("Cashbook only items"), data.bookOnly());
        matchedSheet(book, styles, data);
        notesSheet(book, styles, data);
        cached = summarySheet(summary, styles, data, bankLast, bookLast);
    });
    if (encoded.isEmpty())
        throw failures::StateError(QStringLiteral("The Excel workbook could not be generated."));
    return _finishWorkbook(encoded, cached, encoders);
}
