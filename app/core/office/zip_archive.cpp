#include "core/office/zip_archive.h"

#include <zip.h>

namespace office {

ZipReader::ZipReader(QByteArray bytes, ZipLimits limits) : m_bytes(std::move(bytes)), m_limits(limits)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (source && !m_zip)
        zip_source_free(source);
    zip_error_fini(&error);
    if (!m_zip)
        throw ZipFailure(ZipFailure::Kind::Unreadable, QStringLiteral("The file is not a readable ZIP archive."));
}

ZipReader::~ZipReader()
{
    zip_discard(m_zip);
}

bool ZipReader::contains(const QString &name) const
{
    return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipReader::read(const QString &name)
{
    zip_file_t *file = zip_fopen(m_zip, name.toUtf8().constData(), 0);
    if (!file)
        throw ZipFailure(ZipFailure::Kind::MissingEntry, QStringLiteral("The archive has no entry %1.").arg(name));
    QByteArray data;
    char buffer[64 * 1024];
    while (true) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            zip_fclose(file);
            throw ZipFailure(ZipFailure::Kind::Unreadable,
                             QStringLiteral("The archive entry %1 is damaged.").arg(name));
        }
        if (n == 0)
            break;
        m_total += n;
        if (data.size() + n > m_limits.maxEntryBytes || m_total > m_limits.maxTotalBytes) {
            zip_fclose(file);
            throw ZipFailure(ZipFailure::Kind::TooLarge, QStringLiteral("The archive is too large to read."));
        }
        data.append(buffer, qsizetype(n));
    }
    zip_fclose(file);
    return data;
}

} // namespace office
