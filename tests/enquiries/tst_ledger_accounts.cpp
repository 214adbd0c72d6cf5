// Ledger accounts without the screen: the readers, the records, a generation's request, states,
// progress texts and every failure's text and message, and the PDF (read back with poppler)
// with its save dialog and messages.

#include "await.h"
#include "fake_file_selection.h"
#include "test_env.h"

#include "core/pdf/pdf_fonts.h"
#include "core/platform/platform.h"
#include "core/prefs/preferences.h"
#include "core/util/clock.h"
#include "core/util/launch.h"
#include "enquiries/services/ledger_accounts_state.h"
#include "enquiries/services/ledger_pdf.h"

#include "pdf_text.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <poppler-qt6.h>

using Reply = FixtureServer::Reply;
// Registers Reply with Qt's metatype system so it can serve as a QTest data column in
// failures_data and be read back with QFETCH in failures.
Q_DECLARE_METATYPE(Reply)

namespace {

// The fixture server is routed on this path, and periodAndRequest checks that the request goes to
// exactly this path.
const QString kLedger = QStringLiteral("/api/ledger_accounts.php");

// Builds one account object with `lines` transactions numbered from 1, each with its own
// description and reference. For example, account("P0001", 12) yields "Fees on account 12" and
// "REF12" on its last line. Figures come as currency text with comma grouping, as bare numbers and
// as zero. The income account is sent both as a null "income_account" and as "4000" under
// "incomeAccount", and records() shows that "4000" is the value read.
ordered_json account(const char *number, int lines)
{
    // Starting from an empty array means lines == 0 gives an account with no transactions, which
    // the PDF shows as "No transactions.".
    ordered_json transactions = ordered_json::array();
    for (int i = 1; i <= lines; ++i)
        transactions.push_back({{"date", "20260305"},
                                {"description", "Fees on account " + std::to_string(i)},
                                {"reference", "REF" + std::to_string(i)},
                                {"business_debit", "R 1,234.50"},
                                {"business_credit", 0},
                                {"trust_debit", 0},
                                {"trust_credit", 12.5},
                                {"trust_balance", -1234.5}});
    return {{"account_number", number},
            {"name", "Estate late J Smith"},
            {"party1", "J Smith"},
            {"party2", "N Jones"},
            {"income_account", nullptr},
            {"incomeAccount", "4000"},
            {"business_balance", 1234567.891},
            {"trust_balance", "-1234.50"},
            {"totals", {{"business_debit", 10}, {"business_credit", 20}, {"trust_debit", 30}, {"trust_credit", 40}}},
            {"transactions", transactions}};
}

// Wraps the accounts in a successful reply. The list may hold non-objects such as the 42 in
// periodAndRequest.
ordered_json okReply(ordered_json accounts)
{
    return {{"success", true}, {"accounts", std::move(accounts)}};
}

// The state with its messages recorded; the dialog closes at once.
struct Ledger {
    // Created with a user id and the firm name "Firm A", which appears as the PDF's author.
    LedgerAccountsState state;
    // Each shown message as a (title, text) pair, in the order shown.
    QList<std::pair<QString, QString>> messages;
    // Each distinct progress text seen through the changed signal, including the empty text left
    // once a generation finishes.
    QStringList progress;

    // Defaults the user id to "7". emptyReportAndOneAtATime passes an empty id to check what
    // happens when no user is known.
    explicit Ledger(const QString &userId = QStringLiteral("7")) : state(userId, QStringLiteral("Firm A"))
    {
        // Replaces the dialog with a coroutine that only records the message and returns. Awaiting
        // generateLedgers or createAndOpenPdf therefore never waits on a user.
        state.showMessage = [this](QString title, QString text) -> QCoro::Task<void> {
            messages.append({title, text});
            co_return;
        };
        // Appends the progress text only when it differs from the last one recorded. Several
        // changed signals with the same text therefore collapse into one entry.
        QObject::connect(&state, &LedgerAccountsState::changed, &state, [this] {
            if (progress.isEmpty() || progress.last() != state.progress())
                progress << state.progress();
        });
    }
};

// The test's save dialog and a folder to save in.
struct SaveDialog {
    // Temporary folder for the saved PDFs. It is removed with this object.
    QTemporaryDir dir;
    FakeFileSelection files;
    platform::ServiceRegistry registry;

    explicit SaveDialog(TestEnv &env)
    {
        // By default the fake dialog answers with out.pdf in the temporary folder. saving() later
        // points it elsewhere or clears it to act as a cancelled dialog.
        files.answer = dir.filePath(QStringLiteral("out.pdf"));
        // The registry holds the environment's secure store and the fake file selection, and
        // setServices makes it the registry in use.
        registry.add(&env.secureStore());
        registry.add(static_cast<platform::FileSelection *>(&files));
        platform::setServices(&registry);
    }
    // Clears the installed services, because the registry holds pointers to members that die with
    // this object.
    ~SaveDialog() { platform::setServices(nullptr); }
};

// Returns null when poppler cannot read the bytes or the document is locked, so one QVERIFY(doc)
// covers both cases.
std::unique_ptr<Poppler::Document> load(const QByteArray &pdf)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    // Moving out of doc hands ownership to the caller. The null branch lets the unique_ptr destroy
    // a locked document.
    return doc && !doc->isLocked() ? std::move(doc) : nullptr;
}

// Returns the bounding box of the first text box on the page whose text equals word exactly. If
// none matches, the result is an empty QRectF with left and right at 0, so a column check fails
// instead of crashing.
QRectF boxOf(const Poppler::Document &doc, int page, const QString &word)
{
    for (const std::unique_ptr<Poppler::TextBox> &box : doc.page(page)->textList())
        if (box->text() == word)
            return box->boundingBox();
    return {};
}

} // namespace

// QTest runs each private slot. A slot ending in _data supplies the rows for the slot of the same
// name, which runs once per row.
class LedgerAccountsTest : public QObject {
    Q_OBJECT
private slots:
    void readers();
    void records();
    void periodAndRequest();
    void failures_data();
    void failures();
    void emptyReportAndOneAtATime();
    void stateGoneMidway();
    void pdf();
    void figuresStayWhole_data();
    void figuresStayWhole();
    void saving();
};

void LedgerAccountsTest::readers()
{
    using namespace ledger_accounts;
    // Parses JSON text and dereferences the result; every text in these tables is valid JSON.
    const auto j = [](const char *text) { return *json::parse(QByteArray(text)); };
    // A figure read for certain; none where the text cannot be read (NaN, which the report refuses).
    const QList<std::pair<const char *, std::optional<double>>> numbers{{"null", 0},
                                                                        {"12.5", 12.5},
                                                                        {"\"R 1,234.50\"", 1234.5},
                                                                        {"\"-120\"", -120},
                                                                        {"\"R-50\"", -50},
                                                                        {"\"1 234 567.89\"", 1234567.89},
                                                                        {"\"\"", 0},
                                                                        {"\" 7 \"", 7},
                                                                        {"\"(50)\"", std::nullopt},
                                                                        {"\"12,5\"", std::nullopt},
                                                                        {"\"12 080,44\"", std::nullopt},
                                                                        {"\"abc\"", std::nullopt},
                                                                        {"\"R\"", std::nullopt},
                                                                        {"true", std::nullopt},
                                                                        {"[1]", std::nullopt}};
    // Rows: null and an empty string read as 0. A leading "R", surrounding spaces and thousands
    // groups (commas or spaces) are accepted. Brackets, a decimal comma, letters, a lone "R", a
    // flag and an array give NaN.
    for (const auto &[text, expected] : numbers) {
        const double read = _number(j(text));
        // NaN never equals anything, so a row expecting no value is checked with isnan rather than
        // by comparison.
        QVERIFY2(expected ? read == *expected : std::isnan(read), text);
    }
    // "-Infinity" reads as infinite, not NaN. failures_data shows such a value is still refused
    // later as an amount that cannot be read.
    QVERIFY(std::isinf(_number(j("\"-Infinity\""))));

    // Eight digits as text or number become DD-MM-YYYY, and outer spaces are trimmed. A day or
    // month past its end rolls over: 20240230 becomes 01-03-2024 because February 2024 has 29
    // days, and month 13 of 2024 becomes January 2025. Other shapes, such as dashes, seven digits
    // or a letter among the digits, come back as sent, and null gives an empty text.
    const QList<std::pair<const char *, const char *>> dates{
        {"\"20260305\"", "05-03-2026"},
        {"20260305", "05-03-2026"},
        {"\" 20240230 \"", "01-03-2024"},
        {"\"20241301\"", "01-01-2025"},
        {"\"2026-03-05\"", "2026-03-05"},
        // A zero day, month or year names no date (date_text::fromDigits): shown as sent.
        {"\"20240300\"", "20240300"},
        {"\"00000000\"", "00000000"},
        {"\"20240015\"", "20240015"},
        {"\"2026035\"", "2026035"},
        {"\"2026O305\"", "2026O305"},
        {"null", ""}};
    for (const auto &[text, expected] : dates)
        QCOMPARE(_formatLedgerDate(j(text)), QString::fromLatin1(expected));

    // A null string gives a null QString, text is trimmed, and a number becomes its digits.
    QCOMPARE(_string(j("null")), QString());
    QCOMPARE(_string(j("\" x \"")), QStringLiteral("x"));
    QCOMPARE(_string(j("4000")), QStringLiteral("4000"));

    // Money uses a non-breaking space between thousands, a decimal comma and two decimals. For
    // example, 1234567.891 becomes "1 234 567,89" with U+00A0 separators, and a minus sign leads
    // negative amounts.
    QCOMPARE(money(1234.5), QStringLiteral("1\u00A0234,50"));
    QCOMPARE(money(1234567.891), QStringLiteral("1\u00A0234\u00A0567,89"));
    QCOMPARE(money(0), QStringLiteral("0,00"));
    QCOMPARE(money(-0.5), QStringLiteral("-0,50"));
    QCOMPARE(money(-1234.5), QStringLiteral("-1\u00A0234,50"));
    // displayDate gives the day-first form used in the PDF headings. apiDate gives the digits-only
    // form sent in the request query.
    QCOMPARE(displayDate(QDate(2026, 9, 14)), QStringLiteral("14-09-2026"));
    QCOMPARE(apiDate(QDate(2026, 9, 14)), QStringLiteral("20260914"));
}

void LedgerAccountsTest::records()
{
    // Two transactions, so index 1 is the line built with i == 2.
    const LedgerAccount a = LedgerAccount::fromJson(account("P00012", 2));
    QCOMPARE(a.accountNumber, QStringLiteral("P00012"));
    QCOMPARE(a.incomeAccount, QStringLiteral("4000"));
    // A numeric balance is kept unrounded; rounding to cents happens only in money().
    QCOMPARE(a.businessBalance, 1234567.891);
    // A signed balance sent as text reads as a number.
    QCOMPARE(a.trustBalance, -1234.5);
    // Totals come from the nested "totals" object; trust_credit there is 40.
    QCOMPARE(a.trustCreditTotal, 40.0);
    QCOMPARE(a.transactions.size(), 2);
    QCOMPARE(a.transactions.at(1).date, QStringLiteral("05-03-2026"));
    QCOMPARE(a.transactions.at(1).reference, QStringLiteral("REF2"));
    // "R 1,234.50" on the line reads as 1234.5.
    QCOMPARE(a.transactions.at(1).businessDebit, 1234.5);

    // Wrong kinds give the defaults: no totals, no transactions, only the objects among lines.
    const LedgerAccount odd = LedgerAccount::fromJson(*json::parse(QByteArray(
        R"({"account_number":12,"income":" 5000 ","totals":[1],"transactions":[{"date":"x"},3,null,{"description":"y"}]})")));
    QCOMPARE(odd.accountNumber, QStringLiteral("12"));
    QCOMPARE(odd.incomeAccount, QStringLiteral("5000"));
    QCOMPARE(odd.businessDebitTotal, 0.0);
    QCOMPARE(odd.transactions.size(), 2);
    QCOMPARE(odd.transactions.at(1).description, QStringLiteral("y"));
    // transactions as an object rather than a list yields no lines.
    const LedgerAccount none = LedgerAccount::fromJson(*json::parse(QByteArray(R"({"transactions":{"a":{}}})")));
    QVERIFY(none.incomeAccount.isEmpty());
    QVERIFY(none.transactions.isEmpty());
}

void LedgerAccountsTest::periodAndRequest()
{
    TestEnv env;
    // Fixes "now" at 13 December 2026, 09:30. The default period runs from 14 September, 90 days
    // earlier, to that day.
    app_clock::setNowFunction([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
    // The stored user id sent in the query as userId=7.
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The 42 between the two accounts is not an object. It is left out of the report but still
    // counted in the processing text.
    env.server().route(kLedger, Reply::json(okReply({account("P1", 1), 42, account("P2", 0)})));
    Ledger ledger;
    QCOMPARE(ledger.state.startDate().date(), QDate(2026, 9, 14));
    QCOMPARE(ledger.state.endDate().date(), QDate(2026, 12, 13));
    QVERIFY(!ledger.state.isGenerated());
    QCOMPARE(ledger.state.progress(), QStringLiteral("Preparing ledger accounts..."));
    // A new state starts in the horizontal (landscape) layout.
    QVERIFY(ledger.state.isHorizontal());

    // Launched without awaiting, so the loading state can be inspected while the request is still
    // pending.
    tasks::launch(ledger.state.generateLedgers());
    QVERIFY(ledger.state.isLoading());
    ledger.state.setHorizontal(false); // the layout switch does nothing while loading
    QVERIFY(ledger.state.isHorizontal());
    QVERIFY(env.server().requests.isEmpty()); // the request waits its pause first
    // QTRY_VERIFY runs the event loop until the condition holds or its timeout passes, letting the
    // coroutine finish.
    QTRY_VERIFY(!ledger.state.isLoading());

    QCOMPARE(env.server().requests.size(), 1);
    const FixtureServer::Request &sent = env.server().requests.first();
    QCOMPARE(sent.method, QByteArray("GET"));
    QCOMPARE(sent.path, kLedger);
    // The query carries the user id and both period ends in apiDate form, in this order.
    QCOMPARE(sent.rawQuery, QByteArray("userId=7&start_date=20260914&end_date=20261213"));
    QCOMPARE(sent.header("accept"), QByteArray("application/json"));

    QVERIFY(ledger.state.isGenerated());
    QVERIFY(!ledger.state.error());
    QVERIFY(ledger.state.hasAccounts());
    QCOMPARE(ledger.state.accounts().size(), 2);
    QCOMPARE(ledger.state.accounts().at(1).accountNumber, QStringLiteral("P2"));
    QVERIFY(ledger.messages.isEmpty());
    // The count of the processing step is every element, also the one left out.
    QCOMPARE(
        ledger.progress,
        (QStringList{QStringLiteral("Preparing ledger accounts..."), QStringLiteral("Connecting to Lumora..."),
                     QStringLiteral("Reading ledger data..."), QStringLiteral("Processing 3 accounts..."), QString()}));
    // env.log is compared line by line, so each of these texts must be a whole logged line.
    for (const char *line : {"GENERATING LEDGER ACCOUNTS", "USER ID: 7", "START DATE: 20260914", "END DATE: 20261213",
                             "HTTP STATUS: 200", "LEDGER FETCH COMPLETE", "ACCOUNTS: 2"})
        QVERIFY2(env.log.contains(QString::fromLatin1(line)), line);
    // One logged line is exactly 38 equals signs.
    QVERIFY(env.log.contains(QString(38, u'=')));

    // A failed generation after a successful one drops the report.
    env.server().route(kLedger, Reply::text("down", 500));
    testing::await(ledger.state.generateLedgers());
    QVERIFY(!ledger.state.hasAccounts());
    QVERIFY(!ledger.state.isGenerated());
    // The error text is "Exception: Server returned HTTP <status>", a blank line, then the body.
    QCOMPARE(ledger.state.error(),
             std::optional<QString>(QStringLiteral("Exception: Server returned HTTP 500\n\ndown")));
}

void LedgerAccountsTest::failures_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("text");
    // Any status other than 200, even 201, is refused. The message quotes the body, built here
    // with json::dump from the same value.
    QTest::newRow("status 201") << Reply::json(okReply(ordered_json::array()), 201)
                                << QStringLiteral("Exception: Server returned HTTP 201\n\n") +
                                       json::dump(okReply(ordered_json::array()));
    // The body is quoted exactly as received, with its spaces and newline.
    QTest::newRow("status 404, body as received")
        << Reply::text(" not here \n", 404) << "Exception: Server returned HTTP 404\n\n not here \n";
    // A body made only of whitespace counts as empty.
    QTest::newRow("blank body") << Reply::text(" \n ") << "Exception: The server returned an empty response.";
    // For a body that is not JSON, the message quotes it trimmed.
    QTest::newRow("not JSON, trimmed") << Reply::text("  <html>x</html> ")
                                       << "Exception: The server did not return valid JSON.\n\n<html>x</html>";
    // Nesting 100,000 levels deep is refused as invalid JSON, and the whole body is quoted in the
    // message.
    QTest::newRow("nested 100,000 deep") << Reply::text(QByteArray(100'000, '[') + QByteArray(100'000, ']'))
                                         << QStringLiteral("Exception: The server did not return valid JSON.\n\n") +
                                                QString::fromLatin1(QByteArray(100'000, '[') +
                                                                    QByteArray(100'000, ']'));
    // Valid JSON whose top level is not an object is refused by name of the endpoint.
    QTest::newRow("a list") << Reply::json(ordered_json::array({1}))
                            << "Exception: Invalid JSON response from ledger_accounts.php.";
    // A success flag that is text is not taken as success. A non-empty "error" is used before
    // "message".
    QTest::newRow("success as text, error")
        << Reply::json({{"success", "true"}, {"error", "No ledger"}, {"message", "m"}, {"accounts", {}}})
        << "Exception: No ledger";
    // success as 1 also fails. A null error is passed over, and the numeric message becomes the
    // text "42".
    QTest::newRow("success 1, null error, message")
        << Reply::json({{"success", 1}, {"error", nullptr}, {"message", 42}}) << "Exception: 42";
    // With neither error nor message, a fixed text is used.
    QTest::newRow("neither") << Reply::json({{"success", false}})
                             << "Exception: The server could not generate the ledger accounts.";
    // A missing "accounts" and a null one give the same text.
    QTest::newRow("accounts missing") << Reply::json({{"success", true}})
                                      << "Exception: The server response does not contain \"accounts\".";
    QTest::newRow("accounts null") << Reply::json({{"success", true}, {"accounts", nullptr}})
                                   << "Exception: The server response does not contain \"accounts\".";
    const auto withFigure = [](const char *key, ordered_json figure, bool onLine) {
        ordered_json one = account("P7", 2);
        (onLine ? one["transactions"][1] : one)[key] = std::move(figure);
        return Reply::json(okReply({account("P1", 1), one}));
    };
    // The message names the account number and where the figure sits. Line numbers count from 1,
    // and a total is named as "totals.<key>".
    const auto unreadable = [](const char *where) {
        return QStringLiteral("FormatException: The ledger of account \"P7\" has an amount that cannot be read (%1).")
            .arg(QLatin1String(where));
    };
    QTest::newRow("a line's amount with a decimal comma")
        << withFigure("business_debit", "12 080,44", true) << unreadable("business_debit of line 2");
    QTest::newRow("a line's amount in brackets")
        << withFigure("trust_credit", "(50)", true) << unreadable("trust_credit of line 2");
    QTest::newRow("a line's balance not finite")
        << withFigure("trust_balance", "Infinity", true) << unreadable("trust_balance of line 2");
    // 1e300 is a finite double, yet it is refused like an unreadable amount.
    QTest::newRow("a balance beyond the largest")
        << withFigure("trust_balance", 1e300, false) << unreadable("trust_balance");
    QTest::newRow("a balance as a flag") << withFigure("business_balance", true, false)
                                         << unreadable("business_balance");
    QTest::newRow("a total that cannot be read")
        << withFigure("totals", {{"trust_credit", "abc"}}, false) << unreadable("totals.trust_credit");
    // An object keyed by account number is refused; only a list is accepted.
    QTest::newRow("accounts an object") << Reply::json({{"success", true}, {"accounts", {{"P1", {{"name", "x"}}}}}})
                                        << "Exception: The \"accounts\" value returned by the server is not a list.";
}

void LedgerAccountsTest::failures()
{
    QFETCH(Reply, reply);
    QFETCH(QString, text);
    // Each row gets a fresh environment and state, so no earlier report or error carries over.
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kLedger, reply);
    Ledger ledger;

    testing::await(ledger.state.generateLedgers());

    // A failed generation leaves the error set, loading off, no report and an empty progress text.
    QCOMPARE(ledger.state.error(), std::optional<QString>(text));
    QVERIFY(!ledger.state.isLoading());
    QVERIFY(!ledger.state.isGenerated());
    QVERIFY(ledger.state.accounts().isEmpty());
    QVERIFY(ledger.state.progress().isEmpty());
    // Exactly one message is shown, titled "Ledger Error", carrying the same text as the error.
    QCOMPARE(ledger.messages, (QList<std::pair<QString, QString>>{{QStringLiteral("Ledger Error"), text}}));
    QVERIFY(env.log.contains(QStringLiteral("LEDGER ERROR")));
    // Only the first 40 characters of the text are matched against the start of a log line; what
    // follows is not compared.
    QVERIFY(std::any_of(env.log.cbegin(), env.log.cend(),
                        [&text](const QString &line) { return line.startsWith(text.left(40)); }));
    // Bodies refused as invalid JSON also log a line starting with "JSON ERROR: ".
    if (text.contains(QStringLiteral("did not return valid JSON")))
        QVERIFY(std::any_of(env.log.cbegin(), env.log.cend(),
                            [](const QString &line) { return line.startsWith(QStringLiteral("JSON ERROR: ")); }));
}

void LedgerAccountsTest::emptyReportAndOneAtATime()
{
    TestEnv env;
    // An empty user id is passed, and no userId preference has been stored yet.
    Ledger ledger{QString()};
    // No user stored and none given: nothing is sent.
    testing::await(ledger.state.generateLedgers());
    QCOMPARE(ledger.state.error(), std::optional<QString>(QStringLiteral(
                                       "Exception: No valid Lumora userId is available. Please log in again.")));
    // Without a user id the generation fails before any request reaches the server.
    QVERIFY(env.server().requests.isEmpty());

    // The same state, built with an empty id, sends its request once the preference exists. The
    // stored id is therefore read when a generation starts.
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Reply slow = Reply::json(okReply(ordered_json::array()));
    // The 200 ms delay keeps the first generation loading while the second launch happens.
    slow.delayMs = 200;
    env.server().route(kLedger, slow);
    ledger.messages.clear();
    tasks::launch(ledger.state.generateLedgers());
    QVERIFY(!ledger.state.error()); // cleared as the generation starts
    // This second launch comes while the first is still loading and sends nothing; one request
    // reaches the server.
    tasks::launch(ledger.state.generateLedgers());
    QTRY_VERIFY(!ledger.state.isLoading());
    QCOMPARE(env.server().requests.size(), 1);
    QVERIFY(ledger.state.isGenerated());
    QVERIFY(!ledger.state.hasAccounts());
    // An empty accounts list is a success. The report is generated without accounts, and a single
    // informational message is shown.
    QCOMPARE(ledger.messages,
             (QList<std::pair<QString, QString>>{{QStringLiteral("Ledger Accounts"),
                                                  QStringLiteral("No accounts were found for the selected period.")}}));
    // No accounts: no PDF.
    SaveDialog dialog(env);
    // With no accounts the save dialog is never opened.
    testing::await(ledger.state.createAndOpenPdf());
    QVERIFY(dialog.files.questions.isEmpty());
}

void LedgerAccountsTest::stateGoneMidway()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Reply slow = Reply::text("not json");
    slow.delayMs = 200;
    env.server().route(kLedger, slow);
    bool shown = false;
    // The state lives on the heap so it can be destroyed while its request is still pending.
    auto state = std::make_unique<LedgerAccountsState>(QStringLiteral("7"), QStringLiteral("Firm A"));
    state->showMessage = [&shown](QString, QString) -> QCoro::Task<void> {
        shown = true;
        co_return;
    };
    tasks::launch(state->generateLedgers());
    // Waits until the delayed request has reached the server before the state is destroyed.
    QTRY_COMPARE(env.server().requests.size(), 1);
    // Destroys the state while its reply, which is not JSON, is still due.
    state.reset();
    // The failure is still logged; nothing is shown.
    QTRY_VERIFY(env.log.contains(QStringLiteral("LEDGER ERROR")));
    QVERIFY(!shown);
}

void LedgerAccountsTest::pdf()
{
    auto accounts = std::make_shared<QList<LedgerAccount>>();
    // Six accounts with 12 lines each fill more than one page.
    for (int i = 0; i < 6; ++i)
        accounts->append(LedgerAccount::fromJson(account("P0001", 12)));
    LedgerAccount bare = LedgerAccount::fromJson(account("P0002", 0));
    // party1 is only blanks and party2 is empty, so the bare account checks how blank details are
    // left out.
    bare.party1 = QStringLiteral("  ");
    bare.party2.clear();
    bare.incomeAccount.clear();
    accounts->append(bare);
    const ledger_pdf::Content content{.accounts = accounts,
                                      .lawFirm = QStringLiteral("Firm A"),
                                      .today = QDate(2026, 12, 13),
                                      .start = QDate(2026, 9, 14),
                                      .end = QDate(2026, 12, 13),
                                      .landscape = true};
    // Renders with the bundled fonts and reads the bytes back through poppler.
    const auto doc = load(pdf::render(ledger_pdf::createPdf(content, pdf::assetFonts())));
    QVERIFY(doc);
    QVERIFY(doc->numPages() >= 2);
    QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Ledger Accounts"));
    QCOMPARE(doc->info(QStringLiteral("Author")), QStringLiteral("Firm A"));
    // The landscape flag makes the first page wider than it is high.
    QVERIFY(doc->page(0)->pageSizeF().width() > doc->page(0)->pageSizeF().height());
    // The running heading carries today's date, the title, the period and the page number.
    QVERIFY(doc->page(1)->text(QRectF()).contains(
        QStringLiteral("13-12-2026 - LEDGER ACCOUNTS 14-09-2026 - 13-12-2026 Page 2")));

    QString text;
    for (int p = 0; p < doc->numPages(); ++p)
        text += doc->page(p)->text(QRectF()) + u'\n';
    // The money texts use non-breaking spaces; turning them into plain spaces lets the expected
    // parts below be written with ordinary spaces.
    text.replace(QChar(u'\u00A0'), u' ');
    // Each detail line ends with a second value and "** Case description". Balances are shown as
    // "R " plus money(). "12,50" is the trust credit of a line, and "10,00" and "40,00" are the
    // first and last totals.
    for (const char *part :
         {"Account number: P0001", "Client's Name: Estate late J Smith N Jones ** Case description",
          "Parties: J Smith N Jones ** Case description", "Income account: 4000 N Jones ** Case description",
          "Bus Bal: R 1 234 567,89", "Tst Bal: R -1 234,50", "05-03-2026", "Fees on account 12", "REF12", "1 234,50",
          "12,50", "Totals", "10,00", "40,00", "No transactions.", "Account number: P0002"})
        QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    // A blank party 1 and income account leave one detail line, which ends in two blanks.
    const qsizetype bareAt = text.indexOf(QStringLiteral("Account number: P0002"));
    // Searched only after the bare account's heading. Its blank party1 drops the Parties line, and
    // its empty income account drops the Income account line.
    QVERIFY(text.indexOf(QStringLiteral("Parties:"), bareAt) < 0);
    QVERIFY(text.indexOf(QStringLiteral("Income account:"), bareAt) < 0);
    // An empty second value still leaves its separating space, so two spaces come before "**".
    QCOMPARE(ledger_pdf::detailText(QStringLiteral("Client's Name"), QStringLiteral("X"), QString()),
             QStringLiteral("Client's Name: X  ** Case description"));

    // The eight columns share the width 11/42/11/12/12/12/12/13 (2 points of padding inside).
    const qreal left = 28;
    // Two 28-point margins come off the page width; the column shares add up to 125.
    const qreal width = doc->page(0)->pageSizeF().width() - 56;
    // Left-aligned headings start 2 points inside the left edge of their column. Description
    // starts after 11 shares, and Refer after 11 + 42 = 53. For example, on a page 841.89 points
    // wide Description is expected at 28 + 785.89 × 11 / 125 + 2 ≈ 99.2.
    const QList<std::pair<const char *, qreal>> lefts{{"Date", 0}, {"Description", 11}, {"Refer", 53}};
    for (const auto &[word, share] : lefts)
        QVERIFY2(qAbs(boxOf(*doc, 0, QString::fromLatin1(word)).left() - (left + width * share / 125 + 2)) < 1, word);
    // Amount headings end 2 points inside the right edge of their column. The reference column
    // ends at 64, and each amount column adds 12 (76, 88, 100, 112), with 13 for the last (125).
    const QList<std::pair<const char *, qreal>> rights{
        {"Bus-Dr", 76}, {"Bus-Cr", 88}, {"Tst-Dr", 100}, {"Tst-Cr", 112}, {"TST-BAL", 125}};
    for (const auto &[word, share] : rights)
        QVERIFY2(qAbs(boxOf(*doc, 0, QString::fromLatin1(word)).right() - (left + width * share / 125 - 2)) < 1, word);

    // Fields not named, such as lawFirm and today, take their defaults. landscape false gives a
    // page higher than it is wide.
    const auto portrait = load(pdf::render(ledger_pdf::createPdf(
        ledger_pdf::Content{.accounts = accounts, .start = content.start, .end = content.end, .landscape = false},
        pdf::assetFonts())));
    QVERIFY(portrait->page(0)->pageSizeF().height() > portrait->page(0)->pageSizeF().width());
}

void LedgerAccountsTest::figuresStayWhole_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown");
    // Each row gives a layout, the amount placed in every figure, and its text as money() shows it
    // with plain spaces.
    QTest::newRow("portrait, thousands") << false << 5000.0 << QStringLiteral("5 000,00");
    QTest::newRow("portrait, tens of thousands") << false << 32867.8 << QStringLiteral("32 867,80");
    QTest::newRow("portrait, millions") << false << 2345678.91 << QStringLiteral("2 345 678,91");
    QTest::newRow("portrait, tens of millions owed") << false << -12345678.9 << QStringLiteral("-12 345 678,90");
    QTest::newRow("landscape, thousands") << true << 5000.0 << QStringLiteral("5 000,00");
    QTest::newRow("landscape, millions") << true << 2345678.91 << QStringLiteral("2 345 678,91");
    QTest::newRow("landscape, tens of millions owed") << true << -12345678.9 << QStringLiteral("-12 345 678,90");
}

// Every date and every amount of a line and of the totals stands whole on one line of the
// page, in both layouts, however large the figures.
void LedgerAccountsTest::figuresStayWhole()
{
    QFETCH(bool, landscape);
    QFETCH(double, amount);
    QFETCH(QString, shown);
    // Three lines with a long description and the same amount in all five figure columns.
    ordered_json lines = ordered_json::array();
    for (int i = 0; i < 3; ++i)
        lines.push_back({{"date", "20261116"},
                         {"description", "Transfer of the balance held in trust to the business account, "
                                         "as agreed with the client in writing"},
                         {"reference", "TRF000123"},
                         {"business_debit", amount},
                         {"business_credit", amount},
                         {"trust_debit", amount},
                         {"trust_credit", amount},
                         {"trust_balance", amount}});
    // An account with no lines, whose transactions, trust balance and totals are then replaced.
    ordered_json one = account("P0001", 0);
    one["transactions"] = lines;
    // business_balance stays at 1234567.891 from account(). Its "Bus Bal" text therefore does not
    // match shown in any row and adds nothing to the count.
    one["trust_balance"] = amount;
    one["totals"] = {
        {"business_debit", amount}, {"business_credit", amount}, {"trust_debit", amount}, {"trust_credit", amount}};
    auto accounts = std::make_shared<QList<LedgerAccount>>(QList<LedgerAccount>{LedgerAccount::fromJson(one)});
    const ledger_pdf::Content content{.accounts = accounts,
                                      .lawFirm = QStringLiteral("Firm A"),
                                      .today = QDate(2026, 12, 13),
                                      .start = QDate(2026, 9, 14),
                                      .end = QDate(2026, 12, 13),
                                      .landscape = landscape};
    const auto doc = load(pdf::render(ledger_pdf::createPdf(content, pdf::assetFonts())));
    QVERIFY(doc);
    // Everything must fit on one page so that only page 0 needs to be read.
    QCOMPARE(doc->numPages(), 1);
    const QString text = testing::pageText(*doc, 0);
    // Three lines of five amounts, the four totals and the balance, and "Tst Bal: R ...".
    QCOMPARE(text.count(shown), 3 * 5 + 5 + 1);
    // The heading's dates are 14-09-2026 and 13-12-2026, so only the three line dates match.
    QCOMPARE(text.count(QStringLiteral("16-11-2026")), 3);
    QVERIFY2(text.contains(QStringLiteral("Transfer")), qPrintable(text));
}

void LedgerAccountsTest::saving()
{
    TestEnv env;
    // The fixed clock sets the date in the suggested file name to 20261213.
    app_clock::setNowFunction([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kLedger, Reply::json(okReply({account("P1", 1)})));
    SaveDialog dialog(env);
    Ledger ledger;
    // Awaited to completion before saving, so the report holds account P1.
    testing::await(ledger.state.generateLedgers());
    QVERIFY(ledger.state.hasAccounts());
    // Picked after generating: the document still names the period it holds.
    ledger.state.setStartDate(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));

    // Asks the fake dialog for a path, writes the PDF there and shows a confirmation message.
    testing::await(ledger.state.createAndOpenPdf());
    QCOMPARE(dialog.files.questions.size(), 1);
    // The suggested name is built from today's date in apiDate form and the layout.
    QCOMPARE(dialog.files.questions.first().suggestedName, QStringLiteral("Ledger Accounts 20261213 Horizontal.pdf"));
    QCOMPARE(dialog.files.questions.first().nameFilters, QStringList{QStringLiteral("PDF (*.pdf)")});
    QCOMPARE(ledger.messages.last(),
             std::make_pair(QStringLiteral("PDF Saved"),
                            QStringLiteral("The horizontal A4 ledger accounts PDF has been saved successfully.")));
    QFile saved(dialog.files.answer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const auto doc = load(saved.readAll());
    QVERIFY(doc);
    // The heading shows the period that was generated, not the start date changed afterwards.
    QVERIFY(doc->page(0)->text(QRectF()).contains(QStringLiteral("LEDGER ACCOUNTS 14-09-2026 - 13-12-2026 Page 1")));

    // Vertical: portrait, and the name says so.
    ledger.state.setHorizontal(false);
    dialog.files.answer = dialog.dir.filePath(QStringLiteral("vertical.pdf"));
    testing::await(ledger.state.createAndOpenPdf());
    QCOMPARE(dialog.files.questions.last().suggestedName, QStringLiteral("Ledger Accounts 20261213 Vertical.pdf"));
    QCOMPARE(ledger.messages.last().second,
             QStringLiteral("The vertical A4 ledger accounts PDF has been saved successfully."));
    QFile vertical(dialog.files.answer);
    QVERIFY(vertical.open(QIODevice::ReadOnly));
    const auto portrait = load(vertical.readAll());
    QVERIFY(portrait->page(0)->pageSizeF().height() > portrait->page(0)->pageSizeF().width());

    // Cancelled: nothing written, nothing shown. A file that cannot be written: "PDF Error".
    const qsizetype shown = ledger.messages.size();
    // An empty answer acts as a cancelled dialog.
    dialog.files.answer.clear();
    testing::await(ledger.state.createAndOpenPdf());
    QCOMPARE(ledger.messages.size(), shown);
    // A path inside folders that do not exist makes the write fail.
    dialog.files.answer = dialog.dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    testing::await(ledger.state.createAndOpenPdf());
    QCOMPARE(ledger.messages.size(), shown + 1);
    QCOMPARE(ledger.messages.last().first, QStringLiteral("PDF Error"));
    QVERIFY2(ledger.messages.last().second.startsWith(QStringLiteral("FileSystemException: ")),
             qPrintable(ledger.messages.last().second));
    // Only out.pdf and vertical.pdf exist, so neither the cancelled save nor the failed one left a
    // file behind.
    QCOMPARE(QDir(dialog.dir.path()).entryList(QDir::Files).size(), 2);
}

// Creates the application object and runs the slots of LedgerAccountsTest.
QTEST_MAIN(LedgerAccountsTest)
#include "tst_ledger_accounts.moc"
