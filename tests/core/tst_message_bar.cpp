// The message bar as a user meets it: whose page it belongs to, how long each kind stays, its
// close and action buttons, and text from outside shown exactly as written.

#include "navigator_window.h"
#include "test_env.h"

#include "core/ui/announce.h"
#include "core/ui/busy_action.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/toast.h"

#include <QAccessible>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(ui::MessageTone)

namespace {
using namespace std::chrono_literals;

// Markup a server might send or a user might type.
const QString kMarkup = QStringLiteral("<h1>500 Internal Server Error</h1><b>nginx</b> &amp; <a href=\"x\">more</a>");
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

QTEST_MAIN(MessageBarTest)
#include "tst_message_bar.moc"
