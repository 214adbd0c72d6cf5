// Save PDF on the cashbook screens: the orientation dialog, every page of the period collected,
// the document read back with poppler, the save dialog, and the messages.

#include "await.h"
#include "cashbook_fixtures.h"
#include "cashbook_harness.h"
#include "fake_file_selection.h"
#include "pdf_text.h"
#include "test_env.h"

#include "cashbooks/cashbook_filter_panel.h"
#include "cashbooks/services/cashbook_pdf.h"
#include "core/platform/platform.h"
#include "core/prefs/preferences.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/date_picker.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "core/util/clock.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <poppler-qt6.h>

using namespace Qt::StringLiterals;

using Reply = FixtureServer::Reply;

namespace {

// The endpoints the trust and business screens load from; servePages and the routes below match
// requests against these paths.
const QString kTrust = QStringLiteral("/api/tcas_drevanti.php");
const QString kBusiness = QStringLiteral("/api/bcas_drevanti.php");

// Answers each page of a report of `total` rows, 50 to a page, by the page asked for.
void servePages(FixtureServer &server, const QString &path, int total)
{
    const int pages = std::max(1, (total + 49) / 50);
    // The captures are by value because the handler runs long after this function has returned.
    server.setHandler([path, total, pages](const FixtureServer::Request &r) {
        // Any other path is answered 404, so a request to the wrong book shows up as a failed
        // load.
        if (r.path != path)
            return Reply::text("", 404);
        const int page = r.query(QStringLiteral("page")).toInt();
        ordered_json data = ordered_json::array();
        // Page p carries rows (p-1)*50+1 to min(total, p*50): page 3 of 120 gives rows 101 to 120.
        // The tests expect row i to read as REFi, so the PDF's REF words can be checked against
        // row order.
        for (int i = (page - 1) * 50 + 1; i <= std::min(total, page * 50); ++i)
            data.push_back(cashbook_fixtures::row(
                i, "20250305", "Receipt of trust money on account of transfer fees for erf", 0, 10, 100 * i));
        // The page number asked for is echoed back, and a report with no rows reports 0 pages
        // rather than 1.
        return Reply::json(cashbook_fixtures::report(data, page, total == 0 ? 0 : pages, total));
    });
}

// The test's save dialog and a folder to save in.
struct SaveDialog {
    QTemporaryDir dir;
    // Answers the save question with `answer` and records each question in `questions`.
    FakeFileSelection files;
    // Holds the services the code under test looks up; it must outlive every export, so the struct
    // is declared before the Harness and is destroyed after it.
    platform::ServiceRegistry registry;

    explicit SaveDialog(TestEnv &env, const QString &name = QStringLiteral("out.pdf"))
    {
        // An empty name leaves the answer null, which the cancelling test uses to stand for the
        // save dialog being cancelled.
        files.answer = name.isEmpty() ? QString() : dir.filePath(name);
        registry.add(&env.secureStore());
        // The cast registers the fake under its FileSelection interface so a lookup of that
        // interface finds it.
        registry.add(static_cast<platform::FileSelection *>(&files));
        // Installs the registry for the whole process; the next SaveDialog replaces it.
        platform::setServices(&registry);
    }
    // Lists the files written to the folder, so a test can check that a failed or cancelled export
    // wrote nothing.
    QStringList saved() const { return QDir(dir.path()).entryList(QDir::Files); }
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array instead of an error, so the QVERIFY on the
    // loaded document reports it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Joins the words of every page in page order, so rows split across page breaks can be counted as
// one list.
QStringList allWords(Poppler::Document &doc)
{
    QStringList out;
    for (int p = 0; p < doc.numPages(); ++p)
        out << testing::pageWords(doc, p);
    return out;
}

// Presses Save PDF and answers the orientation dialog (nullptr: Cancel); with an answer, waits
// until the export has run (the screen showed its loading state and left it again).
void savePdf(Harness &h, const char *orientation = "horizontal", bool wait = true)
{
    // The spy is made before the click so it catches both loadingChanged signals, the start and
    // the end of the export.
    QSignalSpy loading(h.screen, &CashbookScreen::loadingChanged);
    // savePdfAction is a QPushButton on wide layouts and a QToolButton on narrow ones, so it is
    // clicked through their common base.
    static_cast<QAbstractButton *>(h.screen->savePdfAction())->click();
    // The dialog opens after the click has been handled, so it is polled for rather than checked
    // at once.
    QTRY_VERIFY(ui::OverlayDialog::current(h.screen));
    ui::OverlayDialog *dialog = ui::OverlayDialog::current(h.screen);
    QCOMPARE(dialog->title(), QStringLiteral("Save Cashbook PDF"));
    if (!orientation) {
        dialog->button(QStringLiteral("Cancel"))->click();
        QTRY_VERIFY(!ui::OverlayDialog::current(h.screen));
        return;
    }
    // The orientation buttons are found by their object names "horizontal" and "vertical".
    dialog->findChild<QPushButton *>(QString::fromLatin1(orientation))->click();
    dialog->button(QStringLiteral("Continue"))->click();
    if (!wait)
        return;
    // Two signals are expected: true when the export starts, false when it ends. The long timeout
    // allows for fetching many pages and rendering them.
    QTRY_COMPARE_WITH_TIMEOUT(loading.count(), 2, 60000);
    QCOMPARE(loading[0][0].toBool(), true);
    QCOMPARE(loading[1][0].toBool(), false);
}

bool messageIsFailure(QWidget *w)
{
    auto *bar = w->window()->findChild<QWidget *>(QStringLiteral("messageBar"));
    // A message counts as a failure only if the message bar exists and its "tone" property reads
    // "failure".
    return bar && bar->property("tone").toString() == QStringLiteral("failure");
}

} // namespace

// Each slot builds its own TestEnv, fake server, save dialog and screen, so nothing but the clock
// carries over between them.
class CashbookPdfTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void wholePeriodFromTheMiddlePage();
    void portraitAndTheChoiceKept();
    void heldFirstPageOfOneNeedsNoRequest();
    void emptyPeriod();
    void businessTwin();
    void followsTheReportOnScreen();
    void failures();
    void cancelling();
    void closedDuringTheExport();
    void longDescriptionsAreCut();
    void datesAndTimesNeverWrap();
    void countStaysWithTheTotal();
};

void CashbookPdfTest::init()
{
    // Clears any fixed now that an earlier test installed.
    app_clock::setNowFunction(nullptr);
}

void CashbookPdfTest::wholePeriodFromTheMiddlePage()
{
    TestEnv env;
    // Fixing now at 15 March 2025 makes March 2025 the period and puts 15-03-2025 in each page
    // header.
    app_clock::setNowFunction([] { return QDateTime(QDate(2025, 3, 15), QTime(10, 0)); });
    // The screen reads the user id from the preferences; without it the load fails (see
    // failedFirstLoad in the screen tests).
    env.prefs()->setInt(u"userId"_s, 7);
    SaveDialog save(env);
    // 250 rows make five pages of 50.
    servePages(env.server(), kTrust, 250);
    Harness h;
    QTRY_VERIFY(h.settled());
    // The screen shows page 3, so the export has to fetch the pages it does not hold.
    ui::launch(h.screen->_loadReport(3));
    QTRY_VERIFY(h.settled() && h.screen->page() == 3);
    // Requests made so far are skipped, so only the export's own requests are inspected.
    const int before = int(env.server().requests.size());

    savePdf(h);
    const QString path = save.dir.filePath(QStringLiteral("out.pdf"));
    QCOMPARE(ui::currentMessage(h.screen), QStringLiteral("PDF saved to ") + path);
    QVERIFY(!messageIsFailure(h.screen));

    // Pages 1 to 5 were asked for, in order, with the report's query and 50 rows each.
    QStringList asked;
    for (qsizetype i = before; i < env.server().requests.size(); ++i)
        asked << env.server().requests[i].query(QStringLiteral("page"));
    // Every page is asked for afresh, page 3 included, though the screen already holds it.
    QCOMPARE(asked, QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    QCOMPARE(env.server().requests.last().query(QStringLiteral("limit")), QStringLiteral("50"));

    QCOMPARE(save.files.questions.size(), 1);
    // The suggested name is built from the book and the period's first and last days as yyyyMMdd.
    QCOMPARE(save.files.questions[0].suggestedName, QStringLiteral("trust_cashbook_20250301_20250331.pdf"));
    QCOMPARE(save.files.questions[0].nameFilters, QStringList(QStringLiteral("PDF files (*.pdf)")));

    auto doc = testing::loadPdf(readFile(path));
    QVERIFY(doc);
    QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Trust Cashbook"));
    QCOMPARE(doc->info(QStringLiteral("Author")), QStringLiteral("Firm A"));
    QVERIFY(doc->numPages() >= 3);
    for (int p = 0; p < doc->numPages(); ++p) {
        const QSizeF size = doc->page(p)->pageSizeF();
        // 841.89 by 595.28 points is A4 turned sideways; a tolerance of one point allows for
        // rounding in the page box.
        QVERIFY2(qAbs(size.width() - 841.89) < 1 && qAbs(size.height() - 595.28) < 1, "A4 landscape");
        const QString text = doc->page(p)->text(QRectF());
        // The header reads today's date, the book's title, the period and the page number; p+1
        // because pages count from 1.
        QVERIFY2(
            text.contains(QStringLiteral("15-03-2025 - TRUST CASHBOOK 01-03-2025 - 31-03-2025 Page %1").arg(p + 1)),
            qPrintable(text.left(200)));
        QVERIFY(text.contains(QStringLiteral("Firm A")));
        // Each page shows "Page" twice, once in the header and once in the footer.
        QCOMPARE(testing::pageWords(*doc, p).count(QStringLiteral("Page")), 2); // header and footer
    }
    const QStringList first = testing::pageWords(*doc, 0);
    for (const char *heading :
         {"Date", "Time", "Account", "Description", "Refer", "Bank", "Payments", "Deposits", "Balance"})
        QVERIFY2(first.contains(QString::fromLatin1(heading)), heading);
    QVERIFY(first.contains(QStringLiteral("05-03-2025")));
    QVERIFY(first.contains(QStringLiteral("09:30:15")));

    // Every row once, in page order.
    QStringList refs;
    for (const QString &w : allWords(*doc))
        if (w.startsWith(QStringLiteral("REF")))
            refs << w;
    // Exactly 250 REF words in order proves that no row was lost or repeated at a page break.
    QCOMPARE(refs.size(), 250);
    for (int i = 0; i < 250; ++i)
        QCOMPARE(refs[i], QStringLiteral("REF%1").arg(i + 1));

    // The TOTAL line from the report's own figures, then the count.
    const QStringList last = testing::pageWords(*doc, doc->numPages() - 1);
    const qsizetype total = last.indexOf(QStringLiteral("TOTAL"));
    QVERIFY(total >= 0);
    // The TOTAL line shows payments, deposits and closing balance as the report served them, not
    // sums of the rows.
    QCOMPARE(last.mid(total, 4), QStringList({u"TOTAL"_s, u"250.25"_s, u"1200.00"_s, u"1950.25"_s}));
    // The count after "Transactions:" is the number of rows, 250.
    QCOMPARE(last.mid(last.indexOf(QStringLiteral("Transactions:")), 2), QStringList({u"Transactions:"_s, u"250"_s}));
}

void CashbookPdfTest::portraitAndTheChoiceKept()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    SaveDialog save(env);
    servePages(env.server(), kTrust, 20);
    Harness h;
    QTRY_VERIFY(h.settled());
    const QString path = save.dir.filePath(QStringLiteral("out.pdf"));

    // The first export uses the default landscape orientation; its document is kept so text
    // heights can be compared.
    savePdf(h);
    auto landscape = testing::loadPdf(readFile(path));
    QVERIFY(landscape);
    // The second export is saved over the same out.pdf, so the file read next is the portrait one.
    savePdf(h, "vertical");
    // The orientation chosen in the dialog is kept on the screen.
    QVERIFY(!h.screen->pdfLandscape());
    QCOMPARE(ui::currentMessage(h.screen), QStringLiteral("PDF saved to ") + path);
    QCOMPARE(save.files.questions.size(), 2);
    auto portrait = testing::loadPdf(readFile(path));
    QVERIFY(portrait);
    const QSizeF size = portrait->page(0)->pageSizeF();
    // 595.28 by 841.89 points is A4 upright.
    QVERIFY2(qAbs(size.width() - 595.28) < 1 && qAbs(size.height() - 841.89) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));

    // The cells are set smaller on portrait pages (5.8 against 7 points).
    const auto height = [](Poppler::Document &doc) {
        for (const std::unique_ptr<Poppler::TextBox> &box : doc.page(0)->textList())
            if (box->text() == QStringLiteral("REF1"))
                return box->boundingBox().height();
        // If REF1 is not found the height is 0, which pushes the ratio out of range and fails the
        // check.
        return 0.0;
    };
    const double ratio = height(*portrait) / height(*landscape);
    // 5.8 / 7 is about 0.83, so the bounds allow for font metrics without letting equal sizes
    // pass.
    QVERIFY2(ratio > 0.75 && ratio < 0.9, qPrintable(QString::number(ratio)));

    // The next export starts with Vertical chosen.
    static_cast<QAbstractButton *>(h.screen->savePdfAction())->click();
    QTRY_VERIFY(ui::OverlayDialog::current(h.screen));
    ui::OverlayDialog *dialog = ui::OverlayDialog::current(h.screen);
    // The dialog opens with the orientation used last on this screen already checked.
    QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("vertical"))->isChecked());
    QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("horizontal"))->isChecked());
    // Choosing the other one and cancelling keeps the screen's choice.
    dialog->findChild<QPushButton *>(QStringLiteral("horizontal"))->click();
    dialog->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(h.screen));
    QVERIFY(!h.screen->pdfLandscape());

    // A new screen starts with Horizontal.
    Harness other;
    // The choice lives in the screen, so a new screen starts with landscape again.
    QVERIFY(other.screen->pdfLandscape());
}

void CashbookPdfTest::heldFirstPageOfOneNeedsNoRequest()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    SaveDialog save(env);
    // Three rows fit on one page, which the screen already holds after its first load.
    servePages(env.server(), kTrust, 3);
    Harness h;
    QTRY_VERIFY(h.settled());
    savePdf(h);
    // Only the screen's first load reached the server: the export reused the held page.
    QCOMPARE(env.server().requests.size(), 1);
    auto doc = testing::loadPdf(readFile(save.dir.filePath(QStringLiteral("out.pdf"))));
    QVERIFY(doc);
    const QStringList all = allWords(*doc);
    QCOMPARE(all.filter(QStringLiteral("REF")), QStringList({u"REF1"_s, u"REF2"_s, u"REF3"_s}));
    QCOMPARE(all.mid(all.indexOf(QStringLiteral("Transactions:")), 2), QStringList({u"Transactions:"_s, u"3"_s}));
}

void CashbookPdfTest::emptyPeriod()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    SaveDialog save(env);
    // No rows, and the report gives 0 total pages.
    servePages(env.server(), kTrust, 0);
    Harness h;
    QTRY_VERIFY(h.settled());
    QCOMPARE(h.screen->table()->rowCount(), 0);
    QVERIFY(h.screen->table()->isVisible()); // the table with no rows, not the text for nothing loaded
    QVERIFY(!h.screen->emptyLabel()->isVisible());
    savePdf(h);
    auto doc = testing::loadPdf(readFile(save.dir.filePath(QStringLiteral("out.pdf"))));
    QVERIFY(doc);
    // An empty period still gives one page, with the headings and the TOTAL line.
    QCOMPARE(doc->numPages(), 1);
    const QStringList w = testing::pageWords(*doc, 0);
    QVERIFY(w.contains(QStringLiteral("Description")));
    QCOMPARE(w.mid(w.indexOf(QStringLiteral("TOTAL")), 4),
             QStringList({u"TOTAL"_s, u"250.25"_s, u"1200.00"_s, u"1950.25"_s}));
    QCOMPARE(w.mid(w.indexOf(QStringLiteral("Transactions:")), 2), QStringList({u"Transactions:"_s, u"0"_s}));
    // The PDF has no opening balance line.
    QVERIFY(!w.contains(QStringLiteral("Opening")));
}

void CashbookPdfTest::businessTwin()
{
    TestEnv env;
    app_clock::setNowFunction([] { return QDateTime(QDate(2025, 3, 15), QTime(10, 0)); });
    env.prefs()->setInt(u"userId"_s, 7);
    SaveDialog save(env);
    servePages(env.server(), kBusiness, 2);
    // false makes the harness open the business screen rather than the trust one.
    Harness h(false);
    QTRY_VERIFY(h.settled());
    savePdf(h);
    // The business file name starts with "BUSINESS", where the trust one starts with lower-case
    // "trust".
    QCOMPARE(save.files.questions.first().suggestedName, QStringLiteral("BUSINESS_cashbook_20250301_20250331.pdf"));
    auto doc = testing::loadPdf(readFile(save.dir.filePath(QStringLiteral("out.pdf"))));
    QVERIFY(doc);
    QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Business Cashbook"));
    // The business header keeps the title's mixed case, where the trust header is in capitals.
    QVERIFY(doc->page(0)->text(QRectF()).contains(
        QStringLiteral("15-03-2025 - Business Cashbook 01-03-2025 - 31-03-2025 Page 1")));
}

void CashbookPdfTest::followsTheReportOnScreen()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    SaveDialog save(env);
    // 120 rows make three pages.
    servePages(env.server(), kTrust, 120);
    Harness h;
    QTRY_VERIFY(h.settled());
    CashbookFilterPanel *panel = h.screen->filterPanel();
    // Loaded with bank N2 ...
    panel->bankBox()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so it is emitted by hand to act as the user's
    // choice.
    emit panel->bankBox()->activated(1);
    panel->okButton()->click();
    // OK loads the report with bank N2; this is the report the export must follow.
    QTRY_VERIFY(h.settled());
    // ... then another bank and another start date chosen without OK.
    panel->bankBox()->setCurrentIndex(2);
    emit panel->bankBox()->activated(2);
    panel->startField()->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    ui::DatePickerDialog::current()->calendar()->setSelectedDate(QDate(2026, 1, 1));
    ui::DatePickerDialog::current()->button(QStringLiteral("Select"))->click();
    // The new start date is only chosen, not loaded; the report on screen still has the old
    // period.
    QTRY_COMPARE(h.screen->startDate(), QDate(2026, 1, 1));
    const int before = int(env.server().requests.size());

    savePdf(h);
    // Every page was asked for with the report's bank and period, and the file is named by them.
    QCOMPARE(env.server().requests.size(), before + 2);
    for (qsizetype i = before; i < env.server().requests.size(); ++i) {
        QCOMPARE(env.server().requests[i].query(QStringLiteral("bank")), QStringLiteral("N2"));
        // Each request carries the loaded report's bank and start date, not the choices made
        // since.
        QCOMPARE(env.server().requests[i].query(QStringLiteral("start_date")), QStringLiteral("20260301"));
    }
    QCOMPARE(save.files.questions.first().suggestedName, QStringLiteral("trust_cashbook_20260301_20260331.pdf"));
    auto doc = testing::loadPdf(readFile(save.dir.filePath(QStringLiteral("out.pdf"))));
    // The PDF header shows the loaded report's period too.
    QVERIFY(doc->page(0)->text(QRectF()).contains(QStringLiteral("01-03-2026 - 31-03-2026 Page 1")));
}

void CashbookPdfTest::failures()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    SaveDialog save(env);
    servePages(env.server(), kTrust, 120);
    Harness h;
    QTRY_VERIFY(h.settled());
    env.server().route(kTrust, Reply::text("no", 500)); // the next page request fails

    // Page 1 is held, so the export's first request is for page 2, and that is the one that fails.
    savePdf(h);
    QCOMPARE(ui::currentMessage(h.screen),
             QStringLiteral("Could not save PDF: Exception: Failed to load Trust Cashbook. HTTP 500"));
    QVERIFY(messageIsFailure(h.screen));
    QVERIFY(save.files.questions.isEmpty()); // no save dialog, no file
    QVERIFY(save.saved().isEmpty());
    // The export's failure is shown in the message bar only; the loaded page stays without an
    // error.
    QVERIFY(!h.screen->error()); // the report on screen is untouched
    QCOMPARE(h.screen->table()->rowCount(), 50);

    // A file that cannot be written.
    env.server().route(kTrust, Reply::json(cashbook_fixtures::report(ordered_json::array())));
    // The folder does not exist, so writing the file fails.
    save.files.answer = save.dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    savePdf(h);
    // Only the start of the message is checked, since what follows it is the file system's own
    // text.
    QVERIFY2(ui::currentMessage(h.screen).startsWith(QStringLiteral("Could not save PDF: FileSystemException: ")),
             qPrintable(ui::currentMessage(h.screen)));
    QVERIFY(messageIsFailure(h.screen));
}

void CashbookPdfTest::cancelling()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    SaveDialog save(env, QString()); // the save dialog is cancelled
    servePages(env.server(), kTrust, 60);
    Harness h;
    QTRY_VERIFY(h.settled());

    // Cancel in the orientation dialog: nothing at all.
    savePdf(h, nullptr);
    QVERIFY(!h.screen->isLoading());
    QCOMPARE(env.server().requests.size(), 1);
    QVERIFY(save.files.questions.isEmpty());

    // Cancel in the save dialog: no file, no message, and the screen out of its loading state.
    savePdf(h);
    QCOMPARE(save.files.questions.size(), 1);
    QVERIFY(save.saved().isEmpty());
    QCOMPARE(ui::currentMessage(h.screen), QString());
    // After a cancelled save, Save PDF and OK are enabled again.
    QVERIFY(h.screen->savePdfAction()->isEnabled());
    QVERIFY(h.screen->filterPanel()->okButton()->isEnabled());
}

void CashbookPdfTest::closedDuringTheExport()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    SaveDialog save(env);
    servePages(env.server(), kTrust, 120);
    Harness h;
    QTRY_VERIFY(h.settled());
    Reply slow = Reply::json(
        cashbook_fixtures::report(ordered_json::array({cashbook_fixtures::row(51, "20250305", "x", 1, 0, 1)}), 2, 3));
    slow.delayMs = 300;
    Reply slower = slow;
    slower.delayMs = 900;
    // The export's page request gets the first reply (300 ms) and the test's own request below
    // gets the second (900 ms).
    env.server().routeSequence(kTrust, {slow, slower});
    // The export is started without waiting, because the screen is closed while it runs.
    savePdf(h, "horizontal", false);
    // Two requests: the screen's first load and the export's page 2.
    QTRY_COMPARE(env.server().requests.size(), 2);
    h.nav->pop(); // the user leaves while the pages load
    QCOMPARE(h.nav->depth(), 1);
    // While a later, slower request is awaited, the export's page arrives for a screen that has gone.
    testing::await(TrustCashbookApi::getReport(QStringLiteral("7"), QStringLiteral("20250301"),
                                               QStringLiteral("20250331"), 2, 50));
    // Three requests: the export did not ask for page 3 after its screen had closed.
    QCOMPARE(env.server().requests.size(), 3); // the export asked for no further page
    QVERIFY(save.files.questions.isEmpty());
    QVERIFY(save.saved().isEmpty());
    QCOMPARE(ui::currentMessage(h.nav), QString());
}

void CashbookPdfTest::longDescriptionsAreCut()
{
    QStringList longWords;
    // Eighty words make a description far longer than three lines.
    for (int i = 0; i < 80; ++i)
        longWords << QStringLiteral("word%1").arg(i);
    CashbookTransaction row;
    row.datum = QStringLiteral("20250305");
    row.besk = longWords.join(u' ');
    row.ref = QStringLiteral("R1");
    // The Content is built by hand, so the PDF is made without a screen or a server.
    cashbook_pdf::Content content;
    content.book = CashbookBook::trust();
    content.lawFirm = QStringLiteral("Firm A");
    content.today = QDate(2025, 4, 5);
    content.query.startDate = QDate(2025, 3, 1);
    content.query.endDate = QDate(2025, 3, 31);
    content.rows = std::make_shared<const QList<CashbookTransaction>>(QList<CashbookTransaction>{row});
    // createPdf builds the document, pdf::render turns it into bytes, and poppler reads them back.
    auto doc = testing::loadPdf(pdf::render(cashbook_pdf::createPdf(content, pdf::assetFonts())));
    QVERIFY(doc);
    const QStringList w = testing::pageWords(*doc, 0);
    QVERIFY(w.contains(QStringLiteral("word0")));
    // The last word is cut off, so the description was shortened.
    QVERIFY(!w.contains(QStringLiteral("word79")));
    // Three lines of the description at most: the words shown sit on three distinct lines.
    QSet<int> lines;
    for (const std::unique_ptr<Poppler::TextBox> &box : doc->page(0)->textList())
        if (box->text().startsWith(QStringLiteral("word")))
            lines.insert(int(box->boundingBox().top()));
    QCOMPARE(lines.size(), 3);
    // fileName is a plain function of book and period, so it is checked here for the business
    // book.
    QCOMPARE(cashbook_pdf::fileName(CashbookBook::business(), content.query),
             QStringLiteral("BUSINESS_cashbook_20250301_20250331.pdf"));
}

namespace {
cashbook_pdf::Content contentOf(int rows, bool landscape)
{
    QList<CashbookTransaction> list;
    // Row i reads REF(i+1) and its balance is 10*(i+1), so the last row's balance equals the
    // report's closing figure.
    for (int i = 0; i < rows; ++i) {
        CashbookTransaction t;
        t.datum = QStringLiteral("20250301");
        t.tyd = QStringLiteral("081500");
        // The account is zero-padded to four digits: row 42 gives "P0042".
        t.acno = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
        t.besk = QStringLiteral("Receipt %1").arg(i);
        t.ref = QStringLiteral("REF%1").arg(i + 1);
        t.bank = QStringLiteral("N2");
        t.kt = 10;
        t.balance = 10.0 * (i + 1);
        list.append(t);
    }
    cashbook_pdf::Content content;
    content.book = CashbookBook::trust();
    content.lawFirm = QStringLiteral("Firm A");
    content.today = QDate(2025, 4, 5);
    content.query.startDate = QDate(2025, 3, 1);
    content.query.endDate = QDate(2025, 3, 31);
    content.landscape = landscape;
    content.report.payments = 0;
    // The report figures match the rows: rows deposits of 10 each and no payments.
    content.report.deposits = 10.0 * rows;
    content.report.closingBalance = 10.0 * rows;
    content.rows = std::make_shared<const QList<CashbookTransaction>>(list);
    return content;
}
} // namespace

// A date or a time is one word on one line in both orientations (the column's padding gives it
// the room it needs).
void CashbookPdfTest::datesAndTimesNeverWrap()
{
    // Both orientations are rendered, since portrait pages set the cells smaller.
    for (const bool landscape : {true, false}) {
        auto doc = testing::loadPdf(pdf::render(cashbook_pdf::createPdf(contentOf(3, landscape), pdf::assetFonts())));
        QVERIFY(doc);
        const QStringList w = testing::pageWords(*doc, 0);
        // Four dates: the period's start in the header and one in each of the three rows.
        QCOMPARE(w.count(QStringLiteral("01-03-2025")), 4); // the header's period and three rows
        QCOMPARE(w.count(QStringLiteral("08:15:00")), 3);
        // A cut-off date or time would leave these shortened words behind.
        QVERIFY2(!w.contains(QStringLiteral("01-03-202")) && !w.contains(QStringLiteral("08:15:0")),
                 qPrintable(w.join(u' ')));
    }
}

// "Transactions: n" never stands alone at the top of a page: it goes with the TOTAL line. The
// row counts around the end of the first page are tried, so the one that fills the page to its
// last lines is among them whatever the fonts.
void CashbookPdfTest::countStaysWithTheTotal()
{
    for (const bool landscape : {true, false}) {
        // Renders a trust report of the given number of rows in the orientation of this pass.
        const auto render = [landscape](int rows) {
            return testing::loadPdf(
                pdf::render(cashbook_pdf::createPdf(contentOf(rows, landscape), pdf::assetFonts())));
        };
        // The fewest rows that take a second page.
        int onePage = 1;
        int twoPages = 400;
        // Binary search: onePage always renders on one page and twoPages on more, until they are
        // adjacent. It starts at mid 200 and presumes 1 row fits one page and 400 do not.
        while (twoPages - onePage > 1) {
            const int mid = (onePage + twoPages) / 2;
            (render(mid)->numPages() == 1 ? onePage : twoPages) = mid;
        }
        // Fewer than 11 rows on a page would mean the layout or the search went wrong.
        QVERIFY(onePage > 10);
        // The tail (rules, TOTAL, count) is a few rows high: every way it meets the page's end.
        for (int rows = onePage; rows <= twoPages + 8; ++rows) {
            auto doc = render(rows);
            QVERIFY(doc);
            const QStringList last = testing::pageWords(*doc, doc->numPages() - 1);
            const QString where = QStringLiteral("%1 rows, %2")
                                      .arg(rows)
                                      .arg(landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
            QVERIFY2(last.contains(QStringLiteral("Transactions:")), qPrintable(where));
            // A last page with the count but not TOTAL means the count was carried over alone.
            QVERIFY2(last.contains(QStringLiteral("TOTAL")), qPrintable(where + QStringLiteral(": the count alone")));
            QCOMPARE(allWords(*doc).filter(QStringLiteral("REF")).size(), rows); // every row once
        }
    }
}

QTEST_MAIN(CashbookPdfTest)
#include "tst_cashbook_pdf.moc"
