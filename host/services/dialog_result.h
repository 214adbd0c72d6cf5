#pragma once

#include <QCoro/QCoroTask>

class QDialog;

namespace native {
// Opens the dialog without blocking (open(), never exec()) and waits for its answer. A dialog
// destroyed before it answers counts as rejected, so the caller is never left waiting.
QCoro::Task<int> openAndWait(QDialog *dialog);
} // namespace native
