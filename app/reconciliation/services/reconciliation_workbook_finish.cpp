// The finishing edits of the reconciliation workbook, made on the text of the package's parts:
// recalculation on load, print titles, the Summary's cached formula results, frozen heading
// rows and the A4 page setup of every sheet.

#include "core/office/xml_tags.h"
#include "core/office/xml_text.h"
#include "core/util/failures.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <QHash>
#include <utility>

namespace {

// The calculation properties added to xl/workbook.xml once any calcPr there has gone through
// removeEmptyElements. fullCalcOnLoad and forceFullCalc make a spreadsheet application recompute
// every formula when it opens the file.
constexpr QByteArrayView kCalcPr = R"(<calcPr calcId="191029" fullCalcOnLoad="1" forceFullCalc="1"/>)";
// This is added only to a worksheet that has no sheetPr. Its fitToPage flag lets the fitToWidth
// and fitToHeight of the page setup written by finishSheet take effect.
constexpr QByteArrayView kFitToPage = R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>)";

[[noreturn]] void finishFailure(const char *message)
{
    throw failures::StateError(QString::fromLatin1(message));
}

// Inserts `text` before the first of the markers found; gives false when none is.
bool insertBeforeFirst(QByteArray &xml, std::initializer_list<office::XmlTag> candidates, QByteArrayView text)
{
    // Candidates are tried in the order given, not by their position in the text, so the first one
    // that exists wins. With {extLst, </workbook>} the text goes before extLst whenever there is
    // one. The tags are found before the call and only one insertion is made, so their offsets are
    // still valid when used.
    for (const office::XmlTag &tag : candidates) {
        if (tag.found()) {
            xml.insert(tag.begin, text);
            return true;
        }
    }
    return false;
}

// Heading rows frozen: the first four, or the first only on Notes.
QByteArray frozenView(bool notes)
{
    // The split and the top-left cell go together. ySplit="4" freezes rows 1 to 4 and the
    // scrolling pane starts at A5; on Notes it is ySplit="1" with A2. The selection is put on that
    // first unfrozen cell.
    const QByteArray split = notes ? "1" : "4";
    const QByteArray cell = notes ? "A2" : "A5";
    return "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"" + split + "\" topLeftCell=\"" + cell +
           "\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\" activeCell=\"" + cell +
           "\" sqref=\"" + cell + "\"/></sheetView></sheetViews>";
}

QByteArray cachedText(const ReconciliationReportWriter::CachedValue &value)
{
    if (const double *number = std::get_if<double>(&value))
        return office::xmlNumber(*number);
    if (const qint64 *integer = std::get_if<qint64>(&value))
        return QByteArray::number(*integer);
    return ReconciliationReportWriter::_xml(std::get<QString>(value)).toUtf8();
}

// Writes the value into every cell element of that reference, keeping its formula; gives how
// many there were.
int cacheValue(QByteArray &sheet, const QString &reference, const ReconciliationReportWriter::CachedValue &value)
{
    // Each <c> start tag is visited in order; self-closing ones, and those whose r attribute is
    // missing or not exactly the reference, are skipped. For a match, everything up to </c> is
    // kept except the <v> elements, and the t attribute is dropped, with t="str" added only for a
    // text value. A new <v> is then appended: <c r="B3" s="2"><f>SUM(B1:B2)</f><v>0</v></c> with
    // the integer 12 becomes <c r="B3" s="2"><f>SUM(B1:B2)</f><v>12</v></c>.
    const QByteArray ref = reference.toUtf8();
    const bool text = std::holds_alternative<QString>(value);
    int replaced = 0;
    qsizetype from = 0;
    while (true) {
        const office::XmlTag tag = office::findTag(sheet, "c", from);
        if (!tag.found())
            return replaced;
        from = tag.end;
        if (tag.empty || office::attribute(tag.text(sheet), "r") != ref)
            continue;
        const office::XmlTag close = office::findClosingTag(sheet, "c", tag.end);
        if (!close.found())
            return replaced;
        QByteArray content = sheet.mid(tag.end, close.begin - tag.end);
        office::removeEmptyElements(content, "v");
        // Once a <v> element is removed, the text after it moves to its start, so the next search
        // begins at v.begin. A <v> with no end is left in place and stops the loop.
        for (office::XmlTag v = office::findTag(content, "v"); v.found(); v = office::findTag(content, "v", v.begin)) {
            const office::XmlTag whole = office::elementAt(content, "v", v);
            if (!whole.found())
                break;
            content.remove(whole.begin, whole.end - whole.begin);
        }
        // The start tag was found non-empty, so its text ends in ">" rather than "/>". Chopping
        // one character leaves room to append the t attribute.
        QByteArray start = office::withoutAttribute(tag.text(sheet), "t");
        start.chop(1); // ">"
        if (text)
            start += " t=\"str\"";
        const QByteArray cell = start + '>' + content + "<v>" + cachedText(value) + "</v></c>";
        sheet.replace(tag.begin, close.end - tag.begin, cell);
        // The replacement changes the sheet's length, so the search resumes just past the
        // rewritten cell rather than at the old tag.end.
        from = tag.begin + cell.size();
        ++replaced;
    }
}

// Print and view settings of one worksheet part.
void finishSheet(QByteArray &xml, const QByteArray &name, bool summary)
{
    // The Summary keeps its own views. Any other sheet has an existing sheetViews replaced whole.
    // Without one, the view goes before the first of sheetFormatPr, cols or sheetData, keeping the
    // worksheet's element order; with none of these, no view is added.
    if (!summary) {
        const QByteArray view = frozenView(name == "Notes");
        const office::XmlTag views = office::elementAt(xml, "sheetViews", office::findTag(xml, "sheetViews"));
        if (views.found())
            xml.replace(views.begin, views.end - views.begin, view);
        else
            insertBeforeFirst(xml,
                              {office::findTag(xml, "sheetFormatPr"), office::findTag(xml, "cols"),
                               office::findTag(xml, "sheetData")},
                              view);
    }
    // A sheet that already has a sheetPr is left as it is. Otherwise the fit-to-page properties go
    // right after the worksheet start tag, as its first child; a self-closing worksheet gets
    // nothing.
    if (!office::findTag(xml, "sheetPr").found()) {
        const office::XmlTag worksheet = office::findTag(xml, "worksheet");
        if (worksheet.found() && !worksheet.empty)
            xml.insert(worksheet.end, kFitToPage);
    }
    // The old margins and setup go first, so the pair inserted below is the only one.
    // fitToWidth="1" with fitToHeight="0" prints one page wide and as many pages tall as needed.
    office::removeEmptyElements(xml, "pageMargins");
    office::removeEmptyElements(xml, "pageSetup");
    // Summary and Notes print upright. Every other sheet prints landscape, including a worksheet
    // part that has no name in the workbook.
    const bool portrait = name == "Summary" || name == "Notes";
    const QByteArray setup =
        QByteArrayLiteral(R"(<pageMargins left="0.35" right="0.35" top="0.45" bottom="0.45" header="0.2" )"
                          R"(footer="0.2"/><pageSetup paperSize="9" orientation=")") +
        (portrait ? "portrait" : "landscape") + R"(" fitToWidth="1" fitToHeight="0"/>)";
    insertBeforeFirst(xml, {office::findClosingTag(xml, "worksheet")}, setup);
}

} // namespace

// Edits the package's entries in place: full recalculation, one Print_Titles name per sheet, the
// cached Summary results, then finishSheet on every worksheet part. encoders.zip then packs them
// again. A missing part or a failed step throws failures::StateError instead of returning bytes.
QByteArray ReconciliationReportWriter::_finishWorkbook(const QByteArray &package, const std::vector<CachedCell> &cached,
                                                       const Encoders &encoders)
{
    // The package is the workbook writer's own output: read it whole, however large the report.
    constexpr qint64 kGiB = 1024 * 1024 * 1024;
    office::ZipReader zip(package, {.maxEntryBytes = kGiB, .maxTotalBytes = 2 * kGiB});
    const QString workbookPath = QStringLiteral("xl/workbook.xml");
    const QString relationshipsPath = QStringLiteral("xl/_rels/workbook.xml.rels");
    // Both parts are checked first because QHash::value gives 0 for a missing name, which would
    // pick the first entry instead of failing.
    if (!zip.contains(workbookPath) || !zip.contains(relationshipsPath))
        finishFailure("The workbook is incomplete.");
    QList<office::ZipEntry> entries = zip.readAll();
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < entries.size(); ++i)
        index.insert(entries[i].name, i);
    // These are references into entries; the list is never resized afterwards, so they stay valid
    // while the parts are edited in place.
    QByteArray &workbook = entries[index.value(workbookPath)].data;
    const QByteArray &relationships = entries[index.value(relationshipsPath)].data;

    // Full recalculation when the workbook is opened.
    office::removeEmptyElements(workbook, "calcPr");
    if (!insertBeforeFirst(
            workbook, {office::findTag(workbook, "extLst"), office::findClosingTag(workbook, "workbook")}, kCalcPr))
        finishFailure("The workbook is incomplete.");

    // Maps each Relationship Id to its Target, from self-closing Relationship elements only. A
    // missing attribute is stored as empty, and a repeated Id keeps the later Target.
    QHash<QByteArray, QByteArray> targets;
    for (office::XmlTag tag = office::findTag(relationships, "Relationship"); tag.found();
         tag = office::findTag(relationships, "Relationship", tag.end)) {
        if (tag.empty)
            targets.insert(office::attribute(tag.text(relationships), "Id").value_or(QByteArray()),
                           office::attribute(tag.text(relationships), "Target").value_or(QByteArray()));
    }

    // Each sheet's part, and the rows printed at the top of each of its pages.
    std::vector<std::pair<QString, QByteArray>> sheets; // part path, sheet name
    QByteArray titles;
    // Counts sheet elements in workbook order and becomes localSheetId, the zero-based index that
    // ties each Print_Titles name to its sheet.
    int position = 0;
    for (office::XmlTag tag = office::findTag(workbook, "sheet"); tag.found();
         tag = office::findTag(workbook, "sheet", tag.end)) {
        const QByteArray name = office::attribute(tag.text(workbook), "name").value_or(QByteArray());
        const QByteArray id = office::attribute(tag.text(workbook), "r:id").value_or(QByteArray());
        const auto target = targets.constFind(id);
        if (target == targets.constEnd())
            finishFailure("A worksheet relationship is missing.");
        // An absolute target such as "/xl/worksheets/sheet1.xml" loses its slash, and a relative
        // "worksheets/sheet1.xml" is taken from xl/. Both give "xl/worksheets/sheet1.xml".
        const QString path = target->startsWith('/') ? QString::fromUtf8(target->mid(1))
                                                     : QStringLiteral("xl/") + QString::fromUtf8(*target);
        sheets.emplace_back(path, name);
        // The title rows match the frozen ones: two on Summary, one on Notes, four elsewhere. A
        // third sheet named Bank gives localSheetId="2" and 'Bank'!$1:$4.
        const QByteArray rows = name == "Summary" ? "2" : name == "Notes" ? "1" : "4";
        titles += R"(<definedName name="_xlnm.Print_Titles" localSheetId=")" + QByteArray::number(position) + "\">'" +
                  name + "'!$1:$" + rows + "</definedName>";
        ++position;
    }
    // A self-closing definedNames is replaced by a full element. An open one takes the titles
    // before its closing tag. With none, a new element goes before the calcPr inserted above.
    const office::XmlTag names = office::findTag(workbook, "definedNames");
    if (names.found() && names.empty) {
        workbook.replace(names.begin, names.end - names.begin, "<definedNames>" + titles + "</definedNames>");
    } else if (const office::XmlTag close = office::findClosingTag(workbook, "definedNames"); close.found()) {
        workbook.insert(close.begin, titles);
    } else {
        insertBeforeFirst(workbook, {office::findTag(workbook, "calcPr")},
                          "<definedNames>" + titles + "</definedNames>");
    }

    // The results of the Summary's formulas, so that a reader that does not recalculate shows them.
    QString summaryPath;
    for (const auto &[path, name] : sheets) {
        if (name == "Summary") {
            summaryPath = path;
            break;
        }
    }
    if (summaryPath.isEmpty() || !index.contains(summaryPath))
        finishFailure("The summary worksheet was not found.");
    QByteArray &summary = entries[index.value(summaryPath)].data;
    for (const CachedCell &cell : cached) {
        // A reference that matches no cell throws, naming it; one found in several cell elements
        // has all of them rewritten.
        if (cacheValue(summary, cell.reference, cell.value) == 0)
            throw failures::StateError(QStringLiteral("A summary formula was not saved: ") + cell.reference + u'.');
    }

    QHash<QString, QByteArray> sheetNames;
    for (const auto &[path, name] : sheets)
        sheetNames.insert(path, name);
    for (office::ZipEntry &entry : entries) {
        // A worksheet part the workbook does not list is finished too. Its name is empty, so it
        // gets four frozen rows and landscape pages.
        if (entry.name.startsWith(QStringLiteral("xl/worksheets/")) && entry.name.endsWith(QStringLiteral(".xml")))
            finishSheet(entry.data, sheetNames.value(entry.name), entry.name == summaryPath);
    }

    const QByteArray bytes = encoders.zip(entries);
    if (bytes.isEmpty())
        finishFailure("The Excel workbook could not be packaged.");
    return bytes;
}
