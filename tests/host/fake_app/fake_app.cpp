// Stand-ins for the application library, built in several forms to drive the host through its
// start-up paths. KESTOVA_FAKE_APP_MODE selects the form:
//   1 a working application that reports what the host gave it and closes the window once its
//     first frame is on screen;  2 no kestova_app_start;  3 another contract version;
//   4 cannot create its root view.
// Reports go, one line at a time, to the file named by KESTOVA_FAKE_APP_REPORT.

#include "core/startup/app_entry.h"

#include <QEvent>
#include <QFile>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

namespace {
void report(const QByteArray &line)
{
    QFile file(qEnvironmentVariable("KESTOVA_FAKE_APP_REPORT"));
    if (file.open(QIODevice::Append))
        file.write(line + '\n');
}

class FakeRoot : public QWidget {
public:
    FakeRoot()
    {
        setObjectName(QStringLiteral("fakeRoot"));
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QWidget *top = window();
        if (!m_painted) {
            m_painted = true;
            report("first-paint window-visible=" + QByteArray::number(top->isVisible()) +
                   " embedded=" + QByteArray::number(top != this) + " title=" + top->windowTitle().toUtf8());
        }
        if (top->isVisible() && !m_closing) {
            m_closing = true;
            const QRect frame = top->frameGeometry();
            report("on-screen frame=" + QByteArray::number(frame.x()) + ',' + QByteArray::number(frame.y()) + ' ' +
                   QByteArray::number(frame.width()) + 'x' + QByteArray::number(frame.height()) +
                   " view-fills=" + QByteArray::number(geometry() == top->rect()));
            // As the user would: close the main window.
            QTimer::singleShot(0, top, [top] { top->close(); });
        }
    }

private:
    bool m_painted = false;
    bool m_closing = false;
};
} // namespace

int kestova_app_abi_version()
{
#if KESTOVA_FAKE_APP_MODE == 3
    return platform::kAbiVersion + 1;
#else
    return platform::kAbiVersion;
#endif
}

#if KESTOVA_FAKE_APP_MODE != 2
QWidget *kestova_app_start(int argc, const char *const *argv, platform::ServiceRegistry *services)
{
    report("start argc=" + QByteArray::number(argc));
    for (int i = 0; i < argc; ++i)
        report("arg=" + QByteArray(argv[i]).toHex());
    QByteArray order;
    for (platform::ServiceKind kind : services->registrationOrder)
        order += QByteArray::number(int(kind));
    const bool all = services->fileSelection && services->secureStorage && services->biometric &&
                     services->pdfRendering && services->printing && services->sharing && services->urlLaunching &&
                     services->motionPreference;
    report("services order=" + order + " all=" + QByteArray::number(all));
#if KESTOVA_FAKE_APP_MODE == 4
    return nullptr;
#else
    return new FakeRoot;
#endif
}
#endif

void kestova_app_stop()
{
    report("stop");
}
