#include "host_window.h"

#include "native_services.h"

#include <QEvent>
#include <QIcon>
#include <QLoggingCategory>
#include <QPicture>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {
// Why a start failed; off unless enabled with QT_LOGGING_RULES="kestova.host.info=true".
Q_LOGGING_CATEGORY(lcHost, "kestova.host", QtWarningMsg)

void reportNoView(const QString &reason)
{
    qCInfo(lcHost).noquote() << reason;
    std::fputs("Failed to create view controller.\n", stderr);
    std::fflush(stderr);
}
} // namespace

HostWindow::HostWindow(EngineProject project)
    : m_project(std::move(project)), m_reportFirstFrame(qEnvironmentVariableIntValue("KESTOVA_REPORT_FIRST_FRAME") == 1)
{
}

HostWindow::~HostWindow()
{
    DestroyTopLevelWindow();
}

bool HostWindow::CreateContent()
{
    if (!TopLevelWindow::CreateContent())
        return false;
    QString error;
    std::unique_ptr<AppEngine> engine = AppEngine::load(m_project.applicationLibrary, &error);
    if (!engine) {
        reportNoView(error);
        return false;
    }
    // The services are in place before the application starts and its view is embedded.
    m_services = std::make_unique<NativeServices>(this);
    m_registry = platform::ServiceRegistry{};
    RegisterNativePlugins(m_registry, *m_services);

    QWidget *root = engine->start(m_project.arguments, &m_registry, &error);
    m_viewController = std::move(engine);
    if (!root) {
        reportNoView(error);
        return false;
    }
    EmbedChildWindow(root);
    // The next frame: posted after the view's own start-up work, so it runs once that is done.
    QTimer::singleShot(0, this, &HostWindow::drawFirstFrame);
    return true;
}

void HostWindow::drawFirstFrame()
{
    QWidget *view = childContent();
    if (!m_viewController || !view)
        return;
    // The view lays itself out and paints one whole frame at the window's size while the window
    // is still hidden, so the window never shows an empty or half-built frame. The frame is
    // recorded, not rasterised: the window paints its own pixels when it shows, and a second
    // full-size image (megabytes of fresh memory to fill) would only delay that.
    QPicture frame;
    view->render(&frame);
    ShowTopLevelWindow();
    if (windowHandle())
        windowHandle()->installEventFilter(this);
}

void HostWindow::afterFirstFrame()
{
    if (m_reportFirstFrame) {
        std::fputs("quillmark: first frame\n", stderr);
        std::fflush(stderr);
    }
    // The icon (from the library's resources) waits for the first frame: reading its image is
    // work the window need not wait for.
    setWindowIcon(QIcon(QStringLiteral(":/assets/icon/kestova_logo.png")));
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool paints = event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest;
    if (paints && watched == windowHandle() && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // The window paints and flushes its frame while it handles this event; once that is
        // done the frame is on screen.
        QTimer::singleShot(0, this, &HostWindow::afterFirstFrame);
    }
    return TopLevelWindow::eventFilter(watched, event);
}

void HostWindow::ReleaseContent()
{
    // The application stops (its root view goes with it) before the services it uses.
    std::unique_ptr<AppEngine> controller = std::move(m_viewController);
    controller.reset();
    m_services.reset();
    m_registry = platform::ServiceRegistry{};
}
