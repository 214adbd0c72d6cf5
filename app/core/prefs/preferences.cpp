#include "core/prefs/preferences.h"

#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace {
std::unique_ptr<Preferences> &instance()
{
    static std::unique_ptr<Preferences> prefs;
    return prefs;
}

constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
} // namespace

Preferences::Preferences(QString path, ordered_json data) : m_path(std::move(path)), m_data(std::move(data)) {}

Preferences *Preferences::open()
{
    if (instance())
        return instance().get();
    const QString path = Settings::get().preferencesFile;
    ordered_json data = ordered_json::object();
    QFile file(path);
    if (file.exists()) {
        if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
            debug_log::line(QStringLiteral("Preferences cannot be opened: %1").arg(path));
            return nullptr;
        }
        auto parsed = json::parse(file.readAll());
        if (!parsed || !parsed->is_object()) {
            debug_log::line(QStringLiteral("Preferences cannot be opened: %1 is not a JSON object").arg(path));
            return nullptr;
        }
        data = std::move(*parsed);
    }
    instance().reset(new Preferences(path, std::move(data)));
    return instance().get();
}

void Preferences::reset() { instance().reset(); }

bool Preferences::contains(const QString &key) const { return m_data.contains(key.toStdString()); }

QStringList Preferences::keys() const
{
    QStringList out;
    for (auto it = m_data.begin(); it != m_data.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

ordered_json Preferences::value(const QString &key) const
{
    auto it = m_data.find(key.toStdString());
    return it == m_data.end() ? ordered_json() : *it;
}

std::optional<qint64> Preferences::getInt(const QString &key) const
{
    const ordered_json v = value(key);
    if (v.is_null())
        return std::nullopt;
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

bool Preferences::setInt(const QString &key, qint64 value) { return setValue(key, ordered_json(value)); }
bool Preferences::setString(const QString &key, const QString &value) { return setValue(key, json::fromQString(value)); }
bool Preferences::setBool(const QString &key, bool value) { return setValue(key, ordered_json(value)); }

bool Preferences::setValue(const QString &key, const ordered_json &value)
{
    m_data[key.toStdString()] = value;
    return save();
}

bool Preferences::remove(const QString &key)
{
    m_data.erase(key.toStdString());
    return save();
}

bool Preferences::clear()
{
    m_data = ordered_json::object();
    return save();
}

bool Preferences::save()
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = QByteArray::fromStdString(m_data.dump(2));
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
