#pragma once

// ui::ConfirmDialog: a modal question with a title, a text and buttons in a row. Open it with
// ui::ask / ui::confirm and co_await the answer; it is opened with open(), never exec(), so the
// event loop (and tests) keep running while it shows. The dialog deletes itself when answered.
//
//   const bool discard = co_await ui::confirm(this, "Unfinished work", "Unposted entries ...",
//                                             "Stay on Page", "Discard and Leave");
//   const std::optional<int> choice = co_await ui::ask(this, title, text, {"Cancel", "Delete"});
//
// A warning (confirm(..., true)) shows a warning sign before the title and the confirming
// button in red, for answers that discard work.
//
// Escape, the window's close button or the parent going away count as no answer (std::nullopt,
// false). Tests find the open dialog with ui::ConfirmDialog::current() and press a button with
// button(text)->click().

#include "core/ui/framed_dialog.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <optional>

class QPushButton;

namespace ui {

class ConfirmDialog : public FramedDialog {
    Q_OBJECT
public:
    // The button at defaultButton has the focus and is the default: Enter answers it (the first,
    // the safe answer, unless the caller names another).
    ConfirmDialog(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons,
                  bool warning = false, int defaultButton = 0);

    QString text() const { return m_text; }
    // The index of the button pressed; -1 before or without one.
    int choice() const { return m_choice; }

    // The most recently opened dialog still showing (tests, accessibility).
    static ConfirmDialog *current();

private:
    QString m_text;
    int m_choice = -1;
};

// The index of the button chosen, or none when the dialog was dismissed. Enter answers the
// button at defaultButton.
QCoro::Task<std::optional<int>> ask(QWidget *parent, QString title, QString text, QStringList buttons,
                                    bool warning = false, int defaultButton = 0);

// True only when the second (confirming) button was chosen.
QCoro::Task<bool> confirm(QWidget *parent, QString title, QString text, QString cancelLabel, QString confirmLabel,
                          bool warning = false);

} // namespace ui
