#pragma once

#include "core/util/json.h"

#include <QString>
#include <QStringList>
#include <optional>

// The typed preferences store: one JSON object in a file, rewritten atomically on every
// change. Integers and texts stay distinct ("userId" 7 is not "7").
class Preferences {
public:
    // The process-wide store, read from Settings::preferencesFile on first use. Returns
    // nullptr when the file exists but is not a JSON object, or cannot be read; the next call
    // tries again. A missing file is an empty store.
    static Preferences *open();
    // Forgets the open store so the next open() reads the file again (tests).
    static void reset();

    bool contains(const QString &key) const;
    QStringList keys() const;
    // The stored value of any kind; null when absent.
    ordered_json value(const QString &key) const;

    // Typed reads: none when absent; failures::TypeError when the value has another kind.
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;

    // Writes return false when the file could not be written; the value stays in memory.
    bool setInt(const QString &key, qint64 value);
    bool setString(const QString &key, const QString &value);
    bool setBool(const QString &key, bool value);
    bool setValue(const QString &key, const ordered_json &value);
    bool remove(const QString &key);
    bool clear();

    QString path() const { return m_path; }

private:
    explicit Preferences(QString path, ordered_json data);
    bool save();

    QString m_path;
    ordered_json m_data;
};
