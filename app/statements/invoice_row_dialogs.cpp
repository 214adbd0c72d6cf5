/*
 * Builds the statement screen's two row-menu dialogs as coroutines that resolve to the chosen
 * text, or to none. Each dialog function fills a FormDialog's body with its field (and, for
 * descriptions, a preset list), then hands off to invoiceDialogChoice. That helper adds the footer
 * buttons, focuses the field and awaits the dialog's result. A shared optional carries the choice
 * from whichever control set it to the code that returns it after the dialog closes.
 */
#include "statements/invoice_row_dialogs.h"

#include "core/ui/dialog_await.h"
#include "core/ui/form_inputs.h"

#include <QListWidget>
#include <QPushButton>
#include <memory>

namespace {

// "CANCEL" and "SAVE" at the dialog's foot, the field focused; the text chosen (SAVE: the
// field's, trimmed) once it has closed, none when it was cancelled.
QCoro::Task<std::optional<QString>> invoiceDialogChoice(ui::FormDialog *dialog, ui::FieldBox *field,
                                                        std::shared_ptr<std::optional<QString>> chosen)
{
    QPushButton *cancel = dialog->addButton(QStringLiteral("CANCEL"), ui::FormDialog::Right);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // SAVE only writes the trimmed field text into the shared slot, so an empty field yields an
    // empty string rather than none; the slot is read only after the dialog reports Accepted.
    dialog->addButton(QStringLiteral("SAVE"), ui::FormDialog::Right, [field, chosen]() -> std::optional<QString> {
        *chosen = field->text().trimmed();
        return std::nullopt;
    });
    field->edit()->setFocus();
    // Any result other than Accepted, such as CANCEL's reject or Escape, returns none even if a
    // value was written to the slot.
    const int result = co_await ui::openAndWait(dialog);
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return *chosen;
}

} // namespace

namespace invoice_dialogs {

QStringList presetDescriptions()
{
    return {QStringLiteral("Consultation"),     QStringLiteral("Professional Fees"),
            QStringLiteral("Legal Fees"),       QStringLiteral("Drafting"),
            QStringLiteral("Correspondence"),   QStringLiteral("Telephone Consultation"),
            QStringLiteral("Court Attendance"), QStringLiteral("Travel"),
            QStringLiteral("Administration"),   QStringLiteral("Other")};
}

QCoro::Task<std::optional<QString>> selectDescription(QWidget *parent, QString current)
{
    auto *dialog = new ui::FormDialog(parent, QStringLiteral("Select Description"));
    dialog->setFixedWidth(400);
    auto *field = ui::FieldBox::withLineEdit(QStringLiteral("descriptionText"), QStringLiteral("Description"));
    field->setText(current);
    dialog->body()->addWidget(field);
    auto *presets = new QListWidget(dialog);
    presets->setObjectName(QStringLiteral("descriptionPresets"));
    presets->setFixedHeight(250);
    presets->addItems(presetDescriptions());
    dialog->body()->addWidget(presets);

    // The slot is shared so the preset handler, the SAVE callback and invoiceDialogChoice all read
    // and write the same value, and it outlives whichever of them finishes last.
    auto chosen = std::make_shared<std::optional<QString>>();
    const auto pick = [dialog, chosen](QListWidgetItem *item) {
        // A null item is ignored, so the dialog is never accepted without a preset's text in the
        // slot.
        if (!item)
            return;
        *chosen = item->text();
        dialog->accept();
    };
    // Both a click and an activation, such as Enter on the current item, pick the preset and close
    // the dialog at once.
    QObject::connect(presets, &QListWidget::itemClicked, dialog, pick);
    QObject::connect(presets, &QListWidget::itemActivated, dialog, pick);
    co_return co_await invoiceDialogChoice(dialog, field, std::move(chosen));
}

QCoro::Task<std::optional<QString>> changeDate(QWidget *parent, QString shown)
{
    auto *dialog = new ui::FormDialog(parent, QStringLiteral("Change Date"));
    auto *field = ui::FieldBox::withLineEdit(QStringLiteral("dateText"), QStringLiteral("Date"));
    field->edit()->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    field->setText(shown);
    dialog->body()->addWidget(field);
    // A fresh, empty slot is passed: only SAVE can fill it, because this dialog has no presets.
    co_return co_await invoiceDialogChoice(dialog, field, std::make_shared<std::optional<QString>>());
}

} // namespace invoice_dialogs
