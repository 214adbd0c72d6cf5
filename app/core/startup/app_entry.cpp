/*
 * Implements the C entry points and the start-up behind them. kestova_app_start checks the
 * registry's version, installs the services and turns argv into strings. It then calls
 * app_main::main and turns any exception into nullptr. main records the arguments, sets up memory
 * and logging, registers pages, logs a preferences probe and installs the rules. It then creates
 * MyApp and puts off styling and file cleanup until the start screen's first frame. The root and
 * arguments live in file-scope globals; kestova_app_stop deletes that root and releases the
 * services.
 */
#include "core/startup/app_entry.h"

#include "core/platform/platform.h"
#include "core/platform/shared_files.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/startup/my_app.h"
#include "core/startup/splashscreen.h"
#include "core/ui/app_rules.h"
#include "core/ui/first_frame.h"
#include "core/ui/page_registry.h"
#include "core/ui/style.h"
#include "core/util/allocator.h"
#include "core/util/debug_log.h"

#include <QPointer>
#include <QStringList>

namespace app_main {
namespace {
QStringList g_arguments;
// A QPointer, so stop deletes nothing if the root was already destroyed; deleting null does
// nothing.
QPointer<QWidget> g_root;

void probePreferences()
{
    // Any std::exception is logged and swallowed, so a broken store cannot stop start-up.
    try {
        debug_log::line(QStringLiteral("TESTING SHARED PREFERENCES"));
        Preferences *store = UserSession::preferences();
        debug_log::line(QStringLiteral("SHARED PREFERENCES INITIALISED"));
        const auto id = UserSession::readUserId(store);
        debug_log::line(QStringLiteral("USER ID: %1").arg(id ? QString::number(*id) : QStringLiteral("null")));
        std::optional<qint64> marker;
        // With no store, the marker stays empty and logs as "null".
        if (store)
            marker = store->getInt(QStringLiteral("token"));
        debug_log::line(QStringLiteral("TOKEN: %1").arg(marker ? QString::number(*marker) : QStringLiteral("null")));
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("SHARED PREFERENCES STARTUP ERROR: %1").arg(QString::fromUtf8(e.what())));
        debug_log::line(QStringLiteral("at app_main::probePreferences"));
    }
}
} // namespace

QWidget *main(const QStringList &arguments)
{
    g_arguments = arguments;
    allocator::keepFreedMemory();
    debug_log::installMessageHandler();
    debug_log::line(QStringLiteral("APP STARTING"));
    registerApplicationPages();
    probePreferences();
    ui::installApplicationRules();
    auto *root = new MyApp;
    g_root = root;
    // The style sheet does not change the start screen (it paints itself), and reading it would
    // hold back that screen's first frame: it is applied once the start screen is on screen.
    // Files shared in an earlier run stay a day for the user; older ones go, off the UI thread.
    const auto afterStart = [] {
        ui::applyApplicationStyle();
        shared_files::removeOldInBackground();
    };
    // If MyApp has no Splashscreen child, styling and cleanup run at once.
    if (auto *start = root->findChild<Splashscreen *>())
        ui::afterFirstFrame(start, afterStart);
    else
        afterStart();
    return root;
}

QStringList arguments()
{
    return g_arguments;
}

void stop()
{
    delete g_root.data();
    platform::releaseServices();
}

} // namespace app_main

int kestova_app_abi_version()
{
    return platform::kAbiVersion;
}

QWidget *kestova_app_start(int argc, const char *const *argv, platform::ServiceRegistry *services)
{
    // A null registry or a different version returns nullptr before any service is installed.
    if (!services || services->abiVersion != platform::kAbiVersion)
        return nullptr;
    platform::setServices(services);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i] ? argv[i] : "");
    try {
        return app_main::main(arguments);
    } catch (...) {
        return nullptr;
    }
}

void kestova_app_stop()
{
    app_main::stop();
}
