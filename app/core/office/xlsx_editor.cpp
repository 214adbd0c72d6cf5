/*
 * Loads an .xlsx archive into memory and lets sheets be edited and written back with as little
 * rewriting as possible. The constructor scans each worksheet's XML with the tag finders and
 * builds row and cell maps. For each row and cell it keeps the original attributes and inner XML,
 * and it keeps the text before and after sheetData. Unchanged cells are therefore re-emitted as
 * they were, and only cells set through the setters are generated anew. withThinBorders edits the
 * styles part in place. save copies every other entry as read, writes the changed styles, and
 * streams each changed sheet through SheetPieces.
 */
#include "core/office/xlsx_editor.h"

#include "core/office/xml_tags.h"
#include "core/office/xml_text.h"
#include "core/office/zip_archive.h"
#include "core/util/failures.h"

#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace office {
namespace {

// Every read failure surfaces as FormatError with the same prefix.
[[noreturn]] void refuseWorkbook(const QString &reason)
{
    throw failures::FormatError(QStringLiteral("The workbook could not be read: ") + reason);
}

// Decodes the five named entities and decimal or "#x" hex references in a single pass, so
// "&amp;lt;" becomes "&lt;". An unknown or malformed reference, or an '&' with no ';' within ten
// characters, is copied literally.
QString unescapeXml(QByteArrayView raw)
{
    QString text = QString::fromUtf8(raw);
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        const qsizetype semicolon = text.indexOf(u';', i);
        if (semicolon < 0 || semicolon - i > 10) {
            out += text[i];
            continue;
        }
        const QStringView entity = QStringView(text).sliced(i + 1, semicolon - i - 1);
        bool ok = true;
        if (entity == u"lt")
            out += u'<';
        else if (entity == u"gt")
            out += u'>';
        else if (entity == u"amp")
            out += u'&';
        else if (entity == u"quot")
            out += u'"';
        else if (entity == u"apos")
            out += u'\'';
        else if (entity.startsWith(u'#')) {
            // Only a lowercase "#x" is read as hex. "&#X41;" reaches the decimal branch, fails,
            // and stays literal. Code 0 and values past U+10FFFF are also rejected.
            const uint code =
                entity.startsWith(u"#x") ? entity.sliced(2).toUInt(&ok, 16) : entity.sliced(1).toUInt(&ok);
            if (ok && code > 0 && code <= 0x10FFFF)
                out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            else
                ok = false;
        } else {
            ok = false;
        }
        // On success the scan jumps to the ';'. On failure only the '&' is copied, and the
        // characters after it are copied as ordinary text on later passes.
        if (ok)
            i = semicolon;
        else
            out += text[i];
    }
    return out;
}

// The text of every <t> inside the element, phonetic runs (<rPh>) left out.
QString runTexts(QByteArrayView element)
{
    QByteArray xml = element.toByteArray();
    // Each removal shifts the following bytes, so the search restarts at the removed element's old
    // start.
    for (XmlTag ph = findTag(xml, "rPh"); ph.found(); ph = findTag(xml, "rPh", ph.begin)) {
        const XmlTag whole = elementAt(xml, "rPh", ph);
        if (!whole.found())
            break;
        xml.remove(whole.begin, whole.end - whole.begin);
    }
    QString text;
    qsizetype from = 0;
    // A self-closing <t/> adds nothing. A <t> without its closing tag ends the scan, keeping the
    // text gathered so far.
    for (XmlTag t = findTag(xml, "t"); t.found(); t = findTag(xml, "t", from)) {
        from = t.end;
        if (t.empty)
            continue;
        const XmlTag close = findClosingTag(xml, "t", t.end);
        if (!close.found())
            break;
        text += unescapeXml(QByteArrayView(xml).sliced(t.end, close.begin - t.end));
        from = close.end;
    }
    return text;
}

// Entries keep document order, so a cell's shared index i maps to the i-th <si>, and an empty
// <si/> still takes a slot. A missing part gives an empty list.
QStringList sharedStrings(QByteArrayView xml, qint64 maxCount)
{
    QStringList strings;
    qsizetype from = 0;
    for (XmlTag si = findTag(xml, "si"); si.found(); si = findTag(xml, "si", from)) {
        const XmlTag whole = elementAt(xml, "si", si);
        if (!whole.found())
            break;
        strings.append(si.empty ? QString() : runTexts(whole.text(xml)));
        if (strings.size() > maxCount)
            refuseWorkbook(QStringLiteral("too many strings"));
        from = whole.end;
    }
    return strings;
}

// Any existing value is removed first and the new one is appended before ">" or "/>". Setting ref
// to A1:C5 on `<dimension ref="A1"/>` gives `<dimension ref="A1:C5"/>`. The value is inserted as
// given.
QByteArray setAttribute(QByteArrayView tag, QByteArrayView name, QByteArrayView value)
{
    QByteArray out = withoutAttribute(tag, name);
    const qsizetype at = out.endsWith("/>") ? out.size() - 2 : out.size() - 1;
    out.insert(at, QByteArray(" ") + name.toByteArray() + "=\"" + value.toByteArray() + "\"");
    return out;
}

// The attributes of a start tag ("<c r=\"A1\" s=\"2\">") without its name, the attribute `drop`
// and the closing ">" or "/>": " s=\"2\"".
QByteArray attributesOf(QByteArrayView tag, QByteArrayView drop)
{
    QByteArray text = withoutAttribute(tag, drop);
    text.chop(text.endsWith("/>") ? 2 : 1);
    // The tag name ends at the first whitespace. The result starts with a space when attributes
    // remain and is empty otherwise: `<c r="A1"/>` gives "".
    qsizetype i = 1;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r')
        ++i;
    return text.mid(i);
}

// Letters are read as base-26 digits, case-insensitively, to give a zero-based column; "B12" gives
// column 1 and row 11, and "AA3" gives 26*1+1-1 = 26. No leading letters, or a column past 16384,
// gives -1. Row is -1 when the digits do not parse.
int parseColumn(QByteArrayView ref, int &row)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z')); ++i) {
        column = column * 26 + (QChar::toUpper(char16_t(ref[i])) - u'A' + 1);
        if (column > 16384)
            return -1;
    }
    bool ok = false;
    row = ref.sliced(i).toInt(&ok) - 1;
    if (!ok)
        row = -1;
    return i == 0 ? -1 : column - 1;
}

void checkNoDocumentType(QByteArrayView xml)
{
    // Applied to every part the constructor reads, so any document type or entity declaration
    // refuses the whole workbook.
    if (xml.indexOf("<!DOCTYPE") >= 0 || xml.indexOf("<!ENTITY") >= 0)
        refuseWorkbook(QStringLiteral("a part declares a document type"));
}

// A leading '/' makes the target absolute in the archive. Otherwise it is relative to "xl":
// "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and "../docProps/a.xml" gives
// "docProps/a.xml". A ".." above the root is ignored.
QString resolveTarget(const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts{QStringLiteral("xl")};
    for (const QString &part : target.split(u'/')) {
        if (part == u"..")
            parts.isEmpty() ? void() : parts.removeLast();
        else if (!part.isEmpty() && part != u".")
            parts.append(part);
    }
    return parts.join(u'/');
}

// Shifts the rows of an "A15" or "A15:E16" reference at or below `row` (from 0) by `count`.
QByteArray shiftedReference(QByteArrayView reference, int row, int count)
{
    QList<QByteArray> ends;
    // Each end is shifted on its own: with row 14 and count 2, "A15:E16" gives "A17:E18" and
    // "A10:E20" gives "A10:E22". An end that does not parse, such as "$A$1", is kept as it stands.
    for (QByteArrayView end : QByteArray(reference.toByteArray()).split(':')) {
        int r = -1;
        const int column = parseColumn(end, r);
        if (column < 0 || r < 0) {
            ends.append(end.toByteArray());
            continue;
        }
        ends.append(cellReference(r >= row ? r + count : r, column).toUtf8());
    }
    return ends.join(':');
}

} // namespace

// Bijective base 26: 0 gives "A", 25 gives "Z", and 26 gives "AA" (n=27 emits 'A', then n=1 emits
// 'A'). 701 gives "ZZ".
QString columnLetters(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString cellReference(int row, int column)
{
    return columnLetters(column) + QString::number(row + 1);
}

// Protects the spreadsheet's _xHHHH_ escape form in both directions, then XML-escapes the result.
// An existing "_x0041_" gets its underscore written as "_x005F_", giving "_x005F_x0041_", so it
// reads back literally. Control characters other than tab, LF and CR, and U+FFFE and U+FFFF,
// become "_x0001_"-style escapes with uppercase hex digits and a lowercase x.
QString xlsxCellText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool hex = false;
            text.sliced(i + 2, 4).toUInt(&hex, 16);
            if (hex) {
                out += QStringLiteral("_x005F_");
                continue;
            }
        }
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            out += QStringLiteral("_x%1_").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
        else
            out += c;
    }
    return xmlText(out);
}

// ---- Sheet ----

int XlsxSheet::rowCount() const
{
    // The highest row index plus one, not the number of stored rows: with rows 0 and 9 stored it
    // is 10.
    return m_rows.empty() ? 0 : m_rows.rbegin()->first + 1;
}

XlsxCell XlsxSheet::cell(int row, int column) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return {};
    const auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? XlsxCell{} : c->second.value;
}

// Any write marks the whole sheet for regeneration and widens the column count. Missing rows and
// cells are created on demand.
XlsxSheet::StoredCell &XlsxSheet::stored(int row, int column)
{
    m_changed = true;
    m_columnCount = std::max(m_columnCount, column + 1);
    return m_rows[row].cells[column];
}

void XlsxSheet::setText(int row, int column, const QString &text)
{
    StoredCell &c = stored(row, column);
    c.value = {XlsxCell::Text, text, 0, c.value.style};
    c.changed = true;
}

void XlsxSheet::setNumber(int row, int column, double value)
{
    StoredCell &c = stored(row, column);
    // Non-finite values are stored as 0.
    c.value = {XlsxCell::Number, QString(), std::isfinite(value) ? value : 0.0, c.value.style};
    c.changed = true;
}

void XlsxSheet::setFormula(int row, int column, const QString &formula, std::optional<double> value)
{
    StoredCell &c = stored(row, column);
    // The cached result is written as <v> only when finite; otherwise the formula is written
    // without one.
    c.value = {XlsxCell::Formula, formula, value && std::isfinite(*value) ? *value : 0.0, c.value.style};
    c.cached = value && std::isfinite(*value);
    c.changed = true;
}

void XlsxSheet::setStyle(int row, int column, int style)
{
    StoredCell &c = stored(row, column);
    c.value.style = style;
    // For a cell whose content is still the original, the s attribute is rewritten inside the kept
    // attributes so that the kept inner XML is still emitted: ` t="s" s="3"` with style 5 becomes
    // ` t="s" s="5"`.
    if (!c.changed)
        c.attributes =
            attributesOf(setAttribute(QByteArray("<c") + c.attributes + ">", "s", QByteArray::number(style)), "r");
}

void XlsxSheet::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    m_changed = true;
    // Keys change, so the map is rebuilt: every row at or after `row` moves down by `count`. Cell
    // references are not stored but written from the row index, so they follow the move.
    std::map<int, Row> moved;
    for (auto &[index, r] : m_rows)
        moved.emplace(index >= row ? index + count : index, std::move(r));
    m_rows = std::move(moved);
    qsizetype from = 0;
    for (XmlTag merge = findTag(m_after, "mergeCell"); merge.found(); merge = findTag(m_after, "mergeCell", from)) {
        const QByteArray tag = merge.text(m_after).toByteArray();
        const auto ref = attribute(tag, "ref");
        QByteArray changed = ref ? setAttribute(tag, "ref", shiftedReference(*ref, row, count)) : tag;
        m_after.replace(merge.begin, merge.end - merge.begin, changed);
        // The rewritten tag can differ in length, so the next search starts after its new end.
        from = merge.begin + changed.size();
    }
}

QByteArray XlsxSheet::head() const
{
    QByteArray before = m_before;
    const XmlTag dimension = findTag(before, "dimension");
    // The dimension becomes A1 through the last cell: 10 rows and 3 columns give "A1:C10". A sheet
    // with no rows keeps its original dimension.
    if (dimension.found() && !m_rows.empty()) {
        const QByteArray ref = "A1:" + cellReference(rowCount() - 1, std::max(0, columnCount() - 1)).toUtf8();
        before.replace(dimension.begin, dimension.end - dimension.begin,
                       setAttribute(dimension.text(before), "ref", ref));
    }
    return before;
}

void XlsxSheet::writeRow(QByteArray &out, int index, const Row &row) const
{
    // Row and cell references are always rebuilt from the map keys, so moved rows and cells carry
    // correct references.
    out += "<row r=\"" + QByteArray::number(index + 1) + '"' + row.attributes + '>';
    for (const auto &[column, c] : row.cells) {
        const QByteArray ref = cellReference(index, column).toUtf8();
        if (!c.changed) {
            out += "<c r=\"" + ref + '"' + c.attributes;
            if (c.inner.isNull()) {
                out += "/>";
            } else {
                out += '>';
                out += c.inner;
                out += "</c>";
            }
            continue;
        }
        // Style 0 is omitted. Changed text is always written as an inline string with spaces
        // preserved, never as a shared string.
        const QByteArray style = c.value.style ? " s=\"" + QByteArray::number(c.value.style) + '"' : QByteArray();
        switch (c.value.kind) {
        case XlsxCell::Empty:
            out += "<c r=\"" + ref + '"' + style + "/>";
            break;
        case XlsxCell::Text:
            out += "<c r=\"" + ref + '"' + style + " t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                   xlsxCellText(c.value.text).toUtf8() + "</t></is></c>";
            break;
        case XlsxCell::Number:
            out += "<c r=\"" + ref + '"' + style + "><v>" + xmlNumber(c.value.number) + "</v></c>";
            break;
        case XlsxCell::Formula:
            out += "<c r=\"" + ref + '"' + style + "><f>" + xmlText(c.value.text).toUtf8() + "</f>";
            if (c.cached)
                out += "<v>" + xmlNumber(c.value.number) + "</v>";
            out += "</c>";
            break;
        }
    }
    out += "</row>";
}

// A changed sheet's XML, written into the archive a few hundred kilobytes at a time: its head,
// its rows, its tail. The size is found by writing it once without keeping it.
class SheetPieces : public ZipPieces {
public:
    explicit SheetPieces(const XlsxSheet &sheet) : m_sheet(sheet) {}
    // The sheet XML is generated once just to count its bytes, and the count is cached. This
    // leaves the stage at Done, so pieces can be read again only after rewind. The sheet must stay
    // unchanged while this object is in use, or the cached size is stale.
    qint64 size() override
    {
        if (m_size < 0) {
            rewind();
            m_size = 0;
            for (QByteArray piece = next(); !piece.isEmpty(); piece = next())
                m_size += piece.size();
        }
        return m_size;
    }
    void rewind() override
    {
        m_stage = Stage::Head;
        m_row = m_sheet.m_rows.begin();
    }
    QByteArray next() override
    {
        constexpr qsizetype kPiece = 256 * 1024;
        switch (m_stage) {
        case Stage::Head:
            m_stage = Stage::Rows;
            return m_sheet.head();
        case Stage::Rows: {
            QByteArray out;
            out.reserve(kPiece + 4096);
            // Rows are added until the piece reaches kPiece, so a piece can overshoot by one row;
            // the reserve leaves some room for that.
            for (; m_row != m_sheet.m_rows.end() && out.size() < kPiece; ++m_row)
                m_sheet.writeRow(out, m_row->first, m_row->second);
            if (m_row == m_sheet.m_rows.end())
                m_stage = Stage::Tail;
            // When no rows are left to write, the tail is returned directly. The empty result from
            // Done marks the end for size and for readers.
            if (!out.isEmpty())
                return out;
            m_stage = Stage::Done;
            return m_sheet.tail();
        }
        case Stage::Tail:
            m_stage = Stage::Done;
            return m_sheet.tail();
        case Stage::Done:
            break;
        }
        return {};
    }

private:
    enum class Stage { Head, Rows, Tail, Done };
    const XlsxSheet &m_sheet;
    Stage m_stage = Stage::Head;
    std::map<int, XlsxSheet::Row>::const_iterator m_row;
    // -1 means not measured yet.
    qint64 m_size = -1;
};

// ---- Workbook ----

XlsxEditor::~XlsxEditor() = default;

XlsxEditor::XlsxEditor(const QByteArray &bytes, XlsxLimits limits)
{
    QList<ZipEntry> entries;
    try {
        // The limits are enforced while unpacking, and any ZipFailure becomes a FormatError.
        ZipReader zip(bytes, ZipLimits{.maxEntryBytes = limits.maxEntryBytes, .maxTotalBytes = limits.maxTotalBytes});
        entries = zip.readAll();
    } catch (const ZipFailure &failure) {
        refuseWorkbook(failure.message());
    }
    QHash<QString, qsizetype> byName;
    for (const ZipEntry &entry : entries) {
        // For duplicate names, byName keeps the last index.
        byName.insert(entry.name, m_entries.size());
        m_entries.append({entry.name, entry.data});
    }
    // A missing part gives an empty array, which the callers treat as absent.
    auto part = [&](const QString &name) -> QByteArray {
        const qsizetype index = byName.value(name, -1);
        if (index < 0)
            return {};
        checkNoDocumentType(m_entries[index].data);
        return m_entries[index].data;
    };
    const QByteArray workbook = part(QStringLiteral("xl/workbook.xml"));
    if (workbook.isEmpty())
        refuseWorkbook(QStringLiteral("xl/workbook.xml is missing"));
    const QByteArray rels = part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    QHash<QByteArray, QString> targets;
    QString sharedPath;
    qsizetype from = 0;
    // Maps each relationship Id to its resolved target, and finds the styles and shared-string
    // parts by the suffix of their type.
    for (XmlTag rel = findTag(rels, "Relationship"); rel.found(); rel = findTag(rels, "Relationship", from)) {
        from = rel.end;
        const QByteArrayView tag = rel.text(rels);
        const QString target = resolveTarget(unescapeXml(attribute(tag, "Target").value_or(QByteArray())));
        const QByteArray type = attribute(tag, "Type").value_or(QByteArray());
        targets.insert(attribute(tag, "Id").value_or(QByteArray()), target);
        if (type.endsWith("/styles"))
            m_stylesPath = target;
        else if (type.endsWith("/sharedStrings"))
            sharedPath = target;
    }
    // The shared-string count is capped by maxCells.
    const QStringList shared = sharedStrings(part(sharedPath), limits.maxCells);
    m_styles = part(m_stylesPath);

    qint64 cells = 0;
    from = 0;
    // Sheets follow workbook order. A sheet whose part is missing or empty is skipped, so
    // positions in m_sheets can differ from the workbook's.
    for (XmlTag sheetTag = findTag(workbook, "sheet"); sheetTag.found(); sheetTag = findTag(workbook, "sheet", from)) {
        from = sheetTag.end;
        const QByteArrayView tag = sheetTag.text(workbook);
        const QString path = targets.value(attribute(tag, "r:id").value_or(QByteArray()));
        const QByteArray xml = part(path);
        if (xml.isEmpty())
            continue;
        auto sheet = std::make_unique<XlsxSheet>();
        sheet->m_name = unescapeXml(attribute(tag, "name").value_or(QByteArray()));
        sheet->m_path = path;
        const XmlTag data = findTag(xml, "sheetData");
        if (!data.found())
            refuseWorkbook(QStringLiteral("a worksheet has no cell data"));
        // A self-closing <sheetData/> is split into an opening and a closing tag so that rows can
        // be written between m_before and m_after.
        if (data.empty) {
            sheet->m_before = xml.first(data.begin) + "<sheetData>";
            sheet->m_after = "</sheetData>" + xml.sliced(data.end);
            m_sheets.push_back(std::move(sheet));
            continue;
        }
        const XmlTag dataEnd = findClosingTag(xml, "sheetData", data.end);
        if (!dataEnd.found())
            refuseWorkbook(QStringLiteral("a worksheet is not complete"));
        sheet->m_before = xml.first(data.end);
        sheet->m_after = xml.sliced(dataEnd.begin);
        int rowIndex = -1;
        qsizetype at = data.end;
        for (XmlTag rowTag = findTag(xml, "row", at); rowTag.found() && rowTag.begin < dataEnd.begin;
             rowTag = findTag(xml, "row", at)) {
            const XmlTag rowWhole = elementAt(xml, "row", rowTag);
            if (!rowWhole.found() || rowWhole.end > dataEnd.end)
                refuseWorkbook(QStringLiteral("a row is not complete"));
            bool ok = false;
            const int number = attribute(rowTag.text(xml), "r").value_or(QByteArray()).toInt(&ok);
            // An explicit r is used only if it lies beyond the previous row; otherwise the next
            // index is taken. Rows with r=3, no r, then r=2 get indices 2, 3 and 4.
            rowIndex = ok && number > rowIndex + 1 ? number - 1 : rowIndex + 1;
            if (rowIndex >= 1'048'576)
                refuseWorkbook(QStringLiteral("too many rows"));
            XlsxSheet::Row &row = sheet->m_rows[rowIndex];
            row.attributes = attributesOf(rowTag.text(xml), "r");
            int columnIndex = -1;
            qsizetype cellFrom = rowTag.end;
            // A self-closing <row/> has no cells, and the search for cells stops at the row's end.
            for (XmlTag cellTag = findTag(xml, "c", cellFrom);
                 !rowTag.empty && cellTag.found() && cellTag.begin < rowWhole.end;
                 cellTag = findTag(xml, "c", cellFrom)) {
                const XmlTag cellWhole = elementAt(xml, "c", cellTag);
                if (!cellWhole.found() || cellWhole.end > rowWhole.end)
                    refuseWorkbook(QStringLiteral("a cell is not complete"));
                cellFrom = cellWhole.end;
                if (++cells > limits.maxCells)
                    refuseWorkbook(QStringLiteral("too many cells"));
                const QByteArrayView tag = cellTag.text(xml);
                int refRow = -1;
                const QByteArray ref = attribute(tag, "r").value_or(QByteArray());
                // The column comes from r, or is the next one after the previous cell when r is
                // missing or does not parse. The row part of r is ignored.
                int column = ref.isEmpty() ? columnIndex + 1 : parseColumn(ref, refRow);
                if (column < 0)
                    column = columnIndex + 1;
                columnIndex = column;
                XlsxSheet::StoredCell stored;
                stored.attributes = attributesOf(tag, "r");
                const QByteArray type = attribute(tag, "t").value_or(QByteArray());
                stored.value.style = attribute(tag, "s").value_or(QByteArray()).toInt();
                if (!cellTag.empty) {
                    // Subtracting 4 drops the closing "</c>" from the kept inner XML.
                    const QByteArrayView inner =
                        QByteArrayView(xml).sliced(cellTag.end, cellWhole.end - 4 - cellTag.end);
                    stored.inner = inner.toByteArray();
                    const XmlTag f = findTag(inner, "f");
                    const XmlTag v = findTag(inner, "v");
                    QString value;
                    if (v.found() && !v.empty) {
                        const XmlTag vEnd = findClosingTag(inner, "v", v.end);
                        if (vEnd.found())
                            value = unescapeXml(inner.sliced(v.end, vEnd.begin - v.end));
                    }
                    // A formula takes precedence over the t attribute. Its cached <v> becomes the
                    // number when it parses, and 0 otherwise.
                    if (f.found()) {
                        stored.value.kind = XlsxCell::Formula;
                        const XmlTag fEnd = f.empty ? XmlTag{} : findClosingTag(inner, "f", f.end);
                        if (fEnd.found())
                            stored.value.text = unescapeXml(inner.sliced(f.end, fEnd.begin - f.end));
                        bool isNumber = false;
                        const double result = value.trimmed().toDouble(&isNumber);
                        stored.value.number = isNumber && std::isfinite(result) ? result : 0;
                    } else if (type == "s") {
                        bool isIndex = false;
                        const int index = value.trimmed().toInt(&isIndex);
                        stored.value.kind = XlsxCell::Text;
                        // An index outside the shared-string list gives empty text.
                        stored.value.text = isIndex && index >= 0 && index < shared.size() ? shared[index] : QString();
                    } else if (type == "inlineStr") {
                        stored.value.kind = XlsxCell::Text;
                        stored.value.text = runTexts(inner);
                    } else if (type == "str" || type == "b" || type == "e") {
                        stored.value.kind = XlsxCell::Text;
                        stored.value.text = value;
                    } else if (v.found()) {
                        bool isNumber = false;
                        const double number = value.trimmed().toDouble(&isNumber);
                        stored.value.kind = isNumber && std::isfinite(number) ? XlsxCell::Number : XlsxCell::Text;
                        stored.value.number = stored.value.kind == XlsxCell::Number ? number : 0;
                        stored.value.text = stored.value.kind == XlsxCell::Text ? value : QString();
                    }
                } else {
                    // A null inner marks a self-closing cell, which writeRow re-emits with "/>".
                    stored.inner = QByteArray();
                }
                // A second cell with the same column replaces the first.
                row.cells[column] = std::move(stored);
                sheet->m_columnCount = std::max(sheet->m_columnCount, column + 1);
            }
            at = rowWhole.end;
        }
        m_sheets.push_back(std::move(sheet));
    }
}

QStringList XlsxEditor::sheetNames() const
{
    QStringList names;
    for (const auto &sheet : m_sheets)
        names.append(sheet->name());
    return names;
}

// Returns the index of a cellXfs format equal to `style` but with thin borders on all four sides.
// The result is memoized, and a style that is already a bordered copy is returned as it is.
// Example: with 5 borders and 12 formats, style 3 gains border 5 and returns format 12, and the
// counts become 6 and 13.
int XlsxEditor::withThinBorders(int style)
{
    const auto known = m_borderedStyles.find(style);
    if (known != m_borderedStyles.end())
        return known->second;
    for (const auto &[source, bordered] : m_borderedStyles) {
        if (bordered == style) // already a bordered copy
            return style;
    }
    const XmlTag borders = findTag(m_styles, "borders");
    const XmlTag bordersEnd =
        borders.found() && !borders.empty ? findClosingTag(m_styles, "borders", borders.end) : XmlTag{};
    const XmlTag formats = findTag(m_styles, "cellXfs");
    const XmlTag formatsEnd =
        formats.found() && !formats.empty ? findClosingTag(m_styles, "cellXfs", formats.end) : XmlTag{};
    // The style comes back unchanged when either list is missing or self-closing, or when borders
    // come after cellXfs. The insertion order below depends on borders standing first.
    if (!bordersEnd.found() || !formatsEnd.found() || bordersEnd.begin > formats.begin)
        return style;

    int borderCount = 0;
    for (XmlTag b = findTag(m_styles, "border", borders.end); b.found() && b.begin < bordersEnd.begin;
         b = findTag(m_styles, "border", elementAt(m_styles, "border", b).end))
        ++borderCount;
    // Used when `style` is at or beyond the number of formats.
    QByteArray source("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
    int formatCount = 0;
    for (XmlTag xf = findTag(m_styles, "xf", formats.end); xf.found() && xf.begin < formatsEnd.begin;) {
        const XmlTag whole = elementAt(m_styles, "xf", xf);
        if (!whole.found())
            break;
        if (formatCount == style)
            source = whole.text(m_styles).toByteArray();
        ++formatCount;
        xf = findTag(m_styles, "xf", whole.end);
    }
    const XmlTag sourceTag = findTag(source, "xf");
    QByteArray copy = setAttribute(sourceTag.text(source), "borderId", QByteArray::number(borderCount));
    copy = setAttribute(copy, "applyBorder", "1");
    // Appends the source's child elements and closing tag when the xf is not self-closing.
    copy += source.sliced(sourceTag.end);

    // The format first (it stands after the borders), then the border, then the counts.
    m_styles.insert(formatsEnd.begin, copy);
    m_styles.replace(formats.begin, formats.end - formats.begin,
                     setAttribute(formats.text(m_styles), "count", QByteArray::number(formatCount + 1)));
    static const QByteArray thin = "<border><left style=\"thin\"><color indexed=\"64\"/></left><right style=\"thin\">"
                                   "<color indexed=\"64\"/></right><top style=\"thin\"><color indexed=\"64\"/></top>"
                                   "<bottom style=\"thin\"><color indexed=\"64\"/></bottom><diagonal/></border>";
    m_styles.insert(bordersEnd.begin, thin);
    m_styles.replace(borders.begin, borders.end - borders.begin,
                     setAttribute(borders.text(m_styles), "count", QByteArray::number(borderCount + 1)));
    m_stylesChanged = true;
    m_borderedStyles[style] = formatCount;
    return formatCount;
}

// Returns the first entry with that name, or an empty array when there is none.
QByteArray XlsxEditor::part(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.name == name)
            return entry.data;
    }
    return {};
}

// Replaces every entry with that name. An unknown name changes nothing.
void XlsxEditor::replacePart(const QString &name, const QByteArray &bytes)
{
    for (Entry &entry : m_entries) {
        if (entry.name == name)
            entry.data = bytes;
    }
}

// Entries keep their archive order. Each changed sheet's data is cleared and streamed from its
// current rows instead. The pieces refer to the sheets, which live as long as this editor, past
// writeZip's return.
QByteArray XlsxEditor::save() const
{
    QList<ZipEntry> entries;
    entries.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        entries.append({entry.name, entry.data, nullptr});
    for (ZipEntry &entry : entries) {
        if (m_stylesChanged && entry.name == m_stylesPath)
            entry.data = m_styles;
        for (const auto &sheet : m_sheets) {
            if (sheet->m_changed && entry.name == sheet->m_path) {
                entry.data.clear();
                entry.pieces = std::make_shared<SheetPieces>(*sheet);
            }
        }
    }
    return writeZip(entries);
}

} // namespace office
