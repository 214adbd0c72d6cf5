#pragma once

// The host's top-level window: placed and sized by the monitor's DPI, with a frame that follows
// the user's light or dark theme, holding exactly one child view that always fills its client
// area. A subclass puts the view in through CreateContent and takes it out in ReleaseContent.

#include "win32/decisions.h"

#include <QPointer>
#include <QWidget>

class QScreen;

class TopLevelWindow : public QWidget {
    Q_OBJECT
public:
    TopLevelWindow();
    ~TopLevelWindow() override;

    // Creates the window hidden with the title, the origin and the outer size (96-DPI units,
    // scaled for the monitor nearest the origin), then runs CreateContent. A second call first
    // destroys the earlier window and its content. True when the window exists and
    // CreateContent succeeded.
    bool CreateTopLevelWindow(const QString &title, win32::Point origin, win32::Size size);
    void ShowTopLevelWindow();
    // Releases the content and destroys the native window.
    void DestroyTopLevelWindow();
    // Makes `content` the one child view: it fills the client area and takes the focus.
    void EmbedChildWindow(QWidget *content);
    // When set, closing the window ends the event loop with exit code 0.
    void SetQuitWhenClosed(bool quit) { m_quitWhenClosed = quit; }

    QWidget *childContent() const { return m_content; }

    // The screen whose area holds `point`, else the one nearest to it.
    static QScreen *screenNearest(QPoint point);

protected:
    virtual bool CreateContent() { return true; }
    virtual void ReleaseContent() {}

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void place(win32::Point origin, win32::Size size);

    bool m_quitWhenClosed = false;
    QPointer<QWidget> m_content;
};
