// "PRINT" and "PDF" of the balances enquiry and the trial balance without their screens: the
// document flag, the print job and file names (the date the report was loaded with), the
// orientation per screen, the save dialog, narrow windows, and every message.

#include "await.h"
#include "fake_file_selection.h"
#include "test_env.h"

#include "core/platform/platform.h"
#include "core/prefs/preferences.h"
#include "core/util/failures.h"
#include "core/util/launch.h"
#include "enquiries/services/balances_document_actions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <poppler-qt6.h>

using Reply = FixtureServer::Reply;

namespace {

// A print dialog that fails (the environment's own records what is printed).
class JammedPrinter final : public platform::Printing {
public:
    // The co_return is never reached, but it makes this body a coroutine, so the exception reaches
    // the caller when the returned task is awaited rather than at the call itself.
    QCoro::Task<bool> printPdf(QString, QString, platform::PageOrientation) override
    {
        throw failures::Exception(QStringLiteral("Printer jammed"));
        co_return false;
    }
};

// The test's print and save dialogs.
struct Dialogs {
    // Removed with all its contents when the fixture is destroyed, so each test's saved PDF lands
    // in a fresh folder.
    QTemporaryDir dir;
    // Its answer is the path the save dialog returns; an empty answer is how the tests cancel the
    // dialog.
    FakeFileSelection files;
    // A reference to the environment's own printer, so jobs recorded by the actions are read back
    // from the same object.
    FakePrinting &printing;
    platform::ServiceRegistry registry;

    // The casts pick the interface each object is registered under. The registry is installed
    // globally here and removed in the destructor, so it must not outlive the test that created
    // it.
    explicit Dialogs(TestEnv &env) : printing(env.printing())
    {
        files.answer = dir.filePath(QStringLiteral("out.pdf"));
        registry.add(&env.secureStore());
        registry.add(static_cast<platform::FileSelection *>(&files));
        registry.add(static_cast<platform::Printing *>(&printing));
        platform::setServices(&registry);
    }
    // Returns the job names in the order the printer recorded them.
    QStringList jobNames() const
    {
        QStringList names;
        for (const FakePrinting::Job &job : printing.jobs)
            names << job.name;
        return names;
    }
    ~Dialogs() { platform::setServices(nullptr); }
};

// Holds the listing state an action works on for user "7", and records every message the action
// reports as a (text, failure) pair.
struct Screen {
    BalancesListingState listing;
    QList<std::pair<QString, bool>> messages;

    explicit Screen(const BalancesListingSettings &settings) : listing(QStringLiteral("7"), settings, QString()) {}

    // The message callback captures this, so the Screen must outlive every action started with the
    // job. narrow defaults to false, which keeps the save dialog path.
    balances_actions::Job job(balances_actions::Kind kind, bool vertical, bool narrow = false)
    {
        return {.listing = &listing,
                .kind = kind,
                .lawFirm = QStringLiteral("Firm A"),
                .vertical = vertical,
                .narrow = narrow,
                .message = [this](const QString &text, bool failure) {
                    messages.append({text, failure});
                }};
    }
};

// Compares the first page's width and height; bytes that do not parse as a PDF count as portrait.
bool isLandscape(const QByteArray &pdf)
{
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    return doc && doc->page(0)->pageSizeF().width() > doc->page(0)->pageSizeF().height();
}

// A null rectangle asks Poppler for the text of the whole page; unparseable bytes give an empty
// string.
QString firstPageText(const QByteArray &pdf)
{
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    return doc ? doc->page(0)->text(QRectF()) : QString();
}

// Both endpoints return the same reply, with edate 20260302 and one account. That date, not any
// date picked later, is the one the expected file names carry.
void serveReport(TestEnv &env)
{
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    const ordered_json reply{{"success", true},
                             {"edate", "20260302"},
                             {"accounts", {{{"acno", "P1"}, {"trust_balance", 5}, {"balance", 7}}}}};
    env.server().route(QStringLiteral("/api/balances_business.php"), Reply::json(reply));
    env.server().route(QStringLiteral("/api/balances_trust.php"), Reply::json(reply));
}

} // namespace

// Each slot builds its own environment, so no state is shared between them.
class BalancesDocumentActionsTest : public QObject {
    Q_OBJECT
private slots:
    void orientation();
    void printing();
    void saving_data();
    void saving();
    void savingFailuresAndNarrowWindows();
};

void BalancesDocumentActionsTest::orientation()
{
    using namespace balances_actions;
    // "Vertical" is portrait and "Horizontal" landscape on both screens.
    QVERIFY(!landscape(Kind::Balances, true));
    QVERIFY(landscape(Kind::Balances, false));
    QVERIFY(!landscape(Kind::TrialBalance, true));
    QVERIFY(landscape(Kind::TrialBalance, false));
    QCOMPARE(orientationWord(true), QStringLiteral("Vertical"));
    QCOMPARE(orientationWord(false), QStringLiteral("Horizontal"));
}

void BalancesDocumentActionsTest::printing()
{
    using balances_actions::Kind;
    TestEnv env;
    serveReport(env);
    Dialogs dialogs(env);
    Screen screen(BalancesListingSettings::trialBalance());

    // Nothing loaded yet.
    testing::await(balances_actions::print(screen.job(Kind::TrialBalance, false)));
    // Printing before a load reports a plain, non-failure message and starts no job.
    QCOMPARE(screen.messages,
             (QList<std::pair<QString, bool>>{{QStringLiteral("Load the trial balance first."), false}}));
    QVERIFY(dialogs.printing.jobs.isEmpty());

    testing::await(screen.listing.loadBalances());
    screen.listing.setEdate(QDate(2024, 3, 5)); // picked after loading: the report keeps its date
    screen.listing.setError(QStringLiteral("old"));
    // Launched and not awaited, so the busy flag can be checked while the job is still running.
    tasks::launch(balances_actions::print(screen.job(Kind::TrialBalance, false)));
    QVERIFY(screen.listing.isDocumentBusy());
    QVERIFY(screen.listing.error().isEmpty());
    // One job at a time: a second press while the first runs does nothing.
    testing::await(balances_actions::print(screen.job(Kind::TrialBalance, false)));
    QTRY_VERIFY(!screen.listing.isDocumentBusy());
    QCOMPARE(dialogs.jobNames(), QStringList{QStringLiteral("trial_balance_20260302.pdf")});
    QVERIFY(isLandscape(dialogs.printing.jobs.first().pdf));
    QCOMPARE(dialogs.printing.jobs.first().orientation, platform::PageOrientation::landscape);
    QVERIFY(firstPageText(dialogs.printing.jobs.first().pdf).contains(QStringLiteral("A-Y ACCOUNTS")));
    // The single message is the earlier "Load the trial balance first."; a successful print adds
    // none.
    QCOMPARE(screen.messages.size(), 1);

    // A failing print dialog: the error panel and a red message; the report stays.
    JammedPrinter jammed;
    dialogs.registry.add(static_cast<platform::Printing *>(&jammed));
    testing::await(balances_actions::print(screen.job(Kind::TrialBalance, true)));
    // The format is "Could not print <screen title>: " followed by the exception's description.
    // The same text goes both to the error panel and to a failure message.
    const QString text = QStringLiteral("Could not print Trial Balance: Exception: Printer jammed");
    QCOMPARE(screen.listing.error(), text);
    QCOMPARE(screen.messages.last(), std::make_pair(text, true));
    QVERIFY(!screen.listing.isDocumentBusy());
    QVERIFY(screen.listing.loaded());
}

// Both screens expect the same "Trial Balance <edate> <Vertical|Horizontal>.pdf" name; only the
// page orientation and the page text differ.
void BalancesDocumentActionsTest::saving_data()
{
    QTest::addColumn<bool>("balancesEnquiry");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("balances, Horizontal: landscape")
        << true << false << "Trial Balance 20260302 Horizontal.pdf" << true;
    QTest::newRow("balances, Vertical: portrait") << true << true << "Trial Balance 20260302 Vertical.pdf" << false;
    QTest::newRow("trial balance, Horizontal: landscape")
        << false << false << "Trial Balance 20260302 Horizontal.pdf" << true;
    QTest::newRow("trial balance, Vertical: portrait")
        << false << true << "Trial Balance 20260302 Vertical.pdf" << false;
}

void BalancesDocumentActionsTest::saving()
{
    QFETCH(bool, balancesEnquiry);
    QFETCH(bool, vertical);
    QFETCH(QString, name);
    QFETCH(bool, landscape);
    TestEnv env;
    serveReport(env);
    Dialogs dialogs(env);
    Screen screen(balancesEnquiry ? BalancesListingSettings::balancesEnquiry()
                                  : BalancesListingSettings::trialBalance());
    const auto kind = balancesEnquiry ? balances_actions::Kind::Balances : balances_actions::Kind::TrialBalance;

    // Nothing loaded: nothing at all.
    testing::await(balances_actions::save(screen.job(kind, vertical)));
    QVERIFY(screen.messages.isEmpty());
    QVERIFY(dialogs.files.questions.isEmpty());

    // Choosing the trust type loads the report, which is what lets the save below go ahead.
    testing::await(screen.listing.chooseType(QStringLiteral("trust")));
    screen.listing.setEdate(QDate(2024, 3, 5));
    tasks::launch(balances_actions::save(screen.job(kind, vertical)));
    QVERIFY(screen.listing.isDocumentBusy());
    QTRY_VERIFY(!screen.listing.isDocumentBusy());

    QCOMPARE(dialogs.files.questions.size(), 1);
    QCOMPARE(dialogs.files.questions.first().suggestedName, name);
    QCOMPARE(dialogs.files.questions.first().nameFilters, QStringList{QStringLiteral("PDF (*.pdf)")});
    QCOMPARE(screen.messages, (QList<std::pair<QString, bool>>{{QStringLiteral("PDF saved successfully."), false}}));
    QFile saved(dialogs.files.answer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QCOMPARE(isLandscape(bytes), landscape);
    // Only the balances enquiry's PDF has "Trust Balance" on its first page.
    QCOMPARE(firstPageText(bytes).contains(QStringLiteral("Trust Balance")), balancesEnquiry);
    // A save that goes through the dialog never sends a job to the printer.
    QVERIFY(dialogs.printing.jobs.isEmpty());
}

void BalancesDocumentActionsTest::savingFailuresAndNarrowWindows()
{
    using balances_actions::Kind;
    TestEnv env;
    serveReport(env);
    Dialogs dialogs(env);
    Screen screen(BalancesListingSettings::trialBalance());
    testing::await(screen.listing.loadBalances());

    // Cancelled: silent.
    dialogs.files.answer.clear();
    testing::await(balances_actions::save(screen.job(Kind::TrialBalance, false)));
    QVERIFY(screen.messages.isEmpty());
    QVERIFY(!screen.listing.isDocumentBusy());

    // A file that cannot be written: a red "Unable to save PDF: " message; the error panel stays.
    dialogs.files.answer = dialogs.dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    testing::await(balances_actions::save(screen.job(Kind::TrialBalance, false)));
    QCOMPARE(screen.messages.size(), 1);
    QVERIFY2(screen.messages.first().first.startsWith(QStringLiteral("Unable to save PDF: FileSystemException: ")),
             qPrintable(screen.messages.first().first));
    QVERIFY(screen.messages.first().second);
    // A failed save only shows the red message; unlike a failed print, it leaves the error panel
    // empty.
    QVERIFY(screen.listing.error().isEmpty());
    QVERIFY(!screen.listing.isDocumentBusy());

    // A narrow window prints under the file's name; no save dialog, no saved message.
    const qsizetype questions = dialogs.files.questions.size();
    // With narrow set, the save is sent to the printer under the save-style file name, here
    // vertical and therefore portrait.
    testing::await(balances_actions::save(screen.job(Kind::TrialBalance, true, true)));
    QCOMPARE(dialogs.jobNames(), QStringList{QStringLiteral("Trial Balance 20260302 Vertical.pdf")});
    QVERIFY(!isLandscape(dialogs.printing.jobs.first().pdf));
    QCOMPARE(dialogs.printing.jobs.first().orientation, platform::PageOrientation::portrait);
    QCOMPARE(dialogs.files.questions.size(), questions);
    // Still just the earlier failure message: the narrow print adds no "saved" message.
    QCOMPARE(screen.messages.size(), 1);

    // While a load runs neither action does anything.
    screen.listing.setDocumentBusy(true);
    testing::await(balances_actions::save(screen.job(Kind::TrialBalance, false)));
    testing::await(balances_actions::print(screen.job(Kind::TrialBalance, false)));
    QCOMPARE(dialogs.printing.jobs.size(), 1);
    QCOMPARE(dialogs.files.questions.size(), questions);
    QVERIFY(screen.listing.isDocumentBusy());
}

// Generates main for the test class; the moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_MAIN(BalancesDocumentActionsTest)
#include "tst_balances_document_actions.moc"
