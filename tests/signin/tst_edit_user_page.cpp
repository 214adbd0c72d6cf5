/*
 * Exercises the edit-user page against a fixture server. Each test builds a TestEnv, which may
 * hold a stored profile, and routes canned replies for the detail and update endpoints. It then
 * hosts the page and checks the view shown, the header, the form fields, the request bodies, and
 * what ends up in preferences and in the remembered firm name. The helpers below build a detail
 * reply and find and drive the modal PIN dialog that a save opens. Save flows depend on a fixed
 * order: the load ends (isLoading false), Save is clicked, the dialog appears, and a PIN is
 * entered.
 */
#include "signin_test_util.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/ui/message_bar.h"
#include "signin/edit_user_page.h"

#include "await.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using Reply = FixtureServer::Reply;
using signin_test::Host;

namespace {
// Stored profile for user 7. Its law_firm and email differ from what detail() returns, and its
// fullname, phone and vat_number are absent from that reply, so a test can tell fetched values
// from kept ones.
const QByteArray kStored = R"({"userId": 7, "fullname": "Ann Lee", "username": "ann", "email": "ann@firm.test",
  "phone": "082", "law_firm": "Saved Firm", "directors_name": "Dana", "vat_number": "V1", "trust_accounts": [1]})";

// Builds a successful detail reply for id 7. Keys in extra overwrite a default in place or are
// appended. For example, detail({{"law_firm", "  "}}) keeps id 7 but makes the firm name blank.
ordered_json detail(ordered_json extra = ordered_json::object())
{
    ordered_json reply = {
        {"success", true}, {"id", 7}, {"law_firm", "Fetched Firm"}, {"email", "new@firm.test"}, {"lpc_number", 1234}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        reply[it.key()] = it.value();
    return reply;
}

// Returns the visible PIN dialog, matched by object name among top-level widgets, or null when
// none is open. Tests use the null result both to wait for the dialog and to confirm it has
// closed.
QDialog *pinDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w);
            d && d->isVisible() && d->objectName() == QLatin1String("confirmChangesDialog"))
            return d;
    return nullptr;
}

// Precondition: the dialog must be open, because the result of pinDialog() and both findChild
// lookups are used without a check.
void enterPin(const QString &pin)
{
    QDialog *dialog = pinDialog();
    dialog->findChild<QLineEdit *>(QStringLiteral("pinField"))->setText(pin);
    dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
}
} // namespace

class EditUserPageTest : public QObject {
    Q_OBJECT
private slots:
    void storedProfileAtOnceThenRefreshed();
    void withoutStoredProfileShowsProgressThenErrorWithRetry();
    void refreshFailures_data();
    void refreshFailures();
    void headerFallsBack();
    void saveAsksForThePinAndWritesOnlyWhatTheReplyHolds();
    void saveRefusals();
    void saveFailuresKeepTheForm_data();
    void saveFailuresKeepTheForm();
    void saveFinishesLocallyAfterThePageClosed();
};

// The 300 ms delay keeps the first fetch in flight. The opening checks therefore see the stored
// profile already in the form while loading, with Refresh and Save disabled and email read-only.
void EditUserPageTest::storedProfileAtOnceThenRefreshed()
{
    TestEnv env;
    env.writePreferencesFile(kStored);
    Reply slow = Reply::json(detail());
    slow.delayMs = 300;
    env.server().route(QStringLiteral("/api/user_detail.php"), slow);
    Host host(new EditUserPage(QStringLiteral("7"), QStringLiteral("Firm")));
    auto *page = host.top<EditUserPage>();
    QCOMPARE(page->currentView(), QStringLiteral("form"));
    QVERIFY(page->isLoading());
    QCOMPARE(page->field(QStringLiteral("fullname"))->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(page->headerTitle(), QStringLiteral("Saved Firm"));
    QCOMPARE(page->headerUserId(), QStringLiteral("User ID: 7"));
    QVERIFY(!page->refreshButton()->isEnabled());
    QVERIFY(!page->saveButton()->isEnabled());
    QVERIFY(page->field(QStringLiteral("email"))->isReadOnly());

    // Once the reply lands, fetched keys (law_firm, email, and lpc_number, numeric 1234 shown as
    // "1234") replace stored ones. Keys the reply lacks, such as fullname, keep their stored
    // values.
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(page->field(QStringLiteral("law_firm"))->text(), QStringLiteral("Fetched Firm"));
    QCOMPARE(page->field(QStringLiteral("email"))->text(), QStringLiteral("new@firm.test"));
    QCOMPARE(page->field(QStringLiteral("lpc_number"))->text(), QStringLiteral("1234"));
    QCOMPARE(page->field(QStringLiteral("fullname"))->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(page->errorText(), QString());
    const auto sent = env.server().requestsTo(QStringLiteral("/api/user_detail.php"));
    QCOMPARE(sent.size(), 1);
    // The page was given the string "7", but the body carries userId as the number 7 in compact
    // JSON.
    QCOMPARE(sent[0].body, QByteArray(R"({"userId":7})"));
    QCOMPARE(sent[0].header("content-type"), QByteArray("application/json; charset=UTF-8"));
    Preferences *prefs = env.prefs();
    // Fetched values are written to preferences and stored ones the reply lacks (vat_number)
    // survive. The remembered firm name follows the fetched firm.
    QCOMPARE(prefs->getString(QStringLiteral("law_firm")), std::optional<QString>(QStringLiteral("Fetched Firm")));
    QCOMPARE(prefs->getString(QStringLiteral("lpc_number")), std::optional<QString>(QStringLiteral("1234")));
    QCOMPARE(prefs->getString(QStringLiteral("vat_number")), std::optional<QString>(QStringLiteral("V1")));
    QCOMPARE(UserSession::rememberedFirmName(), QStringLiteral("Fetched Firm"));

    // "Refresh" throws away unsaved edits.
    page->field(QStringLiteral("phone"))->setText(QStringLiteral("unsaved"));
    // The form falls back to the stored phone at once, before any wait. The following wait lets
    // the second fetch finish.
    page->refreshButton()->click();
    QCOMPARE(page->field(QStringLiteral("phone"))->text(), QStringLiteral("082"));
    QTRY_VERIFY(!page->isLoading());
}

// With nothing stored, the page shows the progress view and then, after the delayed 500 reply, the
// error view. The error view's button retries, and the retry gets the successful reply.
void EditUserPageTest::withoutStoredProfileShowsProgressThenErrorWithRetry()
{
    TestEnv env;
    Reply failed = Reply::json({{"success", false}}, 500);
    failed.delayMs = 200;
    // The first request gets the failing reply and the next one the successful reply.
    env.server().routeSequence(QStringLiteral("/api/user_detail.php"), {failed, Reply::json(detail())});
    Host host(new EditUserPage(QStringLiteral("7"), QString()));
    auto *page = host.top<EditUserPage>();
    QCOMPARE(page->currentView(), QStringLiteral("progress"));
    QTRY_COMPARE(page->currentView(), QStringLiteral("error"));
    QCOMPARE(page->errorText(), QStringLiteral("Unable to retrieve user details."));
    page->findChild<QPushButton *>(QStringLiteral("errorViewButton"))->click();
    QTRY_COMPARE(page->currentView(), QStringLiteral("form"));
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(page->field(QStringLiteral("law_firm"))->text(), QStringLiteral("Fetched Firm"));
}

// Each row pairs a raw detail body with the error it should cause. An empty error means the reply
// is accepted.
void EditUserPageTest::refreshFailures_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::newRow("not an object") << QByteArray("[1]") << "Invalid response from server.";
    QTest::newRow("server message") << QByteArray(R"({"success":false,"message":"Denied"})") << "Denied";
    // success must be a JSON boolean. The string "true" fails with the generic message, not the
    // invalid-response one.
    QTest::newRow("success as text") << QByteArray(R"({"success":"true","id":7})")
                                     << "Unable to retrieve user details.";
    // id takes precedence over userId: id 8 is refused even though userId matches 7.
    QTest::newRow("another user") << QByteArray(R"({"success":true,"id":8,"userId":7})")
                                  << "Incorrect user details returned.";
    // With no id key, a userId given as the string "7" still matches the requested user.
    QTest::newRow("userId when id is absent") << QByteArray(R"({"success":true,"userId":"7"})") << "";
    QTest::newRow("no id at all") << QByteArray(R"({"success":true})") << "Incorrect user details returned.";
}

// A failed refresh with a stored profile keeps the form view and the stored values. It shows the
// error only in the refreshError line, prefixed with "Could not refresh details: ".
void EditUserPageTest::refreshFailures()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, error);
    TestEnv env;
    env.writePreferencesFile(kStored);
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::text(reply, 200, "application/json"));
    Host host(new EditUserPage(QStringLiteral("7"), QString()));
    auto *page = host.top<EditUserPage>();
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(page->errorText(), error);
    QCOMPARE(page->currentView(), QStringLiteral("form"));
    auto *line = page->findChild<QLabel *>(QStringLiteral("refreshError"));
    QCOMPARE(line->isVisible(), !error.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(line->text(), QStringLiteral("Could not refresh details: ") + error);
    QCOMPARE(page->field(QStringLiteral("fullname"))->text(), QStringLiteral("Ann Lee"));
}

// The header title is the trimmed law_firm field when it is not blank, otherwise the trimmed
// fullname, otherwise a fixed title, and it follows edits live. The reply never answers, so only
// stored data and edits drive the header.
void EditUserPageTest::headerFallsBack()
{
    TestEnv env;
    env.writePreferencesFile(R"({"userId": 7, "fullname": "  Ann Lee "})");
    Reply never;
    never.neverAnswer = true;
    env.server().route(QStringLiteral("/api/user_detail.php"), never);
    Host host(new EditUserPage(QStringLiteral("7"), QString()));
    auto *page = host.top<EditUserPage>();
    QCOMPARE(page->headerTitle(), QStringLiteral("Ann Lee"));
    // law_firm was never stored and fullname is now blank, so the fixed title shows.
    page->field(QStringLiteral("fullname"))->setText(QStringLiteral("  "));
    QCOMPARE(page->headerTitle(), QStringLiteral("Kestova User Profile"));
    page->field(QStringLiteral("law_firm"))->setText(QStringLiteral(" New Firm "));
    QCOMPARE(page->headerTitle(), QStringLiteral("New Firm"));
}

void EditUserPageTest::saveAsksForThePinAndWritesOnlyWhatTheReplyHolds()
{
    TestEnv env;
    env.writePreferencesFile(kStored);
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json(detail({{"law_firm", "Saved Firm"}})));
    env.server().route(QStringLiteral("/api/update_user_profile.php"),
                       Reply::json({{"success", true}, {"law_firm", "Server Firm"}, {"vat_number", nullptr}}));
    // The page is created before it is pushed so the saved spy is attached first. pushForResult
    // gives the value the page finishes with.
    auto *page = new EditUserPage(QStringLiteral("7"), QString());
    Host host;
    QSignalSpy saved(page, &EditUserPage::saved);
    auto result = host.nav->pushForResult(page);
    QTRY_VERIFY(!page->isLoading());
    // Surrounding spaces are trimmed before sending, which is why the body carries "083".
    page->field(QStringLiteral("phone"))->setText(QStringLiteral(" 083 "));

    page->saveButton()->click();
    QTRY_VERIFY(pinDialog());
    // Four digits are refused with a message and a non-digit keeps the dialog open. Only the
    // five-digit "12345" goes through.
    enterPin(QStringLiteral("1234"));
    QCOMPARE(ui::currentMessage(pinDialog()), QStringLiteral("Enter a valid 5-digit PIN."));
    enterPin(QStringLiteral("12a45"));
    QVERIFY(pinDialog());
    enterPin(QStringLiteral("12345"));
    QTRY_COMPARE(saved.count(), 1);

    const auto sent = env.server().requestsTo(QStringLiteral("/api/update_user_profile.php"));
    QCOMPARE(sent.size(), 1);
    // The body holds numeric userId, then pin, then the form fields trimmed, in this order. Email
    // is not sent, empty fields go as "", and lpc_number goes as a string.
    QCOMPARE(
        sent[0].body,
        QByteArray(
            R"({"userId":7,"pin":"12345","fullname":"Ann Lee","username":"ann","phone":"083","law_firm":"Saved Firm",)"
            R"("directors_name":"Dana","lpc_firm_name":"","lpc_member_number":"","firm_phone":"","address":"",)"
            R"("lpc_number":"1234","vat_number":"V1"})"));
    // A successful save finishes the page with true, pops it back to depth 1 and shows the success
    // message on the window.
    QVERIFY(testing::await(std::move(result)) == QVariant(true));
    QCOMPARE(host.nav->depth(), 1);
    QCOMPARE(ui::currentMessage(host.window.get()), QStringLiteral("Firm details saved successfully."));

    Preferences *prefs = env.prefs();
    // Only keys in the reply are written. law_firm becomes "Server Firm" and a null vat_number is
    // stored as an empty string. phone keeps "082", although "083" was sent.
    QCOMPARE(prefs->getString(QStringLiteral("law_firm")), std::optional<QString>(QStringLiteral("Server Firm")));
    QCOMPARE(prefs->getString(QStringLiteral("vat_number")), std::optional<QString>(QString()));
    QCOMPARE(prefs->getString(QStringLiteral("phone")),
             std::optional<QString>(QStringLiteral("082"))); // not in the reply
    QCOMPARE(UserSession::rememberedFirmName(), QStringLiteral("Server Firm"));
    // No log line may contain the PIN.
    for (const QString &line : std::as_const(env.log))
        QVERIFY2(!line.contains(QStringLiteral("12345")), qPrintable(line));
}

void EditUserPageTest::saveRefusals()
{
    TestEnv env;
    env.writePreferencesFile(kStored);
    // The fetched law_firm is blank, so Save must be refused before any PIN is asked for.
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json(detail({{"law_firm", "  "}})));
    Host host(new EditUserPage(QStringLiteral("7"), QString()));
    auto *page = host.top<EditUserPage>();
    QTRY_VERIFY(!page->isLoading());
    // Focus is put on the button as a mouse press would, so the later check proves the refusal
    // moved focus to law_firm.
    page->saveButton()->setFocus(Qt::MouseFocusReason); // the press, as the mouse's gives it
    page->saveButton()->click();
    QTRY_COMPARE(ui::currentMessage(page), QStringLiteral("Law Firm Name is required."));
    QVERIFY(!pinDialog());
    QCOMPARE(page->window()->focusWidget(), page->field(QStringLiteral("law_firm"))); // the field to fill in

    page->field(QStringLiteral("law_firm"))->setText(QStringLiteral("Firm"));
    page->saveButton()->click();
    QTRY_VERIFY(pinDialog());
    // Cancelling the dialog ends the save with nothing sent and isSaving back to false.
    pinDialog()->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    QTRY_VERIFY(!pinDialog());
    QVERIFY(!page->isSaving());
    QVERIFY(env.server().requestsTo(QStringLiteral("/api/update_user_profile.php")).isEmpty());
}

// Each row gives the update reply's status and body and the message the page should show.
void EditUserPageTest::saveFailuresKeepTheForm_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("not an object") << 200 << QByteArray(R"("ok")") << "Invalid server response.";
    // success must be a boolean here too: 1 gives the generic failure message.
    QTest::newRow("no message") << 200 << QByteArray(R"({"success":1})") << "Unable to save changes.";
    // A 403 fails even with success true, and the server's message is shown.
    QTest::newRow("wrong PIN") << 403 << QByteArray(R"({"success":true,"message":"Incorrect PIN."})")
                               << "Incorrect PIN.";
}

// A failed save leaves the page on top with the typed address kept, and nothing is written to
// preferences.
void EditUserPageTest::saveFailuresKeepTheForm()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    TestEnv env;
    env.writePreferencesFile(kStored);
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json(detail()));
    env.server().route(QStringLiteral("/api/update_user_profile.php"), Reply::text(reply, status, "application/json"));
    Host host(new EditUserPage(QStringLiteral("7"), QString()));
    auto *page = host.top<EditUserPage>();
    QTRY_VERIFY(!page->isLoading());
    page->field(QStringLiteral("address"))->setText(QStringLiteral("1 Main Road"));
    page->saveButton()->click();
    QTRY_VERIFY(pinDialog());
    enterPin(QStringLiteral("54321"));
    QTRY_COMPARE(ui::currentMessage(page), message);
    QTRY_VERIFY(!page->isSaving());
    QCOMPARE(host.top<EditUserPage>(), page);
    QCOMPARE(page->field(QStringLiteral("address"))->text(), QStringLiteral("1 Main Road"));
    QVERIFY(!env.prefs()->contains(QStringLiteral("address")));
}

// The update reply is delayed 300 ms and the page is popped while it is pending. Its values still
// reach preferences and the remembered firm name, and navigation is left alone at depth 1.
void EditUserPageTest::saveFinishesLocallyAfterThePageClosed()
{
    TestEnv env;
    env.writePreferencesFile(kStored);
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json(detail({{"law_firm", "Saved Firm"}})));
    Reply slow = Reply::json({{"success", true}, {"law_firm", "Late Firm"}, {"address", "2 Long Street"}});
    slow.delayMs = 300;
    env.server().route(QStringLiteral("/api/update_user_profile.php"), slow);
    Host host(new EditUserPage(QStringLiteral("7"), QString()));
    auto *page = host.top<EditUserPage>();
    QTRY_VERIFY(!page->isLoading());
    page->saveButton()->click();
    QTRY_VERIFY(pinDialog());
    enterPin(QStringLiteral("12345"));
    // Waiting until the request is recorded makes the pop happen after sending and before the
    // reply.
    QTRY_COMPARE(env.server().requestsTo(QStringLiteral("/api/update_user_profile.php")).size(), 1);
    host.nav->pop();
    QTRY_COMPARE(env.prefs()->getString(QStringLiteral("address")),
                 std::optional<QString>(QStringLiteral("2 Long Street")));
    QCOMPARE(env.prefs()->getString(QStringLiteral("law_firm")), std::optional<QString>(QStringLiteral("Late Firm")));
    QCOMPARE(UserSession::rememberedFirmName(), QStringLiteral("Late Firm"));
    QCOMPARE(host.nav->depth(), 1);
}

QTEST_MAIN(EditUserPageTest)
#include "tst_edit_user_page.moc"
