#pragma once

// ui::OverlayDialog: a dialog drawn over its window (a centred panel on a dimmed scrim) with an
// optional title, a content that scrolls when taller than the window, and action buttons at the
// bottom right. It answers with the index of the action pressed, or none when it was dismissed
// (Escape, a click outside when dismissible, its page going away). It never runs an event loop of
// its own; coroutines open and await it as every dialog of the kit (core/ui/dialog_await.h):
//
//   auto *dialog = new ui::OverlayDialog(this, QStringLiteral("Transaction Details"), 500);
//   dialog->setContent(details);                        // the dialog owns it
//   dialog->addAction(QStringLiteral("Close"));
//   const std::optional<int> choice = co_await ui::openAndWait(dialog);   // opens it
//
// An action closes the dialog unless it was added with closes = false (then connect to
// actionTriggered). Tests find the open dialog with ui::OverlayDialog::current(widget) and press
// button(text)->click().

#include "core/ui/overlay_route.h"

#include <QCoro/QCoroTask>
#include <QIcon>
#include <memory>
#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace ui {

class OverlayDialog : public OverlayRoute {
    Q_OBJECT
public:
    // width: the panel's width in logical pixels (narrower when the window is).
    OverlayDialog(QWidget *anchor, const QString &title, int width = 500);

    void setTitleIcon(const QIcon &icon);
    // A widget before the title in place of the icon (a ui::cardIconBox); the dialog owns it.
    void setTitleIcon(QWidget *box);
    // A grey line under the title; empty hides it.
    void setSubtitle(const QString &text);
    // A close button at the right of the title ("Close"): it dismisses the dialog (no answer).
    QToolButton *addCloseButton();
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    QPushButton *addAction(const QString &text, bool primary = false, bool closes = true);
    // The action with that text (as given to addAction, "&" and all), or nullptr.
    QPushButton *button(const QString &text) const;
    QString title() const { return m_titleText; }
    QFrame *panel() const { return m_panel; }
    // The widget that takes the keyboard when the dialog opens (the first action by default).
    void setInitialFocus(QWidget *widget) { m_initialFocus = widget; }

    // The index of the action that closed it; none when dismissed.
    std::optional<int> result() const { return *m_result; }

    // The dialog open over the window of the widget (the most recent one), or nullptr.
    static OverlayDialog *current(const QWidget *anyWidgetOfWindow);

signals:
    void actionTriggered(int index);

protected:
    void layoutPanel() override;
    QRect panelGeometry() const override;

private:
    friend QCoro::Task<std::optional<int>> openAndWait(OverlayDialog *dialog);

    QString m_titleText;
    int m_width;
    QFrame *m_panel;
    QHBoxLayout *m_header;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QScrollArea *m_scroll;
    QWidget *m_content = nullptr;
    QHBoxLayout *m_actions;
    QList<QPushButton *> m_buttons;
    QPointer<QWidget> m_initialFocus;
    std::shared_ptr<std::optional<int>> m_result;
};

// Opens the dialog and resumes once it has closed (on a later turn of the event loop), with the
// index of the action that closed it; none when it was dismissed or went away unanswered.
QCoro::Task<std::optional<int>> openAndWait(OverlayDialog *dialog);

} // namespace ui
