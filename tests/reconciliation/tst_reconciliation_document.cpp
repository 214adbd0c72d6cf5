// The reconciliation statement as a Word document (its nine parts read back from the package)
// and as a PDF (its pages read back with poppler).

#include "report_fixtures.h"

#include "core/util/failures.h"
#include "failure_text.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <QTest>
#include <QTimeZone>
#include <cmath>

using namespace report_fixtures;
using Writer = ReconciliationReportWriter;

namespace {

// Twenty underscores stand in for a blank line to be filled in by hand; the tests expect it after
// "Prepared by:" when no preparer is set, and after both "Reviewed by" and "Date".
const QString kUnderscores = QString(20, u'_');

// Every test builds its report data from the comparison inputs this way, so any change to how
// fromComparison derives the data shows up in every check below.
ReconciliationReportData report(const ReconciliationReportInputs &in)
{
    return ReconciliationReportData::fromComparison(in);
}

// The values of an attribute in every element of that name, in order.
QStringList attributeValues(const QByteArray &xml, QStringView element, const QString &attribute)
{
    QStringList values;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // The match is on the qualified name, so callers pass the prefix, as in "w:tbl". An
        // element without the attribute still adds an empty string, so the list has one entry per
        // matching element.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == element)
            values.append(reader.attributes().value(attribute).toString());
    }
    return values;
}

// QString::toInt gives 0 for text that is not a number, so a malformed width lowers the total
// instead of stopping the sum.
int sum(const QStringList &numbers)
{
    int total = 0;
    for (const QString &n : numbers)
        total += n.toInt();
    return total;
}

} // namespace

// QTEST_MAIN runs each private slot as a test function: six check the Word package and four check
// the PDF read back through poppler.
class ReconciliationDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void wordPackage();
    void wordBodyInOrder();
    void wordEmptySchedules();
    void wordTables();
    void wordTextIsEscaped();
    void wordPackagingFailure();
    void pdfFirstPage();
    void pdfEmptyReport();
    void pdfLongScheduleOverPages();
    void pdfTextReduced();
};

void ReconciliationDocumentTest::wordPackage()
{
    ReconciliationReportInputs in = workedExample();
    // The time is generated at UTC+2, 10:05:09.123, so core.xml must record it in UTC as
    // 08:05:09.123Z, with the milliseconds kept.
    in.generatedAt = QDateTime(QDate(2026, 1, 31), QTime(10, 5, 9, 123), QTimeZone(2 * 3600));
    const Package package = unpack(Writer::word(report(in)));
    // The names are compared as a list, so the order in which the writer adds parts to the zip is
    // part of the contract.
    QCOMPARE(package.names,
             (QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                          QStringLiteral("word/document.xml"), QStringLiteral("word/_rels/document.xml.rels"),
                          QStringLiteral("word/styles.xml"), QStringLiteral("word/settings.xml"),
                          QStringLiteral("word/footer1.xml"), QStringLiteral("docProps/core.xml"),
                          QStringLiteral("docProps/app.xml")}));
    for (const QString &name : package.names) {
        const QByteArray &part = package.parts[name];
        // Every part must start with the same standalone UTF-8 declaration and parse without
        // error. The part name is printed so a failure points at the file.
        QVERIFY2(part.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"), qPrintable(name));
        QVERIFY2(xmlError(part).isEmpty(), qPrintable(name + u' ' + xmlError(part)));
    }
    // updateFields asks Word to refresh fields when the document opens, so the PAGE and NUMPAGES
    // values in the footer are recomputed.
    QVERIFY(package.parts[QStringLiteral("word/settings.xml")].contains("<w:updateFields w:val=\"true\"/>"));
    const QByteArray footer = package.parts[QStringLiteral("word/footer1.xml")];
    QCOMPARE(attributeValues(footer, u"w:fldSimple", QStringLiteral("w:instr")),
             (QStringList{QStringLiteral("PAGE"), QStringLiteral("NUMPAGES")}));
    // The footer holds one paragraph, and the test expects its read-back text to be ": Page 1 of
    // 1".
    QCOMPARE(wordBlocks(footer), QStringList{QStringLiteral(": Page 1 of 1")});
    QCOMPARE(attributeValues(footer, u"w:jc", QStringLiteral("w:val")), QStringList{QStringLiteral("center")});

    const QByteArray core = package.parts[QStringLiteral("docProps/core.xml")];
    QVERIFY(core.contains("<dcterms:created xsi:type=\"dcterms:W3CDTF\">2026-01-31T08:05:09.123Z</dcterms:created>"));
    QVERIFY(core.contains("<dc:title>Bank reconciliation statement</dc:title>"));
    QVERIFY(core.contains("<dc:creator>Mokoena Attorneys</dc:creator>"));
    QVERIFY(package.parts[QStringLiteral("docProps/app.xml")].contains("<Application>Kestova</Application>"));

    // Every part the package names is in it, under the type the content types give.
    const QByteArray types = package.parts[QStringLiteral("[Content_Types].xml")];
    // PartName values carry a leading slash and zip names do not, so "/word/document.xml" becomes
    // "word/document.xml" before the lookup.
    for (const QString &part : attributeValues(types, u"Override", QStringLiteral("PartName")))
        QVERIFY2(package.names.contains(part.mid(1)), qPrintable(part));
    QCOMPARE(attributeValues(package.parts[QStringLiteral("_rels/.rels")], u"Relationship", QStringLiteral("Target")),
             (QStringList{QStringLiteral("word/document.xml"), QStringLiteral("docProps/core.xml"),
                          QStringLiteral("docProps/app.xml")}));
    // The relationship ids are fixed strings, and document.xml refers to rIdFooter by name, so
    // renaming an id breaks the footer reference checked next.
    QCOMPARE(attributeValues(package.parts[QStringLiteral("word/_rels/document.xml.rels")], u"Relationship",
                             QStringLiteral("Id")),
             (QStringList{QStringLiteral("rIdStyle"), QStringLiteral("rIdFooter"), QStringLiteral("rIdSettings")}));
    const QByteArray document = package.parts[QStringLiteral("word/document.xml")];
    QVERIFY(document.contains("<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>"));
    // The page size is given in twentieths of a point: 11906 by 16838 is A4 portrait.
    QVERIFY(document.contains("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"));
    QCOMPARE(attributeValues(package.parts[QStringLiteral("word/styles.xml")], u"w:style", QStringLiteral("w:styleId")),
             (QStringList{QStringLiteral("Normal"), QStringLiteral("Title"), QStringLiteral("Heading1")}));
}

void ReconciliationDocumentTest::wordBodyInOrder()
{
    ReconciliationReportInputs in = workedExample();
    // A firm name with a line feed must stay one paragraph; the block text keeps the newline.
    in.settings.firmName = QStringLiteral("Mokoena Attorneys\nTrust Division");
    in.settings.notes = QStringLiteral("Cheque 1201 still out");
    const auto data = report(in);
    const QStringList blocks = wordBlocks(unpack(Writer::word(data)).parts[QStringLiteral("word/document.xml")]);
    QStringList expected{
        QStringLiteral("Normal: Mokoena Attorneys\nTrust Division"),
        QStringLiteral("Title: Bank reconciliation statement"),
        QStringLiteral("Normal: Trust Cashbook | 01 Mar 2026 to 31 Mar 2026"),
        QStringLiteral("Normal: BALANCED WORKSHEET"),
        QStringLiteral("Normal: Bank account: FNB Trust 62000000001"),
        QStringLiteral("Normal: Source statement: march-2026.csv"),
        QStringLiteral("Normal: Prepared by: T. Mokoena"),
        QStringLiteral("Normal: Generated: 05 Apr 2026 14:30"),
        QStringLiteral("Heading1: Balance reconciliation"),
        QStringLiteral("table: 12 rows"),
        QStringLiteral("Normal: 1 matched | 2 statement-only | 4 cashbook-only"),
        QStringLiteral("Normal: 0 unchecked rows | 0 unknown directions | 0 cashbook rows skipped"),
        QStringLiteral("Normal: Completeness and earlier outstanding items checked: Yes"),
        QStringLiteral("^Heading1: Statement only items"),
        QStringLiteral("Normal: Review these entries before recording a cashbook adjustment."),
        QStringLiteral("table: 3 rows"),
        QStringLiteral("Heading1: Cashbook only items"),
        QStringLiteral("Normal: Payments not yet presented and deposits not yet reflected on the bank statement."),
        QStringLiteral("table: 5 rows"),
        QStringLiteral("Heading1: Matched items"),
        QStringLiteral("table: 2 rows"),
        QStringLiteral("Heading1: Review notes"),
    };
    // The review notes are taken from the data rather than written out here, so the test follows
    // whatever notes the report derives.
    for (const QString &note : data.reviewNotes())
        expected.append(QStringLiteral("Normal: ") + note);
    // The Word line keeps four spaces before "Date". The PDF test compares simplified text and so
    // expects only one.
    expected.append(QStringLiteral("Normal: Reviewed by ") + kUnderscores + QStringLiteral("    Date ") + kUnderscores);
    QCOMPARE(blocks, expected);
    // This passes only if the preparer's notes come out as one of the review notes, with the
    // "Preparer notes: " prefix.
    QVERIFY(expected.contains(QStringLiteral("Normal: Preparer notes: Cheque 1201 still out")));
    // The firm name's paragraph is bold, its two lines one paragraph with a line break.
    const QByteArray document = unpack(Writer::word(data)).parts[QStringLiteral("word/document.xml")];
    // The first line is a bold run, and the line feed becomes a separate run holding only a break.
    QVERIFY(document.contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Mokoena Attorneys</w:t></w:r>"
                              "<w:r><w:br/></w:r>"));
}

void ReconciliationDocumentTest::wordEmptySchedules()
{
    ReconciliationReportInputs in = emptyReport();
    // With no preparer, the "Prepared by:" line falls back to the underscore blank.
    in.settings.preparedBy.clear();
    const QStringList blocks = wordBlocks(unpack(Writer::word(report(in))).parts[QStringLiteral("word/document.xml")]);
    // Each of the three empty schedules prints "No items." in place of a table.
    QCOMPARE(blocks.count(QStringLiteral("Normal: No items.")), 3);
    const qsizetype statementOnly = blocks.indexOf(QStringLiteral("^Heading1: Statement only items"));
    QVERIFY(statementOnly > 0);
    // The nine blocks from the statement-only heading take in all three schedules and end at the
    // review-notes heading, so nothing may come between them.
    QCOMPARE(blocks.mid(statementOnly, 9),
             (QStringList{QStringLiteral("^Heading1: Statement only items"),
                          QStringLiteral("Normal: Review these entries before recording a cashbook adjustment."),
                          QStringLiteral("Normal: No items."), QStringLiteral("Heading1: Cashbook only items"),
                          QStringLiteral("Normal: Payments not yet presented and deposits not yet reflected on the "
                                         "bank statement."),
                          QStringLiteral("Normal: No items."), QStringLiteral("Heading1: Matched items"),
                          QStringLiteral("Normal: No items."), QStringLiteral("Heading1: Review notes")}));
    QVERIFY(blocks.contains(QStringLiteral("Normal: Prepared by: ") + kUnderscores));
    // The balance table keeps all 12 rows even when every schedule is empty.
    QCOMPARE(blocks.count(QStringLiteral("table: 12 rows")), 1); // the balance table stays
}

void ReconciliationDocumentTest::wordTables()
{
    // In this report the statement-only schedule has 3 rows and the cashbook-only and matched
    // schedules have 2 each, as the header-row and cantSplit counts below show.
    const auto data = report(largeReport(3, 2, 2));
    const QByteArray document = unpack(Writer::word(data)).parts[QStringLiteral("word/document.xml")];
    QXmlStreamReader xml(document);
    QList<QStringList> grids;      // the gridCol widths of each table
    QList<QList<bool>> headerRows; // per table, whether each row is a header row
    // One pass over the document: a w:tbl opens a new entry, gridCol and tr are filed under the
    // latest table, and tblHeader marks the latest row. For that to work, tblHeader must come
    // inside its row's properties, after the w:tr start.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.qualifiedName() == u"w:tbl") {
            grids.append(QStringList());
            headerRows.append(QList<bool>());
        } else if (xml.qualifiedName() == u"w:gridCol") {
            grids.last().append(xml.attributes().value(QLatin1String("w:w")).toString());
        } else if (xml.qualifiedName() == u"w:tr") {
            headerRows.last().append(false);
        } else if (xml.qualifiedName() == u"w:tblHeader") {
            headerRows.last().last() = true;
        } else if (xml.qualifiedName() == u"w:tcW") {
            // Every cell width must be in dxa, which is twentieths of a point, the same unit as
            // the grid widths.
            QCOMPARE(xml.attributes().value(QLatin1String("w:type")), u"dxa");
        }
    }
    // There are four tables, in order: balance, statement-only, cashbook-only and matched.
    QCOMPARE(grids.size(), 4);
    QCOMPARE(grids[0], (QStringList{QStringLiteral("7000"), QStringLiteral("2746")}));
    QCOMPARE(grids[1], (QStringList{QStringLiteral("1200"), QStringLiteral("3000"), QStringLiteral("1400"),
                                    QStringLiteral("1100"), QStringLiteral("1600"), QStringLiteral("1446")}));
    QCOMPARE(grids[3], (QStringList{QStringLiteral("1200"), QStringLiteral("1200"), QStringLiteral("3200"),
                                    QStringLiteral("1100"), QStringLiteral("1600"), QStringLiteral("1446")}));
    // Each grid must fill the table width. For example, 7000 + 2746 = 9746, and 1200 + 3000 + 1400
    // + 1100 + 1600 + 1446 = 9746, which equals every w:tblW value.
    for (const QStringList &grid : grids)
        QCOMPARE(sum(grid), 9746);
    QCOMPARE(attributeValues(document, u"w:tblW", QStringLiteral("w:w")), QStringList(4, QStringLiteral("9746")));
    // Only the first row of a schedule table is a header row, so Word repeats it on each page the
    // table spans.
    QCOMPARE(headerRows[1], (QList<bool>{true, false, false, false}));
    QCOMPARE(headerRows[3], (QList<bool>{true, false, false}));
    // Every row is kept from splitting across pages: 12 balance rows, plus a header and 3 rows,
    // plus a header and 2 rows, twice, makes 22.
    QCOMPARE(document.count("<w:cantSplit/>"), 12 + 4 + 3 + 3);

    // The balance table: 10 pt, the amount right-justified, header cells shaded.
    QVERIFY(document.contains("<w:p><w:pPr><w:spacing w:after=\"30\"/><w:jc w:val=\"right\"/></w:pPr><w:r><w:rPr>"
                              "<w:sz w:val=\"20\"/></w:rPr><w:t xml:space=\"preserve\">R 10"));
    QVERIFY(document.contains("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"F1EDE8\"/>"));
    QVERIFY(document.contains("<w:rPr><w:b/><w:sz w:val=\"18\"/></w:rPr><w:t xml:space=\"preserve\">Amount</w:t>"));
}

void ReconciliationDocumentTest::wordTextIsEscaped()
{
    ReconciliationReportInputs in = workedExample();
    // The description mixes XML specials, a line feed and the control character U+0001. The
    // expected text has "second line" end the run with no trace of that character.
    in.statement[0].description = QStringLiteral("R&D <Ltd>\nsecond line\u0001");
    const QByteArray document = unpack(Writer::word(report(in))).parts[QStringLiteral("word/document.xml")];
    QVERIFY(document.contains("R&amp;D &lt;Ltd&gt;</w:t></w:r></w:p><w:p>"));
    // The line feed makes a second paragraph in the description cell.
    QVERIFY(document.contains("<w:t xml:space=\"preserve\">second line</w:t></w:r></w:p></w:tc>"));
}

void ReconciliationDocumentTest::wordPackagingFailure()
{
    Writer::Encoders encoders = Writer::Encoders::standard();
    // A zip encoder that returns no bytes counts as a packaging failure, not as an empty file.
    encoders.zip = [](const QList<office::ZipEntry> &) { return QByteArray(); };
    QCOMPARE(testing::failureText([&] { Writer::word(report(workedExample()), encoders); }),
             QStringLiteral("Bad state: The document could not be packaged."));
    // Zipping an empty entry list through the internal helper fails with the same message.
    QCOMPARE(testing::failureText([&] { Writer::_zip({}, encoders); }),
             QStringLiteral("Bad state: The document could not be packaged."));
}

void ReconciliationDocumentTest::pdfFirstPage()
{
    ReconciliationReportInputs in = workedExample();
    in.settings.preparedBy.clear();
    // The PDF is built with the sans font set. Every font poppler reports must be embedded and be
    // a LiberationSans face.
    const auto doc = loadPdf(Writer::pdf(report(in), pdf::sansFonts()));
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), 2);
    QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Bank reconciliation statement"));
    QCOMPARE(doc->info(QStringLiteral("Author")), QStringLiteral("Mokoena Attorneys"));
    for (const Poppler::FontInfo &font : doc->fonts())
        QVERIFY2(font.isEmbedded() && font.name().contains(QStringLiteral("LiberationSans")), qPrintable(font.name()));
    // simplified() collapses all whitespace to single spaces, so the expected strings below use
    // one space between words.
    const QString first = pdfPageText(*doc, 0).simplified();
    const QStringList order{
        QStringLiteral("Mokoena Attorneys"),
        QStringLiteral("Bank reconciliation statement"),
        QStringLiteral("Trust Cashbook | 01 Mar 2026 to 31 Mar 2026"),
        QStringLiteral("BALANCED WORKSHEET"),
        QStringLiteral("Bank account: FNB Trust 62000000001"),
        QStringLiteral("Source statement: march-2026.csv"),
        QStringLiteral("Prepared by: ") + kUnderscores,
        QStringLiteral("Generated: 05 Apr 2026 14:30"),
        QStringLiteral("Balance reconciliation"),
        QStringLiteral("Bank statement closing balance R 10 000,00"),
        QStringLiteral("Difference adjusted bank less adjusted cashbook R 0,00"),
        QStringLiteral("1 matched | 2 statement-only | 4 cashbook-only"),
        QStringLiteral("0 unchecked rows | 0 unknown directions | 0 cashbook rows skipped"),
        QStringLiteral("Completeness and earlier outstanding items checked: Yes"),
        QStringLiteral("Review notes"),
        QStringLiteral("This report does not post corrections"),
        QStringLiteral("Reviewed by ") + kUnderscores + QStringLiteral(" Date ") + kUnderscores,
        QStringLiteral("Bank reconciliation statement Page 1 of 2"),
    };
    // Each string is searched for from the end of the previous match, so the page must show them
    // in this order. On failure, the 200 characters after the last match are printed.
    qsizetype at = 0;
    for (const QString &text : order) {
        const qsizetype found = first.indexOf(text, at);
        QVERIFY2(found >= 0, qPrintable(text + QStringLiteral(" after: ") + first.mid(at, 200)));
        at = found + text.size();
    }
    // The schedules start on page two, and page one has no running header; pdfEmptyReport shows
    // that header on page two.
    QVERIFY(!first.contains(QStringLiteral("Statement only items")));
    QVERIFY(!first.contains(QStringLiteral("Mokoena Attorneys | Trust Cashbook"))); // no running header
}

void ReconciliationDocumentTest::pdfEmptyReport()
{
    // An empty report still takes two pages. The second holds the running header, each schedule's
    // "No items." and the footer.
    const auto doc = loadPdf(Writer::pdf(report(emptyReport()), pdf::sansFonts()));
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), 2);
    const QString second = pdfPageText(*doc, 1).simplified();
    QCOMPARE(second,
             QStringLiteral("Mokoena Attorneys | Trust Cashbook | 01 Mar 2026 to 31 Mar 2026 Statement only items "
                            "Review these entries before recording a cashbook adjustment. No items. Cashbook only "
                            "items Payments not yet presented and deposits not yet reflected on the bank statement. "
                            "No items. Matched items No items. Bank reconciliation statement Page 2 of 2"));
}

void ReconciliationDocumentTest::pdfLongScheduleOverPages()
{
    const auto data = report(largeReport(2, 300, 3));
    const auto doc = loadPdf(Writer::pdf(data, pdf::sansFonts()));
    QVERIFY(doc);
    const int pages = doc->numPages();
    // With 300 cashbook-only rows the schedule must spread over several pages, so there are at
    // least four pages.
    QVERIFY(pages >= 4);
    const QString header = QStringLiteral("Date Description Reference Direction Amount Review");
    int rowsSeen = 0;
    for (int p = 0; p < pages; ++p) {
        const QString text = pdfPageText(*doc, p).simplified();
        // Every page ends with the footer, numbered from 1 against the total page count.
        QVERIFY2(text.endsWith(QStringLiteral("Bank reconciliation statement Page %1 of %2").arg(p + 1).arg(pages)),
                 qPrintable(text.right(80)));
        // The running header must start every page except the first, and must not appear on the
        // first.
        QCOMPARE(text.startsWith(QStringLiteral("Mokoena Attorneys | Trust Cashbook | 01 Mar 2026 to 31 Mar 2026")),
                 p > 0);
        // Each cashbook row carries "Cashbook posting " once, so counting it counts rows across
        // pages. This includes the matched rows, whose cashbook side uses the same text.
        const int rows = int(text.count(QStringLiteral("Cashbook posting ")));
        rowsSeen += rows;
        // Every page that carries cashbook-only rows starts them under the heading row.
        if (rows > 0 && p > 1)
            QVERIFY2(text.indexOf(header) >= 0 &&
                         text.indexOf(header) < text.indexOf(QStringLiteral("Cashbook posting")),
                     qPrintable(QString::number(p)));
    }
    QCOMPARE(rowsSeen, 300 + 3); // every cashbook-only row, and the three matched ones
    // The last page carries the matched entry for posting 302, so the matched schedule is the last
    // thing printed.
    QVERIFY(pdfPageText(*doc, pages - 1).contains(QStringLiteral("Cashbook: Cashbook posting 302")));
}

void ReconciliationDocumentTest::pdfTextReduced()
{
    ReconciliationReportInputs in = workedExample();
    // The en dash, curly quotes, no-break space and BEL test how PDF text is reduced. The expected
    // "Fee - \"Retainer\" 'A' € 50" shows the dash and quotes made plain, the no-break space made
    // a space, the euro sign kept and the BEL dropped.
    in.statement[0].description = QStringLiteral("Fee \u2013 \u201CRetainer\u201D \u2018A\u2019\u00A0\u20AC 50\u0007");
    in.statement[1].description = QStringLiteral("First line\nSecond line");
    const auto doc = loadPdf(Writer::pdf(report(in), pdf::sansFonts()));
    QVERIFY(doc);
    // Page index 1 is the second page, where the statement-only schedule holds the changed
    // descriptions.
    const QString text = pdfPageText(*doc, 1);
    QVERIFY2(text.contains(QStringLiteral("Fee - \"Retainer\" 'A' \u20AC 50")), qPrintable(text));
    QVERIFY(!text.contains(QChar(0x2013)));
    // The line feed starts a second line in the cell, under the first.
    QRectF first, second;
    // Poppler splits page text into word boxes, so the two lines are found by their first words.
    for (const std::unique_ptr<Poppler::TextBox> &box : doc->page(1)->textList()) {
        if (box->text() == u"First")
            first = box->boundingBox();
        if (box->text() == u"Second")
            second = box->boundingBox();
    }
    QVERIFY(!first.isNull() && !second.isNull());
    // The second word must start at or below the bottom of the first, and within one point of its
    // left edge, so it sits under it in the same cell.
    QVERIFY(second.top() >= first.bottom());
    QVERIFY(std::abs(second.left() - first.left()) < 1);
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(ReconciliationDocumentTest)
#include "tst_reconciliation_document.moc"
