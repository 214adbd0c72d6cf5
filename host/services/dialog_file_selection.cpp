/*
 * Builds Qt file dialogs that start in the documents folder, opens them window modal and turns the
 * answer into one path. saveLocation and openFile only set the dialog's mode; chosenPath awaits
 * the answer and deletes the dialog.
 */
#include "services/dialog_file_selection.h"

#include "core/ui/dialog_await.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when Qt reports no documents location.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QFileDialog *makeDialog(QWidget *window, const QString &title, const QStringList &nameFilters)
{
    auto *dialog = new QFileDialog(window, title, documentsFolder());
    dialog->setObjectName(QStringLiteral("fileSelectionDialog"));
    // Window modal: only the owning window's input is blocked while the event loop keeps running.
    dialog->setWindowModality(Qt::WindowModal);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    return dialog;
}

// Shows the dialog and answers with the chosen path, or an empty one when it was cancelled or
// went away unanswered.
QCoro::Task<QString> chosenPath(QFileDialog *fileDialog)
{
    // Guarded pointer: if the dialog is destroyed during the wait, with its parent window say, it
    // becomes null and nothing is read from it.
    QPointer<QFileDialog> dialog = fileDialog;
    const int result = co_await ui::openAndWait(dialog);
    if (!dialog)
        co_return QString();
    const QStringList files = dialog->selectedFiles();
    // Deleted later, after the selection has been copied out.
    dialog->deleteLater();
    // The selection is not trusted on its own: a cancelled dialog still yields an empty path.
    if (result != QDialog::Accepted || files.isEmpty())
        co_return QString();
    co_return files.first();
}
} // namespace

QCoro::Task<QString> DialogFileSelection::saveLocation(QString title, QString suggestedName, QStringList nameFilters)
{
    QFileDialog *dialog = makeDialog(m_window, title, nameFilters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet.
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!suggestedName.isEmpty())
        dialog->selectFile(suggestedName);
    co_return co_await chosenPath(dialog);
}

QCoro::Task<QString> DialogFileSelection::openFile(QString title, QStringList nameFilters)
{
    QFileDialog *dialog = makeDialog(m_window, title, nameFilters);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile allows exactly one file that already exists.
    dialog->setFileMode(QFileDialog::ExistingFile);
    co_return co_await chosenPath(dialog);
}
