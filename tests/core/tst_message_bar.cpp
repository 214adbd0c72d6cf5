// The message bar as a user meets it: whose page it belongs to, how long each kind stays, its
// close and action buttons, and text from outside shown exactly as written.

#include "in_view.h"
#include "navigator_window.h"
#include "test_env.h"

#include "core/ui/announce.h"
#include "core/ui/busy_action.h"
#include "core/ui/form_inputs.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/toast.h"

#include <QAccessible>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(ui::MessageTone)

namespace {
using namespace std::chrono_literals;

// Markup a server might send or a user might type.
const QString kMarkup = QStringLiteral("<h1>500 Internal Server Error</h1><b>nginx</b> &amp; <a href=\"x\">more</a>");
// A page as the forms are made: a scrolling column of fields over a button row at the bottom,
// or with its button at the foot of the column (saveInColumn).
struct FormPage {
    QWidget *page = new QWidget;
    QScrollArea *scroll = new QScrollArea;
    QList<QLineEdit *> fields;
    QPushButton *save = new QPushButton(QStringLiteral("Save"));

    explicit FormPage(int count, bool saveInColumn = false)
    {
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        for (int i = 0; i < count; ++i) {
            fields << new QLineEdit;
            fields.last()->setObjectName(QStringLiteral("field%1").arg(i));
            column->addWidget(fields.last());
        }
        save->setObjectName(QStringLiteral("save"));
        save->setAutoDefault(false);
        if (saveInColumn)
            column->addWidget(save);
        scroll->setWidget(content);
        layout->addWidget(scroll, 1);
        if (!saveInColumn)
            layout->addWidget(save);
    }
};

// A save that fails with a server's page: five lines on the message bar.
QCoro::Task<void> saveFails(QPointer<QWidget> page)
{
    co_await QCoro::sleepFor(1ms);
    if (page)
        ui::showMessage(page,
                        QStringLiteral("Saving failed:\nException: HTTP 500\nPHP Response:\n<html>\n<h1>500</h1>"),
                        4000, ui::MessageTone::Failure);
}

} // namespace

class MessageBarTest : public QObject {
    Q_OBJECT
private slots:
    void failureStaysUntilClosedReplacedOrTheNextAction();
    void othersKeepTheirTime_data();
    void othersKeepTheirTime();
    void actionClosesTheBarAndRuns();
    void belongsToThePageThatShowedIt();
    void followsItsPageSize();
    void textFromOutsideIsPlain_data();
    void textFromOutsideIsPlain();
    void pageLeavesRoomForTheBar_data();
    void pageLeavesRoomForTheBar();
    void dialogGrowsForItsFailure();
    void pressedButtonStaysInViewAboveItsFailure();
};

void MessageBarTest::failureStaysUntilClosedReplacedOrTheNextAction()
{
    TestEnv env;
    NavigatorWindow w(QSize(800, 600));
    QWidget *page = w.push("page");
    QSignalSpy announced(&ui::announcements(), &ui::Announcements::announced);
    ui::showMessage(page, QStringLiteral("Posting failed."), 10, ui::MessageTone::Failure);
    ui::MessageBar *bar = ui::currentMessageBar(page);
    QVERIFY(bar);
    QCOMPARE(announced.count(), 1); // read out by screen readers
    QVERIFY(bar->staysUntilClosed());
    QVERIFY(bar->closeButton()->isVisible());
    // A timed message elsewhere comes and goes meanwhile: far longer than the 10 ms asked for.
    QWidget other;
    other.show();
    ui::showMessage(&other, QStringLiteral("Saved."), 60);
    QTRY_COMPARE(ui::currentMessage(&other), QString());
    QCOMPARE(ui::currentMessage(page), QStringLiteral("Posting failed."));

    // Closed by the user.
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    QCOMPARE(ui::currentMessage(page), QString());

    // Replaced by the next message.
    ui::showMessage(page, QStringLiteral("Posting failed."), 4000, ui::MessageTone::Failure);
    ui::showMessage(page, QStringLiteral("Receipt added to the posting list."), 3000);
    QCOMPARE(ui::currentMessage(page), QStringLiteral("Receipt added to the posting list."));
    QVERIFY(!ui::currentMessageBar(page)->closeButton()->isVisible());

    // The page starts its next piece of work: the failure has been seen.
    ui::showMessage(page, QStringLiteral("Posting failed."), 4000, ui::MessageTone::Failure);
    auto *action = new ui::BusyAction(page);
    QVERIFY(action->start([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(1ms); }));
    QCOMPARE(ui::currentMessage(page), QString());
    QTRY_VERIFY(!action->isBusy());
    // A failure in black goes the same way.
    ui::showMessage(page, QStringLiteral("Unable to send verification code."),
                    {.durationMs = 10, .tone = ui::MessageTone::Strong, .failure = true});
    QVERIFY(ui::currentMessageBar(page)->staysUntilClosed());
    QVERIFY(action->start([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(1ms); }));
    QCOMPARE(ui::currentMessage(page), QString());
    QTRY_VERIFY(!action->isBusy());
    // ... but a success of the page is not its to close.
    ui::showMessage(page, QStringLiteral("Saved."), 4000, ui::MessageTone::Success);
    QVERIFY(action->start([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(1ms); }));
    QCOMPARE(ui::currentMessage(page), QStringLiteral("Saved."));
}

void MessageBarTest::othersKeepTheirTime_data()
{
    QTest::addColumn<ui::MessageTone>("tone");
    QTest::addColumn<bool>("floating");
    QTest::newRow("neutral") << ui::MessageTone::Neutral << false;
    QTest::newRow("success") << ui::MessageTone::Success << false;
    QTest::newRow("info, floating") << ui::MessageTone::Info << true;
}

void MessageBarTest::othersKeepTheirTime()
{
    QFETCH(ui::MessageTone, tone);
    QFETCH(bool, floating);
    TestEnv env;
    NavigatorWindow w(QSize(800, 600));
    if (floating)
        ui::showFloatingMessage(w.home, QStringLiteral("Done."), 80, tone);
    else
        ui::showMessage(w.home, QStringLiteral("Done."), 80, tone);
    QCOMPARE(ui::currentMessage(w.home), QStringLiteral("Done."));
    QVERIFY(!ui::currentMessageBar(w.home)->staysUntilClosed());
    QTRY_COMPARE(ui::currentMessage(w.home), QString());

    // Asked to stay, it stays, with its close button.
    ui::showMessage(w.home, QStringLiteral("Kept."), {.durationMs = 10, .tone = tone, .untilClosed = true});
    QWidget other;
    other.show();
    ui::showMessage(&other, QStringLiteral("Gone."), 60);
    QTRY_COMPARE(ui::currentMessage(&other), QString());
    QCOMPARE(ui::currentMessage(w.home), QStringLiteral("Kept."));
    QVERIFY(ui::currentMessageBar(w.home)->closeButton()->isVisible());
}

void MessageBarTest::actionClosesTheBarAndRuns()
{
    TestEnv env;
    NavigatorWindow w(QSize(800, 600));
    QVERIFY(w.activate());
    int opened = 0;
    ui::showMessage(w.home, QStringLiteral("PDF reconciliation statement saved."),
                    {.untilClosed = true, .actionText = QStringLiteral("Open"), .action = [&opened] { ++opened; }});
    ui::MessageBar *bar = ui::currentMessageBar(w.home);
    QVERIFY(bar->actionButton()->isVisible());
    QCOMPARE(bar->actionButton()->text(), QStringLiteral("Open"));
    // Keyboard first: the user reaches the button with Tab and presses Enter.
    bar->actionButton()->setFocus();
    QTest::keyClick(bar->actionButton(), Qt::Key_Return);
    QCOMPARE(opened, 1);
    QCOMPARE(ui::currentMessage(w.home), QString());

    // A message without an action shows no button; closing runs nothing.
    ui::showMessage(w.home, QStringLiteral("Report save cancelled."), {.untilClosed = true});
    QVERIFY(!ui::currentMessageBar(w.home)->actionButton()->isVisible());
    QTest::mouseClick(ui::currentMessageBar(w.home)->closeButton(), Qt::LeftButton);
    QCOMPARE(opened, 1);
}

void MessageBarTest::belongsToThePageThatShowedIt()
{
    TestEnv env;
    NavigatorWindow w(QSize(800, 600));
    QWidget *page = w.push("posting");
    ui::showMessage(page, QStringLiteral("All receipt items cleared."), 3000);
    ui::showMessage(page->window(), QStringLiteral("ignored")); // the window is no page: a bar of its own
    ui::closeMessage(page->window());
    QCOMPARE(ui::currentMessage(page), QStringLiteral("All receipt items cleared."));

    // Another page covers it: its message is not shown over that page, and comes back with it.
    QWidget *cover = w.push("enquiry");
    QCOMPARE(ui::currentMessage(cover), QString());
    w.nav->pop();
    QCOMPARE(ui::currentMessage(page), QStringLiteral("All receipt items cleared."));

    // The page leaves (Escape): nothing of it stays over the page beneath.
    QTest::keyClick(page, Qt::Key_Escape);
    QCOMPARE(w.nav->top(), w.home);
    QCOMPARE(ui::currentMessage(w.home), QString());

    // A message of a dialog window stays in that window.
    QWidget dialog(&w.window, Qt::Dialog);
    dialog.resize(300, 200);
    dialog.show();
    ui::showMessage(&dialog, QStringLiteral("Enter a valid 5-digit PIN."), 4000, ui::MessageTone::Failure);
    QCOMPARE(ui::currentMessage(&dialog), QStringLiteral("Enter a valid 5-digit PIN."));
    QCOMPARE(ui::currentMessage(w.home), QString());
}

void MessageBarTest::followsItsPageSize()
{
    TestEnv env;
    NavigatorWindow w(QSize(800, 600));
    ui::showMessage(w.home, QStringLiteral("Could not load the cashbook."), 4000, ui::MessageTone::Failure);
    ui::MessageBar *bar = ui::currentMessageBar(w.home);
    QCOMPARE(bar->geometry().bottom(), w.home->height() - 1);
    QCOMPARE(bar->width(), w.home->width());
    w.window.resize(700, 500);
    QTRY_COMPARE(bar->width(), w.home->width());
    QCOMPARE(bar->geometry().bottom(), w.home->height() - 1);
    ui::showFloatingMessage(w.home, QStringLiteral("Account saved."), 4000, ui::MessageTone::Success);
    QVERIFY(bar->width() < w.home->width());
    QCOMPARE(bar->geometry().center().x(), w.home->rect().center().x());
}

void MessageBarTest::textFromOutsideIsPlain_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("message bar") << QStringLiteral("bar");
    QTest::newRow("toast") << QStringLiteral("toast");
    QTest::newRow("any label of a page") << QStringLiteral("label");
    QTest::newRow("a dialog's message line") << QStringLiteral("dialog");
}

// A failed account search whose reply is an HTML page: its text is shown as the characters it
// is, never as a heading.
void MessageBarTest::textFromOutsideIsPlain()
{
    QFETCH(QString, where);
    TestEnv env;
    NavigatorWindow w(QSize(800, 600));
    QLabel *shown = nullptr;
    if (where == QLatin1String("bar")) {
        ui::showMessage(w.home, kMarkup, 4000, ui::MessageTone::Failure);
        shown = ui::currentMessageBar(w.home)->findChild<QLabel *>(QStringLiteral("messageText"));
    } else if (where == QLatin1String("toast")) {
        ui::showToast(w.home, kMarkup);
        shown = w.window.findChild<QLabel *>(QStringLiteral("toast"));
    } else if (where == QLatin1String("label")) {
        shown = new QLabel(w.home);
        shown->setText(kMarkup);
        shown->show();
    } else {
        auto *dialog = new QWidget(&w.window, Qt::Dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(dialog);
        shown = new QLabel(dialog);
        layout->addWidget(shown);
        dialog->show();
        shown->setText(kMarkup); // set after it showed
    }
    QVERIFY(shown);
    QTRY_VERIFY(shown->isVisible());
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    // What a reader (and a screen reader) gets is every character, the tags included.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(shown);
    QVERIFY(read);
    QCOMPARE(read->text(QAccessible::Name), kMarkup);
}

void MessageBarTest::pageLeavesRoomForTheBar_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<bool>("floating");
    QTest::addColumn<bool>("failure");
    QTest::newRow("a failure, a long form") << 30 << false << true;
    QTest::newRow("a failure, a short form") << 3 << false << true;
    QTest::newRow("a floating note, a long form") << 30 << true << false;
    QTest::newRow("a message that stays, a short form") << 3 << false << false;
}

// While a message shows, the page ends above it: every field and the button under the scroll
// area can be reached and pressed, Tab brings a field into view above it, and the page is given
// back its room when the message goes.
void MessageBarTest::pageLeavesRoomForTheBar()
{
    QFETCH(int, fields);
    QFETCH(bool, floating);
    QFETCH(bool, failure);
    TestEnv env;
    FormPage form(fields);
    NavigatorWindow w(QSize(600, 400));
    w.nav->push(form.page);
    QVERIFY(w.activate());
    const QString text =
        QStringLiteral("Posting failed after 0 receipt(s):\nException: HTTP 500\nPHP Response:\n<html>");
    ui::showMessage(form.page, text,
                    {.tone = failure ? ui::MessageTone::Failure : ui::MessageTone::Neutral,
                     .untilClosed = true,
                     .floating = floating});
    ui::MessageBar *bar = ui::currentMessageBar(form.page);
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(ui::bottomRoom(form.page),
             bar->height() + (floating ? form.page->height() - bar->geometry().bottom() - 1 : 0));

    const auto atTheEnd = [&form](QWidget *control) {
        form.scroll->verticalScrollBar()->setValue(form.scroll->verticalScrollBar()->maximum());
        return in_view::reachable(control);
    };
    QTRY_VERIFY2(atTheEnd(form.save), qPrintable(in_view::describe(form.save)));
    QTRY_VERIFY2(atTheEnd(form.fields.last()), qPrintable(in_view::describe(form.fields.last())));
    form.scroll->verticalScrollBar()->setValue(0);
    form.fields.first()->setFocus();
    for (int i = 0; i < fields + 2 && QApplication::focusWidget() != form.fields.last(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.fields.last());
    QVERIFY2(in_view::reachable(form.fields.last()), qPrintable(in_view::describe(form.fields.last())));

    bar->closeButton()->click();
    QCOMPARE(ui::bottomRoom(form.page), 0);
    QCOMPARE(form.page->layout()->contentsMargins().bottom(), 0);
    QTRY_COMPARE(form.save->geometry().bottom(), form.page->height() - 1);
}

// A dialog's failure shows below its buttons: the dialog grows by the room the message takes,
// its buttons stay in reach, and it gives the room back when the message goes.
void MessageBarTest::dialogGrowsForItsFailure()
{
    TestEnv env;
    NavigatorWindow w(QSize(800, 600));
    auto *dialog = new ui::FormDialog(&w.window, QStringLiteral("Edit Receipt"));
    dialog->body()->addWidget(new QLineEdit(dialog));
    QPushButton *update = dialog->addButton(QStringLiteral("Update"), ui::FormDialog::Right, [] {
        return std::optional<QString>(QStringLiteral("Please enter a valid amount."));
    });
    dialog->open();
    QTRY_VERIFY(dialog->isVisible());
    const int height = dialog->height();
    update->click();
    QCOMPARE(ui::currentMessage(dialog), QStringLiteral("Please enter a valid amount."));
    ui::MessageBar *bar = ui::currentMessageBar(dialog);
    QTRY_VERIFY2(in_view::reachable(update), qPrintable(in_view::describe(update)));
    QVERIFY(dialog->height() >= height + bar->height());
    bar->closeButton()->click();
    QTRY_COMPARE(dialog->height(), height);
    dialog->reject();
}

// Save at the foot of a scrolling form, pressed with Enter: it disables itself while it saves
// (the focus moves on to the field above it), and the save ends in a failure that stays. The
// page scrolls Save above the message at once, and Save has the focus back: the next Enter
// tries again.
void MessageBarTest::pressedButtonStaysInViewAboveItsFailure()
{
    TestEnv env;
    FormPage form(12, true);
    NavigatorWindow w(QSize(600, 400));
    w.nav->push(form.page);
    QVERIFY(w.activate());
    auto *saving = new ui::BusyAction(form.page);
    saving->addControl(form.save);
    int saves = 0;
    QObject::connect(form.save, &QPushButton::clicked, form.page, [&saves, saving, page = form.page] {
        ++saves;
        saving->start([page] { return saveFails(page); });
    });
    form.scroll->ensureWidgetVisible(form.save);
    form.save->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.save, Qt::Key_Return);
    QTRY_VERIFY(!saving->isBusy() && ui::currentMessageBar(form.page));
    QVERIFY2(in_view::reachable(form.save), qPrintable(in_view::describe(form.save)));
    QCOMPARE(QApplication::focusWidget(), form.save);
    QTest::keyClick(form.save, Qt::Key_Return);
    QCOMPARE(saves, 2);
    QTRY_VERIFY(!saving->isBusy() && ui::currentMessageBar(form.page));
    QVERIFY2(in_view::reachable(form.save), qPrintable(in_view::describe(form.save)));
}

QTEST_MAIN(MessageBarTest)
#include "tst_message_bar.moc"
