// quillmark: opens the "Kestova" window, registers the native services and hosts the
// application library's root view.

#include "core/startup/app_entry.h"
#include "services/keychain_store.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>
#include <cstdio>

namespace {
QString libraryPath()
{
#if defined(Q_OS_WIN)
    const QString name = QStringLiteral("app.dll");
#else
    const QString name = QStringLiteral("libapp.so");
#endif
    // Always an absolute path in the program's own folder: never the working directory or
    // the library search path.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data/") + name);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestova"));

    QLibrary library(libraryPath());
    if (!library.load()) {
        std::fprintf(stderr, "Failed to load the application library.\n");
        return 1;
    }
    auto abiVersion = reinterpret_cast<kestova_app_abi_version_fn>(library.resolve("kestova_app_abi_version"));
    auto start = reinterpret_cast<kestova_app_start_fn>(library.resolve("kestova_app_start"));
    auto stop = reinterpret_cast<kestova_app_stop_fn>(library.resolve("kestova_app_stop"));
    if (!abiVersion || !start || !stop || abiVersion() != platform::kAbiVersion) {
        std::fprintf(stderr, "Failed to load the application library.\n");
        return 1;
    }

    KeychainStore secureStore;
    platform::ServiceRegistry services;
    services.add(&secureStore);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kestova"));
    window.move(10, 10);
    window.resize(1280, 720);

    QStringList args = QCoreApplication::arguments().mid(1);
    std::vector<QByteArray> utf8;
    for (const QString &a : args)
        utf8.push_back(a.toUtf8());
    std::vector<const char *> argvUtf8;
    for (const QByteArray &a : utf8)
        argvUtf8.push_back(a.constData());

    QWidget *root = start(int(argvUtf8.size()), argvUtf8.data(), &services);
    if (!root) {
        std::fprintf(stderr, "Failed to create view controller.\n");
        return 1;
    }
    window.setCentralWidget(root);
    window.show();
    const int code = application.exec();
    window.takeCentralWidget();
    stop();
    return code;
}
