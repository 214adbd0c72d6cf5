/*
 * Implements the file-backed preferences store: one process-wide instance opened lazily, reads
 * that take up changes on disk, and writes that lock, reread, change and atomically replace the
 * file. Every read goes through refresh, which compares the bytes on disk with m_seen and parses
 * again only when they differ. Every write goes through update, which holds the lock file across
 * read, change and commit so a change made by another running copy is not lost. readDisk, asObject
 * and readLocked sort the file into missing, unreadable, too large or not a JSON object, and
 * setAside renames a bad file rather than overwriting it.
 */
#include "core/prefs/preferences.h"

#include "core/util/clock.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <memory>

// Public and static so tests can shorten the wait; refresh uses the same wait when it locks to set
// a bad file aside.
int Preferences::lockWaitMs = 5000;

namespace {
std::unique_ptr<Preferences> &instance()
{
    static std::unique_ptr<Preferences> prefs;
    return prefs;
}

// Far more than any preferences; a larger file is not read whole and counts as not ours.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

struct DiskState {
    enum Kind { Missing, Unreadable, Read } kind = Missing;
    QByteArray bytes;
    bool tooLarge = false; // not read; not ours
};

DiskState readDisk(const QString &path)
{
    QFile file(path);
    // An open failure counts as Missing only when the file does not exist; an existing file that
    // cannot be opened is Unreadable, which makes refresh return false and open() return nullptr.
    if (!file.open(QIODevice::ReadOnly))
        return {file.exists() ? DiskState::Unreadable : DiskState::Missing, {}};
    // Reported as Read with tooLarge set, so callers handle it like a bad file to set aside
    // instead of as unreadable.
    if (file.size() > kMaxFileSize)
        return {DiskState::Read, {}, true};
    return {DiskState::Read, file.readAll()};
}

std::optional<ordered_json> asObject(const DiskState &disk)
{
    if (disk.tooLarge)
        return std::nullopt;
    // Any parse failure, and any top-level value other than an object such as an array or a
    // number, gives none.
    auto parsed = json::parse(disk.bytes);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

QString lockPath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

// Moves a file that is not a JSON object out of the way; it is kept for whoever wants to look.
void setAside(const QString &path)
{
    // The suffix is the clock's time to the second; when that name is taken, -2, -3 and so on are
    // appended until a free name is found.
    const QString base = path + QStringLiteral(".bad-") + app_clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + u'-' + QString::number(n);
    // When the rename fails the bad file stays in place; the store still starts empty, and the
    // next write reads it as bad again and then replaces it with its own content.
    if (QFile::rename(path, target))
        debug_log::line(
            QStringLiteral("Preferences file is not a JSON object; moved aside to %1; starting from an empty store.")
                .arg(target));
    else
        debug_log::line(QStringLiteral("Preferences file is not a JSON object and cannot be moved aside: %1; "
                                       "starting from an empty store.")
                            .arg(path));
}

struct Snapshot {
    ordered_json data = ordered_json::object();
    // Kept apart from data so update can put m_seen back to the file as it still is when its own
    // write fails.
    std::optional<QByteArray> bytes; // none: no file
};

// Under the lock: what the file holds now, a bad file set aside first. None when the file
// exists but cannot be read.
std::optional<Snapshot> readLocked(const QString &path)
{
    // Read again under the caller's lock, so the result reflects any file another copy has just
    // committed.
    const DiskState disk = readDisk(path);
    if (disk.kind == DiskState::Unreadable)
        return std::nullopt;
    if (disk.kind == DiskState::Missing)
        return Snapshot{};
    if (auto object = asObject(disk))
        return Snapshot{std::move(*object), disk.bytes};
    setAside(path);
    return Snapshot{};
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner read and write only; QSaveFile writes to a temporary file and renames it over the
    // target on commit, so a reader sees either the old or the new content, never a partial file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write returns without commit, and QSaveFile then discards its temporary file,
    // leaving the old file untouched.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
} // namespace

Preferences::Preferences(QString path) : m_path(std::move(path)) {}

Preferences *Preferences::open()
{
    // Once opened, the same store serves the whole process until reset() forgets it.
    if (instance())
        return instance().get();
    auto store = std::make_unique<Preferences>(Settings::get().preferencesFile);
    // A failed first refresh leaves instance() empty, so the next open() builds a new store and
    // tries again.
    if (!store->refresh()) {
        debug_log::line(QStringLiteral("Preferences cannot be opened: %1").arg(store->path()));
        return nullptr;
    }
    instance() = std::move(store);
    return instance().get();
}

void Preferences::reset()
{
    instance().reset();
}

bool Preferences::refresh() const
{
    const DiskState disk = readDisk(m_path);
    if (disk.kind == DiskState::Unreadable)
        return false;
    std::optional<QByteArray> bytes;
    if (disk.kind == DiskState::Read)
        bytes = disk.bytes;
    // Unchanged bytes need no parse; a too-large file is never taken as unchanged, so it falls
    // through to be set aside.
    if (bytes == m_seen && !disk.tooLarge)
        return true;
    // A missing file gives an empty store, and m_seen becomes none so a file that appears later is
    // read whatever it holds.
    if (!bytes) { // the file has gone
        m_data = ordered_json::object();
        m_seen.reset();
        return true;
    }
    if (auto object = asObject(disk)) {
        m_data = std::move(*object);
        m_seen = std::move(bytes);
        return true;
    }
    // Not a JSON object: set it aside under the lock, since another copy may be replacing it.
    QLockFile lock(lockPath(m_path));
    // Without the lock the bad file stays where it is; m_seen takes its bytes so later reads skip
    // it until it changes, and the store reads as empty.
    if (!lock.tryLock(lockWaitMs)) {
        m_data = ordered_json::object(); // the next write sets it aside
        m_seen = std::move(bytes);
        return true;
    }
    // Read again under the lock because another copy may have replaced the file between the first
    // read and taking the lock.
    std::optional<Snapshot> current = readLocked(m_path);
    if (!current)
        return false;
    m_data = std::move(current->data);
    m_seen = std::move(current->bytes);
    return true;
}

bool Preferences::update(const std::function<void(ordered_json &)> &change)
{
    // Fallback when the file cannot be written: the change is applied to the freshest in-memory
    // copy, and false tells the caller it was not saved.
    const auto inMemoryOnly = [&] {
        refresh();
        change(m_data);
        return false;
    };
    // The file's folder may not exist yet; mkpath creates it with its parents.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return inMemoryOnly();
    QLockFile lock(lockPath(m_path));
    if (!lock.tryLock(lockWaitMs)) {
        debug_log::line(
            lock.error() == QLockFile::LockFailedError
                ? QStringLiteral("Preferences are locked by another copy of the program; the change is not saved.")
                : QStringLiteral("Preferences cannot be locked for writing: %1").arg(lockPath(m_path)));
        return inMemoryOnly();
    }
    std::optional<Snapshot> current = readLocked(m_path);
    if (!current)
        return inMemoryOnly();
    // The change is applied to the copy just read from disk, not to m_data, so keys another copy
    // wrote since this store last read are kept.
    change(current->data);
    // Indented by two spaces; these exact bytes become m_seen, so the next refresh finds the file
    // unchanged and skips parsing it.
    const QByteArray bytes = QByteArray::fromStdString(current->data.dump(2));
    m_data = std::move(current->data);
    if (!writeAtomically(m_path, bytes)) {
        m_seen = std::move(current->bytes); // the file as it still is; the change lives in memory
        return false;
    }
    m_seen = bytes;
    return true;
}

bool Preferences::contains(const QString &key) const
{
    refresh();
    return m_data.contains(key.toStdString());
}

QStringList Preferences::keys() const
{
    refresh();
    QStringList out;
    for (auto it = m_data.begin(); it != m_data.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

ordered_json Preferences::value(const QString &key) const
{
    refresh();
    auto it = m_data.find(key.toStdString());
    // A missing key gives a default, null ordered_json, and a stored JSON null is returned the
    // same way, so the typed getters read both as absent.
    return it == m_data.end() ? ordered_json() : *it;
}

std::optional<qint64> Preferences::getInt(const QString &key) const
{
    const ordered_json v = value(key);
    if (v.is_null())
        return std::nullopt;
    // is_number_integer accepts signed and unsigned JSON integers but not a floating value such as
    // 7.0 or a text such as "7".
    if (!v.is_number_integer())
        throw failures::TypeError(QStringLiteral("The preference \"%1\" is not an integer").arg(key));
    return v.get<qint64>();
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    const ordered_json v = value(key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        throw failures::TypeError(QStringLiteral("The preference \"%1\" is not a text").arg(key));
    return QString::fromStdString(v.get<std::string>());
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const ordered_json v = value(key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_boolean())
        throw failures::TypeError(QStringLiteral("The preference \"%1\" is not a boolean").arg(key));
    return v.get<bool>();
}

bool Preferences::setInt(const QString &key, qint64 value)
{
    return setValue(key, ordered_json(value));
}
bool Preferences::setString(const QString &key, const QString &value)
{
    return setValue(key, json::fromQString(value));
}
bool Preferences::setBool(const QString &key, bool value)
{
    return setValue(key, ordered_json(value));
}

bool Preferences::setValue(const QString &key, const ordered_json &value)
{
    // The lambda captures key and value by reference; update runs it before it returns.
    return update([&](ordered_json &data) { data[key.toStdString()] = value; });
}

bool Preferences::remove(const QString &key)
{
    // Erasing a missing key changes nothing in the data but still takes the lock and rewrites the
    // file.
    return update([&](ordered_json &data) { data.erase(key.toStdString()); });
}

bool Preferences::clear()
{
    // Replaces the whole object, so keys written by another copy go as well.
    return update([](ordered_json &data) { data = ordered_json::object(); });
}
