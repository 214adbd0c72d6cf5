/*
 * Builds and tears down the shared test setup. The constructor points settings at the fixture
 * backend and a temporary preferences file, installs the fixture server, and registers the fakes
 * in a registry that becomes the platform's services. It then resets process-wide session state,
 * fixes the clock and captures the debug log. The destructor undoes these steps before the members
 * go.
 */
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/platform/platform.h"
#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/ui/app_rules.h"
#include "core/ui/page_registry.h"
#include "core/ui/style.h"
#include "core/util/clock.h"
#include "core/util/debug_log.h"
#include "core/util/settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

TestEnv::TestEnv() : m_server(std::make_unique<FixtureServer>())
{
    Settings s = Settings::fromEnvironment();
    s.apiBaseUrl = QString::fromLatin1(kApiBase);
    s.firmWebHost = QString::fromLatin1(kFirmHost);
    s.tokenPrefix = QStringLiteral("ks1");
    s.preferencesFile = preferencesPath();
    // Settings are published before any page or service is set up that might read them.
    Settings::set(s);

    registerApplicationPages();
    m_server->install();
    m_registry.add(&m_store);
    // Each cast picks the service interface under which the fake is registered.
    m_registry.add(static_cast<platform::Printing *>(&m_printing));
    m_registry.add(static_cast<platform::Sharing *>(&m_sharing));
    m_registry.add(static_cast<platform::UrlLaunching *>(&m_urlLaunching));
    m_registry.add(static_cast<platform::MotionPreference *>(&m_motion));
    platform::setServices(&m_registry);

    Preferences::reset();
    ServerSession::instance().resetForTests();
    UserSession::clear();
    LastAccount::resetForTests();
    // Every clock read in a test gets this one fixed moment, so date-dependent screens give the
    // same result on each run.
    app_clock::setNowFunction([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    // The sink captures this; the destructor clears it first so no later line reaches a destroyed
    // log.
    debug_log::setSink([this](const QString &line) { log << line; });
    ui::applyApplicationStyle(); // the screens look and behave as they do in the program
    ui::installApplicationRules();
    // A screen asking for an icon that is not drawn, or a sheet naming a colour the palette
    // lacks, fails its test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(no icon named|style sheet: )")));
}

TestEnv::~TestEnv()
{
    debug_log::setSink(nullptr);
    app_clock::setNowFunction(nullptr);
    // Services are released while the fakes they point to still exist.
    platform::releaseServices();
    Preferences::reset();
    ServerSession::instance().resetForTests();
    UserSession::clear();
    LastAccount::resetForTests();
}

QString TestEnv::preferencesPath() const
{
    return m_dir.filePath(QStringLiteral("preferences.json"));
}

Preferences *TestEnv::prefs()
{
    return Preferences::open();
}

void TestEnv::writePreferencesFile(const QByteArray &content)
{
    QFile f(preferencesPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write preferences");
    f.write(content);
    f.close();
    // Dropping the open store makes the next open read the new file.
    Preferences::reset();
}

QString TestEnv::api(const QString &file)
{
    return QString::fromLatin1(kApiBase) + u'/' + file;
}

QString TestEnv::token(char fill)
{
    // token('b') gives "ks1" followed by 43 'b' characters, 46 in all.
    return QStringLiteral("ks1") + QString(43, QLatin1Char(fill));
}

void TestEnv::storeSession(const ordered_json &value)
{
    m_store.entries.insert(QString::fromLatin1(ServerSession::kStoreKey), json::dump(value));
}
