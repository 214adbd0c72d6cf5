#pragma once

// The inputs of the entry forms (posting, reversal, fee and journal screens and their dialogs):
//
//   auto *amount = new ui::AmountField(QStringLiteral("amount"), this);   // "1,234.50" -> R 1234.50
//   std::optional<Money> m = amount->amount();                           // none: not an amount
//
//   auto *date = new ui::CalendarDateField(QStringLiteral("postingDate"), this); // dd-MM-yyyy + calendar
//   date->setRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
//   connect(date, &ui::CalendarDateField::dateChosen, this, ...);                // the user picked a day
//
//   auto *bank = new ui::DropDown(QStringLiteral("bank"), this);
//   bank->setChoices({{"N2", "Drevanti Bus"}, {"Y1", "Y1"}});
//   bank->setValue("B3");        // not a choice: shows none and keeps "B3" until the user picks
//
//   ui::setPrefix(amount, QStringLiteral("R "));                           // "R " before an amount
//
//   auto *box = new ui::FieldBox(QStringLiteral("Amount"), amount, this); // label over the input,
//   box->setError(QStringLiteral("Please enter an amount."));              // inline error under it
//   auto *name = ui::FieldBox::withLineEdit(QStringLiteral("accountName"), QStringLiteral("Account Name"),
//                                           QStringLiteral("wallet"), this);  // a sign before the label
//   name->edit()->setMaxLength(150);
//
//   auto *dialog = new ui::FormDialog(this, QStringLiteral("Edit Receipt"));
//   dialog->addButton(QStringLiteral("Update"), ui::FormDialog::Right, [=]() -> std::optional<QString> {
//       if (bad) return QStringLiteral("Please enter a valid amount.");   // shown 4 s, dialog stays
//       return std::nullopt;                                             // accepted, dialog closes
//   });
//   co_await ui::openAndWait(dialog);
//
//   ui::ScrollColumn body = ui::scrollColumn(QStringLiteral("detailsPage"), 550, 20);
//   body.layout->addWidget(...);                 // a centred column at most 550 px wide
//   root->addWidget(body.scroll, 1);

#include "core/ui/framed_dialog.h"
#include "core/util/money.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace ui {

// An amount typed freely, read by Money::parseExact ("1,250.50", "1 250,50" and "1250,5" are
// all R 1250.50; ambiguous text is none). No keystroke is filtered; the text is read when asked.
// The "R " shown in front of an amount is ui::setPrefix (core/ui/form_fields.h), for this field
// as for any.
class AmountField : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountField(const QString &name, QWidget *parent = nullptr);
    // The amount typed, or none when the text is not one (empty, "abc", "1.005", "inf").
    std::optional<Money> amount() const;
    // The amount typed, 0 when the text is not one.
    Money amountOrZero() const { return amount().value_or(Money()); }
    void setAmount(Money amount) { setText(amount.plain()); }
};

// A form's date input: a read-only date shown as dd-MM-yyyy (or yyyy-MM-dd) under the form's
// label, with a calendar button at its end; a click on the field or the button (or Enter, Space
// or Alt+Down on the field) opens the date picker itself, within its range. (A date shown as a
// button with its caption inside, whose page picks, is ui::CaptionedDateButton.)
class CalendarDateField : public QWidget {
    Q_OBJECT
public:
    // How the field writes its date.
    enum class TextForm { DayMonthYear, Iso };

    explicit CalendarDateField(const QString &name, QWidget *parent = nullptr);
    QDate date() const { return m_date; }
    void setDate(QDate date);
    // The date as the field shows it; empty without one.
    QString text() const;
    void setTextForm(TextForm form);
    void setRange(QDate first, QDate last);
    QLineEdit *edit() const { return m_edit; }
    QToolButton *button() const { return m_button; }
    // Opens the picker (as a click does); does nothing while disabled or already open.
    void pick();

signals:
    // A day was picked in the calendar (not sent by setDate).
    void dateChosen(QDate date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDate m_date;
    TextForm m_form = TextForm::DayMonthYear;
    QDate m_first{2000, 1, 1};
    QDate m_last{2100, 1, 1};
    bool m_picking = false;
    QLineEdit *m_edit;
    QToolButton *m_button;
};

// A drop-down of values, each shown with its own label. A value that is not among the choices
// shows no choice and is kept until the user picks one.
class DropDown : public QComboBox {
    Q_OBJECT
public:
    using Choice = QPair<QString, QString>; // value, label

    explicit DropDown(const QString &name, QWidget *parent = nullptr);
    void setChoices(const QList<Choice> &choices);
    // Plain choices: the label is the value.
    void setValues(const QStringList &values);
    QString value() const { return m_value; }
    void setValue(const QString &value);

signals:
    // The user picked a value (not sent by setValue).
    void valueChosen(const QString &value);

private:
    QString m_value;
    bool m_setting = false;
};

// The form field: a label (after an optional sign) over an input, and an inline error under it
// (hidden while empty; objectName "<input's name>Error"). Every form of the application uses
// it, around any input; withLineEdit makes the common one, a one-line text field 40 px tall.
class FieldBox : public QWidget {
    Q_OBJECT
public:
    // icon: a symbol before the label (core/ui/icons.h name); empty for none.
    FieldBox(const QString &label, QWidget *input, QWidget *parent = nullptr, const QString &icon = QString());
    // A field around a new line edit named name.
    static FieldBox *withLineEdit(const QString &name, const QString &label, const QString &icon = QString(),
                                  QWidget *parent = nullptr);

    QWidget *input() const { return m_input; }
    // The input when it is a line edit (withLineEdit, an amount field), else nullptr.
    QLineEdit *edit() const;
    QString label() const;
    // A new label (a field named differently in a narrow window); the input's accessible name follows.
    void setLabel(const QString &label);
    // The line edit's text.
    QString text() const;
    void setText(const QString &text);
    // The error under the field; empty hides it.
    void setError(const QString &error);
    QString error() const;

private:
    QLabel *m_label;
    QWidget *m_input;
    QLabel *m_error;
};

// A form that refuses a save: the first of the fields that shows an error is scrolled into view
// with its label and message (above any bar at the page's bottom, core/ui/keep_in_view.h) and its
// input takes the cursor. False when none shows an error.
bool revealFirstError(const QList<FieldBox *> &fields);

// A dialog with a title, a body and a row of buttons at its foot. A button given a check runs
// it when pressed: a message is shown in the dialog's message bar (4 s) and the dialog stays
// open with everything as it was; no message accepts the dialog. A click outside never closes
// it; Escape rejects it, as the window's close button does.
class FormDialog : public FramedDialog {
    Q_OBJECT
public:
    using Check = std::function<std::optional<QString>()>;

    FormDialog(QWidget *parent, const QString &title);
    QVBoxLayout *body() const { return m_body; }
    // A button on that side. With a check it accepts the dialog when the check passes; without
    // one it only emits clicked().
    QPushButton *addButton(const QString &label, Side side, Check check = {});

    // The most recently opened form dialog still showing (tests, accessibility).
    static FormDialog *current();

private:
    QVBoxLayout *m_body;
};

// A page body that scrolls vertically: one column at most maxWidth wide, centred, margin pixels
// from the edges; the page (the scroll area's widget) is named pageName for the style sheet.
struct ScrollColumn {
    QScrollArea *scroll;
    QVBoxLayout *layout;
};
ScrollColumn scrollColumn(const QString &pageName, int maxWidth, int margin);

// Runs `cleared` (while `context` lives) after the line edit's clear button (setClearButtonEnabled)
// has emptied it; the user's own editing never runs it, backspacing to empty included, so a
// field that hands the focus on from its clear button keeps it while the user types.
void onClearButton(QLineEdit *edit, QObject *context, std::function<void()> cleared);

} // namespace ui
