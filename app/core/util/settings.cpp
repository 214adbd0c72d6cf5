/*
 * Builds the settings from environment variables over build-time defaults, and keeps them in a
 * function-local optional that get() fills on first use and set() replaces. endpoint() and
 * applicationHosts() derive a request URL and the allowed host names from the stored values.
 */
#include "core/util/settings.h"

#include <QStandardPaths>
#include <optional>

namespace {
// The optional stays empty until get() or set() first fills it, so a set() before any get() means
// the environment is never read.
std::optional<Settings> &current()
{
    static std::optional<Settings> s;
    return s;
}

QString env(const char *name, const char *fallback)
{
    const QByteArray value = qgetenv(name);
    // An empty variable counts as unset and gives the build-time default.
    return value.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(value);
}

QStringList lines(const QString &text)
{
    // Empty text gives no lines rather than one empty line; "a|b" gives two.
    return text.isEmpty() ? QStringList() : text.split(u'|');
}

QString bareHost(QString host)
{
    host = host.trimmed().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host = host.mid(4);
    return host;
}
} // namespace

Settings Settings::fromEnvironment()
{
    Settings s;
    s.apiBaseUrl = env("KESTOVA_API_BASE_URL", KESTOVA_DEFAULT_API_BASE_URL);
    s.firmWebHost = env("KESTOVA_FIRM_WEB_HOST", KESTOVA_DEFAULT_FIRM_WEB_HOST);
    s.tokenPrefix = env("KESTOVA_TOKEN_PREFIX", KESTOVA_DEFAULT_TOKEN_PREFIX);
    s.letterhead = lines(env("KESTOVA_LETTERHEAD", KESTOVA_DEFAULT_LETTERHEAD));
    s.bankingDetails = lines(env("KESTOVA_BANKING_DETAILS", KESTOVA_DEFAULT_BANKING_DETAILS));
    s.signatory = env("KESTOVA_SIGNATORY", KESTOVA_DEFAULT_SIGNATORY);
    s.preferencesFile = env("KESTOVA_PREFERENCES_FILE", "");
    if (s.preferencesFile.isEmpty())
        s.preferencesFile = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/Kestova/preferences.json");
    return s;
}

const Settings &Settings::get()
{
    if (!current())
        current() = fromEnvironment();
    return *current();
}

void Settings::set(const Settings &settings)
{
    current() = settings;
}

QString Settings::endpoint(const QString &file) const
{
    QString base = apiBaseUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    QString name = file;
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    return base + u'/' + name;
}

QStringList Settings::applicationHosts() const
{
    QStringList hosts;
    for (const QString &h : {QUrl(apiBaseUrl).host(), firmWebHost}) {
        const QString bare = bareHost(h);
        if (bare.isEmpty())
            continue;
        hosts << bare << QStringLiteral("www.") + bare;
    }
    hosts.removeDuplicates();
    return hosts;
}
