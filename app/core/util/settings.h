#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The application's settings: build-time defaults (CMake cache variables), overridden at run
// time by environment variables of the same name. No secret is ever a default value.
struct Settings {
    QString apiBaseUrl;         // KESTOVA_API_BASE_URL, e.g. https://api.firm.example/api
    QString firmWebHost;        // KESTOVA_FIRM_WEB_HOST, e.g. firm.example
    QString tokenPrefix;        // KESTOVA_TOKEN_PREFIX, three characters
    QStringList letterhead;     // KESTOVA_LETTERHEAD, lines separated by "|"
    QStringList bankingDetails; // KESTOVA_BANKING_DETAILS, lines separated by "|"
    QString signatory;          // KESTOVA_SIGNATORY
    QString preferencesFile;    // KESTOVA_PREFERENCES_FILE; default: the user's app data folder

    static const Settings &get();
    // Replaces the settings for the rest of the process (tests).
    static void set(const Settings &settings);
    static Settings fromEnvironment();

    // "<api base>/<file>", with one "/" between.
    QString endpoint(const QString &file) const;
    // The host of the API base URL and the firm's web host, each without and with "www.".
    QStringList applicationHosts() const;
};
