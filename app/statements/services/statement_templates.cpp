/*
 * Loads template files under a byte cap, gathers the header placeholder values from a statement
 * header and the firm's settings, and replaces "{{NAME}}" placeholders in a single scan of the
 * source text. Values are looked up only in the text being scanned and never in the output, so
 * nothing inserted is ever filled again. Placeholders that the lookup table lacks stay in the
 * output exactly as written.
 */
#include "statements/services/statement_templates.h"

#include "core/util/failures.h"
#include "core/util/settings.h"

#include <QFile>

StatementLetterhead StatementLetterhead::fromSettings()
{
    // The three settings fields are copied in member order: the letterhead lines, then the bank
    // lines, then the signatory.
    const Settings &settings = Settings::get();
    return {settings.letterhead, settings.bankingDetails, settings.signatory};
}

namespace statement_templates {

void checkTemplateSize(qint64 size, const QString &kind)
{
    if (size > kMaxTemplateBytes)
        throw failures::FormatError(QStringLiteral("The %1 template is too large: %2 bytes, more than the %3 bytes a "
                                                   "template may have.")
                                        .arg(kind)
                                        .arg(size)
                                        .arg(kMaxTemplateBytes));
}

QByteArray readTemplate(const QString &path, const QString &kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw failures::StateError(QStringLiteral("The %1 template could not be loaded.").arg(kind));
    // Checking the reported size first refuses an oversized file before any of its bytes are read.
    checkTemplateSize(file.size(), kind);
    // One byte beyond the limit shows a file that grew after its size was read.
    const QByteArray bytes = file.read(kMaxTemplateBytes + 1);
    // A file that grew after its size was read yields kMaxTemplateBytes + 1 bytes and is refused
    // here. A file that shrank just returns fewer bytes.
    checkTemplateSize(bytes.size(), kind);
    return bytes;
}

QList<QPair<QString, QString>> headerValues(const StatementHeader &header, const StatementFirm &firm)
{
    QList<QPair<QString, QString>> values{{QStringLiteral("{{RE_LINE}}"), header.reLine},
                                          {QStringLiteral("{{OUR_REF}}"), header.ourReference},
                                          {QStringLiteral("{{YOUR_REF}}"), header.yourReference},
                                          {QStringLiteral("{{DATE}}"), header.date}};
    for (int n = 0; n < 5; ++n)
        values.append(
            {QStringLiteral("{{RECIPIENT_LINE%1}}").arg(n + 1), statement_lines::lineAt(header.recipients, n)});
    values.append({QStringLiteral("{{SIGNATORY}}"), header.signatory});
    // {{BANK_REFERENCE}} repeats the value of {{OUR_REF}}.
    values.append({QStringLiteral("{{BANK_REFERENCE}}"), header.ourReference});
    for (int n = 0; n < 7; ++n)
        values.append({QStringLiteral("{{LETTERHEAD_LINE%1}}").arg(n + 1), firm.letterhead.letterheadLines.value(n)});
    values.append({QStringLiteral("{{FIRM_NAME}}"), firm.firmName});
    for (int n = 0; n < 4; ++n)
        values.append({QStringLiteral("{{BANK_LINE%1}}").arg(n + 1), firm.letterhead.bankLines.value(n)});
    return values;
}

const QStringList &linePlaceholders()
{
    static const QStringList placeholders{QStringLiteral("{{ITEM}}"), QStringLiteral("{{ROWDATE}}"),
                                          QStringLiteral("{{DESC}}"), QStringLiteral("{{QTY}}"),
                                          QStringLiteral("{{FEE}}"),  QStringLiteral("{{BALANCE}}")};
    return placeholders;
}

Placeholder nextPlaceholder(QStringView text, qsizetype from)
{
    // After a failed candidate the search resumes one character past its "{{". In "{{{{A}}", the
    // candidates at 0 and 1 fail because a '{' follows them, and the placeholder is found at start
    // 2 with length 5.
    for (qsizetype open = text.indexOf(u"{{", from); open >= 0; open = text.indexOf(u"{{", open + 1)) {
        qsizetype end = open + 2;
        while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_'))
            ++end;
        // At least one name character is required, so "{{}}" is not a placeholder. When end
        // reaches the text's size the slice is empty and startsWith is false.
        if (end > open + 2 && text.sliced(end).startsWith(u"}}"))
            return {open, end + 2 - open};
    }
    return {};
}

QString fill(QStringView text, const QHash<QString, QString> &values)
{
    QString out;
    qsizetype copied = 0;
    // The next search starts after the whole placeholder whether or not it was replaced. An
    // unknown one is skipped without moving copied, so the later slice copies it unchanged.
    for (Placeholder at = nextPlaceholder(text, 0); at.found(); at = nextPlaceholder(text, at.start + at.length)) {
        const auto value = values.constFind(text.sliced(at.start, at.length).toString());
        if (value == values.constEnd())
            continue;
        // Space is reserved once, at the first replacement.
        if (out.isEmpty())
            out.reserve(text.size() + value->size());
        out += text.sliced(copied, at.start - copied);
        out += *value;
        copied = at.start + at.length;
    }
    // Without any replacement the text comes back as a plain copy.
    if (copied == 0)
        return text.toString();
    // For "Ref {{OUR_REF}}." with "{{OUR_REF}}" mapped to "A12", the placeholder sits at 4 with
    // length 11, copied becomes 15, and this tail appends ".", giving "Ref A12.".
    out += text.sliced(copied);
    return out;
}

} // namespace statement_templates
