// The statement of account as a Word document: placeholders replaced whole and split over runs,
// the item row repeated and formatted, the quantity column narrowed, the application's template,
// hostile templates, and the document opened or shared.
#include "await.h"
#include "statement_documents.h"

#include "core/office/xml_text.h"
#include "core/office/zip_archive.h"
#include "core/platform/shared_files.h"
#include "core/util/clock.h"
#include "core/util/failures.h"
#include "core/util/settings.h"
#include "statements/services/invoice_docx_template.h"
#include "statements/services/statement_exports.h"
#include "statements/services/statement_lines.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

using statement_documents::failureOf;
using statement_documents::row;
using statement_documents::wellFormed;

using namespace Qt::StringLiterals;

namespace {

// The item row every table test starts from: one cell whose single run holds all six row
// placeholders joined by "|", dressed in the template's own formatting (Times, size 24, 120 after,
// a top cell margin with newlines inside). The itemRows test checks that none of this survives
// into a filled line.
const QString kTr = QStringLiteral("<w:tr><w:tc><w:p><w:pPr><w:spacing w:after=\"120\"/></w:pPr><w:r><w:rPr>"
                                   "<w:rFonts w:ascii=\"Times\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr>"
                                   "<w:t>{{ITEM}}|{{ROWDATE}}|{{DESC}}|{{QTY}}|{{FEE}}|{{BALANCE}}</w:t></w:r></w:p>"
                                   "<w:tcPr><w:tcMar>\n<w:top w:w=\"90\"/>\n</w:tcMar></w:tcPr></w:tc></w:tr>");

// Wraps a fragment in a w:document with the w namespace declared, so that wellFormed can parse
// what the replacement helpers return and so that a crafted template has a real body.
QString body(const QString &inside)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
                          "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>") +
           inside + QStringLiteral("</w:body></w:document>");
}

// Zips one document part beside a minimal [Content_Types].xml. The name can be changed so that a
// test can put the part where the builder will not find it.
QByteArray docx(const QByteArray &document, const QString &name = QStringLiteral("word/document.xml"))
{
    return office::writeZip({{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")}, {name, document}});
}

// Reads the document part back out of a built archive as UTF-8. The checks below search this text
// rather than parsing it.
QString documentOf(const QByteArray &bytes)
{
    return QString::fromUtf8(office::ZipReader(bytes).read(QStringLiteral("word/document.xml")));
}

// A header for the fixture account with no lines, dated 1 March 2024 and signed "P Smith", for
// tests where the header's values do not matter.
StatementHeader header()
{
    return statement_lines::header(statement_documents::account(), {}, QDate(2024, 3, 1), QStringLiteral("P Smith"));
}

// A template that is larger than the limit: a document part and a picture that does not compress.
QByteArray oversizedTemplate()
{
    // Sized 1024 bytes under kMaxPartBytes, the first picture is below that limit on its own. Its
    // 4096-byte copy then brings the two pictures to 3072 bytes more than kMaxPartBytes, so only
    // the size of the template as a whole can be refused.
    QByteArray picture(InvoiceDocxTemplate::kMaxPartBytes - 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes and the same archive size on every run, so the expected
    // message, which quotes that size, is stable.
    QRandomGenerator generator(7);
    // Fills size / 4 whole 32-bit words. Random bytes give compression nothing to remove, so the
    // archive stays about as large as its parts.
    generator.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
    // The document part holds a valid item row, so the size is the only thing wrong with this
    // template.
    return office::writeZip({{QStringLiteral("word/document.xml"), body(kTr).toUtf8()},
                             {QStringLiteral("word/media/a.bin"), picture},
                             {QStringLiteral("word/media/b.bin"), picture.first(4096)}});
}

// Two lines in a table whose item row holds a nested table in its first cell.
const QString kNestedRow = QStringLiteral(
    "<w:tbl><w:tr><w:tc><w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc>"
    "<w:tc><w:p><w:r><w:t>{{ITEM}} {{DESC}}</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");

} // namespace

// The Word export is checked at three depths: the template helpers for placeholders, item rows and
// the grid; whole builds from the shipped template and from crafted ones; and saving through
// statement_exports. The saving tests use the Exports fixture, whose env records the URLs launched
// and the shares made. Each _data slot fills the rows its namesake fetches.
class StatementWordTest : public QObject {
    Q_OBJECT
private slots:
    void placeholders_data();
    void placeholders();
    void reLine_data();
    void reLine();
    void itemRows();
    void quantityColumn_data();
    void quantityColumn();
    void applicationTemplate();
    void valuesArePrintedAsTyped_data();
    void valuesArePrintedAsTyped();
    void letterheadAndBankingFromTheSettings();
    void itemRowHoldingANestedTable();
    void hostileTemplates_data();
    void hostileTemplates();
    void opensANewTemporaryFile();
    void sharedAndOpenedNames_data();
    void sharedAndOpenedNames();
    void unsharedWordFileSaysWhereItIs_data();
    void unsharedWordFileSaysWhereItIs();
    void failuresAreShown();
};

// Each row gives a piece of paragraph XML, a placeholder, the raw value and the exact XML
// _replaceWordPlaceholder must return.
void StatementWordTest::placeholders_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole, every copy") << u"<w:p><w:r><w:t>{{DATE}} {{DATE}}</w:t></w:r></w:p>"_s << u"{{DATE}}"_s
                                       << u"2024-03-01"_s
                                       << u"<w:p><w:r><w:t>2024-03-01 2024-03-01</w:t></w:r></w:p>"_s;
    // The runs' texts are read as one string. The value goes into the run where the placeholder
    // starts, keeping that run's bold rPr, and the placeholder's pieces are cut from the later
    // runs. This leaves an empty w:t in the second run and " end" in the third; the proofErr
    // between the runs is passed over.
    QTest::newRow("split over three runs")
        << u"<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>{{OUR</w:t></w:r><w:proofErr w:type=\"x\"/><w:r><w:t>_</w:t></w:r>"
           "<w:r><w:t xml:space=\"preserve\">REF}} end</w:t></w:r></w:p>"_s
        << u"{{OUR_REF}}"_s << u"A12"_s
        << u"<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>A12</w:t></w:r><w:proofErr w:type=\"x\"/><w:r><w:t></w:t></w:r>"
           "<w:r><w:t xml:space=\"preserve\"> end</w:t></w:r></w:p>"_s;
    // Once a whole copy has been replaced, split copies are left as they are: the second paragraph
    // keeps "{{DA" and "TE}}".
    QTest::newRow("whole wins, a split copy stays")
        << u"<w:p><w:r><w:t>{{DATE}}</w:t></w:r></w:p><w:p><w:r><w:t>{{DA</w:t></w:r><w:r><w:t>TE}}</w:t></w:r></w:p>"_s
        << u"{{DATE}}"_s << u"D"_s
        << u"<w:p><w:r><w:t>D</w:t></w:r></w:p><w:p><w:r><w:t>{{DA</w:t></w:r><w:r><w:t>TE}}</w:t></w:r></w:p>"_s;
    // Entities already in the run ("&amp;", "&lt;") stay as they are while the split copy is found
    // after them, and the new value "A&B" is escaped on its way in.
    QTest::newRow("escaped ampersand before a split copy")
        << u"<w:p><w:r><w:t>R&amp;D &lt;{{OUR</w:t></w:r><w:r><w:t>_REF}}</w:t></w:r></w:p>"_s << u"{{OUR_REF}}"_s
        << u"A&B"_s << u"<w:p><w:r><w:t>R&amp;D &lt;A&amp;B</w:t></w:r><w:r><w:t></w:t></w:r></w:p>"_s;
    // Only the first split copy in a paragraph is replaced; the second " {{Y" and "}}" pair stays.
    QTest::newRow("only the first split copy of a paragraph")
        << u"<w:p><w:r><w:t>{{Y</w:t></w:r><w:r><w:t>}} {{Y</w:t></w:r><w:r><w:t>}}</w:t></w:r></w:p>"_s << u"{{Y}}"_s
        << u"v"_s << u"<w:p><w:r><w:t>v</w:t></w:r><w:r><w:t> {{Y</w:t></w:r><w:r><w:t>}}</w:t></w:r></w:p>"_s;
    // All five characters are escaped: & < > as named entities, the double quote as &quot; and the
    // apostrophe as the numeric &#39;.
    QTest::newRow("markup and quotes escaped")
        << u"<w:p><w:r><w:t>{{X}}</w:t></w:r></w:p>"_s << u"{{X}}"_s << u"Smith & <Co> \"O'Neil\""_s
        << u"<w:p><w:r><w:t>Smith &amp; &lt;Co&gt; &quot;O&#39;Neil&quot;</w:t>"
           "</w:r></w:p>"_s;
    // The vertical tab and U+0001 cannot appear in XML 1.0, so they are removed and not replaced
    // by anything.
    QTest::newRow("characters XML cannot hold dropped")
        << u"<w:p><w:r><w:t>{{X}}</w:t></w:r></w:p>"_s << u"{{X}}"_s << QStringLiteral("Line\u000Bbreak\u0001")
        << u"<w:p><w:r><w:t>Linebreak</w:t></w:r></w:p>"_s;
    // The empty paragraph and the w:tab hold no text, so the split copy is found across the two
    // runs that follow the tab, and the tab stays in the first run.
    QTest::newRow("tabs, tables and empty paragraphs are no text")
        << u"<w:p/><w:p><w:r><w:tab/><w:t>{{</w:t></w:r><w:r><w:t>X}}</w:t></w:r></w:p>"_s << u"{{X}}"_s << u"v"_s
        << u"<w:p/><w:p><w:r><w:tab/><w:t>v</w:t></w:r><w:r><w:t></w:t></w:r></w:p>"_s;
    QTest::newRow("missing") << u"<w:p><w:r><w:t>nothing</w:t></w:r></w:p>"_s << u"{{X}}"_s << u"v"_s
                             << u"<w:p><w:r><w:t>nothing</w:t></w:r></w:p>"_s;
}

// Each output must match exactly and, once wrapped in a body, still parse.
void StatementWordTest::placeholders()
{
    QFETCH(QString, xml);
    QFETCH(QString, placeholder);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QString out = InvoiceDocxTemplate::_replaceWordPlaceholder(xml, placeholder, value);
    QCOMPARE(out, expected);
    QVERIFY(wellFormed(body(out)));
}

// The RE line joins the two parties with a line break. Each party is trimmed and escaped, and an
// empty party is left out.
void StatementWordTest::reLine_data()
{
    QTest::addColumn<QString>("party1");
    QTest::addColumn<QString>("party2");
    QTest::addColumn<QString>("expected");
    // A line break inside a run: the open w:t is closed, a w:br follows, and a w:t that keeps its
    // spaces is opened for the next line.
    const QString br = QStringLiteral("</w:t><w:br/><w:t xml:space=\"preserve\">");
    QTest::newRow("both") << u" Bank & Co "_s << u"J Jones"_s << u"<w:t>RE: Bank &amp; Co"_s + br + u"J Jones</w:t>"_s;
    QTest::newRow("one") << u""_s << u"J Jones"_s << u"<w:t>RE: J Jones</w:t>"_s;
    // A party of only spaces is left out like an empty one, leaving just "RE: ".
    QTest::newRow("none") << u" "_s << u""_s << u"<w:t>RE: </w:t>"_s;
}

void StatementWordTest::reLine()
{
    QFETCH(QString, party1);
    QFETCH(QString, party2);
    QFETCH(QString, expected);
    StatementAccountInfo account;
    account.party1 = party1;
    account.party2 = party2;
    // Built from the account alone, with no lines and no signatory, since only reLine is read.
    const QString value = statement_lines::header(account, {}, QDate(2024, 3, 1), {}).reLine;
    // The placeholder is tried both whole and split over two runs. Both forms must yield the same
    // text.
    for (const QString &xml :
         {QStringLiteral("<w:p><w:r><w:t>RE: {{RE_LINE}}</w:t></w:r></w:p>"),
          QStringLiteral("<w:p><w:r><w:t>RE: {{RE_</w:t></w:r><w:r><w:t>LINE}}</w:t></w:r></w:p>")}) {
        // The checks use contains, not equality, because the runs around the value differ between
        // the two forms.
        const QString out =
            InvoiceDocxTemplate::_replaceWordPlaceholder(xml, QStringLiteral("{{RE_LINE}}"), value, true);
        QVERIFY2(out.contains(expected), qPrintable(out));
        QVERIFY(wellFormed(body(out)));
    }
}

// A table of a heading row, the item row and a total row. _fillTable puts one copy of the item row
// in place for each line and leaves the rows around it alone.
void StatementWordTest::itemRows()
{
    const QString xml =
        body(QStringLiteral("<w:tbl><w:tr><w:trPr><w:trHeight w:val=\"10\"/></w:trPr><w:tc><w:p>"
                            "<w:r><w:t>Head</w:t></w:r></w:p></w:tc></w:tr>") +
             kTr + QStringLiteral("<w:tr><w:tc><w:p><w:r><w:t>TOTAL</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"));
    const QList<StatementTransaction> rows{row(1, QStringLiteral("FEE"), 100, 0, QStringLiteral("Drafting & <filing>")),
                                           row(2, QStringLiteral("FEE"), 100), row(3, QStringLiteral("FEE"), 10),
                                           row(4, QStringLiteral("TKK"), 0, 50, QStringLiteral("Payment"))};
    const auto lines = statement_lines::build(rows, {{2, 2.0}, {3, 1.5}});
    const QString out =
        InvoiceDocxTemplate::_fillTable(xml, statement_lines::templateRows(lines, statement_lines::Fee::LineTotal));
    QVERIFY(wellFormed(out));
    for (const char *line :
         {"1|2024-02-15|Drafting &amp; &lt;filing&gt;|1|R 100.00|R 100.00", "2|2024-02-15|Fee|2|R 200.00|R 300.00",
          "3|2024-02-15|Fee|1.50|R 15.00|R 315.00", "4|2024-02-15|Payment|1|R -50.00|R 265.00"})
        QVERIFY2(out.contains(QString::fromUtf8(line)), line);
    // The heading's row height survives: only the item row is rewritten.
    QCOMPARE(out.count(QStringLiteral("<w:tr>")), 6); // heading, four lines, total
    QVERIFY(out.contains(QStringLiteral("<w:trHeight w:val=\"10\"/>")));
    // The line formatting: Arial 10, single spacing, no cell margins; the template's own gone.
    QCOMPARE(out.count(QStringLiteral("<w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
                                      "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr>")),
             4);
    QCOMPARE(out.count(QStringLiteral("<w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
                                      "w:lineRule=\"auto\"/></w:pPr>")),
             4);
    // The template's cell margin, newlines and all, is replaced in each line row by four zero
    // margins.
    QCOMPARE(
        out.count(QStringLiteral("<w:tcMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:start w:w=\"0\" w:type=\"dxa\"/>"
                                 "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:end w:w=\"0\" w:type=\"dxa\"/></w:tcMar>")),
        4);
    // None of the template's run or paragraph formatting is left anywhere in the table.
    QVERIFY(!out.contains(QStringLiteral("Times")) && !out.contains(QStringLiteral("w:val=\"24\"")) &&
            !out.contains(QStringLiteral("w:after=\"120\"")));

    // With no lines, the item row is removed with its marker, and only the heading and total rows
    // remain.
    const QString none = InvoiceDocxTemplate::_fillTable(xml, {});
    QVERIFY(!none.contains(QStringLiteral("{{ITEM}}")));
    QVERIFY(none.contains(QStringLiteral("Head")) && none.contains(QStringLiteral("TOTAL")));
    QCOMPARE(none.count(QStringLiteral("<w:tr>")), 2);
}

// Only a grid of exactly six columns changes: its fourth gridCol is set to width 800, whatever it
// held before, and the other columns keep theirs.
void StatementWordTest::quantityColumn_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("expected");
    QTest::newRow("five columns") << u"<w:tblGrid><w:gridCol w:w=\"1\"/><w:gridCol w:w=\"2\"/><w:gridCol w:w=\"3\"/>"
                                     "<w:gridCol w:w=\"4\"/><w:gridCol w:w=\"5\"/></w:tblGrid>"_s
                                  << u"<w:tblGrid><w:gridCol w:w=\"1\"/><w:gridCol w:w=\"2\"/><w:gridCol w:w=\"3\"/>"
                                     "<w:gridCol w:w=\"4\"/><w:gridCol w:w=\"5\"/></w:tblGrid>"_s;
    // The first column is as wide as the fourth but stays at 900, so the column is chosen by
    // position, not by width.
    QTest::newRow("six, an earlier one as wide")
        << u"<w:tblGrid><w:gridCol w:w=\"900\"/><w:gridCol w:w=\"2\"/><w:gridCol w:w=\"3\"/>"
           "<w:gridCol w:w=\"900\"/><w:gridCol w:w=\"5\"/><w:gridCol w:w=\"6\"/></w:tblGrid>"_s
        << u"<w:tblGrid><w:gridCol w:w=\"900\"/><w:gridCol w:w=\"2\"/><w:gridCol w:w=\"3\"/>"
           "<w:gridCol w:w=\"800\"/><w:gridCol w:w=\"5\"/><w:gridCol w:w=\"6\"/></w:tblGrid>"_s;
    // A gridCol with no width is given one.
    QTest::newRow("six, the fourth without a width")
        << u"<w:tblGrid><w:gridCol w:w=\"1\"/><w:gridCol w:w=\"2\"/><w:gridCol w:w=\"3\"/>"
           "<w:gridCol/><w:gridCol w:w=\"5\"/><w:gridCol w:w=\"6\"/></w:tblGrid>"_s
        << u"<w:tblGrid><w:gridCol w:w=\"1\"/><w:gridCol w:w=\"2\"/><w:gridCol w:w=\"3\"/>"
           "<w:gridCol w:w=\"800\"/><w:gridCol w:w=\"5\"/><w:gridCol w:w=\"6\"/></w:tblGrid>"_s;
    QTest::newRow("no grid") << u"<w:tbl/>"_s << u"<w:tbl/>"_s;
}

void StatementWordTest::quantityColumn()
{
    QFETCH(QString, grid);
    QFETCH(QString, expected);
    QCOMPARE(InvoiceDocxTemplate::_makeQuantityColumnNarrow(grid), expected);
}

// The checks below rely on the shipped template having exactly one table, its marker after that
// table's start, and six grid columns, so that the quantity column is narrowed.
void StatementWordTest::applicationTemplate()
{
    // The template as shipped: the item row, six grid columns, every header placeholder.
    const QString original = documentOf(InvoiceDocxTemplate::templateAsset());
    QVERIFY(wellFormed(original));
    // The second search from just past the first <w:tbl> must fail, which proves there is a single
    // table.
    const qsizetype table = original.indexOf(QStringLiteral("<w:tbl>"));
    QVERIFY(table >= 0 && original.indexOf(QStringLiteral("<w:tbl>"), table + 1) < 0);
    QVERIFY(original.indexOf(QStringLiteral("{{ITEM}}")) > table);
    QCOMPARE(original.count(QStringLiteral("<w:gridCol ")), 6);
    for (const char *name : {"RE_LINE",
                             "OUR_REF",
                             "YOUR_REF",
                             "DATE",
                             "RECIPIENT_LINE1",
                             "RECIPIENT_LINE2",
                             "RECIPIENT_LINE3",
                             "RECIPIENT_LINE4",
                             "RECIPIENT_LINE5",
                             "SIGNATORY",
                             "GRAND_BALANCE",
                             "BANK_REFERENCE",
                             "ROWDATE",
                             "DESC",
                             "QTY",
                             "FEE",
                             "BALANCE",
                             "LETTERHEAD_LINE1",
                             "LETTERHEAD_LINE7",
                             "FIRM_NAME",
                             "BANK_LINE1",
                             "BANK_LINE4"})
        QVERIFY2(original.contains(QStringLiteral("{{%1}}").arg(QLatin1String(name))), name);

    // The worked example fills it: every placeholder replaced, the closing balance as the screen's.
    const auto lines = statement_lines::build(statement_documents::workedExampleRows(), {});
    // The header is built from the worked example's account and lines, printed on 1 March 2024.
    StatementHeader values = statement_lines::header(statement_documents::workedExampleReply().account, lines,
                                                     QDate(2024, 3, 1), QStringLiteral("P Smith"));
    // Given no template bytes, build fills the shipped template, as its six-column grid coming out
    // with one column at 800 shows.
    const QString out = documentOf(
        InvoiceDocxTemplate::build(values, statement_lines::templateRows(lines, statement_lines::Fee::LineTotal)));
    QVERIFY(wellFormed(out));
    QVERIFY(!out.contains(QStringLiteral("{{")));
    QVERIFY(out.contains(QStringLiteral("<w:t xml:space=\"preserve\">R 10471.75</w:t>")));
    QVERIFY(out.contains(QStringLiteral("P Smith")) && out.contains(QStringLiteral("REF.NO: A12")));
    QCOMPARE(out.count(QStringLiteral("<w:gridCol w:w=\"800\"/>")), 1);
    // Six formatted runs for each line, one per column.
    QCOMPARE(out.count(QStringLiteral("<w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>")),
             lines.size() * 6);

    // With no lines at all, the shipped template still loses every placeholder, and the grand
    // balance prints as R 0.00.
    const QString empty = documentOf(InvoiceDocxTemplate::build(header(), {}));
    QVERIFY(wellFormed(empty) && !empty.contains(QStringLiteral("{{")));
    QVERIFY(empty.contains(QStringLiteral(">R 0.00</w:t>")));
}

void StatementWordTest::valuesArePrintedAsTyped_data()
{
    // The rows come from the fixture: each names a field that typedInto fills with the typed text.
    statement_documents::typedFields();
}

void StatementWordTest::valuesArePrintedAsTyped()
{
    // What the user typed or the server sent is printed as it stands, placeholders and all.
    QFETCH(QString, field);
    // The typed text is made of placeholders the build fills itself. It shows whether a value,
    // once put in, is searched again for placeholders.
    const QString typed = QStringLiteral("see {{GRAND_BALANCE}} and {{OUR_REF}}, {{SIGNATORY}} {{DESC}} {{QTY}}");
    // typedInto returns an account and lines carrying the typed text in the named field.
    const auto [account, lines] = statement_documents::typedInto(field, typed);
    const QString out = documentOf(InvoiceDocxTemplate::build(
        statement_lines::header(account, lines, QDate(2024, 3, 1), QStringLiteral("P Smith")),
        statement_lines::templateRows(lines, statement_lines::Fee::LineTotal)));
    QVERIFY(wellFormed(out));
    QVERIFY2(out.contains(typed), qPrintable(out));
    // Had the typed {{GRAND_BALANCE}} been filled, a fourth copy would appear.
    QCOMPARE(out.count(QStringLiteral("R 250.00")), 3); // the fee, the balance and the grand balance, once each
    // The typed {{SIGNATORY}} stays literal, so the signatory's name appears only where the
    // template asks for it.
    QCOMPARE(out.count(QStringLiteral("P Smith")), 1);
}

void StatementWordTest::letterheadAndBankingFromTheSettings()
{
    // The Word statement carries the letterhead and the banking details the PDF prints, from the
    // same settings, each line as stored.
    statement_documents::Exports e;
    // The letterhead lines are stored in the settings, and the stored lines are returned for the
    // checks below.
    const QStringList lines = statement_documents::useLetterhead();
    // testing::await runs the asynchronous save to its end. A notice without a failure means the
    // file was written and opened.
    const auto notice = testing::await(
        statement_exports::saveWord(statement_documents::snapshot({row(1, QStringLiteral("FEE"), 100)})));
    QVERIFY(notice && !notice->failure);
    // The bytes of the file the export opened, as recorded by the fixture.
    const QString xml = documentOf(e.takeOpenedFile());
    QVERIFY(wellFormed(xml));
    for (const QString &line : lines)
        QVERIFY2(xml.contains(office::xmlText(line, office::Apostrophe::Numeric)), qPrintable(line));
    // The banking details: the heading, the firm, the bank lines, then the reference.
    const qsizetype heading = xml.indexOf(QStringLiteral("BANKING DETAILS"));
    QVERIFY(heading > 0);
    QVERIFY(xml.indexOf(QStringLiteral("Drevanti Attorneys"), heading) > heading);
    QVERIFY(xml.indexOf(QStringLiteral("Bank: First Bank"), heading) > heading);
    // The reference comes after the last bank line.
    QVERIFY(xml.indexOf(QStringLiteral("REF.NO: A12"), heading) >
            xml.indexOf(QStringLiteral("BIC: FIRBZAJJ"), heading));
    // The letterhead's address comes before the statement's title.
    QVERIFY(xml.indexOf(QStringLiteral("12 Kerk Street")) < xml.indexOf(QStringLiteral("STATEMENT OF ACCOUNT")));
}

void StatementWordTest::itemRowHoldingANestedTable()
{
    // The item row is the row that encloses the marker, whatever its cells hold.
    const QList<StatementTransaction> rows{row(1, QStringLiteral("FEE"), 10, 0, QStringLiteral("First")),
                                           row(2, QStringLiteral("FEE"), 20, 0, QStringLiteral("Second"))};
    // The two lines take the place of the item row, so the nested table in its first cell is
    // copied with each line.
    const auto lines = statement_lines::build(rows, {});
    const QString out = documentOf(
        InvoiceDocxTemplate::build(header(), statement_lines::templateRows(lines, statement_lines::Fee::LineTotal), {},
                                   docx(body(kNestedRow).toUtf8())));
    QVERIFY2(wellFormed(out), qPrintable(out));
    QCOMPARE(out.count(QStringLiteral("inner")), 2);
    // One outer table plus one inner table for each of the two lines; the row is found from the
    // marker, not confused by the inner w:tr.
    QCOMPARE(out.count(QStringLiteral("<w:tbl>")), 3);
    QVERIFY(out.contains(QStringLiteral("1 First")) && out.contains(QStringLiteral("2 Second")));
}

// Each row holds template bytes and the start of the failure they must raise. startsWith lets a
// message that ends in details pass on its prefix.
void StatementWordTest::hostileTemplates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    const QByteArray tr = kTr.toUtf8();
    // An archive whose only XML part lies under another name.
    QTest::newRow("no document part") << docx("<x/>", QStringLiteral("word/other.xml"))
                                      << u"Bad state: Invoice template is missing word/document.xml."_s;
    QTest::newRow("no item marker") << docx(body(QStringLiteral("<w:p/>")).toUtf8())
                                    << u"Bad state: Template row marker {{ITEM}} not found in template."_s;
    // The marker sits in a paragraph with no table row around it.
    QTest::newRow("marker outside a row")
        << docx(body(QStringLiteral("<w:p><w:r><w:t>{{ITEM}}</w:t></w:r></w:p>")).toUtf8())
        << u"Bad state: Could not locate the template <w:tr> row."_s;
    // Not even wrapped in a body: the row that holds the marker never ends.
    QTest::newRow("row never closed") << docx(("<w:tbl><w:tr><w:tc><w:t>{{ITEM}}</w:t></w:tc>"))
                                      << u"Bad state: Could not locate the template <w:tr> row."_s;
    // A valid item row followed by bytes that are not UTF-8, so the failure comes from decoding
    // the part, not from the row search.
    QTest::newRow("bad UTF-8") << docx("<w:tbl>" + tr + "\xC3\x28</w:tbl>")
                               << u"FormatException: The template's word/document.xml is not valid UTF-8."_s;
    // Bytes that cannot be read as an archive. Only the exception's kind is checked.
    QTest::newRow("not an archive") << QByteArray("PK\x03\x04 broken") << u"FormatException:"_s;
    // A document part one byte over kMaxPartBytes before the item row is even reached.
    QTest::newRow("oversized part") << docx(QByteArray(InvoiceDocxTemplate::kMaxPartBytes + 1, ' ') + tr)
                                    << u"FormatException:"_s;
    const QString cell = QStringLiteral("<w:tr><w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc></w:tr>");
    // The nearest row start before the marker and the nearest row end after it belong to different
    // tables, so no row encloses it.
    QTest::newRow("marker between two tables")
        << docx(body(u"<w:tbl>"_s + cell.arg(u"A"_s) + u"</w:tbl><w:p><w:r><w:t>{{ITEM}}</w:t></w:r></w:p><w:tbl>"_s +
                     cell.arg(u"B"_s) + u"</w:tbl>"_s)
                    .toUtf8())
        << u"Bad state: Could not locate the template <w:tr> row."_s;
    // The marker comes after the row's end but is still inside the table.
    QTest::newRow("marker after a row's end")
        << docx(body(u"<w:tbl>"_s + cell.arg(u"A"_s) + u"<w:p><w:r><w:t>{{ITEM}}</w:t></w:r></w:p></w:tbl>"_s).toUtf8())
        << u"Bad state: Could not locate the template <w:tr> row."_s;
    const QByteArray oversized = oversizedTemplate();
    // The message quotes the archive's own byte count.
    QTest::newRow("larger than the template limit")
        << oversized
        << u"FormatException: The Word template is too large: %1 bytes, more than the 16777216 bytes a template may "
           "have."_s.arg(oversized.size());
}

void StatementWordTest::hostileTemplates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    // failureOf runs the build and returns the text of what it throws. The template bytes go in as
    // build's fourth argument.
    const QString text = failureOf([&] { InvoiceDocxTemplate::build(header(), {}, {}, bytes); });
    QVERIFY2(text.startsWith(failure), qPrintable(text));
}

void StatementWordTest::opensANewTemporaryFile()
{
    statement_documents::Exports e;
    // An account number with outer spaces, a slash and ampersands, and a description holding a
    // vertical tab.
    const StatementSnapshot snapshot =
        statement_documents::snapshot({row(1, QStringLiteral("FEE"), 100, 0, QStringLiteral("Fee\u000B pasted"))},
                                      statement_documents::account(QStringLiteral(" AB 12/3&calc& ")));

    const auto first = testing::await(statement_exports::saveWord(snapshot));
    const auto second = testing::await(statement_exports::saveWord(snapshot));
    QVERIFY(first && second && !first->failure && !second->failure);
    QCOMPARE(e.env.urlLaunching().urls.size(), 2);
    const QString path = e.env.urlLaunching().urls[0].toLocalFile();
    // The notice names the file that was launched and stays up for 6000 ms.
    QCOMPARE(first->text, QStringLiteral("Statement of account created successfully:\n") + path);
    QCOMPARE(first->durationMs, 6000);
    // The same snapshot saved twice gives two files: the names share the fixed clock's
    // 20240301_090000 and differ in the six digits after it.
    QVERIFY(e.env.urlLaunching().urls[1].toLocalFile() != path);
    const QFileInfo file(path);
    QCOMPARE(file.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // The slash becomes an underscore, the outer spaces go, and the inner space and the ampersands
    // stay.
    QVERIFY2(QRegularExpression(QStringLiteral("^statement_of_account_AB 12_3&calc&_20240301_090000_\\d{6}\\.docx$"))
                 .match(file.fileName())
                 .hasMatch(),
             qPrintable(file.fileName()));
    const QString xml = documentOf(statement_documents::readFile(path));
    // The vertical tab is dropped from the description.
    QVERIFY(wellFormed(xml) && xml.contains(QStringLiteral("Fee pasted")));
    QFile::remove(path);
    QFile::remove(e.env.urlLaunching().urls[1].toLocalFile());

    // Nothing happens without a statement.
    QVERIFY(!testing::await(statement_exports::saveWord(StatementSnapshot{})));
    // An empty snapshot gives no notice and launches nothing more.
    QCOMPARE(e.env.urlLaunching().urls.size(), 2);
}

void StatementWordTest::sharedAndOpenedNames_data()
{
    QTest::addColumn<QString>("acno");
    QTest::addColumn<QString>("shared"); // the shared file's name
    QTest::addColumn<QString>("opened"); // the start of the opened file's name
    // Each data row gives the account number, the full name of the shared file and the start of
    // the opened file's name, before its unique digits.
    QTest::newRow("space and slash") << u"AB 12/3"_s << u"Statement_AB 12_3.docx"_s
                                     << u"statement_of_account_AB 12_3_20240301_090000_"_s;
    // The path's separators and dots turn into underscores, so the name cannot reach outside its
    // folder.
    QTest::newRow("a path") << u"x/../../../../Users/Public/Desktop/owned"_s
                            << u"Statement_x_________Users_Public_Desktop_owned.docx"_s
                            << u"statement_of_account_x_________Users_Public_Desktop_owned_20240301_090000_"_s;
    QTest::newRow("a Windows path") << u"..\\..\\C:\\Windows\\evil"_s << u"Statement_____C__Windows_evil.docx"_s
                                    << u"statement_of_account____C__Windows_evil_20240301_090000_"_s;
    QTest::newRow("control characters") << u"A\u0001B\n"_s << u"Statement_A_B_.docx"_s
                                        << u"statement_of_account_A_B_20240301_090000_"_s;
}

void StatementWordTest::sharedAndOpenedNames()
{
    // The account number names the files, never a path: the shared file lies in a folder of its
    // own among the shared files, and stays there after the share (the folder may open later);
    // the opened file lies in the temporary folder.
    QFETCH(QString, acno);
    QFETCH(QString, shared);
    QFETCH(QString, opened);
    statement_documents::Exports e;
    const StatementSnapshot snapshot =
        statement_documents::snapshot({row(1, QStringLiteral("FEE"), 100)}, statement_documents::account(acno));

    // A share that is taken returns no notice and launches no URL.
    QVERIFY(!testing::await(statement_exports::saveWord(snapshot, true)));
    QCOMPARE(e.env.sharing().shares.size(), 1);
    const auto &share = e.env.sharing().shares.first();
    const QFileInfo sharedFile(share.path);
    QCOMPARE(sharedFile.fileName(), shared);
    // The file's folder sits directly under the shared-files root, so each share has a folder of
    // its own.
    QCOMPARE(QFileInfo(sharedFile.absolutePath()).absolutePath(), QFileInfo(shared_files::root()).absoluteFilePath());
    QVERIFY(sharedFile.exists());
    QCOMPARE(share.mimeType, QString::fromLatin1(statement_exports::kWordMimeType));
    QVERIFY(documentOf(statement_documents::readFile(share.path)).contains(QStringLiteral("R 100.00")));
    QVERIFY(e.env.urlLaunching().urls.isEmpty());

    // The same snapshot saved without sharing is opened from the temporary folder.
    QVERIFY(testing::await(statement_exports::saveWord(snapshot)));
    const QFileInfo openedFile(e.env.urlLaunching().urls.value(0).toLocalFile());
    QVERIFY2(openedFile.fileName().startsWith(opened), qPrintable(openedFile.fileName()));
    QCOMPARE(openedFile.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    QVERIFY(openedFile.exists());
    QFile::remove(openedFile.absoluteFilePath());
    // Removes the shared folders this test made, so the next test finds the root empty.
    QDir(shared_files::root()).removeRecursively();
}

void StatementWordTest::unsharedWordFileSaysWhereItIs_data()
{
    QTest::addColumn<bool>("withSharing");
    QTest::newRow("no program opens the folder") << true;
    QTest::newRow("no sharing on this system") << false;
}

// A Word file that nothing took still lies among the shared files, and the user is told where;
// a shared one is not talked about.
void StatementWordTest::unsharedWordFileSaysWhereItIs()
{
    QFETCH(bool, withSharing);
    // The fixture is built with or without a sharing service, as the data row says.
    statement_documents::Exports e(withSharing);
    // Sharing is refused, so the export has to fall back to telling the user where the file is.
    e.env.sharing().refuse = true;
    const StatementSnapshot snapshot = statement_documents::snapshot({row(1, QStringLiteral("FEE"), 100)});

    const auto notice = testing::await(statement_exports::saveWord(snapshot, true));

    // With a sharing service, the refused share is still recorded once; without one, nothing is
    // attempted.
    QCOMPARE(e.env.sharing().shares.size(), withSharing ? 1 : 0);
    // Only one folder under the root, holding Statement_A12.docx.
    const QStringList files = QDir(shared_files::root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(files.size(), 1);
    const QString path = QDir(shared_files::root()).filePath(files.first() + QStringLiteral("/Statement_A12.docx"));
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    QVERIFY(notice);
    // The notice gives the saved file's full path and is not a failure.
    QCOMPARE(notice->text, QStringLiteral("Word document saved to ") + path);
    QVERIFY(!notice->failure);
    QVERIFY(documentOf(statement_documents::readFile(path)).contains(QStringLiteral("R 100.00")));
    QDir(shared_files::root()).removeRecursively();
}

void StatementWordTest::failuresAreShown()
{
    statement_documents::Exports e;
    // Empty bytes are refused before any share is attempted.
    QCOMPARE(failureOf([] { testing::await(statement_exports::_shareExportBytes({}, QStringLiteral("x.docx"))); }),
             QStringLiteral("Bad state: The exported file is empty."));
    QVERIFY(e.env.sharing().shares.isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application.
QTEST_GUILESS_MAIN(StatementWordTest)
#include "tst_statement_word.moc"
