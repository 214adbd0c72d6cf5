/*
 * Exercises the UI kit through Qt Test. It covers the Navigator route stack with awaitable push
 * results and back handling, modal confirm and date dialogs resolved through coroutines, bottom
 * sheets as overlay routes tied to an anchor widget, shortcut key hints, and the refresh action.
 * Each awaited task is wrapped in a small capture coroutine that writes its result into a shared
 * optional. The test polls that optional with QTRY_VERIFY, because resumption can happen later in
 * the event loop. Dialog cases reach the open dialog through its static current() accessor right
 * after starting the task, then drive it by button label or key press.
 */
#include "await.h"
#include "test_env.h"

#include "core/ui/bottom_sheet.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay_route.h"
#include "core/ui/refresh_action.h"
#include "core/ui/shortcut_hint.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {
// A page that records the back actions it was asked to handle.
class AskingPage : public QWidget, public ui::BackHandler {
public:
    // Each back request appends its result, so a test can count how often the page was asked and
    // see that it was not popped.
    void handleBack(QVariant result) override { asked << result; }
    QList<QVariant> asked;
};

// The optional stays empty until the awaited task completes, so an empty slot means the coroutine
// has not resumed yet.
QCoro::Task<void> capture(QCoro::Task<QVariant> task, std::shared_ptr<std::optional<QVariant>> out)
{
    *out = co_await std::move(task);
}

// Generic form of capture, used for the bool, optional date and optional range results of the
// dialogs.
template <typename T> QCoro::Task<void> captureAny(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out)
{
    *out = co_await std::move(task);
}
} // namespace

// Each private slot is one test case; a slot ending in _data supplies the rows for the slot of the
// same name without the suffix.
class UiKitTest : public QObject {
    Q_OBJECT
private slots:
    void pushForResultResumesWithPopValue();
    void pushForResultResumesWhenRemovedOtherwise();
    void backActionAsksTheRouteOrPops();
    void escapeIsTheBackActionAboveTheHomePage();
    void confirmDialogAnswers_data();
    void confirmDialogAnswers();
    void datePickerIsBoundedAndCancellable();
    void dateRangePickerRefusesAnEndBeforeTheStart();
    void bottomSheetIsAnOverlayRouteUntilClosed();
    void overlayGoesWithItsAnchorAndBeforeAPush();
    void shortcutLabels_data();
    void shortcutLabels();
    void cardHintLetsTapsThrough();
    void refreshActionRunsFromButtonAndCtrlR();
};

void UiKitTest::pushForResultResumesWithPopValue()
{
    // The constructor's widget becomes the home route, so depth starts at 1 and one push makes it
    // 2.
    Navigator nav(new QWidget);
    auto *page = new QWidget;
    auto result = std::make_shared<std::optional<QVariant>>();
    // The task is held in a variable for the whole test; the page is expected to be on top as soon
    // as pushForResult returns.
    auto task = capture(nav.pushForResult(page), result);
    QCOMPARE(nav.top(), page);
    QCOMPARE(nav.depth(), 2);
    // pop reports whether a route was removed, and its argument becomes the awaited result, here
    // 42.
    QVERIFY(nav.pop(QVariant(42)));
    QTRY_VERIFY(result->has_value());
    QCOMPARE(result->value().toInt(), 42);
    QCOMPARE(nav.depth(), 1);
    QVERIFY(!nav.pop()); // the home route stays
}

void UiKitTest::pushForResultResumesWhenRemovedOtherwise()
{
    auto replaced = std::make_shared<std::optional<QVariant>>();
    auto gone = std::make_shared<std::optional<QVariant>>();
    {
        Navigator nav(new QWidget);
        // The first awaiting route is replaced rather than popped, and its awaiter must still
        // resume, with an invalid QVariant instead of a value.
        auto t1 = capture(nav.pushForResult(new QWidget), replaced);
        nav.pushReplacement(new QWidget);
        QTRY_VERIFY(replaced->has_value());
        QVERIFY(!replaced->value().isValid());
        auto t2 = capture(nav.pushForResult(new QWidget), gone);
    } // the navigator closes with the page still on it
    // This runs after the navigator's scope ended, so the second task can only have been resumed
    // by the teardown, again with an invalid result.
    QTRY_VERIFY(gone->has_value());
    QVERIFY(!gone->value().isValid());
}

void UiKitTest::backActionAsksTheRouteOrPops()
{
    Navigator nav(new QWidget);
    auto *asking = new AskingPage;
    // The handler is a child of the route widget, so maybePop is expected to find a BackHandler
    // among the route's descendants, not only on the route itself.
    auto *holder = new QWidget; // the handler may sit inside the route
    auto *inner = new AskingPage;
    inner->setParent(holder);
    nav.push(asking);
    // When the route has a handler, maybePop hands it the value and leaves the route on top.
    nav.maybePop(QVariant(7));
    QCOMPARE(asking->asked.size(), 1);
    QCOMPARE(nav.top(), asking);
    nav.pop();
    nav.push(holder);
    nav.maybePop();
    QCOMPARE(inner->asked.size(), 1);
    QCOMPARE(nav.top(), holder);
    nav.pop();
    auto *plain = new QWidget;
    nav.push(plain);
    // A route with no handler anywhere inside it is simply popped, leaving only the home route.
    nav.maybePop();
    QCOMPARE(nav.depth(), 1);
}

void UiKitTest::escapeIsTheBackActionAboveTheHomePage()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *home = new QLabel(QStringLiteral("home"));
    auto *nav = new Navigator(home, &window);
    layout->addWidget(nav);
    window.show();
    auto *page = new QLabel(QStringLiteral("page"));
    nav->push(page);
    // Escape on a pushed page acts as the back action and pops it.
    QTest::keyClick(page, Qt::Key_Escape);
    QCOMPARE(nav->depth(), 1);
    // On the home route Escape changes nothing, since the home route cannot be popped.
    QTest::keyClick(home, Qt::Key_Escape); // nothing to leave
    QCOMPARE(nav->depth(), 1);
    nav->push(new QLabel(QStringLiteral("second")));
    // Alt+Left is a second back key with the same effect as Escape.
    QTest::keyClick(nav->top(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(nav->depth(), 1);
}

void UiKitTest::confirmDialogAnswers_data()
{
    QTest::addColumn<QString>("press"); // a button label, or "escape"
    QTest::addColumn<bool>("expected");
    QTest::newRow("confirm") << "Delete" << true;
    QTest::newRow("cancel") << "Cancel" << false;
    // Dismissing with Escape answers no, the same as pressing Cancel.
    QTest::newRow("dismissed") << "escape" << false;
}

void UiKitTest::confirmDialogAnswers()
{
    QFETCH(QString, press);
    QFETCH(bool, expected);
    QWidget window;
    window.resize(600, 400);
    window.show();
    auto answer = std::make_shared<std::optional<bool>>();
    auto task = captureAny<bool>(ui::confirm(&window, QStringLiteral("Delete Receipt"), QStringLiteral("Sure?"),
                                             QStringLiteral("Cancel"), QStringLiteral("Delete")),
                                 answer);
    // The dialog is expected to be shown as soon as confirm is called, so current() already
    // returns it here.
    ui::ConfirmDialog *dialog = ui::ConfirmDialog::current();
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Delete Receipt"));
    QCOMPARE(dialog->text(), QStringLiteral("Sure?"));
    QVERIFY(dialog->isModal());
    if (press == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->button(press)->click();
    // QTRY_VERIFY spins the event loop, which lets the coroutine resume after the click or key
    // press.
    QTRY_VERIFY(answer->has_value());
    QCOMPARE(answer->value(), expected);
}

void UiKitTest::datePickerIsBoundedAndCancellable()
{
    QWidget window;
    window.show();
    auto picked = std::make_shared<std::optional<std::optional<QDate>>>();
    // The arguments after the parent are the initial date, then the minimum and the maximum.
    auto task = captureAny<std::optional<QDate>>(
        ui::pickDate(&window, QDate(2026, 3, 2), QDate(2000, 1, 1), QDate(2100, 1, 1)), picked);
    ui::DatePickerDialog *dialog = ui::DatePickerDialog::current();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Select date"));
    QVERIFY(dialog->button(QStringLiteral("Cancel")));
    QCOMPARE(dialog->calendar()->selectedDate(), QDate(2026, 3, 2));
    QCOMPARE(dialog->calendar()->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
    dialog->calendar()->setSelectedDate(QDate(1999, 12, 31)); // outside the range: never chosen
    // The test expects the calendar to clamp an out-of-range date to the minimum, not to keep the
    // previous selection.
    QCOMPARE(dialog->calendar()->selectedDate(), QDate(2000, 1, 1));
    // A date one day past the maximum is tried first; the maximum itself must then be accepted, so
    // the bound is inclusive.
    dialog->calendar()->setSelectedDate(QDate(2100, 1, 2));
    dialog->calendar()->setSelectedDate(QDate(2100, 1, 1));
    dialog->button(QStringLiteral("Select"))->click();
    QTRY_VERIFY(picked->has_value());
    // Select yields the chosen date inside an optional; Cancel, in the second half of the test,
    // yields an empty optional.
    QCOMPARE(picked->value(), std::optional<QDate>(QDate(2100, 1, 1)));

    auto cancelled = std::make_shared<std::optional<std::optional<QDate>>>();
    auto task2 = captureAny<std::optional<QDate>>(
        ui::pickDate(&window, QDate(2026, 3, 2), QDate(2000, 1, 1), QDate(2100, 1, 1)), cancelled);
    // Waits, with the event loop running, until the new dialog is registered as current before
    // clicking its button.
    QTRY_VERIFY(ui::DatePickerDialog::current());
    ui::DatePickerDialog::current()->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(cancelled->has_value());
    QVERIFY(!cancelled->value().has_value());
}

void UiKitTest::dateRangePickerRefusesAnEndBeforeTheStart()
{
    QWidget window;
    window.show();
    using Range = std::optional<ui::DateRange>;
    auto picked = std::make_shared<std::optional<Range>>();
    auto task = captureAny<Range>(
        ui::pickDateRange(&window, {QDate(2025, 3, 1), QDate(2025, 3, 5)}, QDate(1900, 1, 1), QDate(2100, 12, 31)),
        picked);
    ui::DateRangePickerDialog *dialog = ui::DateRangePickerDialog::current();
    QVERIFY(dialog);
    QCOMPARE(dialog->range(), (ui::DateRange{QDate(2025, 3, 1), QDate(2025, 3, 5)}));
    QCOMPARE(dialog->endCalendar()->maximumDate(), QDate(2100, 12, 31));
    QPushButton *select = dialog->button(QStringLiteral("Select"));
    // A start date after the end date disables Select.
    dialog->startCalendar()->setSelectedDate(QDate(2025, 3, 6));
    QVERIFY(!select->isEnabled());
    dialog->startCalendar()->setSelectedDate(QDate(2025, 3, 5)); // one day is a period
    QVERIFY(select->isEnabled());
    select->click();
    QTRY_VERIFY(picked->has_value());
    // The one-day range comes back with start and end equal.
    QCOMPARE(picked->value(), Range(ui::DateRange{QDate(2025, 3, 5), QDate(2025, 3, 5)}));

    auto cancelled = std::make_shared<std::optional<Range>>();
    auto task2 = captureAny<Range>(
        ui::pickDateRange(&window, {QDate(2025, 3, 1), QDate(2025, 3, 5)}, QDate(1900, 1, 1), QDate(2100, 12, 31)),
        cancelled);
    QTRY_VERIFY(ui::DateRangePickerDialog::current());
    ui::DateRangePickerDialog::current()->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(cancelled->has_value());
    QVERIFY(!cancelled->value().has_value());
}

void UiKitTest::bottomSheetIsAnOverlayRouteUntilClosed()
{
    QWidget window;
    window.resize(500, 700);
    window.show();
    auto *sheet = new ui::BottomSheet(&window);
    auto *content = new QPushButton(QStringLiteral("Item"));
    sheet->setContent(content);
    // Before open() the sheet does not count as an open overlay on its window.
    QVERIFY(!ui::OverlayRoute::anyOpen(&window));
    sheet->open();
    QVERIFY(ui::OverlayRoute::anyOpen(&window));
    // The panel's bottom edge reaches the window's last row, and its height is capped at 90% of
    // the window: with a height of 700, at most 630 pixels.
    QVERIFY(sheet->panel()->geometry().bottom() >= window.height() - 1); // rises from the bottom
    QVERIFY(sheet->panel()->height() <= int(window.height() * 0.9));
    // The QPointer turns null once the sheet is deleted, which may happen after the close, hence
    // the later QTRY_VERIFY.
    QPointer<ui::BottomSheet> alive(sheet);
    // Point (10, 10) lies above the panel, so the click falls on the sheet's backdrop and closes
    // it at once.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10)); // above the sheet
    QVERIFY(!ui::OverlayRoute::anyOpen(&window));
    QTRY_VERIFY(!alive);
}

void UiKitTest::overlayGoesWithItsAnchorAndBeforeAPush()
{
    // An outer stack whose first page holds an inner stack, as the signed-in root sits in the
    // application's root.
    QWidget window;
    window.resize(500, 700);
    auto *layout = new QHBoxLayout(&window);
    auto *innerHome = new QWidget;
    auto *holder = new QWidget;
    // The inner navigator sits in holder, and holder is the outer navigator's home route, giving
    // two nested stacks.
    auto *inner = new Navigator(innerHome, holder);
    (new QHBoxLayout(holder))->addWidget(inner);
    auto *outer = new Navigator(holder);
    layout->addWidget(outer);
    window.show();
    // Opens a sheet anchored to the given widget and returns a QPointer, so each case can see when
    // the sheet is deleted.
    auto openSheet = [&](QWidget *anchor) {
        auto *sheet = new ui::BottomSheet(anchor);
        sheet->setContent(new QPushButton(QStringLiteral("Item")));
        sheet->open();
        return QPointer<ui::BottomSheet>(sheet);
    };

    // A page pushed from the sheet lands on a window without it: the sheet closed first.
    QPointer<ui::BottomSheet> sheet = openSheet(innerHome);
    bool openWhenShown = true;
    // Records whether any overlay is open at the moment the inner top changes, to show the sheet
    // was closed before the pushed page took over.
    connect(inner, &Navigator::topChanged, this, [&] { openWhenShown = ui::OverlayRoute::anyOpen(&window); });
    inner->push(new QLabel(QStringLiteral("Editor")));
    QVERIFY(!openWhenShown);
    // At this point the sheet may be closed but not yet deleted, or already gone.
    QVERIFY(!sheet || !sheet->isOpen());
    QTRY_VERIFY(!sheet);
    // Returns the inner stack to its home so the next case anchors a new sheet on the same page.
    inner->pop();

    // Every route of the outer stack replaced (a sign-out): the sheet goes with them.
    sheet = openSheet(innerHome);
    // Replacing every outer route removes holder, which contains innerHome, the sheet's anchor.
    outer->pushAndRemoveAll(new QLabel(QStringLiteral("Splash")));
    QVERIFY(!ui::OverlayRoute::anyOpen(&window));
    QTRY_VERIFY(!sheet);

    // The anchor deleted.
    auto *anchor = new QWidget(&window);
    sheet = openSheet(anchor);
    // Deleting the anchor must close its sheet at once, since anyOpen is checked right after,
    // without waiting.
    delete anchor;
    QVERIFY(!ui::OverlayRoute::anyOpen(&window));
    QTRY_VERIFY(!sheet);
}

void UiKitTest::shortcutLabels_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    // Titles map to a key label; both cashbook titles share one key, and titles without a shortcut
    // expect an empty label, meaning no label at all.
    QTest::newRow("trust cashbook") << "Trust Cashbook"
                                    << "F5";
    QTest::newRow("trust cashbook report") << "Trust Cashbook Report"
                                           << "F5";
    QTest::newRow("diary") << "Diary"
                           << "F12";
    QTest::newRow("business balances") << "Business Balances"
                                       << "";
    QTest::newRow("fees") << "Fees"
                          << "";
}

void UiKitTest::shortcutLabels()
{
    QFETCH(QString, title);
    QFETCH(QString, label);
    // value_or turns a missing label into an empty string so it compares with the row.
    QCOMPARE(shortcutKeyLabel(title).value_or(QString()), label);
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *text = new QLabel(title);
    layout->addWidget(text);
    auto *hint = new ShortcutHint(shortcutKeyLabel(title));
    layout->addWidget(hint);
    row.show();
    // The hint is shown only when there is a label.
    QCOMPARE(hint->isVisible(), !label.isEmpty());
    if (!label.isEmpty())
        QCOMPARE(hint->text(), label);
    // The full label table has twelve entries, whatever the row.
    QCOMPARE(shortcutKeyLabels().size(), 12);
}

void UiKitTest::cardHintLetsTapsThrough()
{
    auto *card = new QPushButton(QStringLiteral("Trust Cashbook"));
    card->setMinimumSize(200, 80);
    ShortcutCardHint holder(shortcutKeyLabel(QStringLiteral("Trust Cashbook")), card);
    holder.resize(240, 120);
    holder.show();
    QVERIFY(holder.hint());
    QCOMPARE(holder.hint()->text(), QStringLiteral("F5"));
    const QRect badge = holder.hint()->geometry();
    // The badge sits 8 pixels from the right edge and 6 from the bottom; right() is inclusive, so
    // with a width of 240 a right() of 231 gives 240 - 231 - 1 = 8.
    QCOMPARE(holder.width() - badge.right() - 1, 8);
    QCOMPARE(holder.height() - badge.bottom() - 1, 6);
    // The badge ignores the mouse, so a tap on it reaches the card underneath.
    QVERIFY(holder.hint()->testAttribute(Qt::WA_TransparentForMouseEvents));

    auto *plain = new QPushButton(QStringLiteral("Fees"));
    ShortcutCardHint bare(std::nullopt, plain);
    QVERIFY(!bare.hint());
    // Without a label no badge widget is made, and the holder adds no height to the card.
    QCOMPARE(bare.sizeHint().height(), plain->sizeHint().height()); // no extra space
}

void UiKitTest::refreshActionRunsFromButtonAndCtrlR()
{
    QWidget page;
    auto *layout = new QHBoxLayout(&page);
    int runs = 0;
    // The returned button runs the callback, and the same callback is expected to be bound to
    // Ctrl+R on the page.
    QToolButton *button = ui::addRefreshAction(&page, [&runs] { ++runs; });
    layout->addWidget(button);
    auto *field = new QPushButton;
    layout->addWidget(field);
    page.show();
    // The window must be exposed and active, and focus is put on another widget, so the shortcut
    // is shown to work beyond the button itself.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.activateWindow();
    field->setFocus();
    button->click();
    QCOMPARE(runs, 1);
    QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(runs, 2);
    // F5 is not bound by this action, so the count stays at 2.
    QTest::keyClick(field, Qt::Key_F5);
    QCOMPARE(runs, 2);
}

QTEST_MAIN(UiKitTest)
#include "tst_ui_kit.moc"
