#pragma once

#include "core/util/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The typed preferences store: one JSON object in a file. Integers and texts stay distinct
// ("userId" 7 is not "7").
//
// More than one running copy of the program may share the file. Every write takes the lock
// file beside it ("<file>.lock"), reads the file as it is on disk now, applies only its own
// change and rewrites it atomically; every read first takes up what another copy wrote. A file
// that is not a JSON object is moved aside ("<file>.bad-<yyyyMMddHHmmss>") and the store starts
// empty, so one bad file never stops the program from saving again.
class Preferences {
public:
    // The process-wide store on Settings::preferencesFile. Returns nullptr only when the file
    // exists but cannot be read (the next call tries again). A missing file is an empty store.
    static Preferences *open();
    // Forgets the open store so the next open() starts afresh (tests).
    static void reset();

    // A store on the file at path, as another running copy holds it (tests; the program uses
    // open()).
    explicit Preferences(QString path);

    bool contains(const QString &key) const;
    QStringList keys() const;
    // The stored value of any kind; null when absent.
    ordered_json value(const QString &key) const;

    // Typed reads: none when absent; failures::TypeError when the value has another kind.
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;

    // Writes return false when the file could not be written (or its lock not taken); the
    // change then stays in this store's memory until the file changes on disk.
    bool setInt(const QString &key, qint64 value);
    bool setString(const QString &key, const QString &value);
    bool setBool(const QString &key, bool value);
    bool setValue(const QString &key, const ordered_json &value);
    bool remove(const QString &key);
    bool clear();

    QString path() const { return m_path; }

    // How long a write waits for another copy's lock before it gives up.
    static int lockWaitMs;

private:
    // Takes up what the file holds now when it differs from what this store last read or
    // wrote. False when the file exists but cannot be read (the cached values stay).
    bool refresh() const;
    // Applies one change to the file as it is on disk now, under the lock.
    bool update(const std::function<void(ordered_json &)> &change);

    QString m_path;
    mutable ordered_json m_data = ordered_json::object();
    // The file's bytes as last read or written; none while there is no file.
    mutable std::optional<QByteArray> m_seen;
};
