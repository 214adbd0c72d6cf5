// The form inputs of the UI kit: the amount field, the field box around any input, the date
// field, the drop-down that keeps an unlisted value, the form dialog that stays open while its
// check fails, and the floating bar.
#include "test_env.h"

#include "core/ui/confirm_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/form_fields.h"
#include "core/ui/form_inputs.h"
#include "core/ui/message_bar.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Registers the date field's text-form enum with Qt's meta-type system, so the data-driven date
// test can carry it in a QTest column and read it back with QFETCH.
Q_DECLARE_METATYPE(ui::CalendarDateField::TextForm)

class FormInputsTest : public QObject {
    Q_OBJECT
private slots:
    void amountField();
    void fieldBoxAroundAnyInput();
    void dateFieldPicksWithinItsRange_data();
    void dateFieldPicksWithinItsRange();
    void dropDownKeepsAnUnlistedValue();
    void formDialogStaysOpenWhileItsCheckFails();
    void framedDialogsShareTheirFrame();
    void floatingMessage();
};

// Checks the amount field's parsing in both directions. Grouped text with a comma reads as cents:
// 1,234.50 gives 123450. Text with three decimal places gives no amount. amountOrZero then falls
// back to zero cents. Setting 150000 cents writes back 1500.00.
void FormInputsTest::amountField()
{
    ui::AmountField field(QStringLiteral("amount"));
    QCOMPARE(field.placeholderText(), QStringLiteral("0.00"));
    field.setText(QStringLiteral("1,234.50"));
    // amount() is dereferenced with -> here and tested for falsehood below, so it behaves like an
    // optional and must hold a value before it is dereferenced.
    QCOMPARE(field.amount()->cents(), qint64(123450));
    field.setText(QStringLiteral("1.005"));
    // The third decimal digit in 1.005 makes the field report no amount at all, instead of
    // rounding to a whole number of cents.
    QVERIFY(!field.amount());
    QCOMPARE(field.amountOrZero().cents(), qint64(0));
    field.setAmount(Money::fromCents(150000));
    // The text is written back without the comma grouping that the field accepts as input.
    QCOMPARE(field.text(), QStringLiteral("1500.00"));
}

void FormInputsTest::fieldBoxAroundAnyInput()
{
    TestEnv env;
    QWidget window;
    // A line edit with a sign before its label.
    ui::FieldBox *name = ui::FieldBox::withLineEdit(QStringLiteral("accountName"), QStringLiteral("Account Name"),
                                                    QStringLiteral("wallet"), &window);
    QLineEdit *edit = name->edit();
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), QStringLiteral("accountName"));
    QCOMPARE(edit->accessibleName(), QStringLiteral("Account Name"));
    QVERIFY(edit->minimumHeight() >= 40);
    QCOMPARE(name->label(), QStringLiteral("Account Name"));
    name->setText(QStringLiteral("Trust"));
    QCOMPARE(edit->text(), QStringLiteral("Trust"));
    QCOMPARE(name->text(), QStringLiteral("Trust"));
    // The box's error label is looked up under the input's object name with an Error suffix. Its
    // plain-text format means an error message is never read as rich text.
    auto *error = window.findChild<QLabel *>(QStringLiteral("accountNameError"));
    QVERIFY(error);
    QCOMPARE(error->textFormat(), Qt::PlainText);
    QCOMPARE(name->error(), QString());
    // The window must be shown and exposed before the error is set, because isVisible is true only
    // for widgets whose window is shown. On a hidden window the next check would fail even with
    // the label unhidden.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    name->setError(QStringLiteral("Please enter the trust account name."));
    QVERIFY(error->isVisible());
    QCOMPARE(name->error(), QStringLiteral("Please enter the trust account name."));
    // An empty error hides the label again, just as error() is an empty string before any error
    // has been set.
    name->setError(QString());
    QVERIFY(error->isHidden());
    // A new label: the input's accessible name follows it, unless the input has its own.
    name->setLabel(QStringLiteral("Name of the account"));
    QCOMPARE(name->label(), QStringLiteral("Name of the account"));
    QCOMPARE(edit->accessibleName(), QStringLiteral("Name of the account"));
    // Once the edit has an accessible name of its own, a later setLabel leaves that name alone.
    edit->setAccessibleName(QStringLiteral("Own name"));
    name->setLabel(QStringLiteral("Account Name"));
    QCOMPARE(edit->accessibleName(), QStringLiteral("Own name"));

    // An amount with "R " before it, the one way: the prefix is not part of the text.
    auto *amount = new ui::AmountField(QStringLiteral("amountField"));
    // The prefix goes on the amount field itself, as a child label named fieldPrefix. The field's
    // text, and so amount(), sees only the digits: 12.50 reads as 1250 cents.
    ui::setPrefix(amount, QStringLiteral("R "));
    auto *box = new ui::FieldBox(QStringLiteral("Amount"), amount, &window);
    // The box takes any AmountField as its input, and edit() hands back that same object seen as a
    // QLineEdit.
    QCOMPARE(box->edit(), static_cast<QLineEdit *>(amount));
    QCOMPARE(amount->findChild<QLabel *>(QStringLiteral("fieldPrefix"))->text(), QStringLiteral("R "));
    box->setText(QStringLiteral("12.50"));
    QCOMPARE(amount->amount()->cents(), qint64(1250));

    // Any other input: no line edit to read.
    auto *choice = new ui::DropDown(QStringLiteral("bank"));
    // A DropDown is no line edit, so edit() is null and text() is empty. The box still gives the
    // drop-down its label as the accessible name.
    ui::FieldBox bank(QStringLiteral("Bank"), choice);
    QCOMPARE(bank.edit(), nullptr);
    QCOMPARE(bank.text(), QString());
    QCOMPARE(choice->accessibleName(), QStringLiteral("Bank"));
}

// Each row gives a text form, the text expected for a date before the field's range (year 999),
// and the text expected after picking 5 March 2025. The day-month-year row writes the year
// unpadded as 999, while the ISO row pads it to 0999.
void FormInputsTest::dateFieldPicksWithinItsRange_data()
{
    QTest::addColumn<ui::CalendarDateField::TextForm>("form");
    QTest::addColumn<QString>("early");
    QTest::addColumn<QString>("picked");
    QTest::newRow("day month year") << ui::CalendarDateField::TextForm::DayMonthYear << QStringLiteral("05-03-999")
                                    << QStringLiteral("05-03-2025");
    QTest::newRow("iso") << ui::CalendarDateField::TextForm::Iso << QStringLiteral("0999-03-05")
                         << QStringLiteral("2025-03-05");
}

// The field starts empty. A date before its range is still kept and shown, and changing the text
// form rewrites it. Enter opens the picker, whose calendar takes the range's start as its minimum.
// Choosing a date and pressing Select emits dateChosen once and updates both the date and the
// text. A disabled field opens nothing, by click or by key.
void FormInputsTest::dateFieldPicksWithinItsRange()
{
    QFETCH(ui::CalendarDateField::TextForm, form);
    QFETCH(QString, early);
    QFETCH(QString, picked);
    TestEnv env;
    QWidget window;
    auto *field = new ui::CalendarDateField(QStringLiteral("date"), &window);
    QCOMPARE(field->text(), QString());
    field->setRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    // 999 lies before the range's start of 1 January 2000, yet the text check below shows the
    // field keeps and displays it.
    field->setDate(QDate(999, 3, 5));
    field->setTextForm(form); // rewrites the date already shown
    QCOMPARE(field->edit()->text(), early);
    window.show();
    // The spy starts after setDate and setTextForm, so it counts only what the picker sends.
    QSignalSpy chosen(field, &ui::CalendarDateField::dateChosen);
    // Enter on the field opens the picker, as a click does.
    field->edit()->setFocus();
    QTest::keyClick(field->edit(), Qt::Key_Return);
    // QTRY waits because the picker may open only once the event loop runs. current() returns the
    // open picker, and null while none is open.
    QTRY_VERIFY(ui::DatePickerDialog::current());
    QCOMPARE(ui::DatePickerDialog::current()->calendar()->minimumDate(), QDate(2000, 1, 1));
    ui::DatePickerDialog::current()->calendar()->setSelectedDate(QDate(2025, 3, 5));
    ui::DatePickerDialog::current()->button(QStringLiteral("Select"))->click();
    // Waits, because dateChosen may arrive only after the click has returned.
    QTRY_COMPARE(chosen.size(), 1);
    QCOMPARE(field->date(), QDate(2025, 3, 5));
    QCOMPARE(field->edit()->text(), picked);
    QCOMPARE(field->text(), picked);
    // Disabled: nothing opens.
    field->setEnabled(false);
    QTest::mouseClick(field->button(), Qt::LeftButton); // the picker would open at once
    QTest::keyClick(field->edit(), Qt::Key_Return);
    // Checked without waiting: current() must still be null right after both attempts.
    QVERIFY(!ui::DatePickerDialog::current());
}

// Choices pair a value with a shown label; N2 shows as Drevanti Bus. Setting a value that is not
// listed leaves no current row (-1), yet value() still returns it. The setValue calls send no
// valueChosen; the one count comes after activated, the signal Qt sends for a user's pick.
void FormInputsTest::dropDownKeepsAnUnlistedValue()
{
    ui::DropDown box(QStringLiteral("bank"));
    box.setChoices(
        {{QStringLiteral("N2"), QStringLiteral("Drevanti Bus")}, {QStringLiteral("Y1"), QStringLiteral("Y1")}});
    QSignalSpy chosen(&box, &ui::DropDown::valueChosen);
    box.setValue(QStringLiteral("B3"));
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.value(), QStringLiteral("B3"));
    box.setValue(QStringLiteral("N2"));
    QCOMPARE(box.currentText(), QStringLiteral("Drevanti Bus"));
    QCOMPARE(chosen.size(), 0);
    box.setCurrentIndex(1);
    // Emitted by hand to stand in for the user's choice of row 1.
    emit box.activated(1);
    QCOMPARE(box.value(), QStringLiteral("Y1"));
    QCOMPARE(chosen.size(), 1);
}

// The button's check returns a message while it fails and nullopt once it passes. The lambda holds
// valid by reference, so flipping it between clicks changes the check's result. A failing check
// keeps the dialog open, shows its message and sends no accepted. The passing click accepts, and
// current() becomes null once the dialog has closed.
void FormInputsTest::formDialogStaysOpenWhileItsCheckFails()
{
    TestEnv env;
    QWidget window;
    window.show();
    auto *dialog = new ui::FormDialog(&window, QStringLiteral("Edit"));
    bool valid = false;
    dialog->addButton(QStringLiteral("Update"), ui::FormDialog::Right, [&valid]() -> std::optional<QString> {
        if (!valid)
            return QStringLiteral("Please enter a valid amount.");
        return std::nullopt;
    });
    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->open();
    QCOMPARE(ui::FormDialog::current(), dialog);
    dialog->button(QStringLiteral("Update"))->click();
    QVERIFY(dialog->isVisible());
    QCOMPARE(ui::currentMessage(dialog), QStringLiteral("Please enter a valid amount."));
    QCOMPARE(accepted.size(), 0);
    valid = true;
    dialog->button(QStringLiteral("Update"))->click();
    QCOMPARE(accepted.size(), 1);
    // Waits, since the dialog leaves current() only after events have run.
    QTRY_VERIFY(!ui::FormDialog::current());
}

// Opens a form dialog and a confirm dialog over one window. Each is modal, deletes itself on
// close, and carries a dialogTitle label that matches its window title. Only the confirm dialog
// has a dialogWarning label.
void FormInputsTest::framedDialogsShareTheirFrame()
{
    TestEnv env;
    QWidget window;
    window.show();
    auto *form = new ui::FormDialog(&window, QStringLiteral("Edit Receipt"));
    QPushButton *remove = form->addButton(QStringLiteral("Delete"), ui::FormDialog::Left);
    QPushButton *update = form->addButton(QStringLiteral("Update"), ui::FormDialog::Right);
    auto *amount = new QLabel(QStringLiteral("Amount"), form);
    form->body()->addWidget(amount);
    form->open();
    // The button labels are listed in order. Delete, the second, is named dialogButton1, so
    // buttons are numbered from zero and laid out left to right in that order.
    auto *confirm = new ui::ConfirmDialog(&window, QStringLiteral("Delete entry"), QStringLiteral("Sure?"),
                                          {QStringLiteral("Cancel"), QStringLiteral("Delete")}, true);
    confirm->open();

    // Each kind finds its own open dialog, whichever was opened last.
    QCOMPARE(ui::FormDialog::current(), form);
    QCOMPARE(ui::ConfirmDialog::current(), confirm);
    for (QDialog *dialog : {static_cast<QDialog *>(form), static_cast<QDialog *>(confirm)}) {
        QVERIFY(dialog->isModal());
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), dialog->windowTitle());
    }
    QCOMPARE(form->objectName(), QStringLiteral("formDialog"));
    QCOMPARE(confirm->objectName(), QStringLiteral("confirmDialog"));
    QVERIFY(confirm->findChild<QLabel *>(QStringLiteral("dialogWarning")));
    QVERIFY(!form->findChild<QLabel *>(QStringLiteral("dialogWarning")));

    // The body stands between the title and the buttons; a left button left of the right ones.
    const int bodyY = amount->y();
    QVERIFY(form->findChild<QLabel *>(QStringLiteral("dialogTitle"))->y() < bodyY);
    QVERIFY(bodyY < update->y());
    QVERIFY(remove->x() < update->x());
    QCOMPARE(confirm->button(QStringLiteral("Delete"))->objectName(), QStringLiteral("dialogButton1"));
    QVERIFY(confirm->button(QStringLiteral("Cancel"))->x() < confirm->button(QStringLiteral("Delete"))->x());
    QVERIFY(confirm->findChild<QLabel *>(QStringLiteral("dialogText"))->y() <
            confirm->button(QStringLiteral("Cancel"))->y());
    // button() returns null for a label the dialog does not have.
    QVERIFY(!confirm->button(QStringLiteral("Update")));

    // Closing the confirm dialog leaves the form dialog as FormDialog::current, so each kind
    // tracks its own open dialog.
    confirm->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!ui::ConfirmDialog::current());
    QCOMPARE(ui::FormDialog::current(), form);
    form->reject();
    QTRY_VERIFY(!ui::FormDialog::current());
}

// A floating message is shown as a bar narrower than the window and raised off its bottom edge,
// and currentMessage reports its text. showMessage then reuses the same messageBar widget at the
// window's full width.
void FormInputsTest::floatingMessage()
{
    TestEnv env;
    QWidget window;
    window.resize(900, 600);
    window.show();
    ui::showFloatingMessage(&window, QStringLiteral("Saved."), 4000, ui::MessageTone::Success);
    QCOMPARE(ui::currentMessage(&window), QStringLiteral("Saved."));
    auto *bar = window.findChild<QWidget *>(QStringLiteral("messageBar"));
    QVERIFY(bar->width() < window.width());
    // geometry().bottom() is y plus height minus one. Being below window.height() minus one
    // therefore leaves at least one pixel of gap under the bar.
    QVERIFY(bar->geometry().bottom() < window.height() - 1);
    // The full-width bar afterwards is full width again.
    ui::showMessage(&window, QStringLiteral("Plain."));
    QCOMPARE(bar->width(), window.width());
}

QTEST_MAIN(FormInputsTest)
#include "tst_form_inputs.moc"
