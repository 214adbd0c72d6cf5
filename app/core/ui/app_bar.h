#pragma once

// ui::AppBar: the white title bar of a pushed page: a back arrow (the navigator's back action,
// so a PreviousPageGuard is asked), the title in bold, and room for actions on the right.
//
//   auto *bar = new ui::AppBar(QStringLiteral("Trust Cashbook"), this);
//   bar->addAction(ui::addRefreshAction(this, ...));
//   layout->addWidget(bar);

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace ui {

// The back arrow ("backButton"): asks the nearest navigator to leave the current page through
// its back handler (the guard). For headers that are not an AppBar.
QToolButton *makeBackButton(QWidget *parent);

class AppBar : public QFrame {
    Q_OBJECT
public:
    explicit AppBar(const QString &title, QWidget *parent = nullptr, bool showBack = true);

    void setTitle(const QString &title);
    QString title() const;
    void addAction(QWidget *action);
    QToolButton *backButton() const { return m_back; }
    QHBoxLayout *actions() const { return m_actions; }

private:
    QToolButton *m_back = nullptr;
    QLabel *m_title;
    QHBoxLayout *m_actions;
};

} // namespace ui
