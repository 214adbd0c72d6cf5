// The reconciliation statement as a Word document: nine parts of WordprocessingML written as
// text and zipped in their order.

#include "core/office/xml_text.h"
#include "core/util/date_text.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <QDateTime>
#include <algorithm>

namespace {

using Writer = ReconciliationReportWriter;

// The XML declaration that begins every part of the package.
const QString kDeclaration = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
const QString kWordNamespace = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// A 20-underscore blank line for handwriting. It is used for the "Prepared by" value when that
// setting is empty, and for the "Reviewed by" and "Date" fields.
const QString kUnderscores = QString(20, u'_');

// The table kind picks the column widths, which column is right-aligned as the amount, and the
// font size of the cells.
enum class WordTable { schedule, summary, matched };

struct WordParagraph {
    bool bold = false;
    bool pageBreak = false;
    // The style must be one whose ID is defined in wordStyles: Normal, Title or Heading1.
    QString style = QStringLiteral("Normal");
};

// One run of text with preserved spaces.
QString wordRun(const QString &properties, const QString &line)
{
    // `properties` is inserted as raw run-property XML, while the line itself is escaped.
    // Preserved spaces keep leading and trailing blanks that XML would otherwise drop.
    return QStringLiteral("<w:r><w:rPr>") + properties + QStringLiteral("</w:rPr><w:t xml:space=\"preserve\">") +
           Writer::_xml(line) + QStringLiteral("</w:t></w:r>");
}

// `paragraph`: one run per line, the lines separated by line breaks.
QString wordParagraph(const QString &text, const WordParagraph &options = {})
{
    QString xml =
        QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"") + Writer::_xml(options.style) + QStringLiteral("\"/>");
    if (options.pageBreak)
        xml += QStringLiteral("<w:pageBreakBefore/>");
    xml += QStringLiteral("</w:pPr>");
    // Empty text splits into one empty line, so the paragraph still holds one run.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            xml += QStringLiteral("<w:r><w:br/></w:r>");
        // All the lines share one paragraph and its style. A break run between them starts each
        // new line, and bold applies to every run.
        xml += wordRun(options.bold ? QStringLiteral("<w:b/>") : QString(), lines[i]);
    }
    return xml + QStringLiteral("</w:p>");
}

// Widths are in twentieths of a point (dxa), and each set sums to 9746. For example, 7000 + 2746 =
// 9746, which is the A4 width of 11906 less two margins of 1080. That total matches the table
// width set in wordTable.
std::vector<int> wordWidths(WordTable kind)
{
    switch (kind) {
    case WordTable::summary:
        return {7000, 2746};
    case WordTable::matched:
        return {1200, 1200, 3200, 1100, 1600, 1446};
    case WordTable::schedule:
        break;
    }
    return {1200, 3000, 1400, 1100, 1600, 1446};
}

// What a cell of one column opens with, and what each of its paragraphs opens with up to the
// text, for the header row or the data rows of a table.
struct WordColumnMarkup {
    QString cell;
    QString paragraph;
};

std::vector<WordColumnMarkup> wordColumns(const std::vector<int> &widths, WordTable kind, bool header)
{
    // The Amount column is index 1 in the summary table and index 4 in the schedule and matched
    // tables, matching the header lists given to wordTable.
    const int amountColumn = kind == WordTable::summary ? 1 : 4;
    std::vector<WordColumnMarkup> columns;
    for (int c = 0; c < int(widths.size()); ++c) {
        WordColumnMarkup m;
        m.cell = QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"") + QString::number(widths[size_t(c)]) +
                 QStringLiteral("\" w:type=\"dxa\"/>");
        // Header cells get a shaded fill and bold runs. Data cells get neither.
        if (header)
            m.cell += QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"F1EDE8\"/>");
        m.cell += QStringLiteral("<w:vAlign w:val=\"top\"/></w:tcPr>");
        m.paragraph = QStringLiteral("<w:p><w:pPr><w:spacing w:after=\"30\"/>");
        if (c == amountColumn)
            m.paragraph += QStringLiteral("<w:jc w:val=\"right\"/>");
        m.paragraph += QStringLiteral("</w:pPr><w:r><w:rPr>");
        if (header)
            m.paragraph += QStringLiteral("<w:b/>");
        // Sizes are in half-points: 20 gives 10 pt text in the summary and 18 gives 9 pt in the
        // schedules.
        m.paragraph += kind == WordTable::summary ? QStringLiteral("<w:sz w:val=\"20\"/>")
                                                  : QStringLiteral("<w:sz w:val=\"18\"/>");
        // The paragraph prefix is left open at the text element. wordRow appends the escaped text
        // and closes the text, run and paragraph in that order.
        m.paragraph += QStringLiteral("</w:rPr><w:t xml:space=\"preserve\">");
        columns.push_back(std::move(m));
    }
    return columns;
}

// `row`: one table row, never split over two pages; a header row repeats on every page. Each
// line of a cell is a paragraph of its own.
void wordRow(QString &xml, const QStringList &cells, const std::vector<WordColumnMarkup> &columns, bool header)
{
    xml += header ? QLatin1String("<w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>")
                  : QLatin1String("<w:tr><w:trPr><w:cantSplit/></w:trPr>");
    // Cells beyond the number of columns are dropped. A row with fewer cells than columns gets
    // fewer cell elements.
    const qsizetype count = std::min<qsizetype>(cells.size(), qsizetype(columns.size()));
    for (qsizetype c = 0; c < count; ++c) {
        const WordColumnMarkup &column = columns[size_t(c)];
        xml += column.cell;
        // Each line of a cell becomes its own paragraph with the column's prefix. An empty cell
        // still splits into one empty line, so every cell holds a paragraph.
        for (QStringView line : QStringView(cells[c]).split(u'\n')) {
            xml += column.paragraph;
            xml += office::xmlText(line);
            xml += QLatin1String("</w:t></w:r></w:p>");
        }
        xml += QLatin1String("</w:tc>");
    }
    xml += QLatin1String("</w:tr>");
}

// `table`: the header row and one row per data row, as wide as the text between the margins.
QString wordTable(const QStringList &headers, const QList<QStringList> &rows, WordTable kind)
{
    const std::vector<int> widths = wordWidths(kind);
    QString xml;
    // The reservation is only an estimate of the table's size, to cut down on reallocation while
    // appending.
    xml.reserve(2048 + rows.size() * 1600);
    // The fixed layout holds the columns to the grid widths whatever the text. Borders are drawn
    // on all six sides, including the inside lines.
    xml += QLatin1String("<w:tbl><w:tblPr><w:tblW w:w=\"9746\" w:type=\"dxa\"/><w:tblBorders>");
    for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        xml += QLatin1String("<w:") + QLatin1String(side) +
               QLatin1String(" w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"D8D3CC\"/>");
    xml += QLatin1String("</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblCellMar>");
    for (const char *side : {"top", "left", "bottom", "right"})
        xml += QLatin1String("<w:") + QLatin1String(side) + QLatin1String(" w:w=\"90\" w:type=\"dxa\"/>");
    xml += QLatin1String("</w:tblCellMar></w:tblPr><w:tblGrid>");
    // Each grid column width must match the width that wordColumns gives the cell in that
    // position.
    for (int width : widths)
        xml += QLatin1String("<w:gridCol w:w=\"") + QString::number(width) + QLatin1String("\"/>");
    xml += QLatin1String("</w:tblGrid>");
    wordRow(xml, headers, wordColumns(widths, kind, true), true);
    // The markup for data cells is built once per table and reused for every row.
    const std::vector<WordColumnMarkup> body = wordColumns(widths, kind, false);
    for (const QStringList &row : rows)
        wordRow(xml, row, body, false);
    xml += QLatin1String("</w:tbl>");
    return xml;
}

QString wordSchedule(const QList<QStringList> &rows)
{
    // An empty schedule gets a "No items." paragraph instead of a table with only its header row.
    if (rows.isEmpty())
        return wordParagraph(QStringLiteral("No items."));
    return wordTable({QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Reference"),
                      QStringLiteral("Direction"), QStringLiteral("Amount"), QStringLiteral("Review")},
                     rows, WordTable::schedule);
}

QString wordBody(const ReconciliationReportData &data)
{
    const ReconciliationReportSettings &settings = data.settings();
    // These paragraph presets are reused below: `bold` keeps the Normal style, and `heading` uses
    // Heading1 without bold runs.
    const WordParagraph bold{.bold = true};
    const WordParagraph heading{.style = QStringLiteral("Heading1")};
    QString body;
    body += wordParagraph(settings.firmName, bold);
    body += wordParagraph(QStringLiteral("Bank reconciliation statement"), {.style = QStringLiteral("Title")});
    body += wordParagraph(data.cashbookTitle() + QStringLiteral(" | ") + Writer::_period(data));
    body += wordParagraph(data.status(), bold);
    body += wordParagraph(QStringLiteral("Bank account: ") + settings.bankAccount);
    body += wordParagraph(QStringLiteral("Source statement: ") + data.sourceName());
    // An empty preparer name leaves a blank line to write in by hand.
    body += wordParagraph(QStringLiteral("Prepared by: ") +
                          (settings.preparedBy.isEmpty() ? kUnderscores : settings.preparedBy));
    body += wordParagraph(QStringLiteral("Generated: ") + date_text::dayMonthAbbreviatedTime(data.generatedAt()));
    body += wordParagraph(QStringLiteral("Balance reconciliation"), heading);

    // The summary table is written even when there are no balance lines, in which case it has only
    // its header row.
    QList<QStringList> balance;
    for (const ReconciliationBalanceLine &line : data.balanceLines())
        balance.append({line.label, Writer::_money(line.cents)});
    body += wordTable({QStringLiteral("Computation"), QStringLiteral("Amount")}, balance, WordTable::summary);

    body += wordParagraph(QStringLiteral("%1 matched | %2 statement-only | %3 cashbook-only")
                              .arg(data.matched().size())
                              .arg(data.bankOnly().size())
                              .arg(data.bookOnly().size()));
    body += wordParagraph(QStringLiteral("%1 unchecked rows | %2 unknown directions | %3 cashbook rows skipped")
                              .arg(data.pendingReview())
                              .arg(data.unknownDirections())
                              .arg(data.skippedCashbookRows()));
    body += wordParagraph(QStringLiteral("Completeness and earlier outstanding items checked: ") +
                          (settings.checked ? QStringLiteral("Yes") : QStringLiteral("No")));

    // A page break before this heading starts the schedules on a new page.
    body +=
        wordParagraph(QStringLiteral("Statement only items"), {.pageBreak = true, .style = QStringLiteral("Heading1")});
    body += wordParagraph(QStringLiteral("Review these entries before recording a cashbook adjustment."));
    body += wordSchedule(Writer::_entries(data.bankOnly()));
    body += wordParagraph(QStringLiteral("Cashbook only items"), heading);
    body += wordParagraph(
        QStringLiteral("Payments not yet presented and deposits not yet reflected on the bank statement."));
    body += wordSchedule(Writer::_entries(data.bookOnly()));
    body += wordParagraph(QStringLiteral("Matched items"), heading);
    // The matched table has its own headers, so its empty case is checked here rather than through
    // wordSchedule.
    if (data.matched().empty())
        body += wordParagraph(QStringLiteral("No items."));
    else
        body += wordTable({QStringLiteral("Bank date"), QStringLiteral("Book date"), QStringLiteral("Description"),
                           QStringLiteral("Direction"), QStringLiteral("Amount"), QStringLiteral("Match")},
                          Writer::_matched(data), WordTable::matched);
    body += wordParagraph(QStringLiteral("Review notes"), heading);
    // Each review note becomes one paragraph. When there are no notes, the heading is followed
    // straight away by the sign-off line.
    for (const QString &note : data.reviewNotes())
        body += wordParagraph(note);
    body += wordParagraph(QStringLiteral("Reviewed by ") + kUnderscores + QStringLiteral("    Date ") + kUnderscores);
    return body;
}

QString wordDocument(const ReconciliationReportData &data)
{
    // The r namespace is declared for the footer reference. Its ID rIdFooter must match the ID in
    // wordDocumentRelationships.
    return kDeclaration + QStringLiteral("<w:document xmlns:w=\"") + kWordNamespace +
           QStringLiteral("\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<w:body>") +
           wordBody(data) +
           QStringLiteral(R"(<w:sectPr><w:footerReference w:type="default" r:id="rIdFooter"/>)"
                          R"(<w:pgSz w:w="11906" w:h="16838"/>)"
                          R"(<w:pgMar w:top="1080" w:right="1080" w:bottom="1080" w:left="1080" w:header="400" )"
                          R"(w:footer="500" w:gutter="0"/></w:sectPr></w:body></w:document>)");
}

QString wordContentTypes()
{
    // Every part that word() zips except the two relationship parts needs an Override with a path
    // matching its entry. The relationship parts are covered by the Default for the rels
    // extension.
    return kDeclaration +
           QStringLiteral(
               R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
               R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
               R"(<Default Extension="xml" ContentType="application/xml"/>)"
               R"(<Override PartName="/word/document.xml" )"
               R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
               R"(<Override PartName="/word/styles.xml" )"
               R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
               R"(<Override PartName="/word/footer1.xml" )"
               R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>)"
               R"(<Override PartName="/word/settings.xml" )"
               R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>)"
               R"(<Override PartName="/docProps/core.xml" )"
               R"(ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
               R"(<Override PartName="/docProps/app.xml" )"
               R"(ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
               R"(</Types>)");
}

QString wordPackageRelationships()
{
    // The package's root relationships point to the document body and to the core and extended
    // properties parts.
    return kDeclaration +
           QStringLiteral(
               R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
               R"(<Relationship Id="rId1" )"
               R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
               R"(Target="word/document.xml"/>)"
               R"(<Relationship Id="rId2" )"
               R"(Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" )"
               R"(Target="docProps/core.xml"/>)"
               R"(<Relationship Id="rId3" )"
               R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" )"
               R"(Target="docProps/app.xml"/>)"
               R"(</Relationships>)");
}

QString wordDocumentRelationships()
{
    // These IDs are local to the document part. Only rIdFooter is referenced by ID, in the section
    // properties of wordDocument.
    return kDeclaration +
           QStringLiteral(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                          R"(<Relationship Id="rIdStyle" )"
                          R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" )"
                          R"(Target="styles.xml"/>)"
                          R"(<Relationship Id="rIdFooter" )"
                          R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" )"
                          R"(Target="footer1.xml"/>)"
                          R"(<Relationship Id="rIdSettings" )"
                          R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" )"
                          R"(Target="settings.xml"/>)"
                          R"(</Relationships>)");
}

QString wordStyles()
{
    // The defaults set 11 pt text (sz 22 half-points). The Title and Heading1 style IDs must match
    // the styles wordBody asks for, and keepNext holds a heading on the page with what follows it.
    return kDeclaration + QStringLiteral("<w:styles xmlns:w=\"") + kWordNamespace +
           QStringLiteral(
               R"("><w:docDefaults><w:rPrDefault><w:rPr>)"
               R"(<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman"/>)"
               R"(<w:color w:val="000000"/><w:sz w:val="22"/></w:rPr></w:rPrDefault>)"
               R"(<w:pPrDefault><w:pPr><w:spacing w:after="90" w:line="250" w:lineRule="auto"/></w:pPr>)"
               R"(</w:pPrDefault></w:docDefaults>)"
               R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
               R"(<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/>)"
               R"(<w:pPr><w:keepNext/><w:spacing w:before="80" w:after="140"/></w:pPr>)"
               R"(<w:rPr><w:b/><w:color w:val="000000"/><w:sz w:val="36"/></w:rPr></w:style>)"
               R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/>)"
               R"(<w:basedOn w:val="Normal"/>)"
               R"(<w:pPr><w:keepNext/><w:spacing w:before="220" w:after="100"/><w:outlineLvl w:val="0"/></w:pPr>)"
               R"(<w:rPr><w:b/><w:color w:val="000000"/><w:sz w:val="26"/></w:rPr></w:style>)"
               R"(</w:styles>)");
}

QString wordSettings()
{
    // updateFields asks the word processor to refresh fields when the file opens, which covers the
    // PAGE and NUMPAGES fields in the footer.
    return kDeclaration + QStringLiteral("<w:settings xmlns:w=\"") + kWordNamespace +
           QStringLiteral(R"("><w:updateFields w:val="true"/></w:settings>)");
}

QString wordFooter()
{
    // The centred footer shows "Page n of N" from the PAGE and NUMPAGES fields.
    return kDeclaration + QStringLiteral("<w:ftr xmlns:w=\"") + kWordNamespace +
           QStringLiteral(R"("><w:p><w:pPr><w:jc w:val="center"/></w:pPr>)"
                          R"(<w:r><w:rPr><w:sz w:val="18"/></w:rPr><w:t xml:space="preserve">Page </w:t></w:r>)"
                          R"(<w:fldSimple w:instr="PAGE"><w:r><w:t>1</w:t></w:r></w:fldSimple>)"
                          R"(<w:r><w:t xml:space="preserve"> of </w:t></w:r>)"
                          R"(<w:fldSimple w:instr="NUMPAGES"><w:r><w:t>1</w:t></w:r></w:fldSimple>)"
                          R"(</w:p></w:ftr>)");
}

// generatedAt in UTC: "2026-01-31T08:05:09.123Z".
QString wordCreated(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

QString wordCoreProperties(const ReconciliationReportData &data)
{
    // The firm name is escaped as the creator. The creation time uses the W3CDTF type, which
    // wordCreated's UTC ISO form fills.
    return kDeclaration +
           QStringLiteral(R"(<cp:coreProperties )"
                          R"(xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
                          R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
                          R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
                          R"(<dc:title>Bank reconciliation statement</dc:title><dc:creator>)") +
           Writer::_xml(data.settings().firmName) +
           QStringLiteral(R"(</dc:creator><dcterms:created xsi:type="dcterms:W3CDTF">)") +
           wordCreated(data.generatedAt()) + QStringLiteral("</dcterms:created></cp:coreProperties>");
}

QString wordApplicationProperties()
{
    return kDeclaration + QStringLiteral(R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/)"
                                         R"(extended-properties"><Application>Kestova</Application></Properties>)");
}

} // namespace

QByteArray ReconciliationReportWriter::word(const ReconciliationReportData &data, const Encoders &encoders)
{
    // The nine parts are zipped in this order, with the content types first. Only document.xml and
    // core.xml depend on `data`.
    return _zip(
        {
            {QStringLiteral("[Content_Types].xml"), wordContentTypes()},
            {QStringLiteral("_rels/.rels"), wordPackageRelationships()},
            {QStringLiteral("word/document.xml"), wordDocument(data)},
            {QStringLiteral("word/_rels/document.xml.rels"), wordDocumentRelationships()},
            {QStringLiteral("word/styles.xml"), wordStyles()},
            {QStringLiteral("word/settings.xml"), wordSettings()},
            {QStringLiteral("word/footer1.xml"), wordFooter()},
            {QStringLiteral("docProps/core.xml"), wordCoreProperties(data)},
            {QStringLiteral("docProps/app.xml"), wordApplicationProperties()},
        },
        encoders);
}
