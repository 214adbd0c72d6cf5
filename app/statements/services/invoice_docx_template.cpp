#include "statements/services/invoice_docx_template.h"

#include "core/office/xml_text.h"
#include "core/office/zip_archive.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QString kDocumentPart = QStringLiteral("word/document.xml");

// A text element's start tag: "<w:t" ending its name, attributes, ">" (not "<w:t/>").
const QRegularExpression &wordTextElement()
{
    static const QRegularExpression pattern(QStringLiteral(R"((<w:t(?:\s[^>]*?)?(?<!/)>)(.*?)(</w:t>))"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

const QRegularExpression &wordParagraph()
{
    static const QRegularExpression pattern(QStringLiteral(R"(<w:p(?:\s[^>]*?)?(?<!/)>.*?</w:p>)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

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

QString replaceAllMatches(const QString &text, const QString &pattern, const QString &with,
                          QRegularExpression::PatternOptions options = {})
{
    QString out = text;
    out.replace(QRegularExpression(pattern, options), with);
    return out;
}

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
    if (!debug_log::enabled())
        return;
    debug_log::line(QString());
    debug_log::line(ruler());
    debug_log::line(QStringLiteral("DOCX INVOICE TEMPLATE DEBUG"));
    debug_log::line(ruler());
    debug_log::line(QStringLiteral("OUR_REF       = [%1]").arg(header.ourReference));
    debug_log::line(QStringLiteral("YOUR_REF      = [%1]").arg(header.yourReference));
    debug_log::line(QStringLiteral("DATE          = [%1]").arg(header.date));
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

} // namespace

QByteArray InvoiceDocxTemplate::templateAsset()
{
    QFile file(QStringLiteral(":/assets/templates/invoice_template.docx"));
    if (!file.open(QIODevice::ReadOnly))
        throw failures::StateError(QStringLiteral("The Word template could not be loaded."));
    return file.read(kMaxPartBytes);
}

QByteArray InvoiceDocxTemplate::build(const StatementHeader &header, const QList<InvoiceTemplateRow> &rows,
                                      const QByteArray &templateBytes)
{
    const QByteArray source = templateBytes.isEmpty() ? templateAsset() : templateBytes;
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
    logValues(header, rows.size());

    xml = _fillTable(xml, rows);
    xml = _replaceWordPlaceholder(xml, QStringLiteral("{{RE_LINE}}"), header.reLine, true);
    xml = _replaceWordPlaceholder(xml, QStringLiteral("{{OUR_REF}}"), header.ourReference);
    xml = _replaceWordPlaceholder(xml, QStringLiteral("{{YOUR_REF}}"), header.yourReference);
    xml = _replaceWordPlaceholder(xml, QStringLiteral("{{DATE}}"), header.date);
    for (int n = 0; n < 5; ++n)
        xml = _replaceWordPlaceholder(xml, QStringLiteral("{{RECIPIENT_LINE%1}}").arg(n + 1),
                                      _lineAt(header.recipients, n));
    xml = _replaceWordPlaceholder(xml, QStringLiteral("{{SIGNATORY}}"), header.signatory);
    xml = _replaceWordPlaceholder(xml, QStringLiteral("{{GRAND_BALANCE}}"), header.grandBalance);
    xml = _replaceWordPlaceholder(xml, QStringLiteral("{{BANK_REFERENCE}}"), header.ourReference);
    xml = _makeQuantityColumnNarrow(xml);

    document->data = xml.toUtf8();
    const QByteArray bytes = office::writeZip(entries);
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

QString InvoiceDocxTemplate::_fillTable(const QString &xml, const QList<InvoiceTemplateRow> &rows)
{
    const qsizetype marker = xml.indexOf(QLatin1String("{{ITEM}}"));
    if (marker < 0)
        throw failures::StateError(QStringLiteral("Template row marker {{ITEM}} not found in template."));
    qsizetype start = marker;
    for (;;) {
        start = start > 0 ? xml.lastIndexOf(QLatin1String("<w:tr"), start - 1) : -1;
        if (start < 0)
            break;
        const qsizetype after = start + 5;
        if (after < xml.size() && (xml[after] == u'>' || xml[after].isSpace()))
            break;
    }
    const qsizetype close = xml.indexOf(QLatin1String("</w:tr>"), marker);
    if (start < 0 || close < 0)
        throw failures::StateError(QStringLiteral("Could not locate the template <w:tr> row."));
    const qsizetype end = close + 7;

    const QString row = _formatInvoiceRow(xml.sliced(start, end - start));
    QString copies;
    copies.reserve(row.size() * rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const InvoiceTemplateRow &line = rows[i];
        QString copy = _replaceWordPlaceholder(row, QStringLiteral("{{ITEM}}"), QString::number(i + 1));
        copy = _replaceWordPlaceholder(copy, QStringLiteral("{{ROWDATE}}"), line.date);
        copy = _replaceWordPlaceholder(copy, QStringLiteral("{{DESC}}"), line.description);
        copy = _replaceWordPlaceholder(copy, QStringLiteral("{{QTY}}"), line.quantity);
        copy = _replaceWordPlaceholder(copy, QStringLiteral("{{FEE}}"), line.fee);
        copy = _replaceWordPlaceholder(copy, QStringLiteral("{{BALANCE}}"), line.balance);
        copies += copy;
    }
    return xml.first(start) + copies + xml.sliced(end);
}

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
    rowXml =
        replaceAllMatches(rowXml, QStringLiteral(R"(<w:tcMar(?=[\s>]).*?</w:tcMar>)"),
                          QStringLiteral(R"(<w:tcMar><w:top w:w="0" w:type="dxa"/><w:start w:w="0" w:type="dxa"/>)"
                                         R"(<w:bottom w:w="0" w:type="dxa"/><w:end w:w="0" w:type="dxa"/></w:tcMar>)"),
                          QRegularExpression::DotMatchesEverythingOption);
    return rowXml;
}

QString InvoiceDocxTemplate::_replaceWordPlaceholder(const QString &xml, const QString &placeholder,
                                                     const QString &value, bool allowLineBreaks)
{
    const QString replacement = replacementFor(value, allowLineBreaks);
    if (xml.contains(placeholder)) {
        debug_log::line(QStringLiteral("DOCX PLACEHOLDER FOUND: ") + placeholder);
        QString out = xml;
        out.replace(placeholder, replacement);
        return out;
    }
    debug_log::line(QStringLiteral("DOCX PLACEHOLDER NOT FOUND DIRECTLY: ") + placeholder);
    debug_log::line(QStringLiteral("Checking Word XML for split placeholder..."));
    bool found = false;
    QString out = replaceMatches(xml, wordParagraph(), [&](const QRegularExpressionMatch &match) {
        const QString paragraph = match.captured(0);
        if (!_extractWordText(paragraph).contains(placeholder))
            return paragraph;
        found = true;
        debug_log::line(QStringLiteral("DOCX SPLIT PLACEHOLDER FOUND: ") + placeholder);
        return _replaceInsideParagraph(paragraph, placeholder, value, allowLineBreaks);
    });
    if (!found)
        debug_log::line(QStringLiteral("WARNING: DOCX placeholder NOT FOUND: ") + placeholder);
    return out;
}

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

QString InvoiceDocxTemplate::_extractWordText(const QString &paragraph)
{
    QString text;
    for (auto it = wordTextElement().globalMatch(paragraph); it.hasNext();)
        text += unescapeWordText(it.next().captured(2));
    return text;
}

QString InvoiceDocxTemplate::_esc(const QString &text)
{
    return office::xmlText(text, office::Apostrophe::Numeric);
}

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
