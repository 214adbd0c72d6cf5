/*
 * Checks the statement import service from file choice to the final status line. A chosen file's
 * name and bytes go through check, which picks a FileKind or throws. Text and workbook readers
 * then turn the bytes into ReconciliationEntry rows. outcome picks a statement month and writes
 * the status text. xlsx_workbook_reader is also tested on its own, for how it renders cells and
 * for its cell cap. Tests that choose files register a FakeFileSelection through
 * platform::setServices and clear it with nullptr before their stack registry goes away. Thrown
 * failures are compared as text through testing::failureText, which the accepted rows of
 * checks_data show to be empty when nothing was thrown.
 */
#include "await.h"
#include "core/platform/platform.h"
#include "core/util/failures.h"
#include "failure_text.h"
#include "reconciliation/services/statement_import.h"
#include "reconciliation/services/xlsx_workbook_reader.h"
#include "xlsx_fixtures.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace statement_import;
using xlsx_fixtures::workbook;

namespace {

// Builds one SpreadsheetML cell element. The attributes are appended straight after the quoted
// reference, so they must start with a space, as in " t=\"s\"". An empty inner gives a cell
// element with no value.
QByteArray cell(const char *ref, const QByteArray &inner, const QByteArray &attributes = {})
{
    return "<c r=\"" + QByteArray(ref) + "\"" + attributes + ">" + inner + "</c>";
}

// A sheet in the shape of a statement. Row 1 holds the shared-string headings 0, 1 and 2, and row
// 2 is absent. Row 3 is a -1500 payment whose inline text is split over two runs, "Office " and
// "rent", which are joined into one description. Row 4 is a deposit with no description. Style 1
// is the dd/mm/yyyy format, and workbookSheetOrder shows 45356 read as 5 March 2024.
const QByteArray kStatementRows = "<row r=\"1\">" + cell("A1", "<v>0</v>", " t=\"s\"") +
                                  cell("B1", "<v>1</v>", " t=\"s\"") + cell("C1", "<v>2</v>", " t=\"s\"") +
                                  "</row>"
                                  "<row r=\"3\">" +
                                  cell("A3", "<v>45356</v>", " s=\"1\"") +
                                  cell("B3", "<is><t>Office </t><r><t>rent</t></r></is>", " t=\"inlineStr\"") +
                                  cell("C3", "<v>-1500</v>") +
                                  "</row>"
                                  "<row r=\"4\">" +
                                  cell("A4", "<v>45357</v>", " s=\"1\"") + cell("C4", "<v>1234.5</v>") + "</row>";

// Cell styles are chosen by the s index into cellXfs. Index 1 is the custom day/month/year format,
// 2 the elapsed-hours time, 3 the built-in format 14 and 4 a number format with a quoted literal.
// workbookCells shows what each gives: index 3 gives an ISO timestamp, index 2 gives "12:00:00"
// for 0.5, and index 4 stays the plain number "12.5" even though its format contains letters.
const QByteArray kDateStyles =
    "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/><numFmt numFmtId=\"165\" "
    "formatCode=\"[h]:mm:ss\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"&quot;Day &quot;0.00\"/></numFmts>"
    "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"14\"/><xf "
    "numFmtId=\"166\"/></cellXfs></styleSheet>";

// Test double of the platform file dialog. openFile stores the filters it was offered in
// lastFilters and returns answer. An empty answer makes chooseFile return nothing, as the
// chooseFile test shows. saveLocation always gives an empty string.
class FakeFileSelection : public platform::FileSelection {
public:
    QString answer;
    QStringList lastFilters;
    QCoro::Task<QString> saveLocation(QString, QString, QStringList) override { co_return QString(); }
    QCoro::Task<QString> openFile(QString, QStringList filters) override
    {
        lastFilters = filters;
        co_return answer;
    }
};

} // namespace

class StatementImportTest : public QObject {
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void textDecoding();
    void chooseFile();
    void filesLargerThanAnyStatement();
    void workbookCells();
    void workbookNumbersAreNumbers();
    void paddedCellsCountAgainstTheCap();
    void workbookSheetOrder();
    void hostileWorkbooks_data();
    void hostileWorkbooks();
    void tableReadingOffTheThread();
    void outcome_data();
    void outcome();
};

// kind is the expected FileKind as an int. The PDF rows show that the whole marker must lie in the
// first 1024 bytes: at offset 1000 it ends at byte 1008 and is found, while at offset 1020 it
// would end at 1028 and the file is refused. Extensions match without regard to case and are taken
// after the last dot ("export.v2.xlsx"). A name with no dot is used whole, so "csv" counts as CSV.
// An empty file is refused before its name is considered.
void StatementImportTest::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind"); // -1: refused
    QTest::addColumn<QString>("failure");
    const QString unsupported = QStringLiteral(
        "FormatException: Select a PDF, CSV or .xlsx file. Old .xls files must be saved as .xlsx first.");
    QTest::newRow("empty") << "s.csv" << QByteArray() << -1
                           << "FormatException: The selected file is empty or unreadable.";
    QTest::newRow("text named pdf") << "s.pdf" << QByteArray("Date,Amount\n") << -1
                                    << "FormatException: This file does not contain a PDF document.";
    QTest::newRow("marker after leading bytes")
        << "s.PDF" << QByteArray(1000, ' ') + "%PDF-1.4" << int(FileKind::pdf) << "";
    QTest::newRow("marker past 1024 bytes") << "s.pdf" << QByteArray(1020, ' ') + "%PDF-1.4" << -1
                                            << "FormatException: This file does not contain a PDF document.";
    QTest::newRow("csv upper case") << "STATEMENT.CSV" << QByteArray("x") << int(FileKind::csv) << "";
    QTest::newRow("xlsx") << "export.v2.xlsx" << QByteArray("x") << int(FileKind::xlsx) << "";
    QTest::newRow("no extension: the whole name") << "csv" << QByteArray("x") << int(FileKind::csv) << "";
    QTest::newRow("old xls") << "s.xls" << QByteArray("x") << -1 << unsupported;
    QTest::newRow("text file") << "s.txt" << QByteArray("x") << -1 << unsupported;
}

// found stays -1 whenever check throws, so the second comparison proves a refused file returns no
// kind and an accepted one returns exactly the expected kind.
void StatementImportTest::checks()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QString, failure);
    int found = -1;
    QCOMPARE(testing::failureText([&] { found = int(check({name, bytes})); }), failure);
    QCOMPARE(found, kind);
}

// A byte that cannot start valid UTF-8 falls back to the single-byte reading, while a valid
// two-byte sequence is read as UTF-8. With semicolons as the separator, the decimal comma in
// "5,00" reads as 500 cents.
void StatementImportTest::textDecoding()
{
    QCOMPARE(decodeText("Caf\xe9"), QStringLiteral("Café"));     // Windows-1252 / Latin-1
    QCOMPARE(decodeText("Caf\xc3\xa9"), QStringLiteral("Café")); // UTF-8
    const QByteArray withBom = "\xef\xbb\xbf"
                               "Date;Description;Amount\n2024-03-01;Caf\xc3\xa9;5,00\n";
    const auto utf8 = readCsv(withBom, std::nullopt, true);
    QCOMPARE(utf8.entries.size(), 1u);
    QCOMPARE(utf8.entries[0].description, QStringLiteral("Café"));
    const auto latin = readCsv("Date;Description;Amount\n2024-03-01;Caf\xe9;5,00\n", std::nullopt, true);
    QCOMPARE(latin.entries[0].description, QStringLiteral("Café"));
    // "Unicode text" saved by a spreadsheet: UTF-16 of either byte order behind its mark.
    const QString unicodeText = QStringLiteral("\ufeffDate\tDescription\tAmount\r\n2024-03-01\tCaf\u00e9\t5,00\r\n");
    // The encoder writes the mark from the leading U+FEFF, and the check below confirms it.
    // decodeText drops the mark (mid(1)) in both byte orders. The tab-separated, CRLF-ended text
    // then parses to one entry of 500 cents.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding);
        const QByteArray bytes = encoder.encode(unicodeText);
        QVERIFY(bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"));
        QCOMPARE(decodeText(bytes), unicodeText.mid(1));
        const auto utf16 = readCsv(bytes, std::nullopt, true);
        QCOMPARE(utf16.entries.size(), 1u);
        QCOMPARE(utf16.entries[0].description, QStringLiteral("Café"));
        QCOMPARE(utf16.entries[0].amountCents, 500);
    }
    // A quote still open at the end of input is a format error, not a field that runs to the end.
    QCOMPARE(testing::failureText([] { readCsv("Date,Amount\n\"open", std::nullopt, true); }),
             QStringLiteral("FormatException: An unclosed quote was found in the CSV."));
}

// chooseFile reports only the file name, not the directory, together with the bytes read. Passing
// false offers PDF in the filter, and passing true offers only CSV and .xlsx. An empty dialog
// answer gives an empty optional.
void StatementImportTest::chooseFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("march.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Date,Amount\n");
    file.close();

    FakeFileSelection dialog;
    platform::ServiceRegistry registry;
    registry.add(static_cast<platform::FileSelection *>(&dialog));
    // The registry lives on this stack frame, which is why setServices(nullptr) closes the test.
    platform::setServices(&registry);

    dialog.answer = path;
    auto chosen = testing::await(statement_import::chooseFile(false));
    QVERIFY(chosen);
    QCOMPARE(chosen->name, QStringLiteral("march.csv"));
    QCOMPARE(chosen->bytes, QByteArray("Date,Amount\n"));
    QCOMPARE(dialog.lastFilters, QStringList{QStringLiteral("Bank statements (*.pdf *.csv *.xlsx)")});

    dialog.answer.clear();
    QVERIFY(!testing::await(statement_import::chooseFile(true)));
    QCOMPARE(dialog.lastFilters, QStringList{QStringLiteral("Bank statement exports (*.csv *.xlsx)")});

    // A file that vanished between the dialog and the read is refused as unreadable.
    dialog.answer = dir.filePath(QStringLiteral("gone.pdf"));
    // A path that does not exist still gives a chosen file, so unreadable files are refused by
    // check, with the same message as an empty file.
    chosen = testing::await(statement_import::chooseFile(false));
    QVERIFY(chosen);
    QCOMPARE(testing::failureText([&] { check(*chosen); }),
             QStringLiteral("FormatException: The selected file is empty or unreadable."));
    platform::setServices(nullptr);
}

// The 25 MB limit includes its bound: exactly 25 × 1024 × 1024 = 26,214,400 bytes is read in full
// and accepted as CSV. One byte more leaves bytes empty, so size is judged before reading, and
// check still reports the size rather than an empty file.
void StatementImportTest::filesLargerThanAnyStatement()
{
    QTemporaryDir dir;
    FakeFileSelection dialog;
    platform::ServiceRegistry registry;
    registry.add(static_cast<platform::FileSelection *>(&dialog));
    platform::setServices(&registry);
    const qint64 limit = 25 * 1024 * 1024;

    // Writes a heading and then resizes, padding the file with zero bytes to the exact size
    // wanted. If the file cannot be made, qFatal stops the whole run.
    auto fileOf = [&](const QString &name, qint64 size) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || !file.write("Date,Amount\n") || !file.resize(size))
            qFatal("cannot write %s", qPrintable(name));
        return file.fileName();
    };
    dialog.answer = fileOf(QStringLiteral("largest.csv"), limit);
    auto chosen = testing::await(statement_import::chooseFile(false));
    QVERIFY(chosen);
    QCOMPARE(chosen->bytes.size(), limit);
    QCOMPARE(check(*chosen), FileKind::csv);

    // One byte more is refused before it is read.
    dialog.answer = fileOf(QStringLiteral("huge.pdf"), limit + 1);
    chosen = testing::await(statement_import::chooseFile(false));
    QVERIFY(chosen);
    QVERIFY(chosen->bytes.isEmpty());
    QCOMPARE(testing::failureText([&] { check(*chosen); }),
             QStringLiteral("FormatException: The selected file is larger than 25 MB, more than any bank statement. "
                            "Export a shorter period and try again."));
    platform::setServices(nullptr);
}

// A1 is shared string 0. B1 is missing, so it becomes "" because columns are placed by reference.
// 1500 and 1234.5 keep their written text. Style 3 turns 45292 into midnight of 2024-01-01, and
// .75 of a day on F1 adds 18 hours. The boolean 1 gives "true", and a string formula keeps its
// cached value. 1e-7 and 0.1 stay as written. A t="d" value is rewritten with milliseconds, and
// the empty N1 gives "". The absent row 2 becomes an empty list, and cells without r fill columns
// A and B in order.
void StatementImportTest::workbookCells()
{
    const QByteArray rows = "<row r=\"1\">" + cell("A1", "<v>0</v>", " t=\"s\"") + cell("C1", "<v>1500</v>") +
                            cell("D1", "<v>1234.5</v>") + cell("E1", "<v>45292</v>", " s=\"3\"") +
                            cell("F1", "<v>45292.75</v>", " s=\"1\"") + cell("G1", "<v>0.5</v>", " s=\"2\"") +
                            cell("H1", "<v>1</v>", " t=\"b\"") + cell("I1", "<v>12.5</v>", " s=\"4\"") +
                            cell("J1", "<f>A1</f><v>calc</v>", " t=\"str\"") + cell("K1", "<v>1e-7</v>") +
                            cell("L1", "<v>0.1</v>") + cell("M1", "<v>2024-03-05T10:00:00Z</v>", " t=\"d\"") +
                            cell("N1", "") + "</row><row r=\"3\"><c><v>7</v></c><c><v>8</v></c></row>";
    const auto sheets = xlsx_workbook_reader::read(
        workbook({{QStringLiteral("Data"), rows}}, {QStringLiteral("Text & more")}, kDateStyles));
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets[0].name, QStringLiteral("Data"));
    const auto &table = sheets[0].rows;
    QCOMPARE(table.size(), 3);
    QCOMPARE(table[0], (QStringList{QStringLiteral("Text & more"), QStringLiteral(""), QStringLiteral("1500"),
                                    QStringLiteral("1234.5"), QStringLiteral("2024-01-01T00:00:00.000Z"),
                                    QStringLiteral("2024-01-01T18:00:00.000Z"), QStringLiteral("12:00:00"),
                                    QStringLiteral("true"), QStringLiteral("12.5"), QStringLiteral("calc"),
                                    QStringLiteral("1e-7"), QStringLiteral("0.1"),
                                    QStringLiteral("2024-03-05T10:00:00.000Z"), QStringLiteral("")}));
    QVERIFY(table[1].isEmpty());
    QCOMPARE(table[2], (QStringList{QStringLiteral("7"), QStringLiteral("8")}));

    // Whole numbers that are not integers in the sheet keep their ".0".
    const auto floats = xlsx_workbook_reader::read(
        workbook({{QStringLiteral("S"), "<row r=\"1\">" + cell("A1", "<v>1500.0</v>") + "</row>"}}));
    QCOMPARE(floats[0].rows[0], QStringList{QStringLiteral("1500.0")});

    // The 1904 date system.
    const auto mac = xlsx_workbook_reader::read(
        workbook({{QStringLiteral("S"), "<row r=\"1\">" + cell("A1", "<v>0</v>", " s=\"3\"") + "</row>"}}, {},
                 kDateStyles, "<workbookPr date1904=\"1\"/>"));
    // In the 1904 date system, serial 0 is the first day of 1904, not of 1900.
    QCOMPARE(mac[0].rows[0], QStringList{QStringLiteral("1904-01-01T00:00:00.000Z")});
}

void StatementImportTest::workbookNumbersAreNumbers()
{
    // A formula's float, a number with three decimals and an integer are read as numbers and
    // rounded to cents; a text cell keeps the text reading (and its doubt).
    const QByteArray rows =
        "<row r=\"1\">" + cell("A1", "<v>0</v>", " t=\"s\"") + cell("B1", "<v>1</v>", " t=\"s\"") +
        cell("C1", "<v>2</v>", " t=\"s\"") + "</row><row r=\"2\">" + cell("A2", "<v>45356</v>", " s=\"1\"") +
        cell("C2", "<f>0.1+0.2</f><v>0.30000000000000004</v>") + "</row><row r=\"3\">" +
        cell("A3", "<v>45356</v>", " s=\"1\"") + cell("C3", "<v>1.234</v>") + "</row><row r=\"4\">" +
        cell("A4", "<v>45356</v>", " s=\"1\"") + cell("C4", "<v>-1500</v>") + "</row><row r=\"5\">" +
        cell("A5", "<v>45356</v>", " s=\"1\"") + cell("C5", "<v>3703.6800000000003</v>") + "</row><row r=\"6\">" +
        cell("A6", "<v>45356</v>", " s=\"1\"") + cell("C6", "<is><t>1,500</t></is>", " t=\"inlineStr\"") + "</row>";
    // The shared strings are the three headings, so row 1 maps the columns. Row 2 is the formula
    // float 0.30000000000000004, which becomes 30 cents. 1.234 becomes 123 cents. -1500 becomes
    // 150000 cents marked as a payment, so the sign moves into direction and amountCents is
    // positive. 3703.6800000000003 becomes 370368 cents. Only the text cell "1,500" is flagged for
    // review, with a note naming the reading chosen.
    const auto import = readXlsx(
        workbook({{QStringLiteral("Data"), rows}},
                 {QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount")}, kDateStyles),
        std::nullopt, true);
    QCOMPARE(import.entries.size(), 5u);
    QCOMPARE(import.entries[0].amountCents, 30);
    QCOMPARE(import.entries[1].amountCents, 123);
    QCOMPARE(import.entries[2].amountCents, 150000);
    QCOMPARE(import.entries[2].direction, ReconciliationDirection::payment);
    QCOMPARE(import.entries[3].amountCents, 370368);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!import.entries[i].needsReview);
    // Numbers say nothing about how the text cells write their decimals.
    QCOMPARE(import.entries[4].amountCents, 150000);
    QVERIFY(import.entries[4].needsReview);
    QVERIFY(import.entries[4].note.startsWith(QStringLiteral("The amount \"1,500\" was read as 1500.00")));

    // number(row, column) gives a value only for a plain numeric cell. It gives nothing for a
    // date-styled number, a shared string (even the numeric-looking "12"), a cell out of range,
    // and D1, which is written twice and keeps its later text value.
    const auto sheets = xlsx_workbook_reader::read(workbook(
        {{QStringLiteral("S"), "<row r=\"1\">" + cell("A1", "<v>2.5</v>") + cell("B1", "<v>45292</v>", " s=\"3\"") +
                                   cell("C1", "<v>0</v>", " t=\"s\"") + cell("D1", "<v>7</v>") +
                                   cell("D1", "<v>x</v>", " t=\"str\"") + "</row>"}},
        {QStringLiteral("12")}, kDateStyles));
    QCOMPARE(sheets[0].number(0, 0), 2.5);
    QCOMPARE(sheets[0].number(0, 1), std::nullopt); // a date
    QCOMPARE(sheets[0].number(0, 2), std::nullopt); // text
    QCOMPARE(sheets[0].number(0, 3), std::nullopt); // written again as text
    QCOMPARE(sheets[0].number(1, 0), std::nullopt);
}

void StatementImportTest::paddedCellsCountAgainstTheCap()
{
    // The cap is lowered so that small fixtures can cross it. Rows are padded to the reference
    // column, so the count is rows times width: XFD is column 16,384, so 300 rows count as
    // 4,915,200 cells.
    xlsx_workbook_reader::Limits limits;
    limits.maxCells = 100'000;
    const QString tooLarge = QStringLiteral(
        "FormatException: The workbook is too large to read. Save the bank export as CSV and try again.");
    auto rowsWithOneCellAt = [](const QByteArray &column, int rows) {
        QByteArray xml;
        for (int r = 1; r <= rows; ++r) {
            const QByteArray n = QByteArray::number(r);
            xml += "<row r=\"" + n + "\"><c r=\"" + column + n + "\"><v>1</v></c></row>";
        }
        return xml;
    };
    // 300 cells in the last column stand for almost five million once their rows are padded.
    QCOMPARE(testing::failureText([&] {
                 xlsx_workbook_reader::read(workbook({{QStringLiteral("S"), rowsWithOneCellAt("XFD", 300)}}), limits);
             }),
             tooLarge);
    // Rows far down count too.
    QCOMPARE(testing::failureText([&] {
                 xlsx_workbook_reader::read(
                     workbook({{QStringLiteral("S"), "<row r=\"200000\"><c r=\"A200000\"><v>1</v></c></row>"}}),
                     limits);
             }),
             tooLarge);
    // A cell written again and again counts each time.
    QByteArray again = "<row r=\"1\">";
    // Runs 100,001 times, one past the cap, all on the same reference.
    for (int i = 0; i <= 100'000; ++i)
        again += "<c r=\"A1\"><v>1</v></c>";
    QCOMPARE(testing::failureText([&] {
                 xlsx_workbook_reader::read(workbook({{QStringLiteral("S"), again + "</row>"}}), limits);
             }),
             tooLarge);
    // The cap is the workbook's: each sheet below it, all of them together over it.
    const QByteArray wide = rowsWithOneCellAt("ZZ", 50); // 50 x 702 cells
    QCOMPARE(
        xlsx_workbook_reader::read(workbook({{QStringLiteral("A"), wide}, {QStringLiteral("B"), wide}}), limits).size(),
        2);
    QCOMPARE(testing::failureText([&] {
                 xlsx_workbook_reader::read(
                     workbook({{QStringLiteral("A"), wide}, {QStringLiteral("B"), wide}, {QStringLiteral("C"), wide}}),
                     limits);
             }),
             tooLarge);
}

void StatementImportTest::workbookSheetOrder()
{
    const QByteArray cover =
        "<row r=\"1\">" + cell("A1", "<is><t>Acme Bank export</t></is>", " t=\"inlineStr\"") + "</row>";
    const QByteArray bytes =
        workbook({{QStringLiteral("Cover"), cover},
                  {QStringLiteral("Transactions"), kStatementRows},
                  {QStringLiteral("Again"), kStatementRows}},
                 {QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount")}, kDateStyles);
    // The cover sheet has no headings and is skipped. Entries come only from the first sheet that
    // has rows, so "Again" adds nothing and the count is 2, not 4. An id follows its sheet row
    // number, so row 3 gives "statement-3". Row 4's 1234.5 becomes 123450 cents as a deposit.
    const auto import = readXlsx(bytes, std::nullopt, true);
    QCOMPARE(import.entries.size(), 2u);
    QCOMPARE(import.entries[0].id, QStringLiteral("statement-3"));
    QCOMPARE(import.entries[0].date, QDate(2024, 3, 5));
    QCOMPARE(import.entries[0].description, QStringLiteral("Office rent"));
    QCOMPARE(import.entries[0].amountCents, 150000);
    QCOMPARE(import.entries[0].direction, ReconciliationDirection::payment);
    QCOMPARE(import.entries[1].amountCents, 123450);
    QCOMPARE(import.entries[1].direction, ReconciliationDirection::deposit);

    QCOMPARE(testing::failureText([&] {
                 readXlsx(workbook({{QStringLiteral("Cover"), cover}, {QStringLiteral("Other"), cover}}), std::nullopt,
                          true);
             }),
             QStringLiteral("FormatException: No worksheet contains identifiable statement rows. Save the bank export "
                            "as CSV and try again."));
    // A sheet with headings but no rows is passed over like one without headings.
    const QByteArray headingsOnly =
        "<row r=\"1\">" + cell("A1", "<v>0</v>", " t=\"s\"") + cell("C1", "<v>2</v>", " t=\"s\"") + "</row>";
    // The first sheet has Date and Amount headings but no rows, so the reader moves on and takes
    // the two entries of the next sheet.
    QCOMPARE(readXlsx(workbook({{QStringLiteral("Empty"), headingsOnly}, {QStringLiteral("Data"), kStatementRows}},
                               {QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount")},
                               kDateStyles),
                      std::nullopt, true)
                 .entries.size(),
             2u);
}

// Each row pairs a workbook that must be refused with the exact message expected. Empty bytes,
// half of a valid workbook, noise, a zip without workbook parts, broken XML and a sheet declaring
// an entity are all reported as unreadable. Anything whose expanded content or grid is too big
// gets the size message instead.
void StatementImportTest::hostileWorkbooks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    const QString notWorkbook = QStringLiteral("FormatException: The file is not a readable .xlsx workbook.");
    const QString tooLarge = QStringLiteral(
        "FormatException: The workbook is too large to read. Save the bank export as CSV and try again.");
    const QByteArray good =
        workbook({{QStringLiteral("Data"), kStatementRows}},
                 {QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount")}, kDateStyles);
    QTest::newRow("empty") << QByteArray() << notWorkbook;
    QTest::newRow("truncated") << good.left(good.size() / 2) << notWorkbook;
    // The loop fills the buffer with a fixed, varied byte pattern, so the row fails the same way
    // on every run.
    QByteArray noise(30000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 11);
    QTest::newRow("noise") << noise << notWorkbook;
    QTest::newRow("zip without a workbook")
        << xlsx_fixtures::zipOf({{QStringLiteral("hello.txt"), "hi"}}) << notWorkbook;
    QTest::newRow("document type declaration")
        << workbook({{QStringLiteral("Data"),
                      "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY lol \"lollollol\">]><worksheet><sheetData>"
                      "<row r=\"1\"><c t=\"inlineStr\"><is><t>&lol;</t></is></c></row></sheetData></worksheet>"}})
        << notWorkbook;
    QTest::newRow("broken xml") << workbook({{QStringLiteral("Data"), "<row><c><v>1</c></row>"}}) << notWorkbook;
    // 80 MB of one repeated character compresses to almost nothing.
    QByteArray bomb = "<row r=\"1\"><c t=\"inlineStr\"><is><t>";
    bomb += QByteArray(80 * 1024 * 1024, 'A');
    bomb += "</t></is></c></row>";
    // The workbook file is small, but the expanded sheet text passes the size limit, so the
    // refusal follows the uncompressed content.
    QTest::newRow("zip bomb") << workbook({{QStringLiteral("Data"), bomb}}) << tooLarge;
    // A single cell two million rows down counts its padded rows and is refused under the default
    // Limits.
    QTest::newRow("row far down") << workbook({{QStringLiteral("Data"), "<row r=\"2000000\"><c><v>1</v></c></row>"}})
                                  << tooLarge;
    // 3,000 rows of one cell in the last column: a 17 KB file of 49 million cells once padded.
    QByteArray farRight;
    for (int r = 1; r <= 3000; ++r)
        farRight +=
            "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    QTest::newRow("one cell far right in every row") << workbook({{QStringLiteral("Data"), farRight}}) << tooLarge;
    // ZZZZ lies past XFD, the last column, and is refused as too large rather than as malformed.
    QTest::newRow("column far right") << workbook({{QStringLiteral("Data"),
                                                    "<row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row>"}})
                                      << tooLarge;
}

void StatementImportTest::hostileWorkbooks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QCOMPARE(testing::failureText([&] { readXlsx(bytes, std::nullopt, true); }), failure);
}

// readTable picks its reader from the FileKind it is given. A FormatError raised while reading
// reaches the caller at the await and is caught there, as the CSV bytes labelled xlsx show.
void StatementImportTest::tableReadingOffTheThread()
{
    const QByteArray csv = "Date,Description,Amount\n2024-03-01,Rent,-100.00\n";
    const auto import = testing::await(readTable(FileKind::csv, csv, std::nullopt, true));
    QCOMPARE(import.entries.size(), 1u);
    QCOMPARE(import.entries[0].direction, ReconciliationDirection::payment);
    bool failed = false;
    try {
        testing::await(readTable(FileKind::xlsx, csv, std::nullopt, true));
    } catch (const failures::FormatError &) {
        failed = true;
    }
    QVERIFY(failed);
}

using Info = ReconciliationStatementInfo;
using Entries = std::vector<ReconciliationEntry>;
// These declarations let the types serve as QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(Info)
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(ReconciliationCashbookSelection)

void StatementImportTest::outcome_data()
{
    QTest::addColumn<Info>("info");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<ReconciliationCashbookSelection>("selection");
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("status");
    // Builds an entry with just a date, a review flag and a direction, which are the only fields
    // outcome is tested on here.
    auto on = [](int y, int m, int d, bool review = false,
                 ReconciliationDirection dir = ReconciliationDirection::payment) {
        ReconciliationEntry e;
        e.date = QDate(y, m, d);
        e.needsReview = review;
        e.direction = dir;
        return e;
    };
    using S = ReconciliationCashbookSelection;
    const auto trust = ReconciliationCashbookType::trust;
    const auto business = ReconciliationCashbookType::business;

    // The info covers March to May 2025, so its end month, May, is chosen. Only the June row lies
    // outside those months, which gives one note. With an automatic selection and no cashbook type
    // in the info, the status asks for Trust or Business.
    QTest::newRow("end month of the info")
        << Info{{}, QDate(2025, 3, 1), QDate(2025, 5, 31)}
        << Entries{on(2025, 4, 1), on(2025, 4, 2), on(2025, 5, 1), on(2025, 6, 1)} << S::automatic << QDate(2025, 5, 1)
        << QStringList{QStringLiteral(
               "1 row(s) fall outside the detected statement months. Check their dates against the original.")}
        << "4 statement row(s) imported. May 2025. Choose Trust or Business. 0 need review. Load the cashbook to "
           "compare.";
    // March 1 to 12. The first two rows need review and the third has an unknown direction, so the
    // status counts 3 needing review.
    Entries twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back(
            on(2025, 3, 1 + i, i < 2, i == 2 ? ReconciliationDirection::unknown : ReconciliationDirection::payment));
    // The info says business but Trust was chosen by hand. The manual choice wins, and a note says
    // so.
    QTest::newRow("the example status")
        << Info{business, {}, {}} << twelve << S::trust << QDate(2025, 3, 1)
        << QStringList{QStringLiteral(
               "The header identifies a different cashbook type. Your manual Trust Cashbook selection is being "
               "used.")}
        << "12 statement row(s) imported. March 2025. Trust Cashbook. 3 need review. Load the cashbook to compare.";
    // January has one entry and February and March have two each. The tie goes to the later month,
    // March. The info's trust type fills in the automatic selection.
    QTest::newRow("most entries, later on a tie")
        << Info{trust, {}, {}}
        << Entries{on(2025, 1, 5), on(2025, 2, 5), on(2025, 2, 6), on(2025, 3, 1), on(2025, 3, 2)} << S::automatic
        << QDate(2025, 3, 1) << QStringList{}
        << "5 statement row(s) imported. March 2025. Trust Cashbook. 0 need review. Load the cashbook to compare.";
    // With no dates at all there is no month and no period start, and the note asks for a dated
    // statement.
    QTest::newRow("nothing detected") << Info{} << Entries{} << S::business << QDate()
                                      << QStringList{QStringLiteral(
                                             "No statement month and year could be detected. Use a statement "
                                             "with a dated header or full transaction dates.")}
                                      << "0 statement row(s) imported. Period not detected. Business Cashbook. 0 need "
                                         "review. Load the cashbook to compare.";
}

// The parser's own notes come first and outcome's notes are appended. The period is the whole
// selected month: selecting May 1 gives a start of May 1 and an end of May 1 + 1 month − 1 day =
// May 31.
void StatementImportTest::outcome()
{
    QFETCH(Info, info);
    QFETCH(Entries, entries);
    QFETCH(ReconciliationCashbookSelection, selection);
    QFETCH(QDate, selected);
    QFETCH(QStringList, notes);
    QFETCH(QString, status);
    ReconciliationImport import{entries, {QStringLiteral("from the parser")}, info};
    const auto result = statement_import::outcome(import, selection);
    QCOMPARE(result.selectedMonth.value_or(QDate()), selected);
    if (selected.isValid()) {
        QCOMPARE(result.periodStart, selected);
        QCOMPARE(result.periodEnd, selected.addMonths(1).addDays(-1));
    } else {
        QVERIFY(!result.periodStart);
    }
    QCOMPARE(result.notes, QStringList{QStringLiteral("from the parser")} + notes);
    QCOMPARE(result.status, status);
}

QTEST_GUILESS_MAIN(StatementImportTest)
#include "tst_statement_import.moc"
