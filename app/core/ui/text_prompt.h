#pragma once

// ui::promptText: a small form dialog that asks for one line of text (a title, one labelled
// field with a hint, "Cancel" and a confirming button). The field has the focus when it opens;
// Enter in the field acts as the confirming button. The confirming button does nothing while the
// text is blank, so the dialog only ever ends with a non-blank text (trimmed) or with none
// (Cancel, Escape, the window's close button, the parent going away).
//
//   auto asking = ui::promptText(this, {"Add Fee Description", "Description",
//                                       "e.g. Drafting Notice of Motion", "Save"});
//   const std::optional<QString> text = co_await std::move(asking);
//   if (!self || !text) co_return;
//
// Tests find the open dialog with ui::FormDialog::current() and its field by the name
// "promptText".

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

namespace ui {

struct TextPrompt {
    QString title;
    QString label;
    QString hint;
    QString confirmLabel = QStringLiteral("Save");
};

QCoro::Task<std::optional<QString>> promptText(QWidget *parent, TextPrompt prompt);

} // namespace ui
