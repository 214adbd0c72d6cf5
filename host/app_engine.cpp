/*
 * Loads the application library, resolves its three entry functions and checks the contract
 * version, then starts the application and stops it when the engine is destroyed. load must
 * succeed before start is called, and start marks the engine started so that the destructor calls
 * the stop entry.
 */
#include "app_engine.h"

#include "core/startup/app_entry.h"
#include "data_folder.h"

#include <QDir>
#include <QFileInfo>

QString applicationLibraryPath()
{
#if defined(Q_OS_WIN)
    const QString name = QStringLiteral("app.dll");
#else
    const QString name = QStringLiteral("libapp.so");
#endif
    return QDir(dataFolder()).absoluteFilePath(name);
}

std::unique_ptr<AppEngine> AppEngine::load(const QString &libraryPath, QString *error)
{
    const QFileInfo file(libraryPath);
    // Only an existing file at an absolute path: QLibrary would otherwise try other names.
    if (!file.isAbsolute() || !file.isFile()) {
        *error = QStringLiteral("no application library at %1").arg(libraryPath);
        return nullptr;
    }
    // The constructor is private, so the engine is made with new rather than std::make_unique.
    std::unique_ptr<AppEngine> engine(new AppEngine);
    engine->m_library.setFileName(file.absoluteFilePath());
    if (!engine->m_library.load()) {
        *error = engine->m_library.errorString();
        return nullptr;
    }
    engine->m_abiVersion =
        reinterpret_cast<kestova_app_abi_version_fn>(engine->m_library.resolve("kestova_app_abi_version"));
    engine->m_start = reinterpret_cast<kestova_app_start_fn>(engine->m_library.resolve("kestova_app_start"));
    engine->m_stop = reinterpret_cast<kestova_app_stop_fn>(engine->m_library.resolve("kestova_app_stop"));
    // Any missing symbol rejects the library, since start calls m_start without checking it.
    if (!engine->m_abiVersion || !engine->m_start || !engine->m_stop) {
        *error = QStringLiteral("the application library lacks an entry symbol");
        return nullptr;
    }
    const int version = engine->m_abiVersion();
    if (version != platform::kAbiVersion) {
        *error = QStringLiteral("the application library speaks version %1 of the entry contract, not %2")
                     .arg(version)
                     .arg(platform::kAbiVersion);
        return nullptr;
    }
    return engine;
}

AppEngine::~AppEngine()
{
    if (m_started && m_stop)
        m_stop();
    // The library stays loaded: Qt may still hold its types and resources until exit.
}

QWidget *AppEngine::start(const std::vector<std::string> &arguments, platform::ServiceRegistry *services,
                          QString *error)
{
    // The pointers borrow the arguments' strings and a terminating nullptr follows them, as in a C
    // main; argc counts only the arguments.
    std::vector<const char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // Set before the call, so the destructor stops the application even when no root view comes
    // back.
    m_started = true;
    QWidget *root = m_start(int(arguments.size()), argv.data(), services);
    if (!root)
        *error = QStringLiteral("the application did not create its root view");
    return root;
}
