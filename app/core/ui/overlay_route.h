#pragma once

// ui::OverlayRoute: a layer drawn over the whole window (a dimmed scrim plus a panel), the base
// of the bottom sheet, the search view and the side drawer. While one is open it counts as a
// route above the page beneath it: OverlayRoute::anyOpen(window) tells keyboard handlers to
// stand back. Escape or a click on the scrim closes it. It also closes when its anchor goes and
// whenever a navigator holding the anchor changes its stack, so a page pushed from the overlay
// (or a sign-out that replaces every route) never ends up beneath it.
//
//   auto *sheet = new ui::BottomSheet(anchor);   // any widget of the window
//   sheet->setContent(widget);
//   sheet->open();                               // or: co_await sheet->closedTask()
//
// An overlay deletes itself when it closes.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

namespace ui {

class OverlayRoute : public QWidget {
    Q_OBJECT
public:
    // The overlay covers the window of anchor.
    explicit OverlayRoute(QWidget *anchor);
    ~OverlayRoute() override;

    void open();
    bool isOpen() const { return m_open; }
    // Resumes once the overlay has closed (or at once when it already has).
    QCoro::Task<void> closedTask();

    // Whether any overlay route is open over this window.
    static bool anyOpen(const QWidget *anyWidgetOfWindow);

    // Whether a click on the scrim closes the overlay (the default); Escape always does.
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    bool isDismissible() const { return m_dismissible; }

    // The scrim's colour; transparent for a drop-down that keeps the page visible.
    void setScrimOpacity(int alpha)
    {
        m_scrimAlpha = alpha;
        update();
    }

public slots:
    void close();

signals:
    void closed();

protected:
    // Places the panel(s) inside the overlay; called on open and on every resize of the window.
    virtual void layoutPanel() = 0;
    // The region that does not close the overlay when clicked.
    virtual QRect panelGeometry() const = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finish(bool restoreFocus);

    QPointer<QWidget> m_previousFocus;
    bool m_open = false;
    bool m_closed = false;
    int m_scrimAlpha = 110;
    bool m_dismissible = true;
};

} // namespace ui
