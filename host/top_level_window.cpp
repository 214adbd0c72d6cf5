#include "top_level_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <limits>

#if defined(Q_OS_WIN)
#include "win32/theme.h"
#include "win32/window_placement.h"
#endif

TopLevelWindow::TopLevelWindow() : QWidget(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TopLevelWindow::~TopLevelWindow()
{
    DestroyTopLevelWindow();
}

QScreen *TopLevelWindow::screenNearest(QPoint point)
{
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    QScreen *nearest = QGuiApplication::primaryScreen();
    qint64 best = std::numeric_limits<qint64>::max();
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        const qint64 dx = point.x() < area.left()    ? area.left() - point.x()
                          : point.x() > area.right() ? point.x() - area.right()
                                                     : 0;
        const qint64 dy = point.y() < area.top()      ? area.top() - point.y()
                          : point.y() > area.bottom() ? point.y() - area.bottom()
                                                      : 0;
        const qint64 distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

bool TopLevelWindow::CreateTopLevelWindow(const QString &title, win32::Point origin, win32::Size size)
{
    DestroyTopLevelWindow();
    setWindowTitle(title);
    place(origin, size);
#if defined(Q_OS_WIN)
    win32::ApplySystemTheme(reinterpret_cast<void *>(winId()));
#endif
    return CreateContent();
}

void TopLevelWindow::place(win32::Point origin, win32::Size size)
{
    if (QScreen *screen = screenNearest(QPoint(origin.x, origin.y)))
        setScreen(screen);
    // Both calls mark the geometry as chosen, so showing the window later keeps it.
    move(origin.x, origin.y);
    resize(size.width, size.height);
    winId(); // the native window, still hidden
#if defined(Q_OS_WIN)
    // Windows works in physical pixels: the outer rectangle (frame included) is scaled by the
    // DPI of the monitor nearest the unscaled origin and truncated.
    const unsigned dpi = win32::MonitorDpiNearest(origin);
    win32::PlaceWindow(reinterpret_cast<void *>(winId()), win32::ScaledOuterRect(origin, size, dpi));
#else
    // Elsewhere Qt's high-DPI scaling turns these device-independent pixels into physical ones.
    // The outer size counts the frame once the window system has told its size.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    resize(size.width - frame.left() - frame.right(), size.height - frame.top() - frame.bottom());
#endif
}

void TopLevelWindow::ShowTopLevelWindow()
{
    showNormal();
}

void TopLevelWindow::DestroyTopLevelWindow()
{
    ReleaseContent();
    m_content = nullptr;
    if (testAttribute(Qt::WA_WState_Created)) {
        hide();
        destroy();
    }
}

void TopLevelWindow::EmbedChildWindow(QWidget *content)
{
    m_content = content;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
    content->setFocus();
}

void TopLevelWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

void TopLevelWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The content goes while the event loop still runs, then the loop is told to end. Both
    // wait for the next turn of the loop: the close may come from inside the content itself
    // (a menu entry), which must not be destroyed under its own feet.
    QTimer::singleShot(0, this, [this] {
        ReleaseContent();
        m_content = nullptr;
        if (m_quitWhenClosed)
            QCoreApplication::exit(0);
    });
}

bool TopLevelWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#if defined(Q_OS_WIN)
    if (testAttribute(Qt::WA_WState_Created))
        win32::ReapplyThemeOnColourChange(reinterpret_cast<void *>(winId()), message);
#endif
    return QWidget::nativeEvent(eventType, message, result);
}
