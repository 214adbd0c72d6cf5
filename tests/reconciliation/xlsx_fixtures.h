/*
 * Builds .xlsx archives in memory for tests. workbook() assembles every package part as raw XML
 * bytes: content types, root and workbook relationships, one worksheet per entry, shared strings
 * and styles. zipOf() then packs the named parts into a libzip memory buffer and returns the
 * archive's bytes. Worksheet file names run in reverse of the workbook's sheet order. The styles
 * relationship uses an absolute target, while every other target is relative.
 */
#pragma once

// Small .xlsx workbooks written part by part with libzip, so tests control every byte.

#include <QByteArray>
#include <QList>
#include <QString>
#include <zip.h>

namespace xlsx_fixtures {

// One zip entry: its path inside the archive and the exact bytes stored under it.
struct Part {
    QString name;
    QByteArray content;
};

// Parts are added in list order with ZIP_FL_OVERWRITE, so a later part with the same name replaces
// an earlier one.
inline QByteArray zipOf(const QList<Part> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable buffer source that the archive is written into.
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close releases the archive's reference to its source; this extra reference keeps the
    // buffer alive so it can still be read afterwards.
    zip_source_keep(out);
    zip_t *zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    for (const Part &part : parts) {
        // libzip reads the bytes at zip_close: keep a copy alive in the source itself.
        void *copy = malloc(size_t(part.content.size()) + 1);
        // The +1 above means an empty part still gets a real one-byte allocation to hand to
        // libzip.
        memcpy(copy, part.content.constData(), size_t(part.content.size()));
        // The last argument 1 gives libzip ownership of copy, which it frees once the source is
        // done with it.
        zip_source_t *source = zip_source_buffer(zip, copy, zip_uint64_t(part.content.size()), 1);
        zip_file_add(zip, part.name.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
    }
    // The whole archive, including its central directory, is written into out only here.
    zip_close(zip);
    QByteArray bytes;
    // Reopening the source reads the finished archive from its first byte.
    zip_source_open(out);
    char buffer[65536];
    zip_int64_t n;
    // zip_source_read returns 0 at the end and -1 on error; either one ends the loop.
    while ((n = zip_source_read(out, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(n));
    zip_source_close(out);
    // Drops the reference taken by zip_source_keep, which frees the buffer.
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

// A workbook with the given sheets (name, sheetData XML), shared strings and cell styles.
inline QByteArray workbook(const QList<std::pair<QString, QByteArray>> &sheets, const QStringList &shared = {},
                           const QByteArray &stylesXml = {}, const QByteArray &workbookPr = {})
{
    QList<Part> parts;
    parts.append(
        Part{QStringLiteral("[Content_Types].xml"),
             "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
    parts.append(Part{
        QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/>"
        "</Relationships>"});
    // workbookPr is inserted verbatim between the workbook element and its sheets, for example a
    // workbookPr element.
    QByteArray book =
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
        workbookPr + "<sheets>";
    QByteArray rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Sheet files are numbered backwards so the workbook's order, not the file names, decides.
    for (int i = 0; i < sheets.size(); ++i) {
        // sheetId and the relationship id count from 1 in the workbook's order.
        const QByteArray n = QByteArray::number(i + 1);
        // For three sheets, the first is stored as sheet3.xml and the last as sheet1.xml.
        const QByteArray file = "sheet" + QByteArray::number(sheets.size() - i) + ".xml";
        book += "<sheet name=\"" + sheets[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rIdS" + n + "\"/>";
        rels += "<Relationship Id=\"rIdS" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/" +
                file + "\"/>";
        // Sheet data that starts with "<?xml" is the whole worksheet document.
        parts.append(Part{QStringLiteral("xl/worksheets/") + QString::fromUtf8(file),
                          sheets[i].second.startsWith("<?xml")
                              ? sheets[i].second
                              : "<?xml version=\"1.0\"?><worksheet "
                                "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                                    sheets[i].second + "</sheetData></worksheet>"});
    }
    book += "</sheets></workbook>";
    // The shared strings and styles relationships are written even when there are no shared
    // strings or no custom styles.
    rels += "<Relationship Id=\"rIdSS\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/>"
            "<Relationship Id=\"rIdST\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"/xl/styles.xml\"/>"
            "</Relationships>";
    parts.append(Part{QStringLiteral("xl/workbook.xml"), book});
    parts.append(Part{QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    QByteArray strings =
        "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString &s : shared)
        strings += "<si><t>" + s.toHtmlEscaped().toUtf8() + "</t></si>";
    strings += "</sst>";
    parts.append(Part{QStringLiteral("xl/sharedStrings.xml"), strings});
    // With no styles given, a minimal stylesheet with a single cellXfs entry (numFmtId 0) is used,
    // so style index 0 always resolves.
    parts.append(Part{QStringLiteral("xl/styles.xml"),
                      stylesXml.isEmpty()
                          ? QByteArray("<?xml version=\"1.0\"?><styleSheet "
                                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs "
                                       "count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>")
                          : stylesXml});
    return zipOf(parts);
}

} // namespace xlsx_fixtures
