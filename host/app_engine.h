#pragma once

// The application library `app` loaded from an absolute path, and the root view it creates.
// Destroying the engine stops the application (its root view goes with it); the library itself
// stays loaded until the process ends.

#include "core/platform/services.h"

#include <QLibrary>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// What the host starts the application with: the library's absolute path and the command-line
// arguments after the program name (UTF-8).
struct EngineProject {
    QString applicationLibrary;
    std::vector<std::string> arguments;
};

class AppEngine {
public:
    // Loads the library and checks its entry contract; nullptr (with the reason in `error`)
    // when the file is missing, cannot be loaded, lacks an entry symbol or speaks another
    // version of the contract.
    static std::unique_ptr<AppEngine> load(const QString &libraryPath, QString *error);
    ~AppEngine();
    AppEngine(const AppEngine &) = delete;
    AppEngine &operator=(const AppEngine &) = delete;

    // Starts the application with the arguments and the registered services; the root view,
    // or nullptr when the application could not create it.
    QWidget *start(const std::vector<std::string> &arguments, platform::ServiceRegistry *services, QString *error);

private:
    AppEngine() = default;

    QLibrary m_library;
    int (*m_abiVersion)() = nullptr;
    QWidget *(*m_start)(int, const char *const *, platform::ServiceRegistry *) = nullptr;
    void (*m_stop)() = nullptr;
    bool m_started = false;
};

// The absolute path of the application library in the "data" folder beside the program
// (data_folder.h).
QString applicationLibraryPath();
