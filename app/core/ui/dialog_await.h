#pragma once

// ui::openAndWait: the one way to open and await a dialog, of either kind the kit has (app/README.md
// says which a new dialog is). It opens the dialog with open() (never exec(), which would run a
// nested event loop inside a coroutine) and resumes on a later turn of the event loop, outside
// the dialog's own signal handling, once the dialog has closed; a dialog destroyed before it
// answers counts as unanswered, so the waiting coroutine is never left hanging.
//   - A QDialog (the FramedDialog family: ui::ConfirmDialog, ui::FormDialog, the date picker; and
//     the platform's own file and print dialogs) answers its result code, here.
//   - An in-window ui::OverlayDialog answers the index of the action that closed it, or none
//     (core/ui/overlay_dialog.h).
//
//   auto *dialog = new MyDialog(this);
//   dialog->setAttribute(Qt::WA_DeleteOnClose);
//   const int result = co_await ui::openAndWait(dialog);
//   if (!self || result != QDialog::Accepted) co_return;
//
// To read more than the result code (a chosen date), connect to QDialog::finished before calling
// openAndWait and keep the value in a shared_ptr; that handler runs first.
//
// Header-only, so the host's own dialog services use it too.

#include "core/ui/completion.h"

#include <QDialog>
#include <memory>

namespace ui {

inline auto openAndWait(QDialog *dialog)
{
    auto done = std::make_shared<Completion<int>>();
    QObject::connect(dialog, &QDialog::finished, dialog, [done](int result) { done->complete(result); });
    QObject::connect(dialog, &QObject::destroyed, [done] { done->complete(QDialog::Rejected); });
    dialog->open();
    return done->wait();
}

} // namespace ui
