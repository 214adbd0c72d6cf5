// The floor of start-up: a bare Qt Widgets window of quillmark's title and size, shown and
// reporting its first frame the way quillmark's host window does (on standard error, when
// KESTOVA_REPORT_FIRST_FRAME=1). startup_bench times it beside quillmark; the difference is what
// the program itself costs.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace {
// Reports once, after the window has painted and flushed its first exposed frame.
class FirstFrameReport : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        const bool paints = event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest;
        if (paints && window && window->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                std::fputs("bare window: first frame\n", stderr);
                std::fflush(stderr);
            });
        }
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kestova"));
    window.move(10, 10);
    window.resize(1280, 720);
    window.show();
    FirstFrameReport report;
    if (qEnvironmentVariableIntValue("KESTOVA_REPORT_FIRST_FRAME") == 1 && window.windowHandle())
        window.windowHandle()->installEventFilter(&report);
    return application.exec();
}
