// The reconciliation workbook, read back from its package: the seven sheets, the Summary's
// formulas and their cached results, and the finishing edits (recalculation, print titles,
// frozen rows, page setup), and each of the writer's failures.

#include "report_fixtures.h"

#include "core/office/xlsx_writer.h"
#include "core/office/xml_text.h"
#include "failure_text.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <QTest>
#include <cmath>
#include <xlsxwriter.h>

using namespace report_fixtures;
using Writer = ReconciliationReportWriter;

namespace {

constexpr auto U = ReconciliationDirection::unknown;

const QStringList kSheets{QStringLiteral("Summary"),  QStringLiteral("Statement"), QStringLiteral("Cashbook"),
                          QStringLiteral("BankOnly"), QStringLiteral("BookOnly"),  QStringLiteral("Matched"),
                          QStringLiteral("Notes")};

// Builds the report data from the comparison inputs, so every test turns its fixture into workbook
// data in the same way.
ReconciliationReportData report(const ReconciliationReportInputs &in)
{
    return ReconciliationReportData::fromComparison(in);
}

// Streams through xl/workbook.xml and collects the name attribute of each sheet element in
// document order, which is the order of the workbook's tabs.
QStringList sheetOrder(const Package &package)
{
    QStringList names;
    QXmlStreamReader xml(package.parts.value(QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
            names.append(xml.attributes().value(QLatin1String("name")).toString());
    }
    return names;
}

// A plain byte count, not an XML parse, so the search text carries enough of the tag (such as a
// trailing space) to pick out one element kind; the tests use it to prove an element appears once
// or not at all.
int occurrences(const QByteArray &xml, const QByteArray &what)
{
    return int(xml.count(what));
}

// The package libxlsxwriter wrote, before the finishing edits.
QByteArray encodedWorkbook(const ReconciliationReportData &data)
{
    // Filled by the replacement workbook encoder below, so it holds the package exactly as
    // libxlsxwriter produced it.
    QByteArray raw;
    // Starts from the standard encoders and swaps only the workbook step; it still calls
    // office::writeWorkbook and returns the same bytes, so excel carries on to its finishing edits
    // as usual.
    Writer::Encoders encoders = Writer::Encoders::standard();
    encoders.workbook = [&raw](const std::function<void(lxw_workbook *)> &build) {
        raw = office::writeWorkbook(build);
        return raw;
    };
    // The finished package is discarded; only the bytes captured in raw matter to the failure
    // tests that damage them.
    Writer::excel(data, encoders);
    return raw;
}

// Unzips every entry, lets the caller remove or change entries in place, and zips the list again;
// the failure tests use it to break one part of an otherwise good package.
QByteArray repacked(const QByteArray &package, const std::function<void(QList<office::ZipEntry> &)> &edit)
{
    QList<office::ZipEntry> entries = office::ZipReader(package).readAll();
    edit(entries);
    return office::writeZip(entries);
}

// Recomputes the Summary's SUMIF outside the spreadsheet: for data rows 5 to last it adds column E
// wherever column D equals the direction. Row 5 is the first data row because the headers sit in
// row 4; on an empty schedule row 5 holds only "No items" in A, so nothing is added.
double sumIf(const Sheet &sheet, int last, const QString &direction)
{
    double sum = 0;
    for (int row = 5; row <= last; ++row) {
        if (sheet.text(QStringLiteral("D%1").arg(row)) == direction)
            sum += sheet.number(QStringLiteral("E%1").arg(row));
    }
    return sum;
}

// Recomputes COUNTIF over the same rows 5 to last for any column; the tests use F for the review
// mark and D for the direction.
int countIf(const Sheet &sheet, QChar column, int last, const QString &text)
{
    int count = 0;
    for (int row = 5; row <= last; ++row)
        count += sheet.text(column + QString::number(row)) == text ? 1 : 0;
    return count;
}

// Mirrors Excel's ROUND(x,2) by scaling by 100 and rounding half away from zero, e.g. 10.004 gives
// 1000.4, then 1000, then 10.0.
double round2(double value)
{
    return std::round(value * 100) / 100;
}

} // namespace

// Reads workbooks back from their zip packages and checks them cell by cell; each slot with a
// _data partner runs once for every row that partner adds.
class ReconciliationWorkbookTest : public QObject {
    Q_OBJECT
private slots:
    void sheetsAndSchedules();
    void emptySchedules();
    void summaryFormulas();
    void cachedValuesAreWhatTheFormulasGive_data();
    void cachedValuesAreWhatTheFormulasGive();
    void finishingEdits();
    void finishingEditsWhateverTheWriterWrote();
    void rowHeights_data();
    void rowHeights();
    void failures_data();
    void failures();
};

void ReconciliationWorkbookTest::sheetsAndSchedules()
{
    ReconciliationReportInputs in = workedExample();
    // The review flag and note on this statement entry should surface on BankOnly row 6 as "Needs
    // review" and the note text.
    in.statement[1].needsReview = true;
    in.statement[1].note = QStringLiteral("Amount read from a scanned page");
    // Confirming the first matched pair should give "Confirmed" in column H of Matched row 5.
    in.result.matched[0].confirmed = true;
    const auto data = report(in);
    const Package package = unpack(Writer::excel(data));
    // The workbook must hold the seven sheets in exactly this order.
    QCOMPARE(sheetOrder(package), kSheets);
    const QHash<QString, Sheet> sheets = readWorkbook(package);

    const Sheet &bank = sheets[QStringLiteral("BankOnly")];
    QCOMPARE(bank.text(QStringLiteral("A1")), QStringLiteral("Statement only items"));
    QCOMPARE(bank.text(QStringLiteral("A2")), QStringLiteral("Trust Cashbook | 01 Mar 2026 to 31 Mar 2026"));
    QStringList headers;
    // QChar has no increment operator, so the loop steps the code unit to walk the column letters
    // A to G of header row 4.
    for (QChar c = u'A'; c <= u'G'; c = QChar(c.unicode() + 1))
        headers.append(bank.text(c + QStringLiteral("4")));
    QCOMPARE(headers, (QStringList{QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Reference"),
                                   QStringLiteral("Direction"), QStringLiteral("Amount (R)"), QStringLiteral("Review"),
                                   QStringLiteral("Notes")}));
    QStringList row6;
    for (QChar c = u'A'; c <= u'G'; c = QChar(c.unicode() + 1))
        row6.append(bank.cells.value(c + QStringLiteral("6")).text);
    QCOMPARE(row6, (QStringList{QStringLiteral("09 Mar 2026"), QStringLiteral("Debit order Telkom"),
                                QStringLiteral("DO-77"), QStringLiteral("Payment"), QStringLiteral("250"),
                                QStringLiteral("Needs review"), QStringLiteral("Amount read from a scanned page")}));
    QCOMPARE(bank.cells.value(QStringLiteral("E6")).type, QString()); // a number, not a text
    // Nothing is written below row 6, so the schedule ends with the two rows shown.
    QVERIFY(!bank.cells.contains(QStringLiteral("A7")));

    QCOMPARE(sheets[QStringLiteral("Statement")].text(QStringLiteral("A1")), QStringLiteral("Bank statement entries"));
    QCOMPARE(sheets[QStringLiteral("Statement")].text(QStringLiteral("B7")), QStringLiteral("Deposit Mokoena"));
    QCOMPARE(sheets[QStringLiteral("Cashbook")].text(QStringLiteral("A1")),
             QStringLiteral("Cashbook entries in the selected period"));
    QCOMPARE(sheets[QStringLiteral("Cashbook")].text(QStringLiteral("B9")), QStringLiteral("Cheque Advocate"));
    QCOMPARE(sheets[QStringLiteral("BookOnly")].text(QStringLiteral("A1")), QStringLiteral("Cashbook only items"));

    const Sheet &matched = sheets[QStringLiteral("Matched")];
    QCOMPARE(matched.text(QStringLiteral("A1")), QStringLiteral("Matched entries"));
    QStringList pair;
    // A matched row spans eight columns, A to H, and pairs the statement's and the cashbook's date
    // and description.
    for (QChar c = u'A'; c <= u'H'; c = QChar(c.unicode() + 1))
        pair.append(matched.text(c + QStringLiteral("5")));
    // The cashbook's reference is empty, so the statement's stands.
    QCOMPARE(pair, (QStringList{QStringLiteral("12 Mar 2026"), QStringLiteral("12 Mar 2026"),
                                QStringLiteral("Deposit Mokoena"), QStringLiteral("Mokoena deposit inv204"),
                                QStringLiteral("INV-204"), QStringLiteral("Deposit"), QStringLiteral("3000"),
                                QStringLiteral("Confirmed")}));

    const Sheet &summary = sheets[QStringLiteral("Summary")];
    QCOMPARE(summary.text(QStringLiteral("A1")), QStringLiteral("Bank reconciliation statement"));
    QCOMPARE(summary.text(QStringLiteral("A2")), QStringLiteral("Mokoena Attorneys"));
    QStringList details;
    // Rows 3 to 8 hold label and value pairs, joined here as "label=value" so a single comparison
    // checks both columns.
    for (int row = 3; row <= 8; ++row)
        details.append(summary.text(QStringLiteral("A%1").arg(row)) + u'=' +
                       summary.text(QStringLiteral("B%1").arg(row)));
    QCOMPARE(details,
             (QStringList{
                 QStringLiteral("Bank account=FNB Trust 62000000001"), QStringLiteral("Cashbook=Trust Cashbook"),
                 QStringLiteral("Period=01 Mar 2026 to 31 Mar 2026"), QStringLiteral("Source statement=march-2026.csv"),
                 QStringLiteral("Prepared by=T. Mokoena"), QStringLiteral("Generated=05 Apr 2026 14:30")}));
    // Inputs and counts for the worked example; B11 and B18 are the starting terms of the B16 and
    // B21 formulas.
    QCOMPARE(summary.number(QStringLiteral("B11")), 10000.0);
    QCOMPARE(summary.number(QStringLiteral("B18")), 9500.0);
    QCOMPARE(summary.number(QStringLiteral("B24")), 1.0);
    QCOMPARE(summary.number(QStringLiteral("B25")), 2.0);
    QCOMPARE(summary.number(QStringLiteral("B26")), 4.0);
    // B31's formula reports a draft whenever B30 is anything other than "Yes".
    QCOMPARE(summary.text(QStringLiteral("B30")), QStringLiteral("Yes"));
    QCOMPARE(
        summary.text(QStringLiteral("A35")),
        QStringLiteral("Blue cells are inputs. Amounts are in rand. See Notes for scope and review instructions."));

    const Sheet &notes = sheets[QStringLiteral("Notes")];
    QCOMPARE(notes.text(QStringLiteral("A1")), QStringLiteral("Review notes"));
    QCOMPARE(notes.text(QStringLiteral("A3")), QStringLiteral("Source statement: march-2026.csv"));
    QCOMPARE(notes.text(QStringLiteral("A4")), QStringLiteral("Bank account: FNB Trust 62000000001"));
    // The first review note goes through the writer's own wrapping helper, so this check follows
    // whatever wrapping rule the helper applies.
    QCOMPARE(notes.text(QStringLiteral("A5")), Writer::_wrapCellText(data.reviewNotes().first()));
    QVERIFY(notes.text(QStringLiteral("A9")).startsWith(QStringLiteral("This report does not post")));
    QVERIFY(notes.text(QStringLiteral("A10")).startsWith(QStringLiteral("Blue summary cells are editable inputs.")));
    QVERIFY(notes.text(QStringLiteral("A11")).startsWith(QStringLiteral("The source sheets and matched schedule")));
    // The Notes sheet ends at A11, after the three fixed explanation lines.
    QVERIFY(!notes.cells.contains(QStringLiteral("A12")));
}

void ReconciliationWorkbookTest::emptySchedules()
{
    const auto data = report(emptyReport());
    const QHash<QString, Sheet> sheets = readWorkbook(unpack(Writer::excel(data)));
    for (const QString &name : {QStringLiteral("Statement"), QStringLiteral("Cashbook"), QStringLiteral("BankOnly"),
                                QStringLiteral("BookOnly"), QStringLiteral("Matched")}) {
        // Each empty schedule shows a single "No items" line in A5 and writes no other column on
        // that row.
        QCOMPARE(sheets[name].text(QStringLiteral("A5")), QStringLiteral("No items"));
        QVERIFY(!sheets[name].cells.contains(QStringLiteral("B5")));
    }
    const Sheet &summary = sheets[QStringLiteral("Summary")];
    // With no items, the SUMIF ranges still run from row 5 to row 5 rather than ending before they
    // start.
    QCOMPARE(summary.cells[QStringLiteral("B12")].formula,
             QStringLiteral("SUMIF('BookOnly'!D5:D5,\"Deposit\",'BookOnly'!E5:E5)"));
    QCOMPARE(summary.cells[QStringLiteral("B20")].formula,
             QStringLiteral("SUMIF('BankOnly'!D5:D5,\"Payment\",'BankOnly'!E5:E5)"));
    // Cached as 0.0 because no row in the empty schedules has a direction to match.
    for (const QString &cell :
         {QStringLiteral("B12"), QStringLiteral("B13"), QStringLiteral("B19"), QStringLiteral("B20")})
        QCOMPARE(summary.cells[cell].value, QStringLiteral("0.0"));
    // B16 is then B11 + B14 - B15.
    QCOMPARE(summary.cells[QStringLiteral("B16")].value, QStringLiteral("10000.0"));
}

void ReconciliationWorkbookTest::summaryFormulas()
{
    // Five statement-only entries (last row 9) and four cashbook-only entries (last row 8).
    const auto data = report(largeReport(5, 4, 2));
    // These sizes fix the ranges' last rows at 4+5=9 on BankOnly and 4+4=8 on BookOnly.
    QCOMPARE(data.bankOnly().size(), std::size_t(5));
    QCOMPARE(data.bookOnly().size(), std::size_t(4));
    const Sheet summary = readWorkbook(unpack(Writer::excel(data)))[QStringLiteral("Summary")];
    // Formula text as stored in the sheet, with no leading equals sign. B31 tests the review
    // conditions first, so a draft wins over any difference; only then does a difference above
    // half a cent count as unresolved.
    const QList<std::pair<const char *, QString>> formulas{
        {"B12", QStringLiteral("SUMIF('BookOnly'!D5:D8,\"Deposit\",'BookOnly'!E5:E8)")},
        {"B13", QStringLiteral("SUMIF('BookOnly'!D5:D8,\"Payment\",'BookOnly'!E5:E8)")},
        {"B16", QStringLiteral("ROUND(B11+B12-B13+B14-B15,2)")},
        {"B19", QStringLiteral("SUMIF('BankOnly'!D5:D9,\"Deposit\",'BankOnly'!E5:E9)")},
        {"B20", QStringLiteral("SUMIF('BankOnly'!D5:D9,\"Payment\",'BankOnly'!E5:E9)")},
        {"B21", QStringLiteral("ROUND(B18+B19-B20,2)")},
        {"B22", QStringLiteral("ROUND(B16-B21,2)")},
        {"B27", QStringLiteral("COUNTIF('BankOnly'!F5:F9,\"Needs review\")+COUNTIF('BookOnly'!F5:F8,\"Needs "
                               "review\")")},
        {"B28", QStringLiteral("COUNTIF('BankOnly'!D5:D9,\"Unknown\")+COUNTIF('BookOnly'!D5:D8,\"Unknown\")")},
        {"B31", QStringLiteral("IF(OR(B27>0,B28>0,B29>0,B30<>\"Yes\"),\"DRAFT - REVIEW REQUIRED\",IF(ABS(B22)>0.005,"
                               "\"UNRESOLVED DIFFERENCE\",\"BALANCED WORKSHEET\"))")},
    };
    for (const auto &[cell, formula] : formulas)
        QCOMPARE(summary.cells.value(QString::fromLatin1(cell)).formula, formula);
    // Only those ten cells hold formulas.
    int withFormula = 0;
    // Counts every Summary cell that carries a formula, so any formula beyond the ten listed fails
    // the test.
    for (const Cell &cell : summary.cells)
        withFormula += cell.formula.isEmpty() ? 0 : 1;
    QCOMPARE(withFormula, 10);
}

// Each kind picks a fixture and the changes made to it in the test below.
void ReconciliationWorkbookTest::cachedValuesAreWhatTheFormulasGive_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("worked example, balanced") << 0;
    QTest::newRow("nothing to list") << 1;
    QTest::newRow("unresolved, with earlier totals and an overdraft") << 2;
    QTest::newRow("rows awaiting review and unknown directions") << 3;
    QTest::newRow("many rows") << 4;
    QTest::newRow("a skipped cashbook row") << 5;
}

void ReconciliationWorkbookTest::cachedValuesAreWhatTheFormulasGive()
{
    QFETCH(int, kind);
    // Kind 1 is the empty report, kind 4 a large one; every other kind starts from the worked
    // example.
    ReconciliationReportInputs in = kind == 1 ? emptyReport() : kind == 4 ? largeReport(37, 58, 20) : workedExample();
    // A negative bank closing balance and earlier totals that are not whole units leave a
    // difference that is not zero and must still round to whole cents.
    if (kind == 2) {
        in.settings.bankClosingCents = -123456;
        in.settings.earlierDepositsCents = 1005;
        in.settings.earlierPaymentsCents = 333;
        in.settings.cashbookClosingCents = 1;
    }
    // Unknown directions, a cashbook entry marked for review, and notes full of XML special
    // characters, which must not break the package.
    if (kind == 3) {
        in.statement[0].direction = U;
        in.cashbook[1].needsReview = true;
        in.cashbook[2].direction = U;
        in.settings.notes = QStringLiteral("R&D <Ltd> \"check\"");
    }
    // The test reads B30 back instead of assuming its text, so unchecking settings feeds the draft
    // test through whatever B30 holds.
    if (kind == 4)
        in.settings.checked = false;
    // The skipped row reaches the draft test through B29, which is read back from the sheet.
    if (kind == 5)
        in.skippedCashbookRows = 1;
    const auto data = report(in);
    const Package package = unpack(Writer::excel(data));
    const QHash<QString, Sheet> sheets = readWorkbook(package);
    const Sheet &summary = sheets[QStringLiteral("Summary")];
    const Sheet &bank = sheets[QStringLiteral("BankOnly")];
    const Sheet &book = sheets[QStringLiteral("BookOnly")];
    // The last data row is 4 plus the number of rows, but never less than 5, matching the 5:5
    // range written for empty schedules; two rows give 6, none give 5.
    const int bankLast = std::max<int>(5, 4 + int(data.bankOnly().size()));
    const int bookLast = std::max<int>(5, 4 + int(data.bookOnly().size()));

    // The formulas worked out on the values read back from the sheets.
    const double b12 = sumIf(book, bookLast, QStringLiteral("Deposit"));
    const double b13 = sumIf(book, bookLast, QStringLiteral("Payment"));
    // Uses the Summary's own inputs B11, B14 and B15 as read back, so the check needs no knowledge
    // of how the writer derives them.
    const double b16 = round2(summary.number(QStringLiteral("B11")) + b12 - b13 +
                              summary.number(QStringLiteral("B14")) - summary.number(QStringLiteral("B15")));
    const double b19 = sumIf(bank, bankLast, QStringLiteral("Deposit"));
    const double b20 = sumIf(bank, bankLast, QStringLiteral("Payment"));
    const double b21 = round2(summary.number(QStringLiteral("B18")) + b19 - b20);
    const double b22 = round2(b16 - b21);
    const int b27 = countIf(bank, u'F', bankLast, QStringLiteral("Needs review")) +
                    countIf(book, u'F', bookLast, QStringLiteral("Needs review"));
    const int b28 = countIf(bank, u'D', bankLast, QStringLiteral("Unknown")) +
                    countIf(book, u'D', bookLast, QStringLiteral("Unknown"));
    // The same four conditions as the OR in B31's formula.
    const bool draft = b27 > 0 || b28 > 0 || summary.number(QStringLiteral("B29")) > 0 ||
                       summary.text(QStringLiteral("B30")) != u"Yes";
    // Keeps the formula's nesting: draft is tested before the half-cent difference.
    const QString b31 = draft                   ? QStringLiteral("DRAFT - REVIEW REQUIRED")
                        : std::abs(b22) > 0.005 ? QStringLiteral("UNRESOLVED DIFFERENCE")
                                                : QStringLiteral("BALANCED WORKSHEET");

    const QList<std::pair<const char *, double>> numbers{{"B12", b12}, {"B13", b13}, {"B16", b16}, {"B19", b19},
                                                         {"B20", b20}, {"B21", b21}, {"B22", b22}};
    for (const auto &[reference, expected] : numbers) {
        const Cell cell = summary.cells.value(QString::fromLatin1(reference));
        // Compared in whole cents, so rounding noise in the double sums cannot cause a false
        // failure.
        QCOMPARE(std::llround(cell.value.toDouble() * 100), std::llround(expected * 100));
        // The cached text is the shortest form of the value: 1500.0, 123.45.
        QCOMPARE(cell.value.toUtf8(), office::xmlNumber(double(std::llround(expected * 100)) / 100));
        // No type attribute, so the cell is cached as a number.
        QCOMPARE(cell.type, QString());
    }
    QCOMPARE(summary.cells.value(QStringLiteral("B27")).value, QString::number(b27));
    QCOMPARE(summary.cells.value(QStringLiteral("B28")).value, QString::number(b28));
    // A formula with a text result is cached with type "str" and the text in its value.
    QCOMPARE(summary.cells.value(QStringLiteral("B31")).type, QStringLiteral("str"));
    QCOMPARE(summary.cells.value(QStringLiteral("B31")).value, b31);
    // Ties the spreadsheet's answer to the report data's own status, counts and difference, so the
    // formulas and the C++ logic cannot drift apart.
    QCOMPARE(b31, data.status());
    QCOMPARE(b27, data.pendingReview());
    QCOMPARE(b28, data.unknownDirections());
    QCOMPARE(std::llround(b22 * 100), data.differenceCents());
}

void ReconciliationWorkbookTest::finishingEdits()
{
    const Package package = unpack(Writer::excel(report(workedExample())));
    const QByteArray workbook = package.parts.value(QStringLiteral("xl/workbook.xml"));
    // Exactly one calcPr, asking for a full recalculation on load, so any spreadsheet program
    // recomputes the formulas instead of trusting the cached values.
    QCOMPARE(occurrences(workbook, "<calcPr"), 1);
    QVERIFY(workbook.contains("<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\" forceFullCalc=\"1\"/>"));
    // The OOXML schema places definedNames before calcPr in the workbook, so the reverse order
    // would make the part invalid.
    QVERIFY(workbook.indexOf("</definedNames>") < workbook.indexOf("<calcPr"));

    QStringList titles;
    // Every defined name here must be a print title; localSheetId is the sheet's zero-based
    // position, matching the order in kSheets.
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"definedName") {
            const QString sheet = xml.attributes().value(QLatin1String("localSheetId")).toString();
            QCOMPARE(xml.attributes().value(QLatin1String("name")), u"_xlnm.Print_Titles");
            titles.append(sheet + u' ' + xml.readElementText());
        }
    }
    // Summary repeats rows 1 and 2 on each printed page, Notes row 1, and each schedule rows 1 to
    // 4 so its headers print on every page.
    QCOMPARE(titles, (QStringList{QStringLiteral("0 'Summary'!$1:$2"), QStringLiteral("1 'Statement'!$1:$4"),
                                  QStringLiteral("2 'Cashbook'!$1:$4"), QStringLiteral("3 'BankOnly'!$1:$4"),
                                  QStringLiteral("4 'BookOnly'!$1:$4"), QStringLiteral("5 'Matched'!$1:$4"),
                                  QStringLiteral("6 'Notes'!$1:$1")}));

    const QHash<QString, Sheet> sheets = readWorkbook(package);
    for (const QString &name : kSheets) {
        const QByteArray &sheet = sheets[name].xml;
        QVERIFY2(xmlError(sheet).isEmpty(), qPrintable(name));
        QCOMPARE(occurrences(sheet, "<pageMargins"), 1);
        QCOMPARE(occurrences(sheet, "<pageSetup "), 1);
        // Summary and Notes print portrait and the five schedules landscape.
        const bool portrait = name == u"Summary" || name == u"Notes";
        // Margins and page setup must be the last two elements before the closing worksheet tag,
        // so nothing else is written after them.
        QVERIFY(sheet.endsWith(
            QByteArrayLiteral("<pageMargins left=\"0.35\" right=\"0.35\" top=\"0.45\" bottom=\"0.45\" header=\"0.2\" "
                              "footer=\"0.2\"/><pageSetup paperSize=\"9\" orientation=\"") +
            (portrait ? "portrait" : "landscape") + "\" fitToWidth=\"1\" fitToHeight=\"0\"/></worksheet>"));
        QVERIFY(sheet.contains("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>"));
        // Summary has no frozen pane; Notes freezes its title row and the schedules freeze rows 1
        // to 4 so entries scroll beneath the headers.
        QCOMPARE(occurrences(sheet, "<pane "), name == u"Summary" ? 0 : 1);
        if (name == u"Notes")
            QVERIFY(sheet.contains("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                                   "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/>"));
        else if (name != u"Summary")
            QVERIFY(sheet.contains("<pane ySplit=\"4\" topLeftCell=\"A5\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                                   "<selection pane=\"bottomLeft\" activeCell=\"A5\" sqref=\"A5\"/>"));
    }
}

void ReconciliationWorkbookTest::finishingEditsWhateverTheWriterWrote()
{
    // A workbook whose writer already set print areas, panes, margins, a page setup and a
    // sheet property of its own.
    const QByteArray package = office::writeWorkbook([](lxw_workbook *book) {
        // libxlsxwriter counts rows and columns from zero, so these formulas land in B12 and B31,
        // the two cells that are given cached values below.
        lxw_worksheet *summary = workbook_add_worksheet(book, "Summary");
        worksheet_write_formula(summary, 11, 1, "1+1", nullptr);
        worksheet_write_formula(summary, 30, 1, "\"A\"", nullptr);
        // A landscape setting and a print area of the writer's own, which the finishing step must
        // neither duplicate nor lose.
        worksheet_set_landscape(summary);
        worksheet_print_area(summary, 0, 0, 40, 1);
        lxw_worksheet *statement = workbook_add_worksheet(book, "Statement");
        // A tab color makes libxlsxwriter write a sheetPr element for Statement.
        worksheet_set_tab_color(statement, 0xFF0000);
        // A different freeze, two rows and one column, which the finishing step replaces with the
        // four-row freeze.
        worksheet_freeze_panes(statement, 2, 1);
        worksheet_set_margins(statement, 1, 1, 1, 1);
        worksheet_write_string(statement, 0, 0, "x", nullptr);
        workbook_add_worksheet(book, "Notes");
    });
    // A number for B12, and text for B31 with an ampersand and quotes to test escaping.
    const Package finished = unpack(Writer::_finishWorkbook(
        package, {{QStringLiteral("B12"), 2.0}, {QStringLiteral("B31"), QStringLiteral("Tom & \"Jerry\"")}}));
    const QByteArray workbook = finished.parts.value(QStringLiteral("xl/workbook.xml"));
    QVERIFY(xmlError(workbook).isEmpty());
    QCOMPARE(occurrences(workbook, "<calcPr"), 1);
    // The writer's print area and the added print titles must share one definedNames block.
    QCOMPARE(occurrences(workbook, "<definedNames>"), 1);
    QVERIFY(workbook.contains("_xlnm.Print_Area"));
    QVERIFY(workbook.contains("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"1\">'Statement'!$1:$4"
                              "</definedName>"));

    const QHash<QString, Sheet> sheets = readWorkbook(finished);
    // Exactly one of each element on every sheet, so the finishing step replaces what the writer
    // wrote instead of appending a second copy.
    for (const QString &name : {QStringLiteral("Summary"), QStringLiteral("Statement"), QStringLiteral("Notes")}) {
        const QByteArray &xml = sheets[name].xml;
        QVERIFY2(xmlError(xml).isEmpty(), qPrintable(name));
        QCOMPARE(occurrences(xml, "<pageMargins"), 1);
        QCOMPARE(occurrences(xml, "<pageSetup "), 1);
        QCOMPARE(occurrences(xml, "<sheetPr"), 1);
        QCOMPARE(occurrences(xml, "<sheetViews>"), 1);
    }
    QVERIFY(!sheets[QStringLiteral("Statement")].xml.contains("fitToPage")); // it has a sheetPr of its own
    // The writer's own pane is dropped, leaving only the four-row freeze checked on the next line.
    QCOMPARE(occurrences(sheets[QStringLiteral("Statement")].xml, "<pane "), 1);
    QVERIFY(sheets[QStringLiteral("Statement")].xml.contains("<pane ySplit=\"4\" topLeftCell=\"A5\""));
    const Sheet &summary = sheets[QStringLiteral("Summary")];
    // The formula text is kept, and only its cached value is written, as 2.0.
    QCOMPARE(summary.cells[QStringLiteral("B12")].formula, QStringLiteral("1+1"));
    QCOMPARE(summary.cells[QStringLiteral("B12")].value, QStringLiteral("2.0"));
    QCOMPARE(summary.cells[QStringLiteral("B31")].value, QStringLiteral("Tom & \"Jerry\""));
    // Escaped in the XML but read back as the original text.
    QVERIFY(summary.xml.contains("<v>Tom &amp; &quot;Jerry&quot;</v>"));
    // Only the two cells given cached values carry a value element on Summary.
    QCOMPARE(occurrences(summary.xml, "<v>"), 2);
}

void ReconciliationWorkbookTest::rowHeights_data()
{
    QTest::addColumn<int>("notes");
    QTest::addColumn<int>("description");
    QTest::addColumn<double>("notesRow");
    QTest::addColumn<double>("entryRow");
    QTest::newRow("empty notes, short description") << 0 << 10 << 40.0 << 26.0;
    QTest::newRow("200 characters") << 200 << 200 << 78.0 << 92.0;
    // Excel's tallest allowed row is 409 points, so very long text has its height capped there.
    QTest::newRow("beyond Excel's tallest row") << 10000 << 10000 << 409.0 << 409.0;
}

void ReconciliationWorkbookTest::rowHeights()
{
    QFETCH(int, notes);
    QFETCH(int, description);
    QFETCH(double, notesRow);
    QFETCH(double, entryRow);
    ReconciliationReportInputs in = workedExample();
    // Text of a fixed length drives the wrapped row heights: the notes land in Summary B33 and the
    // first statement description in BankOnly B5.
    in.settings.notes = QString(notes, u'n');
    in.statement[0].description = QString(description, u'd');
    const QHash<QString, Sheet> sheets = readWorkbook(unpack(Writer::excel(report(in))));
    const Sheet &summary = sheets[QStringLiteral("Summary")];
    QCOMPARE(summary.rowHeights.value(33), notesRow);
    // Title, row 11 and the footnote row keep fixed heights whatever the text length.
    QCOMPARE(summary.rowHeights.value(1), 28.0);
    QCOMPARE(summary.rowHeights.value(11), 23.0);
    QCOMPARE(summary.rowHeights.value(35), 30.0);
    QCOMPARE(sheets[QStringLiteral("BankOnly")].rowHeights.value(5), entryRow);
    // The full text is kept even when the row height is capped.
    QCOMPARE(sheets[QStringLiteral("BankOnly")].text(QStringLiteral("B5")).size(), description);
    QCOMPARE(summary.text(QStringLiteral("B33")).size(), notes);
}

// Each kind names one way of breaking the writer's input or its package, paired with the exact
// failure text expected.
void ReconciliationWorkbookTest::failures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("failure");
    QTest::newRow("no workbook bytes") << 0 << QStringLiteral("Bad state: The Excel workbook could not be generated.");
    QTest::newRow("no workbook part") << 1 << QStringLiteral("Bad state: The workbook is incomplete.");
    QTest::newRow("no relationships part") << 2 << QStringLiteral("Bad state: The workbook is incomplete.");
    QTest::newRow("a sheet without relationship")
        << 3 << QStringLiteral("Bad state: A worksheet relationship is missing.");
    QTest::newRow("no Summary part") << 4 << QStringLiteral("Bad state: The summary worksheet was not found.");
    QTest::newRow("no sheet named Summary") << 5 << QStringLiteral("Bad state: The summary worksheet was not found.");
    QTest::newRow("a cached cell without formula")
        << 6 << QStringLiteral("Bad state: A summary formula was not saved: B40.");
    QTest::newRow("no package bytes") << 7 << QStringLiteral("Bad state: The Excel workbook could not be packaged.");
    QTest::newRow("not a package") << 8 << QStringLiteral("FormatException: The file is not a readable ZIP archive.");
}

void ReconciliationWorkbookTest::failures()
{
    QFETCH(int, kind);
    QFETCH(QString, failure);
    const auto data = report(workedExample());
    Writer::Encoders encoders = Writer::Encoders::standard();
    // Kinds 0 and 7 replace an encoder and go through excel itself; every other kind damages the
    // raw package and calls _finishWorkbook directly.
    if (kind == 0)
        encoders.workbook = [](const std::function<void(lxw_workbook *)> &) { return QByteArray(); };
    if (kind == 7)
        encoders.zip = [](const QList<office::ZipEntry> &) { return QByteArray(); };
    if (kind == 0 || kind == 7) {
        QCOMPARE(testing::failureText([&] { Writer::excel(data, encoders); }), failure);
        return;
    }

    // The unfinished package, which each case below damages in one way.
    const QByteArray raw = encodedWorkbook(data);
    // Removes one named part from the package.
    const auto without = [&](const QString &name) {
        return repacked(raw, [&](QList<office::ZipEntry> &entries) {
            entries.removeIf([&](const office::ZipEntry &e) { return e.name == name; });
        });
    };
    // Replaces bytes inside one part while leaving every other part as it was.
    const auto edited = [&](const QString &name, const QByteArray &from, const QByteArray &to) {
        return repacked(raw, [&](QList<office::ZipEntry> &entries) {
            for (office::ZipEntry &e : entries) {
                if (e.name == name)
                    e.data.replace(from, to);
            }
        });
    };
    QByteArray package;
    // The cached cells passed to _finishWorkbook; B12 holds a formula in the raw package, so it is
    // accepted.
    std::vector<Writer::CachedCell> cached{{QStringLiteral("B12"), 1000.0}};
    switch (kind) {
    case 1:
        package = without(QStringLiteral("xl/workbook.xml"));
        break;
    case 2:
        package = without(QStringLiteral("xl/_rels/workbook.xml.rels"));
        break;
    case 3:
        package = edited(QStringLiteral("xl/_rels/workbook.xml.rels"), "Id=\"rId3\"", "Id=\"rId99\"");
        break;
    case 4:
        package = without(QStringLiteral("xl/worksheets/sheet1.xml"));
        break;
    case 5:
        package = edited(QStringLiteral("xl/workbook.xml"), "name=\"Summary\"", "name=\"Overview\"");
        break;
    case 6:
        package = raw;
        // B40 holds no formula on the Summary, so the failure text names that cell.
        cached.push_back({QStringLiteral("B40"), qint64(3)});
        break;
    case 8:
        package = "PK but not a package";
        break;
    }
    // Captures the failure text raised by the call, which must match the text given in the data
    // row.
    QCOMPARE(testing::failureText([&] { Writer::_finishWorkbook(package, cached); }), failure);
}

QTEST_MAIN(ReconciliationWorkbookTest)
#include "tst_reconciliation_workbook.moc"
