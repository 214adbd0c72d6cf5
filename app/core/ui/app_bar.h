#pragma once

// ui::AppBar: the white title bar of a pushed page: a back arrow (the navigator's back action,
// so a PreviousPageGuard is asked), the title in bold, and the page's actions on the right.
// When the title and the actions do not fit side by side, the actions move to a second line
// under the title and wrap there as the width needs, so no action is ever cut off.
//
//   auto *bar = new ui::AppBar(QStringLiteral("Trust Cashbook"), this);
//   bar->addAction(ui::addRefreshAction(this, ...));
//   layout->addWidget(bar);

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace ui {

class FlowLayout;

// The back arrow ("backButton"): asks the nearest navigator to leave the current page through
// its back handler (the guard). For headers that are not an AppBar. It leaves the page
// (ui::markLeaving).
QToolButton *makeBackButton(QWidget *parent);

class AppBar : public QFrame {
    Q_OBJECT
public:
    explicit AppBar(const QString &title, QWidget *parent = nullptr, bool showBack = true);

    void setTitle(const QString &title);
    QString title() const;
    // Adds an action (a button, or a group of them) after the others.
    void addAction(QWidget *action);
    QToolButton *backButton() const { return m_back; }
    // Whether the actions stand on a line of their own under the title.
    bool actionsWrapped() const { return m_wrapped; }

    // The bar can always make room by wrapping: its actions never set the page's minimum width.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The width the actions take on one line.
    int actionsWidth() const;
    void arrange();

    QToolButton *m_back = nullptr;
    QLabel *m_title;
    QVBoxLayout *m_lines;
    QHBoxLayout *m_top;
    QWidget *m_actions;
    FlowLayout *m_flow;
    bool m_wrapped = false;
};

} // namespace ui
