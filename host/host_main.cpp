#include "host_main.h"

#include "host_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <thread>

namespace quillmark {

int Run(std::vector<std::string> arguments)
{
    // The command line belongs to the application: Qt gets only the program's name, so none of
    // the arguments is taken as one of Qt's own options.
    static int qtArgc = 1;
    static char programName[] = "quillmark";
    static char *qtArgv[] = {programName, nullptr};
    QApplication application(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Kestova"));
    // The main window decides when the program ends, not the last window that closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // The font database (fontconfig reading its configuration and font lists) fills on a worker
    // thread while the application library loads; the first text drawn would otherwise wait for
    // it on this thread. QFontDatabase may be used from any thread. The thread is joined before
    // the application object goes, also when start-up fails at once: joined, it has ended
    // completely, its thread data freed (a pool's thread that was only waited for could still be
    // ending as the program exited, and its data was then reported as leaked).
    std::jthread fonts([] { QFontDatabase::families(); });

    HostWindow window(EngineProject{applicationLibraryPath(), std::move(arguments)});
    if (!window.CreateTopLevelWindow(QStringLiteral("Kestova"), win32::Point{10, 10}, win32::Size{1280, 720}))
        return 1;
    window.SetQuitWhenClosed(true);
    const int code = application.exec();
    window.DestroyTopLevelWindow();
    return code;
}

} // namespace quillmark
