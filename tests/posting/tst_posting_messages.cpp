// The posting screen's messages and keyboard around a post: a failed post's message stays until
// the user closes it or posts again, messages go with the screen, and the keyboard never lands
// on a way off the screen when Post disables itself.
#include "posting_test_util.h"

#include "navigator_window.h"

#include "core/ui/app_rules.h"
#include "core/ui/focus_rules.h"
#include "core/ui/page_registry.h"
#include "posting/account_details_page.h"
#include "posting/trust_receipts_screen.h"

#include <QApplication>
#include <QToolButton>

using namespace posting_test;

namespace {
const QString kUser = QStringLiteral("7");
const QString kFirm = QStringLiteral("Firm");

QString insertPath(const PostingScreen *s)
{
    return QStringLiteral("/api/") + s->config().post.endpoint;
}

// A screen with one queued receipt, its post answered by `reply`.
struct Queued {
    TestEnv env;
    Backend backend;
    std::unique_ptr<Host> host;

    explicit Queued(const Reply &reply)
    {
        env.prefs()->setInt(QStringLiteral("userId"), 7);
        backend.clients[QStringLiteral("P0001")] = ordered_json::array({client("P0001")});
        backend.install(env);
        host = std::make_unique<Host>(new TrustReceiptsScreen(kUser, kFirm));
        env.server().route(insertPath(host->screen), reply);
        host->pick(QStringLiteral("P0001"));
        host->saveEntry(QStringLiteral("R1"), QStringLiteral("100"));
        QTRY_COMPARE(host->screen->queue().size(), 1);
    }
};
} // namespace

class PostingMessagesTest : public QObject {
    Q_OBJECT
private slots:
    void failedPostStaysUntilClosedOrPostedAgain();
    void messagesGoWithTheScreen();
    void keyboardPostNeverLandsOnAWayOut();
    void failedDetailsSaveKeepsTheFocusInTheForm();
};

void PostingMessagesTest::failedPostStaysUntilClosedOrPostedAgain()
{
    Reply broken = Reply::text("oops", 500);
    broken.delayMs = 150;
    Queued q(broken);
    Host &host = *q.host;
    QTest::mouseClick(host.button("postButton"), Qt::LeftButton);
    QTRY_VERIFY(host.message().startsWith(QStringLiteral("Posting failed after 0 receipt(s):")));
    ui::MessageBar *bar = ui::currentMessageBar(host.screen);
    QCOMPARE(bar->tone(), ui::MessageTone::Failure);
    QVERIFY(bar->staysUntilClosed());
    QVERIFY(bar->closeButton()->isVisible());

    // Posting again: the old failure goes as the post starts, the new one comes when it ends.
    QTest::mouseClick(host.button("postButton"), Qt::LeftButton);
    QCOMPARE(host.message(), QString());
    QTRY_VERIFY(host.message().startsWith(QStringLiteral("Posting failed after 0 receipt(s):")));

    // The user closes it.
    QTest::mouseClick(ui::currentMessageBar(host.screen)->closeButton(), Qt::LeftButton);
    QCOMPARE(host.message(), QString());
    QCOMPARE(host.screen->queue().size(), 1);
}

void PostingMessagesTest::messagesGoWithTheScreen()
{
    Queued q(Reply::json({{"success", true}}));
    Host &host = *q.host;
    QTest::mouseClick(host.button("clearItemsButton"), Qt::LeftButton);
    QCOMPARE(host.message(), QStringLiteral("All receipt items cleared."));
    QTest::keyClick(host.screen, Qt::Key_Escape);
    QTRY_COMPARE(host.nav->depth(), 1);
    QCOMPARE(ui::currentMessage(host.nav), QString());
}

void PostingMessagesTest::keyboardPostNeverLandsOnAWayOut()
{
    Reply slow = Reply::json({{"success", true}, {"count", 1}, {"totalAmount", "100.00"}});
    slow.delayMs = 300;
    Queued q(slow);
    Host &host = *q.host;
    host.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    QPushButton *post = host.button("postButton");
    post->setFocus();
    QTRY_VERIFY(post->hasFocus());
    // Enter presses the focused Post; the post disables it.
    QTest::keyClick(post, Qt::Key_Return);
    QVERIFY(host.screen->isPosting());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY2(!ui::isLeaving(focus), qPrintable(focus->objectName()));
    QVERIFY(host.screen->isAncestorOf(focus));
    QVERIFY(focus->isEnabled() && focus->isVisible());
    // A second Space meanwhile cannot leave the screen.
    QTest::keyClick(focus, Qt::Key_Space);
    QTRY_VERIFY(!host.screen->isPosting());
    QCOMPARE(host.nav->top(), static_cast<QWidget *>(host.screen));
    QTRY_VERIFY(host.message().contains(QStringLiteral("posted successfully")));
}

void PostingMessagesTest::failedDetailsSaveKeepsTheFocusInTheForm()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Reply refused = Reply::json({{"success", false}, {"message", "Account number already saved"}});
    refused.delayMs = 150;
    env.server().setHandler([refused](const FixtureServer::Request &) { return refused; });
    NavigatorWindow w;
    auto *details = AccountDetailsPage::create(posting::Ledger::Trust, kUser, kFirm, QStringLiteral("632005"),
                                               QStringLiteral("ABSA"), QString(), QStringLiteral("Trust"),
                                               QStringLiteral("4071234567"), QStringLiteral("632005"));
    w.nav->push(details);
    QVERIFY(w.activate());
    // The page opens on its first field.
    QTRY_VERIFY(QApplication::focusWidget() && qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QPushButton *save = details->findChild<QPushButton *>(QStringLiteral("saveAccountButton"));
    QVERIFY(save);
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Space);
    QTRY_VERIFY(!ui::currentMessage(details).isEmpty());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY2(!ui::isLeaving(focus), qPrintable(focus->objectName()));
    // Space again stays on the page.
    QTest::keyClick(focus, Qt::Key_Space);
    QCOMPARE(w.nav->top(), static_cast<QWidget *>(details));
}

QTEST_MAIN(PostingMessagesTest)
#include "tst_posting_messages.moc"
