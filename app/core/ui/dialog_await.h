#pragma once

// ui::openAndWait: opens a dialog with open() (never exec(), which would run a nested event loop
// inside a coroutine) and awaits its result code. A dialog destroyed before it answers counts as
// rejected, so the waiting coroutine is never left hanging. The coroutine resumes on a later turn
// of the event loop, outside the dialog's own signal handling.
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
