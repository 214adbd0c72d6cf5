/*
 * Appends a document information dictionary to a finished PDF as an incremental update. It finds
 * the last trailer, reads its /Size, /Root and startxref, and writes one new object numbered with
 * the old /Size. A one-entry cross-reference section for that object follows, then a new trailer
 * whose /Prev points at the old cross-reference. Every string goes in as a UTF-16BE hexadecimal
 * text string.
 */
#include "core/pdf/pdf_info.h"

#include "core/util/failures.h"

#include <QRegularExpression>

namespace pdf::detail {
namespace {
[[noreturn]] void malformed()
{
    throw failures::StateError(QStringLiteral("The PDF writer's output has no readable trailer."));
}

QByteArray dateString(const QDateTime &when)
{
    // The PDF date form D:YYYYMMDDHHmmSS followed by Z, always converted to UTC first.
    return "(D:" + when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
}
} // namespace

QByteArray pdfTextString(const QString &text)
{
    QByteArray hex = "<FEFF";
    // Each UTF-16 code unit becomes four upper-case hex digits, so "é" gives <FEFF00E9>, and a
    // character outside the Basic Multilingual Plane arrives as its two surrogates.
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

QByteArray withDocumentInfo(const QByteArray &pdf, const Metadata &info, const QDateTime &created)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    // The trailer must come before the last startxref, or the tail searched below would not hold
    // the startxref value.
    if (startxref < 0 || trailerAt < 0 || trailerAt > startxref)
        malformed();
    const QString tail = QString::fromLatin1(pdf.mid(trailerAt));
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(tail);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(tail);
    const auto previous = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(tail);
    if (!size.hasMatch() || !root.hasMatch() || !previous.hasMatch())
        malformed();
    // The old /Size is the first free object number, so the info object takes it and the new /Size
    // is one more.
    const int object = size.captured(1).toInt();
    if (object <= 0)
        malformed();

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    const qsizetype objectAt = out.size();
    out += QByteArray::number(object) + " 0 obj\n<<\n";
    const auto entry = [&out](const char *key, const QString &value) {
        if (!value.isEmpty())
            out += QByteArray("/") + key + ' ' + pdfTextString(value) + '\n';
    };
    entry("Title", info.title);
    entry("Author", info.author);
    entry("Subject", info.subject);
    entry("Creator", info.creator);
    out += "/Producer " + pdfTextString(QStringLiteral("Kestova (Qt %1)").arg(QString::fromLatin1(qVersion()))) + '\n';
    out += "/CreationDate " + dateString(created) + "\n>>\nendobj\n";
    const qsizetype xrefAt = out.size();
    // Offsets are byte positions in out, which begins with the whole old PDF; each entry is a
    // 10-digit offset, generation 00000, n, then space and newline, 20 bytes in all.
    out += "xref\n" + QByteArray::number(object) + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') +
           " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " + root.captured(1).toLatin1() +
           "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " + previous.captured(1).toLatin1() + "\n>>\n";
    out += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

} // namespace pdf::detail
