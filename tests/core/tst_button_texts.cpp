// Texts on buttons, check boxes, choices, menu items and dialog buttons show every "&" as written
// ("Smith & Jones Attorneys", "A&B Bank"): Qt reads a single "&" there as a shortcut's mark, drops
// it and underlines the next letter. Each place of the kit, and the plain Qt controls given
// ui::buttonText, is read back from its painting.

#include "shown_text.h"
#include "test_env.h"

#include "core/ui/action_button.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/choice_chips.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/page_bar.h"
#include "core/ui/picker_dialog.h"
#include "core/ui/state_panel.h"
#include "core/ui/wrap_label.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A picker of the kit's frame whose accepting button says what it is given.
class NamedPicker : public ui::PickerDialog {
public:
    // Hands the test's text over as the select argument, so the picker->button(text) lookup in
    // place() finds the accepting button by that same text.
    NamedPicker(QWidget *parent, const QString &select)
        : PickerDialog(parent, "namedPicker", QStringLiteral("Choose"), QStringLiteral("Cancel"), select)
    {
        // Gives the frame an empty body widget, owned by the dialog through its parent, so the
        // dialog's buttons are the only controls that carry text.
        setPicker(new QWidget(this));
    }
};

// The control of that place that shows the text, built in (or over) the window.
QWidget *place(const QString &where, QWidget *window, const QString &text)
{
    // Maps each place name from the data table to the control that paints the text, built with the
    // window as parent so it is destroyed with the window on the test's stack; an unknown name
    // falls through to nullptr.
    if (where == QLatin1String("action button"))
        return new ui::ActionButton("pdf", text, window);
    if (where == QLatin1String("primary button"))
        return ui::primaryButton(text, window);
    // The BusyButton wrapper is parented to the window, but only its inner button() is returned,
    // because that is the widget that paints the text.
    if (where == QLatin1String("busy button"))
        return (new ui::BusyButton(text, window))->button();
    // Builds the button with "Save", then puts the tested text in through setBusy; the data row
    // for this place expects the painting to start with "◌  " before the text.
    if (where == QLatin1String("busy button at work")) {
        auto *busy = new ui::BusyButton(QStringLiteral("Save"), window);
        busy->setBusy(true, text);
        return busy->button();
    }
    // Both looks share one row of two choices, and the tested text sits on the one keyed "bank".
    // That choice is made current, and the row is added to the window's layout so it gets a
    // geometry before it is painted.
    if (where == QLatin1String("choice chip") || where == QLatin1String("type button")) {
        const auto look = where == QLatin1String("choice chip") ? ui::ChoiceLook::Chips : ui::ChoiceLook::TypeButtons;
        auto *row = new ui::ChoiceChips({{text, QStringLiteral("bank")}, {QStringLiteral("Other")}}, look, window);
        row->setCurrent(QStringLiteral("bank"));
        window->layout()->addWidget(row);
        return row->chip(QStringLiteral("bank"));
    }
    // The text goes in as the form's previousText, so the previous-page button is the control that
    // is returned and checked.
    if (where == QLatin1String("page bar word")) {
        auto *bar = new ui::PageBar(QString(), window);
        bar->setForm({.previousText = text});
        bar->setPages(2, 3, 60);
        return bar->previousButton();
    }
    // The dialog is opened before its button is looked up by the tested text.
    if (where == QLatin1String("picker button")) {
        auto *picker = new NamedPicker(window, text);
        picker->open();
        return picker->button(text);
    }
    // The tested text is the second of the two button labels, and the same text is used to find
    // that button again.
    if (where == QLatin1String("confirm dialog button")) {
        auto *dialog = new ui::ConfirmDialog(window, QStringLiteral("Remove"), QStringLiteral("Remove the account?"),
                                             {QStringLiteral("Cancel"), text});
        dialog->open();
        return dialog->button(text);
    }
    // The content, the action and the open() call come before the lookup, and the button is then
    // found by its text.
    if (where == QLatin1String("overlay dialog action")) {
        auto *dialog = new ui::OverlayDialog(window, QStringLiteral("Details"));
        dialog->setContent(new QWidget);
        dialog->addAction(text);
        dialog->open();
        return dialog->button(text);
    }
    // One entry is given: an icon name, the tested text and an empty third member. Its button is
    // found by the object name "sheetEntry", so a sheet that names its entries differently yields
    // null and fails the check in the test.
    if (where == QLatin1String("menu sheet entry")) {
        ui::BottomSheet *sheet = ui::showMenuSheet(window, {{QStringLiteral("eye"), text, {}}});
        return sheet->content()->findChild<QPushButton *>(QStringLiteral("sheetEntry"));
    }
    // The action needs a callable to be shown, so a no-op lambda is passed, and the button is read
    // back from the bar that is current on the window.
    if (where == QLatin1String("message bar action")) {
        ui::showMessage(window, QStringLiteral("Account saved."), {.actionText = text, .action = [] {}});
        return ui::currentMessageBar(window)->actionButton();
    }
    // The panel shows its button only after setFailure has put it in its failure state. The button
    // text comes from the failure message set just before, and the button is found by its object
    // name.
    if (where == QLatin1String("state panel button")) {
        auto *panel = new ui::StatePanel(new QWidget, window);
        window->layout()->addWidget(panel);
        panel->setFailureMessage({.button = text});
        panel->setFailure(QStringLiteral("Could not load."));
        return panel->findChild<QPushButton *>(QStringLiteral("errorViewButton"));
    }
    // This is the only place the test reads with the second argument of shown_text::drawn set to
    // true.
    if (where == QLatin1String("wrap button"))
        return new ui::WrapButton(QIcon(), text, window);
    // Plain Qt controls get the text only through ui::buttonText, so these four places test that
    // helper, while the kit's own places get the raw text.
    if (where == QLatin1String("push button"))
        return new QPushButton(ui::buttonText(text), window);
    if (where == QLatin1String("check box"))
        return new QCheckBox(ui::buttonText(text), window);
    if (where == QLatin1String("tool button")) {
        auto *tool = new QToolButton(window);
        tool->setText(ui::buttonText(text));
        return tool;
    }
    // addButton returns the push button it creates, and that button is the control that is
    // checked.
    if (where == QLatin1String("dialog button box")) {
        auto *box = new QDialogButtonBox(window);
        return box->addButton(ui::buttonText(text), QDialogButtonBox::AcceptRole);
    }
    return nullptr;
}

} // namespace

// Runs one data-driven test over 18 places and two texts, which makes 36 rows, plus a separate
// test for menu items.
class ButtonTextsTest : public QObject {
    Q_OBJECT
private slots:
    void textsShowEveryAmpersand_data();
    void textsShowEveryAmpersand();
    void menuItemsShowEveryAmpersand();
};

void ButtonTextsTest::textsShowEveryAmpersand_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const char *const places[] = {"action button",         "primary button",    "busy button",
                                  "busy button at work",   "choice chip",       "type button",
                                  "page bar word",         "picker button",     "confirm dialog button",
                                  "overlay dialog action", "menu sheet entry",  "message bar action",
                                  "state panel button",    "push button",       "check box",
                                  "tool button",           "dialog button box", "wrap button"};
    // A firm's name with a space after the "&" and a bank's with a letter (Alt+B would press it).
    for (const QString &text : {QStringLiteral("Smith & Jones Attorneys"), QStringLiteral("A&B Bank")}) {
        for (const char *name : places) {
            const QString where = QString::fromLatin1(name);
            // Only the busy state adds anything: "A&B Bank" is expected to be painted as "◌  A&B
            // Bank", and every other place as the text alone.
            const QString shown = where == QLatin1String("busy button at work") ? QStringLiteral("◌  ") + text : text;
            // Each row is named after its place and text, for example "check box: A&B Bank".
            QTest::addRow("%s: %s", qPrintable(where), qPrintable(text)) << where << text << shown;
        }
    }
}

void ButtonTextsTest::textsShowEveryAmpersand()
{
    QFETCH(QString, where);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // The environment is created before any widget, so the controls are built under it.
    TestEnv env;
    QWidget window;
    window.resize(900, 600);
    // Gives the window a layout, because the choice and state panel places call
    // window->layout()->addWidget, which needs one to exist.
    new QVBoxLayout(&window);
    QWidget *control = place(where, &window, text);
    QVERIFY2(control, "the place has no control with the text");
    // The painting can only be read once the window is on screen, so the test waits for it to be
    // exposed.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // At the width it asks for, the control draws the whole text as written, no letter underlined.
    control->resize(control->sizeHint().width(), control->height());
    // The drawn pieces come in painting order, so joining them rebuilds the full text, and each
    // piece is also checked for underlining and clipping.
    const QList<shown_text::Drawn> drawn = shown_text::drawn(control, where == QLatin1String("wrap button"));
    QString drawnText;
    for (const shown_text::Drawn &d : drawn) {
        drawnText += d.text;
        QVERIFY2(!d.underlined, qPrintable(d.text));
        QVERIFY2(d.insideOf(control->rect()), qPrintable(QStringLiteral("\"%1\" cut off").arg(d.text)));
    }
    QCOMPARE(drawnText, shown);
    // Alt and a letter of the text presses nothing.
    auto *button = qobject_cast<QAbstractButton *>(control);
    QVERIFY(button);
    // QKeySequence::mnemonic returns Alt plus the letter that follows a single "&". Raw "A&B Bank"
    // would give Alt+B, so an empty result means the stored text has no shortcut left in it.
    QVERIFY2(QKeySequence::mnemonic(button->text()).isEmpty(), qPrintable(button->text()));
}

// Menus are checked through the menu's actions instead of a painted control. "R&&D" is included so
// that text that already has its "&" doubled must also come back exactly as written.
void ButtonTextsTest::menuItemsShowEveryAmpersand()
{
    TestEnv env;
    QMenu menu;
    const QStringList texts{QStringLiteral("Dube & Partners Trust"), QStringLiteral("A&B Bank"),
                            QStringLiteral("R&&D")};
    for (const QString &text : texts)
        menu.addAction(ui::buttonText(text));
    QCOMPARE(shown_text::menuItems(&menu), texts);
    for (QAction *action : menu.actions())
        QVERIFY2(QKeySequence::mnemonic(action->text()).isEmpty(), qPrintable(action->text()));
}

// QTEST_MAIN sets up a full application, which the shown widgets and menus need.
QTEST_MAIN(ButtonTextsTest)
#include "tst_button_texts.moc"
