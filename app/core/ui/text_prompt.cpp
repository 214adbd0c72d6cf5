/*
 * Asks for one line of text in a FormDialog and hands it back through a coroutine. The confirming
 * button and Enter share one handler that stores the trimmed text and accepts; once the awaited
 * dialog ends, an Accepted result returns that text, any other result none.
 */
#include "core/ui/text_prompt.h"

#include "core/ui/dialog_await.h"
#include "core/ui/form_inputs.h"
#include "core/ui/style.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

QCoro::Task<std::optional<QString>> promptText(QWidget *parent, TextPrompt prompt)
{
    auto *dialog = new FormDialog(parent, prompt.title);
    dialog->setObjectName(QStringLiteral("textPromptDialog"));
    dialog->setMinimumWidth(420);
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("promptText"));
    field->setPlaceholderText(prompt.hint);
    field->setMinimumHeight(36);
    dialog->body()->addWidget(new FieldBox(prompt.label, field));

    // Shared so that the handler's copies in both connections and the coroutine frame reach the
    // same text after the handler has run.
    auto text = std::make_shared<std::optional<QString>>();
    QPushButton *cancel = dialog->addButton(QStringLiteral("Cancel"), FormDialog::Right);
    QPushButton *confirm = dialog->addButton(prompt.confirmLabel, FormDialog::Right);
    setRole(confirm, "primary");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    const auto finish = [dialog, field, text] {
        const QString typed = field->text().trimmed();
        // Blank or all-space text leaves the dialog open, so Accepted always comes with a stored
        // text.
        if (typed.isEmpty())
            return;
        *text = typed;
        dialog->accept();
    };
    QObject::connect(confirm, &QPushButton::clicked, dialog, finish);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, finish);
    field->setFocus();

    auto waiting = openAndWait(dialog);
    const int result = co_await std::move(waiting);
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return *text;
}

} // namespace ui
