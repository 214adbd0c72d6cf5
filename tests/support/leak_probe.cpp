// Leaks on purpose inside a slot that the event loop runs. The test build runs it with the
// suite's LeakSanitizer options and expects the leak to be reported: a suppression that
// names a whole Qt library would hide it, and with it every leak of ours in a slot.
#include <QCoreApplication>
#include <QTimer>

namespace {
void leak()
{
    char *lost = new char[64];
    lost[0] = 'x';
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&app] {
        leak();
        app.quit();
    });
    return app.exec();
}
