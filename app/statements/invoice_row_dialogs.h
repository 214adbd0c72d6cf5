#pragma once

// The row menu's dialogs on the statement screen.
//
//   const std::optional<QString> description = co_await invoice_dialogs::selectDescription(this, row.description);
//   const std::optional<QString> date = co_await invoice_dialogs::changeDate(this, shownDate);
//
// "Select Description" (400 wide): a "Description" field starting with the row's text and ten
// preset descriptions below it (a list 250 high); a preset closes it with that text, "SAVE" with
// the field's text trimmed (even empty), "CANCEL" or Escape with none. "Change Date": a "Date"
// field with the hint "YYYY-MM-DD", focused, starting with the date as shown; "SAVE" gives its
// text trimmed, "CANCEL" or Escape none.

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace invoice_dialogs {

// "Consultation" ... "Other", in the order offered.
QStringList presetDescriptions();

QCoro::Task<std::optional<QString>> selectDescription(QWidget *parent, QString current);
QCoro::Task<std::optional<QString>> changeDate(QWidget *parent, QString shown);

} // namespace invoice_dialogs
