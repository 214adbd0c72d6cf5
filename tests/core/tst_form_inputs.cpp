// The form inputs of the UI kit: the amount field, the date field, the drop-down that keeps an
// unlisted value, the form dialog that stays open while its check fails, and the floating bar.
#include "test_env.h"

#include "core/ui/date_picker.h"
#include "core/ui/form_inputs.h"
#include "core/ui/message_bar.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class FormInputsTest : public QObject {
    Q_OBJECT
private slots:
    void amountField();
    void dateFieldPicksWithinItsRange();
    void dropDownKeepsAnUnlistedValue();
    void formDialogStaysOpenWhileItsCheckFails();
    void floatingMessage();
};

void FormInputsTest::amountField()
{
    ui::AmountField field(QStringLiteral("amount"));
    QCOMPARE(field.placeholderText(), QStringLiteral("0.00"));
    field.setText(QStringLiteral("1,234.50"));
    QCOMPARE(field.amount()->cents(), qint64(123450));
    field.setText(QStringLiteral("1.005"));
    QVERIFY(!field.amount());
    QCOMPARE(field.amountOrZero().cents(), qint64(0));
    field.setAmount(Money::fromCents(150000));
    QCOMPARE(field.text(), QStringLiteral("1500.00"));
}

void FormInputsTest::dateFieldPicksWithinItsRange()
{
    TestEnv env;
    QWidget window;
    auto *field = new ui::DateField(QStringLiteral("date"), &window);
    field->setRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    field->setDate(QDate(999, 3, 5));
    QCOMPARE(field->edit()->text(), QStringLiteral("05-03-999"));
    window.show();
    QSignalSpy chosen(field, &ui::DateField::dateChosen);
    // Enter on the field opens the picker, as a click does.
    field->edit()->setFocus();
    QTest::keyClick(field->edit(), Qt::Key_Return);
    QTRY_VERIFY(ui::DatePickerDialog::current());
    QCOMPARE(ui::DatePickerDialog::current()->calendar()->minimumDate(), QDate(2000, 1, 1));
    ui::DatePickerDialog::current()->calendar()->setSelectedDate(QDate(2025, 3, 5));
    ui::DatePickerDialog::current()->button(QStringLiteral("Select"))->click();
    QTRY_COMPARE(chosen.size(), 1);
    QCOMPARE(field->date(), QDate(2025, 3, 5));
    QCOMPARE(field->edit()->text(), QStringLiteral("05-03-2025"));
    // Disabled: nothing opens.
    field->setEnabled(false);
    QTest::mouseClick(field->button(), Qt::LeftButton);
    QTest::qWait(20);
    QVERIFY(!ui::DatePickerDialog::current());
}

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
    emit box.activated(1);
    QCOMPARE(box.value(), QStringLiteral("Y1"));
    QCOMPARE(chosen.size(), 1);
}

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
    QTRY_VERIFY(!ui::FormDialog::current());
}

void FormInputsTest::floatingMessage()
{
    TestEnv env;
    QWidget window;
    window.resize(900, 600);
    window.show();
    ui::showFloatingMessage(&window, QStringLiteral("Saved."), 4000, ui::MessageTone::Success);
    QCOMPARE(ui::currentMessage(&window), QStringLiteral("Saved."));
    auto *bar = window.findChild<QLabel *>(QStringLiteral("messageBar"));
    QVERIFY(bar->width() < window.width());
    QVERIFY(bar->geometry().bottom() < window.height() - 1);
    // The full-width bar afterwards is full width again.
    ui::showMessage(&window, QStringLiteral("Plain."));
    QCOMPARE(bar->width(), window.width());
}

QTEST_MAIN(FormInputsTest)
#include "tst_form_inputs.moc"
