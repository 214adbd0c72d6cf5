/*
 * Fills the Word invoice template: it opens the .docx archive, decodes word/document.xml strictly
 * as UTF-8, and splits it around the table row that holds {{ITEM}}. Header placeholders that Word
 * has split across runs are first joined back into one run (joinSplitCopies,
 * _replaceInsideParagraph) so that plain text filling finds them. The item row is compiled into
 * fixed UTF-8 pieces with slots for the six row fields (compileRow), and DocumentPieces hands the
 * prefix, one copy of the row per line and the suffix to the zip writer in pieces. The underscored
 * static helpers also do single steps on their own: filling a placeholder, filling the table,
 * restyling the row and narrowing the quantity column.
 */
#include "statements/services/invoice_docx_template.h"

#include "core/office/xml_text.h"
#include "core/office/zip_archive.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <memory>
#include <utility>

namespace {

const QString kDocumentPart = QStringLiteral("word/document.xml");

// A text element's start tag: "<w:t" ending its name, attributes, ">" (not "<w:t/>").
const QRegularExpression &wordTextElement()
{
    // Group 1 is the start tag, group 2 the text, group 3 the end tag; the blank after "w:t" keeps
    // names such as w:tbl or w:tc out, the lookbehind rejects "<w:t/>", and the lazy text stops at
    // the first "</w:t>".
    static const QRegularExpression pattern(QStringLiteral(R"((<w:t(?:\s[^>]*?)?(?<!/)>)(.*?)(</w:t>))"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

const QRegularExpression &wordParagraph()
{
    // Matches from a "<w:p" start tag (not w:pPr, not self-closing) to the first "</w:p>" after
    // it, across line breaks.
    static const QRegularExpression pattern(QStringLiteral(R"(<w:p(?:\s[^>]*?)?(?<!/)>.*?</w:p>)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// "&amp;" is undone last, so "&amp;lt;" becomes the text "&lt;" and not "<".
QString unescapeWordText(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

QString replacementFor(const QString &value, bool allowLineBreaks)
{
    return allowLineBreaks ? InvoiceDocxTemplate::_makeWordLineBreakReplacement(value)
                           : InvoiceDocxTemplate::_esc(value);
}

// Every match of the pattern replaced by what `change` makes of it.
template <typename Change> QString replaceMatches(const QString &text, const QRegularExpression &pattern, Change change)
{
    // `copied` is where the unchanged text resumes after the last match; with no match at all the
    // text is returned as it stands.
    QString out;
    qsizetype copied = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).sliced(copied, match.capturedStart() - copied);
        out += change(match);
        copied = match.capturedEnd();
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// The pattern is compiled on every call.
QString replaceAllMatches(const QString &text, const QString &pattern, const QString &with,
                          QRegularExpression::PatternOptions options = {})
{
    QString out = text;
    out.replace(QRegularExpression(pattern, options), with);
    return out;
}

// A stateless decoder with an error check turns malformed bytes into a FormatError instead of
// replacement characters in the document.
QString decodeStrictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw failures::FormatError(QStringLiteral("The template's word/document.xml is not valid UTF-8."));
    return text;
}

QString ruler()
{
    return QString(60, u'=');
}

void logValues(const StatementHeader &header, qsizetype rowCount)
{
    // Nothing is formatted when logging is off.
    if (!debug_log::enabled())
        return;
    debug_log::line(QString());
    debug_log::line(ruler());
    debug_log::line(QStringLiteral("DOCX INVOICE TEMPLATE DEBUG"));
    debug_log::line(ruler());
    debug_log::line(QStringLiteral("OUR_REF       = [%1]").arg(header.ourReference));
    debug_log::line(QStringLiteral("YOUR_REF      = [%1]").arg(header.yourReference));
    debug_log::line(QStringLiteral("DATE          = [%1]").arg(header.date));
    // Five recipient lines are logged, whether or not the header has that many.
    for (int n = 0; n < 5; ++n)
        debug_log::line(QStringLiteral("RECIPIENT_LINE%1 = [%2]")
                            .arg(n + 1)
                            .arg(InvoiceDocxTemplate::_lineAt(header.recipients, n)));
    debug_log::line(QStringLiteral("RE_LINE       = [%1]").arg(header.reLine));
    debug_log::line(QStringLiteral("SIGNATORY     = [%1]").arg(header.signatory));
    debug_log::line(QStringLiteral("GRAND_BALANCE = [%1]").arg(header.grandBalance));
    debug_log::line(QStringLiteral("ROWS          = %1").arg(rowCount));
    debug_log::line(ruler());
}

const QString kGrandBalance = QStringLiteral("{{GRAND_BALANCE}}");
const QString kReLine = QStringLiteral("{{RE_LINE}}");

// fieldText relies on this list's order: index 0 is the line number, 1 to 4 date, description,
// quantity and fee, and any later index the balance.
const QStringList &rowPlaceholders()
{
    return statement_templates::linePlaceholders();
}

// In every paragraph whose text holds `placeholder` split over runs, its first copy replaced by
// the value (InvoiceDocxTemplate::_replaceInsideParagraph); `found` tells whether one did.
QString repairSplitCopies(const QString &xml, const QString &placeholder, const QString &value, bool allowLineBreaks,
                          bool &found)
{
    return replaceMatches(xml, wordParagraph(), [&](const QRegularExpressionMatch &match) {
        const QString paragraph = match.captured(0);
        if (!InvoiceDocxTemplate::_extractWordText(paragraph).contains(placeholder))
            return paragraph;
        // `found` is only ever set, so it ends true if any paragraph held the placeholder; the
        // match is made on the paragraph's unescaped text.
        found = true;
        debug_log::line(QStringLiteral("DOCX SPLIT PLACEHOLDER FOUND: ") + placeholder);
        return InvoiceDocxTemplate::_replaceInsideParagraph(paragraph, placeholder, value, allowLineBreaks);
    });
}

// Where the template holds no whole copy of the placeholder, its split copies (the first of each
// paragraph) are made whole in the run where they begin, so that filling finds them: the
// template's parts are filled as _replaceWordPlaceholder fills a document, in one pass.
void joinSplitCopies(const QList<QString *> &parts, const QString &placeholder)
{
    // A whole copy in any part ends the search at once, and split copies elsewhere are then left
    // as they are.
    for (const QString *part : parts) {
        if (part->contains(placeholder)) {
            debug_log::line(QStringLiteral("DOCX PLACEHOLDER FOUND: ") + placeholder);
            return;
        }
    }
    debug_log::line(QStringLiteral("DOCX PLACEHOLDER NOT FOUND DIRECTLY: ") + placeholder);
    debug_log::line(QStringLiteral("Checking Word XML for split placeholder..."));
    bool found = false;
    // The placeholder is written in place of itself, so each split copy becomes one whole string
    // in its first run and the later fill replaces it like any other.
    for (QString *part : parts)
        *part = repairSplitCopies(*part, placeholder, placeholder, false, found);
    if (!found)
        debug_log::line(QStringLiteral("WARNING: DOCX placeholder NOT FOUND: ") + placeholder);
}

// The item row: [start, end) of the innermost table row (w:tr) that encloses the first
// "{{ITEM}}", from its start tag to the end of its own end tag.
struct ItemRow {
    qsizetype start = 0;
    qsizetype end = 0;
};

// The next row start tag ("<w:tr" followed by ">" or a blank; not w:trPr or w:trHeight) or row
// end tag at or after `from`: its place, and whether it is the end tag.
std::pair<qsizetype, bool> nextRowTag(const QString &xml, qsizetype from)
{
    // "<w:tr" also begins w:trPr and w:trHeight; a candidate counts only when the next character
    // is ">" or a blank, e.g. "<w:trPr>" has "P" there and is skipped.
    qsizetype open = xml.indexOf(QLatin1String("<w:tr"), from);
    while (open >= 0 && !(open + 5 < xml.size() && (xml[open + 5] == u'>' || xml[open + 5].isSpace())))
        open = xml.indexOf(QLatin1String("<w:tr"), open + 5);
    const qsizetype close = xml.indexOf(QLatin1String("</w:tr>"), from);
    // The nearer of the next start tag and the next end tag is reported; with neither, the place
    // is -1, which ends the callers' loops.
    if (close >= 0 && (open < 0 || close < open))
        return {close, true};
    return {open, false};
}

ItemRow locateItemRow(const QString &xml)
{
    // Only the first {{ITEM}} is used.
    const qsizetype marker = xml.indexOf(QLatin1String("{{ITEM}}"));
    if (marker < 0)
        throw failures::StateError(QStringLiteral("Template row marker {{ITEM}} not found in template."));
    const auto notInARow = [] {
        return failures::StateError(QStringLiteral("Could not locate the template <w:tr> row."));
    };
    // The rows open at the marker: the last of them holds it.
    QList<qsizetype> open;
    // Tags before the marker are kept as a stack of open rows: a start pushes, an end pops. For
    // "<w:tr A>…</w:tr><w:tr B>…<w:tr C>…{{ITEM}}" the stack ends as B, C, and C is the innermost
    // row holding the marker.
    for (auto tag = nextRowTag(xml, 0); tag.first >= 0 && tag.first < marker; tag = nextRowTag(xml, tag.first + 1)) {
        if (!tag.second)
            open.append(tag.first);
        else if (!open.isEmpty())
            open.removeLast();
    }
    if (open.isEmpty())
        throw notInARow();
    // Its end tag: the first after the marker that closes no row opened after the marker.
    int depth = 0;
    // After the marker, depth counts rows opened and not yet closed; the first end tag at depth 0
    // closes the item row, and 7 is the length of "</w:tr>".
    for (auto tag = nextRowTag(xml, marker); tag.first >= 0; tag = nextRowTag(xml, tag.first + 1)) {
        if (!tag.second)
            ++depth;
        else if (depth > 0)
            --depth;
        else
            return {open.last(), tag.first + 7};
    }
    throw notInARow();
}

// The item row made ready for the lines: its fixed text as UTF-8, with the six row fields
// between (literals has one more element than fields).
struct RowTemplate {
    // compileRow always leaves one more literal than fields, so the row ends with a literal.
    QList<QByteArray> literals;
    QList<qsizetype> fields; // index into rowPlaceholders()

    // Writes literal, field, literal and so on, ending with the last literal.
    void append(QByteArray &out, qsizetype index, const InvoiceTemplateRow &line) const
    {
        for (qsizetype i = 0; i < literals.size(); ++i) {
            out += literals[i];
            if (i < fields.size())
                out += fieldText(fields[i], index, line);
        }
    }

    // `index` counts from zero and is written from one; the text fields are XML-escaped before
    // encoding, and the number needs none.
    static QByteArray fieldText(qsizetype field, qsizetype index, const InvoiceTemplateRow &line)
    {
        switch (field) {
        case 0:
            return QByteArray::number(index + 1);
        case 1:
            return InvoiceDocxTemplate::_esc(line.date).toUtf8();
        case 2:
            return InvoiceDocxTemplate::_esc(line.description).toUtf8();
        case 3:
            return InvoiceDocxTemplate::_esc(line.quantity).toUtf8();
        case 4:
            return InvoiceDocxTemplate::_esc(line.fee).toUtf8();
        default:
            return InvoiceDocxTemplate::_esc(line.balance).toUtf8();
        }
    }
};

// The row's placeholders: the row fields kept as fields, the header ones filled from
// `replacements`, any other left as it stands.
RowTemplate compileRow(const QString &row, const QHash<QString, QString> &replacements)
{
    // For a row reading "a P b R c", with P a header placeholder and R a row field, the result is
    // the literals "a" + value(P) + " b " and " c" with R's index between them.
    RowTemplate compiled;
    QString literal;
    qsizetype copied = 0;
    for (auto at = statement_templates::nextPlaceholder(row, 0); at.found();
         at = statement_templates::nextPlaceholder(row, at.start + at.length)) {
        const QString name = row.sliced(at.start, at.length);
        const qsizetype field = rowPlaceholders().indexOf(name);
        const auto value = replacements.constFind(name);
        // An unknown placeholder is skipped without moving `copied`, so its text stays in the next
        // literal.
        if (field < 0 && value == replacements.constEnd())
            continue;
        literal += QStringView(row).sliced(copied, at.start - copied);
        copied = at.start + at.length;
        if (field >= 0) {
            compiled.literals.append(literal.toUtf8());
            compiled.fields.append(field);
            literal.clear();
        } else {
            literal += *value;
        }
    }
    literal += QStringView(row).sliced(copied);
    compiled.literals.append(literal.toUtf8());
    return compiled;
}

// word/document.xml made while the archive is written: the part before the item row, one copy
// of the row per line (a few hundred kilobytes at a time), the part after it.
class DocumentPieces : public office::ZipPieces {
public:
    // m_lines is held by reference, so the line list must outlive this object; build finishes
    // writeZip before it returns.
    DocumentPieces(QByteArray prefix, RowTemplate row, const QList<InvoiceTemplateRow> &lines, QByteArray suffix)
        : m_prefix(std::move(prefix)), m_row(std::move(row)), m_lines(lines), m_suffix(std::move(suffix))
    {
    }
    // The size is found once by producing every piece and is then cached; this leaves the stream
    // at its end, so its content is read only after a rewind.
    qint64 size() override
    {
        if (m_size < 0) {
            rewind();
            qint64 size = 0;
            for (QByteArray piece = next(); !piece.isEmpty(); piece = next())
                size += piece.size();
            m_size = size;
        }
        return m_size;
    }
    void rewind() override
    {
        m_stage = 0;
        m_line = 0;
    }
    // Stage 0 gives the prefix, 1 the rows, 2 the suffix, 3 nothing more; an empty part is skipped
    // by the loop, so an empty array only ever means the end. Rows are added until a piece reaches
    // 256 KiB, e.g. 1-KiB rows make 256 per piece; the extra 8 KiB reserved leaves room for the
    // last row to go past.
    QByteArray next() override
    {
        constexpr qsizetype kPiece = 256 * 1024;
        while (m_stage < 3) {
            if (m_stage == 0) {
                m_stage = 1;
                if (!m_prefix.isEmpty())
                    return m_prefix;
            } else if (m_stage == 1) {
                QByteArray out;
                out.reserve(kPiece + 8192);
                for (; m_line < m_lines.size() && out.size() < kPiece; ++m_line)
                    m_row.append(out, m_line, m_lines[m_line]);
                // With no lines this stage moves straight to the suffix, and the item row leaves
                // no trace.
                if (m_line == m_lines.size())
                    m_stage = 2;
                if (!out.isEmpty())
                    return out;
            } else {
                m_stage = 3;
                if (!m_suffix.isEmpty())
                    return m_suffix;
            }
        }
        return {};
    }

private:
    QByteArray m_prefix;
    RowTemplate m_row;
    const QList<InvoiceTemplateRow> &m_lines;
    QByteArray m_suffix;
    int m_stage = 0;
    qsizetype m_line = 0;
    qint64 m_size = -1;
};

} // namespace

QByteArray InvoiceDocxTemplate::templateAsset()
{
    return statement_templates::readTemplate(QStringLiteral(":/assets/templates/invoice_template.docx"),
                                             QStringLiteral("Word"));
}

QByteArray InvoiceDocxTemplate::build(const StatementHeader &header, const QList<InvoiceTemplateRow> &rows,
                                      const StatementFirm &firm, const QByteArray &templateBytes)
{
    // An empty templateBytes means the template bundled in the resources.
    const QByteArray source = templateBytes.isEmpty() ? templateAsset() : templateBytes;
    statement_templates::checkTemplateSize(source.size(), QStringLiteral("Word"));
    // Each entry may be at most kMaxPartBytes, the whole archive four times that, with at most
    // 1000 entries.
    office::ZipReader zip(
        source,
        office::ZipLimits{.maxEntryBytes = kMaxPartBytes, .maxTotalBytes = 4 * kMaxPartBytes, .maxEntries = 1000});
    if (!zip.contains(kDocumentPart))
        throw failures::StateError(QStringLiteral("Invoice template is missing word/document.xml."));
    QList<office::ZipEntry> entries = zip.readAll();
    office::ZipEntry *document = nullptr;
    for (office::ZipEntry &entry : entries) {
        if (entry.name == kDocumentPart)
            document = &entry;
    }
    QString xml = decodeStrictUtf8(document->data);
    // The raw bytes are freed once decoded; the entry's content is set as pieces below.
    document->data.clear();
    logValues(header, rows.size());

    // The template in three parts: before the item row, the item row, after it. Every
    // placeholder is found in these, never in a value put in.
    const ItemRow item = locateItemRow(xml);
    // Without lines the row part takes no part in joining or in narrowing the grid, since no copy
    // of it is written.
    QString prefix = xml.first(item.start);
    QString row = _formatInvoiceRow(xml.sliced(item.start, item.end - item.start));
    QString suffix = xml.sliced(item.end);
    xml.clear();
    const bool hasRows = !rows.isEmpty();

    QList<QPair<QString, QString>> values = statement_templates::headerValues(header, firm);
    values.append({kGrandBalance, header.grandBalance});
    QHash<QString, QString> replacements;
    // Each header placeholder is joined across the parts before its value is recorded; the RE line
    // alone may carry line breaks.
    for (const auto &[placeholder, value] : values) {
        joinSplitCopies(hasRows ? QList<QString *>{&prefix, &row, &suffix} : QList<QString *>{&prefix, &suffix},
                        placeholder);
        replacements.insert(placeholder, placeholder == kReLine ? _makeWordLineBreakReplacement(value) : _esc(value));
    }
    // Row fields are joined only inside the row, where compileRow looks for them.
    for (const QString &placeholder : rowPlaceholders())
        joinSplitCopies({&row}, placeholder);
    // The first grid of the document: in the part before the item row, else in the row (when it
    // stays), else after it.
    const QLatin1String grid("<w:tblGrid>");
    // Only the first part holding a grid is narrowed; with none at all the suffix comes back
    // unchanged.
    if (prefix.contains(grid))
        prefix = _makeQuantityColumnNarrow(prefix);
    else if (hasRows && row.contains(grid))
        row = _makeQuantityColumnNarrow(row);
    else
        suffix = _makeQuantityColumnNarrow(suffix);

    // The prefix and suffix are filled here, while the row's header values go in through
    // compileRow and its fields are filled per line while writing.
    document->pieces = std::make_shared<DocumentPieces>(statement_templates::fill(prefix, replacements).toUtf8(),
                                                        compileRow(row, replacements), rows,
                                                        statement_templates::fill(suffix, replacements).toUtf8());
    const QByteArray bytes = office::writeZip(entries);
    // An empty archive from the writer is reported as a failure.
    if (bytes.isEmpty())
        throw failures::StateError(QStringLiteral("Failed to encode the generated .docx file."));
    if (debug_log::enabled()) {
        debug_log::line(QString());
        debug_log::line(ruler());
        debug_log::line(QStringLiteral("DOCX GENERATED SUCCESSFULLY"));
        debug_log::line(ruler());
        debug_log::line(QStringLiteral("Document bytes = %1").arg(bytes.size()));
        debug_log::line(ruler());
    }
    return bytes;
}

// Fills the table in one string without streaming; the row is compiled with no header values, so
// header placeholders in it stay as they are.
QString InvoiceDocxTemplate::_fillTable(const QString &xml, const QList<InvoiceTemplateRow> &rows)
{
    const ItemRow item = locateItemRow(xml);
    QString row = _formatInvoiceRow(xml.sliced(item.start, item.end - item.start));
    for (const QString &placeholder : rowPlaceholders())
        joinSplitCopies({&row}, placeholder);
    const RowTemplate compiled = compileRow(row, {});
    QByteArray copies;
    for (qsizetype i = 0; i < rows.size(); ++i)
        compiled.append(copies, i, rows[i]);
    return xml.first(item.start) + QString::fromUtf8(copies) + xml.sliced(item.end);
}

// Every run in the row is set to Arial with a size value of 20 (10 pt, sizes being half-points),
// each paragraph to single spacing with no space before or after, and each existing set of cell
// margins to zero. Only the exact tags "<w:rPr>" and "<w:pPr>" take the new settings; the
// lookahead keeps "<w:sz" from matching "<w:szCs", which has its own pattern.
QString InvoiceDocxTemplate::_formatInvoiceRow(QString rowXml)
{
    rowXml = replaceAllMatches(rowXml, QStringLiteral(R"(<w:rFonts(?=[\s/])[^>]*/>)"), QString());
    rowXml = replaceAllMatches(rowXml, QStringLiteral(R"(<w:sz(?=[\s/])[^>]*/>)"), QString());
    rowXml = replaceAllMatches(rowXml, QStringLiteral(R"(<w:szCs(?=[\s/])[^>]*/>)"), QString());
    rowXml.replace(QLatin1String("<w:rPr>"),
                   QLatin1String(R"(<w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>)"
                                 R"(<w:sz w:val="20"/><w:szCs w:val="20"/>)"));
    rowXml = replaceAllMatches(rowXml, QStringLiteral(R"(<w:spacing(?=[\s/])[^>]*/>)"), QString());
    rowXml.replace(QLatin1String("<w:pPr>"),
                   QLatin1String(R"(<w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/>)"));
    // Only cells that already have margins are changed; the whole block is replaced.
    rowXml =
        replaceAllMatches(rowXml, QStringLiteral(R"(<w:tcMar(?=[\s>]).*?</w:tcMar>)"),
                          QStringLiteral(R"(<w:tcMar><w:top w:w="0" w:type="dxa"/><w:start w:w="0" w:type="dxa"/>)"
                                         R"(<w:bottom w:w="0" w:type="dxa"/><w:end w:w="0" w:type="dxa"/></w:tcMar>)"),
                          QRegularExpression::DotMatchesEverythingOption);
    return rowXml;
}

// A whole copy replaces every copy in the text; otherwise the first split copy in each paragraph
// is filled.
QString InvoiceDocxTemplate::_replaceWordPlaceholder(const QString &xml, const QString &placeholder,
                                                     const QString &value, bool allowLineBreaks)
{
    if (xml.contains(placeholder)) {
        debug_log::line(QStringLiteral("DOCX PLACEHOLDER FOUND: ") + placeholder);
        QString out = xml;
        out.replace(placeholder, replacementFor(value, allowLineBreaks));
        return out;
    }
    debug_log::line(QStringLiteral("DOCX PLACEHOLDER NOT FOUND DIRECTLY: ") + placeholder);
    debug_log::line(QStringLiteral("Checking Word XML for split placeholder..."));
    bool found = false;
    QString out = repairSplitCopies(xml, placeholder, value, allowLineBreaks, found);
    if (!found)
        debug_log::line(QStringLiteral("WARNING: DOCX placeholder NOT FOUND: ") + placeholder);
    return out;
}

// For text elements "a{{", "X" and "}}b" the joined text is "a{{X}}b", so p = 1, e = 6 and the
// starts are 0, 3, 4; the first element becomes "a" plus the value, the middle one empty, the last
// "b". Every text element is rewritten escaped, the value takes the formatting of the run where
// the placeholder began, and all markup outside the text elements is kept.
QString InvoiceDocxTemplate::_replaceInsideParagraph(const QString &paragraph, const QString &placeholder,
                                                     const QString &value, bool allowLineBreaks)
{
    struct Element {
        qsizetype start, end; // the whole element in the paragraph
        QString openTag;
        QString text;
    };
    QList<Element> elements;
    for (auto it = wordTextElement().globalMatch(paragraph); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        elements.append(
            {match.capturedStart(), match.capturedEnd(), match.captured(1), unescapeWordText(match.captured(2))});
    }
    if (elements.isEmpty())
        return paragraph;

    QString joined;
    QList<qsizetype> starts;
    for (const Element &element : elements) {
        starts.append(joined.size());
        joined += element.text;
    }
    const qsizetype p = joined.indexOf(placeholder);
    if (p < 0)
        return paragraph;
    const qsizetype e = p + placeholder.size();
    auto ownerOf = [&](qsizetype at) {
        qsizetype owner = 0;
        while (owner + 1 < starts.size() && starts[owner + 1] <= at)
            ++owner;
        return owner;
    };
    const qsizetype first = ownerOf(p);
    const qsizetype last = ownerOf(e - 1);
    const QString replacement = replacementFor(value, allowLineBreaks);

    QString out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const Element &element = elements[i];
        const QString &text = element.text;
        QString written;
        if (i == first) {
            written = _esc(text.first(p - starts[i])) + replacement;
            if (first == last)
                written += _esc(text.sliced(e - starts[i]));
        } else if (i > first && i < last) {
            written.clear();
        } else if (i == last) {
            written = _esc(text.sliced(e - starts[i]));
        } else {
            written = _esc(text);
        }
        out += QStringView(paragraph).sliced(copied, element.start - copied);
        out += element.openTag + written + QLatin1String("</w:t>");
        copied = element.end;
    }
    out += QStringView(paragraph).sliced(copied);
    return out;
}

// Joins the unescaped text of every text element in order; breaks and tabs add nothing.
QString InvoiceDocxTemplate::_extractWordText(const QString &paragraph)
{
    QString text;
    for (auto it = wordTextElement().globalMatch(paragraph); it.hasNext();)
        text += unescapeWordText(it.next().captured(2));
    return text;
}

// Escapes through office::xmlText, with apostrophes as numeric references.
QString InvoiceDocxTemplate::_esc(const QString &text)
{
    return office::xmlText(text, office::Apostrophe::Numeric);
}

// CRLF and CR become LF, each line is escaped, and lines are joined by closing the text element, a
// w:br and a new preserved text element: "A\r\nB" gives "A", the break markup, then "B". The
// result must go inside an open text element.
QString InvoiceDocxTemplate::_makeWordLineBreakReplacement(const QString &text)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    const QStringList parts = normal.split(u'\n');
    if (parts.size() == 1)
        return _esc(parts.first());
    QStringList escaped;
    for (const QString &part : parts)
        escaped.append(_esc(part));
    return escaped.join(QLatin1String(R"(</w:t><w:br/><w:t xml:space="preserve">)"));
}

// The fourth column of the first grid is set to a width of 800 (twentieths of a point), only when
// that grid has at least six columns; with no width attribute one is put in right after the
// 10-character "<w:gridCol".
QString InvoiceDocxTemplate::_makeQuantityColumnNarrow(const QString &xml)
{
    const qsizetype gridStart = xml.indexOf(QLatin1String("<w:tblGrid>"));
    if (gridStart < 0)
        return xml;
    const qsizetype gridEnd = xml.indexOf(QLatin1String("</w:tblGrid>"), gridStart);
    if (gridEnd < 0)
        return xml;
    static const QRegularExpression column(QStringLiteral(R"(<w:gridCol(?=[\s/])[^>]*/>)"));
    QList<QRegularExpressionMatch> columns;
    for (auto it = column.globalMatch(xml, gridStart); it.hasNext();) {
        QRegularExpressionMatch match = it.next();
        if (match.capturedEnd() > gridEnd)
            break;
        columns.append(std::move(match));
    }
    if (columns.size() < 6)
        return xml;
    const QRegularExpressionMatch &fourth = columns[3];
    QString element = fourth.captured(0);
    static const QRegularExpression width(QStringLiteral(R"(w:w="[^"]*")"));
    const QRegularExpressionMatch widthMatch = width.match(element);
    if (widthMatch.hasMatch())
        element.replace(widthMatch.capturedStart(), widthMatch.capturedLength(), QLatin1String(R"(w:w="800")"));
    else
        element.insert(10, QLatin1String(R"( w:w="800")"));
    return xml.first(fourth.capturedStart()) + element + xml.sliced(fourth.capturedEnd());
}

QString InvoiceDocxTemplate::_lineAt(const QStringList &lines, qsizetype index)
{
    return statement_lines::lineAt(lines, index);
}
