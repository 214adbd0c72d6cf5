#include "services/dialog_result.h"

#include <QCoro/QCoroSignal>
#include <QDialog>

namespace native {

namespace {
// Carries the dialog's answer; it outlives the dialog, so a dialog destroyed unanswered can
// still give one.
class DialogAnswer : public QObject {
    Q_OBJECT
signals:
    void answered(int result);
};
} // namespace

QCoro::Task<int> openAndWait(QDialog *dialog)
{
    auto *answer = new DialogAnswer;
    QObject::connect(dialog, &QDialog::finished, answer, &DialogAnswer::answered);
    QObject::connect(dialog, &QObject::destroyed, answer, [answer] { emit answer->answered(QDialog::Rejected); });
    dialog->open();
    const int result = co_await qCoro(answer, &DialogAnswer::answered);
    answer->deleteLater();
    co_return result;
}

} // namespace native

#include "dialog_result.moc"
