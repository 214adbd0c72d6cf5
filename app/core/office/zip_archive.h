#pragma once

// ZIP archives in memory, for the Office files the application reads and writes (.xlsx
// statements and workbooks, .docx documents and templates). libzip underneath, loaded on first
// use (office_libraries.h): when it cannot be loaded, reading and writing throw
// failures::StateError ("The ZIP library could not be loaded: " and the reason).
//
// Reading: every entry is read up to a cap, whatever its header claims, so a small archive that
// inflates to gigabytes (a "bomb") is refused once the cap is passed, never read whole; an
// archive that declares more entries than the cap is refused before its directory is read.
//
//     office::ZipReader zip(bytes);                     // throws office::ZipFailure when unreadable
//     if (zip.contains(QStringLiteral("xl/workbook.xml")))
//         QByteArray xml = zip.read(QStringLiteral("xl/workbook.xml"));
//
// Writing: entries in the order given, deflate-compressed (level 6), names as UTF-8. Editing a package is
// reading every entry, replacing some, and writing them back in their order:
//
//     QList<office::ZipEntry> entries = office::ZipReader(templateBytes).readAll();
//     entries[i].data = editedXml.toUtf8();
//     QByteArray docx = office::writeZip(entries);      // empty when there are no entries
//
// An entry too large to hold whole (a document of 150,000 table rows) is made piece by piece
// while the archive is written: its `pieces` hand out its bytes, and only the compressed archive
// is held:
//
//     entries[i].pieces = std::make_shared<DocumentPieces>(...);   // a ZipPieces of the caller
//
// A caller that shows its own message maps ZipFailure::kind() to it (TooLarge: "too large to
// read"; the others: "not a readable file").

#include "core/util/failures.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

typedef struct zip zip_t;

namespace office {

// Caps on what a reader takes out of one archive (uncompressed sizes).
struct ZipLimits {
    qint64 maxEntryBytes = 64 * 1024 * 1024;  // one entry
    qint64 maxTotalBytes = 256 * 1024 * 1024; // all entries read through one reader
    qint64 maxEntries = 10'000;               // entries in the archive
};

// An archive that cannot be read, or not within the limits: "FormatException: msg".
class ZipFailure : public failures::FormatError {
public:
    enum class Kind {
        Unreadable,   // not a ZIP archive, truncated or damaged
        TooLarge,     // past a cap of ZipLimits
        MissingEntry, // read() of a name the archive does not hold
    };
    ZipFailure(Kind kind, QString message) : failures::FormatError(std::move(message)), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The bytes of one entry, made piece by piece while the archive is written. The writer asks for
// size() first, then calls rewind() and next() until it gives an empty piece; the pieces must
// add up to exactly size() bytes. A failure thrown by a piece fails the writing with it.
class ZipPieces {
public:
    virtual ~ZipPieces() = default;
    virtual qint64 size() = 0;
    virtual void rewind() = 0;
    virtual QByteArray next() = 0;
};

// One entry: its path inside the archive and its (uncompressed) bytes, or, when `pieces` is
// set, the pieces that make them (`data` is then not read).
struct ZipEntry {
    QString name;
    QByteArray data;
    std::shared_ptr<ZipPieces> pieces;
};

// One archive read from bytes. Not thread-safe; each thread uses a reader of its own.
class ZipReader {
public:
    // Throws ZipFailure: Unreadable when the bytes are not a readable ZIP archive, TooLarge when
    // it holds more entries than the limit.
    explicit ZipReader(QByteArray bytes, ZipLimits limits = {});
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // The entries' names in their stored order.
    QStringList names() const;
    bool contains(const QString &name) const;
    // The entry's bytes. Throws ZipFailure: MissingEntry, Unreadable (damaged data) or TooLarge
    // (the entry, or all entries read so far, past the limits).
    QByteArray read(const QString &name);
    // Every entry in stored order, read as read() does.
    QList<ZipEntry> readAll();

private:
    QByteArray readIndex(qint64 index, const QString &name);

    QByteArray m_bytes; // libzip reads from it in place
    zip_t *m_zip = nullptr;
    ZipLimits m_limits;
    qint64 m_total = 0;
};

// The entries as a ZIP archive, in the order given. No entries give no bytes. Throws
// failures::StateError ("The archive could not be written: " and the reason) for an empty or
// repeated name, pieces that do not add up to their size, or a failure of the library; a
// failure thrown by an entry's pieces is passed on unchanged.
QByteArray writeZip(const QList<ZipEntry> &entries);

} // namespace office
