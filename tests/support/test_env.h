#pragma once

#include "fake_platform_services.h"
#include "fixture_server.h"
#include "memory_secure_store.h"

#include "core/util/json.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class Preferences;

// Everything a test needs: settings pointing at the fixture backend, a temporary preferences
// file, an in-memory secure store, recording stand-ins for printing, sharing, opening addresses
// and the system's motion setting, a fixed clock, a captured debug log, and the process-wide
// state (server session, remembered user, last accounts) back at its start.
class TestEnv {
public:
    static constexpr const char *kApiBase = "https://app.kestova.test/api";
    static constexpr const char *kFirmHost = "kestova.test";

    TestEnv();
    ~TestEnv();

    FixtureServer &server() { return *m_server; }
    MemorySecureStore &secureStore() { return m_store; }
    FakePrinting &printing() { return m_printing; }
    FakeSharing &sharing() { return m_sharing; }
    FakeUrlLaunching &urlLaunching() { return m_urlLaunching; }
    FakeMotionPreference &motion() { return m_motion; }
    QString preferencesPath() const;
    Preferences *prefs();
    // Writes the preferences file directly (the store is re-read on next open).
    void writePreferencesFile(const QByteArray &content);
    // "<api base>/<file>"
    static QString api(const QString &file);
    // A token of the right form: prefix + 43 characters.
    static QString token(char fill = 'a');
    // Stores a server session under the secure store's key, as a previous run would have.
    void storeSession(const ordered_json &value);

    QStringList log;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FixtureServer> m_server;
    MemorySecureStore m_store;
    FakePrinting m_printing;
    FakeSharing m_sharing;
    FakeUrlLaunching m_urlLaunching;
    FakeMotionPreference m_motion;
    platform::ServiceRegistry m_registry;
};
