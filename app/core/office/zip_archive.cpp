/*
 * Reads ZIP archives held in memory and writes new ones through the libzip functions that
 * zipLibrary() gives. ZipReader checks the entry count declared in the raw bytes before handing
 * them to libzip. It then counts every uncompressed byte it reads against its ZipLimits, per entry
 * and over the reader's whole life. writeZip builds the archive in an in-memory buffer source:
 * plain entries are added as buffers over their data, and entries with pieces through a callback
 * source (PiecesSource, piecesCallback) that libzip pulls from during zip_close. A failure inside
 * a callback is stored and rethrown by the fail path once libzip has given up.
 */
#include "core/office/zip_archive.h"

#include "core/office/office_libraries.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

namespace office {
namespace {

// zlib's usual balance of speed and size. libzip's own default is level 9: on a 6 MB workbook
// five times slower (400 ms against 75 ms) for a file 5% smaller.
constexpr zip_uint32_t kDeflateLevel = 6;

[[noreturn]] void zipTooLarge()
{
    throw ZipFailure(ZipFailure::Kind::TooLarge, QStringLiteral("The archive is too large to read."));
}

[[noreturn]] void zipUnreadable()
{
    throw ZipFailure(ZipFailure::Kind::Unreadable, QStringLiteral("The file is not a readable ZIP archive."));
}

// The number of entries the archive's end record declares (its ZIP64 record when it has one),
// or -1 when there is no end record to read (libzip then refuses the archive). Read before
// libzip, which allocates for every declared entry.
qint64 zipDeclaredEntries(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    constexpr qsizetype kEndRecord = 22;
    constexpr qsizetype kMaxComment = 65535;
    if (size < kEndRecord)
        return -1;
    // The end record is 22 bytes plus a comment of at most 65535 bytes. The scan therefore runs
    // back from the last possible start by no more than that, and meets the last signature first.
    const qsizetype lowest = std::max<qsizetype>(0, size - kEndRecord - kMaxComment);
    for (qsizetype at = size - kEndRecord; at >= lowest; --at) {
        if (qFromLittleEndian<quint32>(data + at) != 0x06054b50)
            continue;
        // Offset 10 of the end record holds the total number of entries; 0xFFFF means the real
        // count is in the ZIP64 record.
        qint64 count = qFromLittleEndian<quint16>(data + at + 10);
        // A ZIP64 locator 20 bytes before points at the ZIP64 end record with the full count.
        constexpr qsizetype kLocator = 20;
        constexpr qsizetype kZip64Record = 56;
        if (count == 0xFFFF && at >= kLocator && qFromLittleEndian<quint32>(data + at - kLocator) == 0x07064b50) {
            const quint64 record = qFromLittleEndian<quint64>(data + at - kLocator + 8);
            // The ZIP64 end record must lie wholly inside the bytes and carry its signature; its
            // total entry count sits at offset 32. When either check fails, the 16-bit count
            // stands.
            if (record <= quint64(size - kZip64Record) && qFromLittleEndian<quint32>(data + record) == 0x06064b50) {
                const quint64 full = qFromLittleEndian<quint64>(data + record + 32);
                // A count beyond qint64's range is clamped, which still exceeds any maxEntries.
                count = full > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                           : qint64(full);
            }
        }
        return count;
    }
    return -1;
}

[[noreturn]] void zipNotWritten(const QString &reason)
{
    throw failures::StateError(QStringLiteral("The archive could not be written: ") + reason);
}

QString zipReason(zip_error_t *error)
{
    const ZipFunctions &lib = zipLibrary();
    return QString::fromUtf8(lib.zip_error_strerror(error));
}

// What libzip reads an entry made of pieces through (zip_source_function). Nothing thrown
// crosses libzip: a failure is kept and passed on once the archive has given up.
struct PiecesSource {
    // Not owned: the ZipEntry's shared pointer keeps it alive while writeZip runs.
    ZipPieces *pieces = nullptr;
    // The byte count reported to libzip through STAT, taken once from size().
    qint64 size = 0;
    // Bytes handed out since the last OPEN, checked against `size`.
    qint64 delivered = 0;
    // The piece being copied out. When `offset` equals its size, the next piece is fetched.
    QByteArray current;
    qsizetype offset = 0;
    // An exception thrown by the pieces, kept for writeZip to rethrow.
    std::exception_ptr failure;
    // Set when the pieces give more or fewer bytes than `size`.
    bool wrongSize = false;
};

zip_int64_t readPieces(PiecesSource &source, char *out, zip_uint64_t length)
{
    // Copies from successive pieces until the request is full or a piece comes back empty, so a
    // read can return fewer bytes than were asked for.
    zip_uint64_t written = 0;
    while (written < length) {
        if (source.offset == source.current.size()) {
            source.current = source.pieces->next();
            source.offset = 0;
            if (source.current.isEmpty())
                break;
        }
        const auto n =
            qsizetype(std::min<zip_uint64_t>(length - written, zip_uint64_t(source.current.size() - source.offset)));
        std::memcpy(out + written, source.current.constData() + source.offset, size_t(n));
        source.offset += n;
        written += zip_uint64_t(n);
    }
    source.delivered += qint64(written);
    // Too many bytes fail at once. Too few show when a read gets nothing while bytes are still
    // owed. With size 10 and pieces of 4 and 4, the first read gives 8; the next gives 0 with 8
    // delivered, so it fails.
    if (source.delivered > source.size || (written == 0 && length > 0 && source.delivered != source.size)) {
        source.wrongSize = true;
        return -1;
    }
    return zip_int64_t(written);
}

zip_int64_t piecesCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto &source = *static_cast<PiecesSource *>(state);
    try {
        switch (command) {
        // Each open restarts the pieces from the first byte and clears the counts, so a reopened
        // source gives the same bytes again.
        case ZIP_SOURCE_OPEN:
            source.pieces->rewind();
            source.delivered = 0;
            source.current.clear();
            source.offset = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return readPieces(source, static_cast<char *>(data), length);
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        // Reports only the size and marks just that field as valid.
        case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            stat->size = zip_uint64_t(source.size);
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        // Every failure is reported to libzip as an internal error with no system error code; the
        // real cause is kept in `failure` or `wrongSize`.
        case ZIP_SOURCE_ERROR: {
            const int codes[2] = {ZIP_ER_INTERNAL, 0};
            std::memcpy(data, codes, sizeof codes);
            return sizeof codes;
        }
        // Declares a source that can only be read.
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_READABLE;
        default:
            return -1;
        }
    } catch (...) {
        source.failure = std::current_exception();
        return -1;
    }
}

} // namespace

ZipReader::ZipReader(QByteArray bytes, ZipLimits limits) : m_bytes(std::move(bytes)), m_limits(limits)
{
    const ZipFunctions &lib = zipLibrary();
    // Without an end record (an empty or cut-off file) there is no archive; libzip would take an
    // empty file for an empty archive.
    const qint64 declared = zipDeclaredEntries(m_bytes);
    // A negative count means no end record was found.
    if (declared < 0)
        zipUnreadable();
    if (declared > m_limits.maxEntries)
        zipTooLarge();
    zip_error_t error;
    lib.zip_error_init(&error);
    // With freep 0, libzip never frees the buffer. m_bytes owns it and must stay unchanged while
    // m_zip lives.
    zip_source_t *source = lib.zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (source)
        m_zip = lib.zip_open_from_source(source, ZIP_RDONLY, &error);
    // A source that failed to open is still this code's to free.
    if (source && !m_zip)
        lib.zip_source_free(source);
    lib.zip_error_fini(&error);
    if (!m_zip)
        zipUnreadable();
    // The count libzip itself read is checked as well.
    if (lib.zip_get_num_entries(m_zip, 0) > m_limits.maxEntries) {
        lib.zip_discard(m_zip);
        zipTooLarge();
    }
}

ZipReader::~ZipReader()
{
    const ZipFunctions &lib = zipLibrary();
    // m_zip is valid here because every failing path in the constructor throws, so no object is
    // left to destroy.
    lib.zip_discard(m_zip);
}

QStringList ZipReader::names() const
{
    const ZipFunctions &lib = zipLibrary();
    QStringList names;
    const zip_int64_t count = lib.zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names.append(QString::fromUtf8(lib.zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS)));
    return names;
}

bool ZipReader::contains(const QString &name) const
{
    const ZipFunctions &lib = zipLibrary();
    // Flags 0: the UTF-8 name must match an entry's name exactly.
    return lib.zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipReader::read(const QString &name)
{
    const ZipFunctions &lib = zipLibrary();
    const zip_int64_t index = lib.zip_name_locate(m_zip, name.toUtf8().constData(), 0);
    if (index < 0)
        throw ZipFailure(ZipFailure::Kind::MissingEntry, QStringLiteral("The archive has no entry %1.").arg(name));
    return readIndex(index, name);
}

QList<ZipEntry> ZipReader::readAll()
{
    const QStringList all = names();
    QList<ZipEntry> entries;
    entries.reserve(all.size());
    // Index i reads the entry that names() listed at position i, so stored order is kept, and the
    // total cap spans every entry read.
    for (qsizetype i = 0; i < all.size(); ++i)
        entries.append({all[i], readIndex(i, all[i])});
    return entries;
}

QByteArray ZipReader::readIndex(qint64 index, const QString &name)
{
    const ZipFunctions &lib = zipLibrary();
    // Every read failure of this entry throws the same Unreadable failure, naming the entry.
    const auto damaged = [&name] {
        return ZipFailure(ZipFailure::Kind::Unreadable, QStringLiteral("The archive entry %1 is damaged.").arg(name));
    };
    zip_file_t *file = lib.zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        throw damaged();
    QByteArray data;
    char buffer[64 * 1024];
    while (true) {
        // Reads 64 KiB at a time, so inflating stops within one chunk of a cap, however large the
        // entry claims to be.
        const zip_int64_t n = lib.zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            lib.zip_fclose(file);
            throw damaged();
        }
        if (n == 0)
            break;
        // m_total grows with every read through this reader; a second read of the same entry is
        // counted again.
        m_total += n;
        // Checked before appending, so `data` never holds more than maxEntryBytes; the file is
        // closed before the throw.
        if (data.size() + n > m_limits.maxEntryBytes || m_total > m_limits.maxTotalBytes) {
            lib.zip_fclose(file);
            zipTooLarge();
        }
        data.append(buffer, qsizetype(n));
    }
    // A checksum that does not match shows at the close.
    if (lib.zip_fclose(file) != 0)
        throw damaged();
    return data;
}

QByteArray writeZip(const QList<ZipEntry> &entries)
{
    const ZipFunctions &lib = zipLibrary();
    zip_error_t error;
    lib.zip_error_init(&error);
    // An empty, growing buffer that the archive is written into.
    zip_source_t *out = lib.zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!out) {
        const QString reason = zipReason(&error);
        lib.zip_error_fini(&error);
        zipNotWritten(reason);
    }
    lib.zip_source_keep(out); // it outlives the archive, which is closed into it
    // ZIP_TRUNCATE starts an empty archive in the buffer.
    zip_t *zip = lib.zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (!zip) {
        const QString reason = zipReason(&error);
        lib.zip_error_fini(&error);
        lib.zip_source_free(out);
        zipNotWritten(reason);
    }
    lib.zip_error_fini(&error);
    // What reads the entries made of pieces; it outlives the archive.
    std::vector<std::unique_ptr<PiecesSource>> pieceSources;
    // Frees the archive and the output, then throws the most specific cause: a stored piece
    // failure first, then a size mismatch, otherwise `reason`.
    const auto fail = [&](const QString &reason) {
        lib.zip_discard(zip);
        lib.zip_source_free(out);
        for (const auto &source : pieceSources) {
            if (source->failure)
                std::rethrow_exception(source->failure);
            if (source->wrongSize)
                zipNotWritten(QStringLiteral("an entry's pieces do not add up to its size"));
        }
        zipNotWritten(reason);
    };
    for (const ZipEntry &entry : entries) {
        // An empty name is refused here, before libzip sees it.
        if (entry.name.isEmpty())
            fail(QStringLiteral("an entry has no name"));
        // The data is read at zip_close; `entries` outlives it.
        zip_source_t *source = nullptr;
        if (entry.pieces) {
            auto state = std::make_unique<PiecesSource>();
            state->pieces = entry.pieces.get();
            try {
                // If size() throws, the archive and buffer are freed and the exception is passed
                // on unchanged.
                state->size = entry.pieces->size();
            } catch (...) {
                lib.zip_discard(zip);
                lib.zip_source_free(out);
                throw;
            }
            source = lib.zip_source_function(zip, piecesCallback, state.get());
            pieceSources.push_back(std::move(state));
        } else {
            // With freep 0, libzip neither copies nor frees entry.data.
            source = lib.zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        }
        const zip_int64_t index =
            source ? lib.zip_file_add(zip, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that zip_file_add did not take is freed here.
            if (source)
                lib.zip_source_free(source);
            fail(entry.name + QStringLiteral(": ") + QString::fromUtf8(lib.zip_strerror(zip)));
        }
        if (lib.zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel) != 0)
            fail(QString::fromUtf8(lib.zip_strerror(zip)));
    }
    // zip_close pulls every source, compresses it and writes the result into `out`. Piece
    // callbacks run here, and their stored failures come out through fail().
    if (lib.zip_close(zip) != 0)
        fail(QString::fromUtf8(lib.zip_strerror(zip)));

    QByteArray bytes;
    // The written archive is read back from the kept buffer source into a QByteArray.
    if (lib.zip_source_open(out) == 0) {
        char buffer[64 * 1024];
        zip_int64_t n = 0;
        while ((n = lib.zip_source_read(out, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(n));
        lib.zip_source_close(out);
        // The loop stops with n at 0 at the end of the data, or below 0 on a read error.
        if (n < 0) {
            lib.zip_source_free(out);
            zipNotWritten(QStringLiteral("the archive could not be read back"));
        }
    }
    // Frees the buffer source that zip_source_keep kept alive.
    lib.zip_source_free(out);
    return bytes;
}

} // namespace office
