// The reconciliation screen's state without widgets: a statement imported from a CSV file, the
// cashbook served by the fixture server, the review changes and what each one discards, the row
// editor's and the settings dialog's rules, and the export through the save dialog.

#include "screen_harness.h"
#include "statement_pdfs.h"

#include "core/pdf/pdf_fonts.h"
#include "core/platform/platform.h"
#include "core/prefs/preferences.h"
#include "core/ui/completion.h"
#include "core/util/clock.h"
#include "reconciliation/reconciliation_forms.h"
#include "reconciliation/reconciliation_screen_state.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/stat.h>

using Reply = FixtureServer::Reply;
using State = BusinessBankReconciliationScreenState;
using Format = ReconciliationReportFormat;
using Selection = ReconciliationCashbookSelection;
namespace forms = reconciliation_forms;

namespace {

// Expected status after the fixture statement is compared with the Trust cashbook. Several tests
// use it to check that a change kept the comparison result, or that a cancelled dialog left the
// status alone.
const QString kCounts = QStringLiteral("2 matched; 1 statement row(s) unmatched; 3 cashbook-only in this period. 1 "
                                       "statement row(s) need review. 4 invalid/zero cashbook row(s) skipped.");

} // namespace

// Registering the report format as a metatype lets QTest::addColumn and QFETCH carry it in the
// data-driven export tests.
Q_DECLARE_METATYPE(Format)

class ReconciliationScreenStateTest : public QObject {
    Q_OBJECT
private slots:
    void openedInMarch();
    void importLoadAndCompare();
    void importFailures_data();
    void importFailures();
    void pdfImportWithPassword();
    void cashbookLoadFailure();
    void whatEachChangeDiscards_data();
    void whatEachChangeDiscards();
    void confirmationsAndReview();
    void periodPickersAndMonths();
    void pagesWaitForTheViewer();
    void rowEditorRules_data();
    void rowEditorRules();
    void rowEditorResult();
    void settingsFormRules_data();
    void settingsFormRules();
    void settingsPreview();
    void exportWritesTheChosenFile_data();
    void exportWritesTheChosenFile();
    void exportFailuresAndCancel();
    void openingTheReport();
    void closingMidDialogOrWriterChangesNothing();
    void closingMidImportChangesNothing();
    void closingMidCashbookLoadChangesNothing();
};

// The harness clock is set to 20 March 2026, so the default period is that whole calendar month, 1
// to 31 March. The other defaults checked are automatic cashbook selection, a three-day tolerance,
// and no export until a comparison exists.
void ReconciliationScreenStateTest::openedInMarch()
{
    Harness h(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    QCOMPARE(h.state->periodStart(), QDate(2026, 3, 1));
    QCOMPARE(h.state->periodEnd(), QDate(2026, 3, 31));
    QCOMPARE(h.state->cashbookSelection(), Selection::automatic);
    QCOMPARE(h.state->toleranceDays(), 3);
    QCOMPARE(h.state->status(),
             QStringLiteral("Choose Trust or Business, or import a statement to detect the account and period."));
    QCOMPARE(h.state->cashbookTitle(), QStringLiteral("Cashbook"));
    QVERIFY(!h.state->canExport());
}

// Follows one statement from a CSV import to a comparison. It then checks when the server is asked
// for the cashbook: only once a type is chosen, only once per loaded cashbook, and never when the
// period holds no statement rows.
void ReconciliationScreenStateTest::importLoadAndCompare()
{
    Harness h;
    h.import();
    // The fixture CSV yields three rows. One of them is flagged for review, which is where the "1
    // need review" in the status comes from.
    QCOMPARE(h.state->statementEntries().size(), std::size_t(3));
    QCOMPARE(h.state->status(), QStringLiteral("3 statement row(s) imported. March 2026. Choose Trust or Business. 1 "
                                               "need review. Load the cashbook to compare."));
    QVERIFY(!h.state->busy());

    // Without a cashbook type nothing is asked of the server.
    testing::await(h.state->_compare());
    QCOMPARE(h.messages.last(),
             QStringLiteral("Choose Trust or Business, or import a statement with an account-type header."));
    QCOMPARE(h.env.server().requestsTo(QStringLiteral("/api/tcas_drevanti.php")).size(), 0);

    h.state->_selectCashbook(Selection::trust);
    QCOMPARE(h.state->status(), QStringLiteral("Trust Cashbook selected. Load the cashbook to compare."));
    QSignalSpy busy(h.state.get(), &State::changed);
    testing::await(h.state->_compare());
    QCOMPARE(h.state->status(), kCounts);
    QVERIFY(h.state->cashbookLoaded());
    QCOMPARE(h.state->cashbookEntries().size(), std::size_t(6)); // the margin's entry too
    QVERIFY(h.state->canExport());
    QVERIFY(!h.state->busy());

    // Comparing again uses the loaded cashbook.
    testing::await(h.state->_compare());
    QCOMPARE(h.env.server().requestsTo(QStringLiteral("/api/tcas_drevanti.php")).size(), 1);

    // No rows in the period: a message, nothing else.
    h.state->_selectMonth(QDate(2026, 4, 1));
    testing::await(h.state->_compare());
    QCOMPARE(h.messages.last(), QStringLiteral("Add statement rows within the selected period first."));
    QCOMPARE(h.env.server().requestsTo(QStringLiteral("/api/tcas_drevanti.php")).size(), 1);
    QVERIFY(!h.state->result());
}

// Each row names a file, its bytes and the exact status expected. Every failure is reported as
// "Import could not finish:" followed by the exception kind and its text.
void ReconciliationScreenStateTest::importFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("status");

    const QString prefix = QStringLiteral("Import could not finish: FormatException: ");
    QTest::newRow("empty") << QStringLiteral("march.csv") << QByteArray()
                           << prefix + QStringLiteral("The selected file is empty or unreadable.");
    // The .xls extension alone is enough for a refusal; the single byte of content is never
    // examined as a workbook.
    QTest::newRow("old workbook") << QStringLiteral("march.xls") << QByteArray("x")
                                  << prefix + QStringLiteral("Select a PDF, CSV or .xlsx file. Old .xls files must be "
                                                             "saved as .xlsx first.");
    // A file named .pdf is checked for PDF content rather than trusted by its extension, so CSV
    // text under that name fails.
    QTest::newRow("text named .pdf") << QStringLiteral("march.pdf") << QByteArray("Date,Amount\n")
                                     << prefix + QStringLiteral("This file does not contain a PDF document.");
    QTest::newRow("no headings") << QStringLiteral("march.csv") << QByteArray("a,b\n1,2\n")
                                 << prefix + QStringLiteral("No date and amount headings were found. Use Date, "
                                                            "Description, Payment/Debit and Deposit/Credit, or a "
                                                            "signed Amount column.");
}

// A good import runs first, so each failing import must leave those three rows, the busy flag and
// the PDF bytes exactly as they were.
void ReconciliationScreenStateTest::importFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, status);

    Harness h;
    // This baseline import gives the rows a failed import has to preserve. Without it, an empty
    // list would hide a failure that wiped the rows.
    h.import();
    const auto rows = h.state->statementEntries();
    h.files.answer = h.file(name, bytes);
    testing::await(h.state->_importFile());
    QCOMPARE(h.state->status(), status);
    QCOMPARE(h.messages.last(), status);
    QCOMPARE(h.state->statementEntries(), rows);
    QVERIFY(!h.state->busy());
    QVERIFY(!h.state->pdfBytes());

    // A cancelled dialog changes nothing but the status it started with.
    h.files.answer.clear();
    testing::await(h.state->_importFile());
    QCOMPARE(h.state->status(), QStringLiteral("Selecting statement..."));
    QCOMPARE(h.state->statementEntries(), rows);
    QVERIFY(!h.state->busy());
}

// Needs the qpdf tool to build an encrypted copy of a generated one-page statement. The test fails
// outright, rather than skipping, when qpdf cannot be found.
void ReconciliationScreenStateTest::pdfImportWithPassword()
{
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    QVERIFY2(!qpdf.isEmpty(), "qpdf is installed by scripts/install-deps");
    Harness h;
    statement_pdfs::Page page;
    page.rows = {{QStringLiteral("02/03/2024"), QStringLiteral("Office rent"), QStringLiteral("1,500.00"), QString(),
                  QStringLiteral("8,500.00")}};
    const QString plain = h.file(QStringLiteral("plain.pdf"), statement_pdfs::make({page}));
    const QString locked = h.dir.filePath(QStringLiteral("locked.pdf"));
    // Runs qpdf --encrypt with user password s3cret, owner password owner-pw and 256-bit keys,
    // writing the locked copy next to the plain file. An exit code of 0 confirms the copy was
    // made.
    QCOMPARE(QProcess::execute(qpdf, {QStringLiteral("--encrypt"), QStringLiteral("s3cret"), QStringLiteral("owner-pw"),
                                      QStringLiteral("256"), QStringLiteral("--"), plain, locked}),
             0);

    // No password: the PDF stays on screen without rows.
    h.files.answer = locked;
    testing::await(h.state->_importFile());
    QCOMPARE(h.state->status(),
             QStringLiteral("Import could not finish: PdfException: No password supplied by PasswordProvider."));
    QVERIFY(h.state->pdfBytes());
    QCOMPARE(h.state->pdfFileName(), QStringLiteral("locked.pdf"));
    QVERIFY(h.state->statementEntries().empty());
    QVERIFY(h.state->showPdf());
    QVERIFY(!h.state->readingPdf());
    QVERIFY(!h.state->busy());

    // A wrong password brings the prompt back; the right one is kept for the viewer.
    h.dialogs.passwords = {QStringLiteral("wrong"), QStringLiteral("s3cret")};
    h.dialogs.passwordPrompts = 0;
    testing::await(h.state->_importFile());
    QCOMPARE(h.dialogs.passwordPrompts, 2);
    QCOMPARE(h.state->pdfPassword(), QStringLiteral("s3cret"));
    QCOMPARE(h.state->statementEntries().size(), std::size_t(1));
    QCOMPARE(h.state->pdfPageCount(), 1);
    // The row date 02/03/2024 is read day-first. That moves the period to March 2024, and the
    // status names that month.
    QCOMPARE(h.state->periodStart(), QDate(2024, 3, 1));
    QVERIFY(h.state->showPdf());
    QVERIFY(!h.state->readingPdf());
    QVERIFY(h.state->status().startsWith(QStringLiteral("1 statement row(s) imported. March 2024. ")));

    // A CSV attached beside it keeps the PDF; one imported alone drops it.
    h.files.answer = h.file(QStringLiteral("march.csv"), kStatementCsv);
    // Passing true attaches a CSV beside the PDF. The open dialog then offers only CSV and XLSX,
    // and the PDF stays shown. A plain import afterwards replaces the rows with the CSV's three
    // and drops the PDF.
    testing::await(h.state->_importFile(true));
    QVERIFY(h.state->pdfBytes());
    QVERIFY(h.state->showPdf());
    QCOMPARE(h.files.questions.last().nameFilters,
             QStringList{QStringLiteral("Bank statement exports (*.csv *.xlsx)")});
    testing::await(h.state->_importFile());
    QVERIFY(!h.state->pdfBytes());
    QVERIFY(!h.state->showPdf());
    QCOMPARE(h.state->statementEntries().size(), std::size_t(3));
}

// The cashbook endpoint answers HTTP 500. The error reaches both the status and a message, and the
// screen is left with no cashbook, no result and no busy flag.
void ReconciliationScreenStateTest::cashbookLoadFailure()
{
    Harness h;
    h.env.server().route(QStringLiteral("/api/tcas_drevanti.php"), Reply::text("down", 500));
    h.compared();
    const QString status =
        QStringLiteral("Cashbook could not be loaded: Exception: Failed to load Trust Cashbook. HTTP 500");
    QCOMPARE(h.state->status(), status);
    QCOMPARE(h.messages.last(), status);
    QVERIFY(!h.state->cashbookLoaded());
    QVERIFY(!h.state->result());
    QVERIFY(!h.state->busy());
}

// Each value names one user action applied after a completed comparison with one confirmed pair.
// whatEachChangeDiscards then checks what that action kept or threw away.
enum class Change {
    chooseDate,
    selectMonth,
    selectCashbook,
    tolerance,
    edit,
    removeRow,
    approve,
    confirm,
    undo,
    sign,
    removeStatement
};
// Registered as a metatype so QTest::addColumn and QFETCH can carry the action as a data column.
Q_DECLARE_METATYPE(Change)

void ReconciliationScreenStateTest::whatEachChangeDiscards_data()
{
    // The columns are: whether the loaded cashbook is dropped, whether the comparison result
    // survives, whether confirmed pairs survive, and the status that follows.
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("cashbookReset");
    QTest::addColumn<bool>("compared");
    QTest::addColumn<bool>("confirmationsKept");
    QTest::addColumn<QString>("status");

    const QString counts = kCounts;
    QTest::newRow("From date") << Change::chooseDate << true << false << false
                               << QStringLiteral("Period changed. Load the cashbook again.");
    // March 2026 is the month already in force, yet selecting it still drops the cashbook and asks
    // for a reload.
    QTest::newRow("month") << Change::selectMonth << true << false << false
                           << QStringLiteral("March 2026 selected. Load the cashbook again.");
    QTest::newRow("cashbook choice") << Change::selectCashbook << true << false << false
                                     << QStringLiteral("Business Cashbook selected. Load the cashbook to compare.");
    // The tolerance, a row edit and a row removal all rerun the comparison over the cashbook
    // already loaded. Each clears the confirmed pairs but keeps a result.
    QTest::newRow("tolerance") << Change::tolerance << false << true << false << counts;
    QTest::newRow("row edited") << Change::edit << false << true << false << counts;
    // Removing the matched "Rent office" row turns 2 matched into 1. Its cashbook partner joins
    // the cashbook-only rows, which go from 3 to 4.
    QTest::newRow("row removed") << Change::removeRow << false << true << false
                                 << QStringLiteral("1 matched; 1 statement row(s) unmatched; 4 cashbook-only in this "
                                                   "period. 1 statement row(s) need review. 4 invalid/zero cashbook "
                                                   "row(s) skipped.");
    // Approving the flagged row removes the "need review" sentence from the counts and changes
    // nothing else.
    QTest::newRow("rows approved") << Change::approve << false << true << false
                                   << QStringLiteral("2 matched; 1 statement row(s) unmatched; 3 cashbook-only in this "
                                                     "period. 4 invalid/zero cashbook row(s) skipped.");
    // Confirming a second pair, and switching the sign option, both keep the earlier confirmation.
    // Undoing the only confirmation leaves none.
    QTest::newRow("pair confirmed") << Change::confirm << false << true << true << counts;
    QTest::newRow("confirmation undone") << Change::undo << false << true << false << counts;
    QTest::newRow("sign option") << Change::sign << false << true << true << counts;
    // Removing the statement drops the cashbook and the result, yet the period is kept, as the
    // removeStatement branch checks against the start date.
    QTest::newRow("statement removed") << Change::removeStatement << true << false << false
                                       << QStringLiteral("Statement removed.");
}

// Every row starts from the same state: compared, with the first matched pair confirmed. The final
// checks can then tell which of cashbook, result and confirmations each action discarded.
void ReconciliationScreenStateTest::whatEachChangeDiscards()
{
    QFETCH(Change, change);
    QFETCH(bool, cashbookReset);
    QFETCH(bool, compared);
    QFETCH(bool, confirmationsKept);
    QFETCH(QString, status);

    Harness h;
    h.compared();
    h.state->_confirmPair(h.matchedPair(0));
    QCOMPARE(h.state->confirmedPairs().size(), std::size_t(1));
    const QDate start = h.state->periodStart();

    switch (change) {
    case Change::chooseDate:
        h.dialogs.date = QDate(2026, 3, 2);
        // Passing true picks the From date. 2 March lies inside the current period, yet any change
        // of date still discards the cashbook.
        testing::await(h.state->_chooseDate(true));
        break;
    case Change::selectMonth:
        h.state->_selectMonth(QDate(2026, 3, 14));
        break;
    case Change::selectCashbook:
        h.state->_selectCashbook(Selection::business);
        break;
    case Change::tolerance:
        // One switch takes the tolerance from the default three days to seven.
        h.state->switchTolerance();
        QCOMPARE(h.state->toleranceDays(), 7);
        break;
    case Change::edit:
        h.dialogs.row = h.statementRow(QStringLiteral("Rent office"));
        // The dialog returns the row unchanged, yet saving an edit still clears confirmations and
        // hides the PDF view.
        testing::await(h.state->_editStatement(h.dialogs.row));
        QVERIFY(!h.state->showPdf());
        break;
    case Change::removeRow:
        h.state->removeStatementRow(h.statementRow(QStringLiteral("Rent office")).id);
        QCOMPARE(h.state->statementEntries().size(), std::size_t(2));
        break;
    case Change::approve:
        // The review dialog records one approval. The "Thousand or so" row is the one that stops
        // needing review.
        testing::await(h.state->_reviewRows());
        QCOMPARE(h.dialogs.approvals, QList<int>{1});
        QVERIFY(!h.statementRow(QStringLiteral("Thousand or so")).needsReview);
        break;
    case Change::confirm:
        h.state->_confirmPair(h.matchedPair(1));
        QCOMPARE(h.state->confirmedPairs().size(), std::size_t(2));
        // Confirming a pair also selects its statement row, as the selected id check shows.
        QCOMPARE(h.state->selectedStatementId(), h.matchedPair(1).statement.id);
        break;
    case Change::undo:
        h.state->undoConfirmation(h.matchedPair(0).statement.id);
        break;
    case Change::sign:
        // Turning the sign option off makes a positive amount mean a payment. The message makes
        // clear it only affects later imports, which is why the comparison and confirmations
        // survive.
        h.state->switchSign();
        QVERIFY(!h.state->positiveMeansDeposit());
        QCOMPARE(h.messages.last(), QStringLiteral("The sign setting applies to the next PDF/CSV/XLSX import."));
        break;
    case Change::removeStatement:
        h.state->removeStatement();
        QVERIFY(h.state->statementEntries().empty());
        QCOMPARE(h.state->periodStart(), start);
        break;
    }
    QCOMPARE(h.state->cashbookLoaded(), !cashbookReset);
    QCOMPARE(h.state->cashbookEntries().empty(), cashbookReset);
    QCOMPARE(h.state->result().has_value(), compared);
    QCOMPARE(!h.state->confirmedPairs().isEmpty(), confirmationsKept);
    QCOMPARE(h.state->status(), status);
}

// Checks two rules of confirmation: one cashbook row can belong to only one confirmed pair, and
// rows still needing review can be neither confirmed nor approved while any row has an unknown
// direction.
void ReconciliationScreenStateTest::confirmationsAndReview()
{
    Harness h;
    h.compared();
    // A second rent row added by hand: confirming it takes the cashbook rent from the first.
    ReconciliationEntry added = h.statementRow(QStringLiteral("Rent office"));
    added.id = QStringLiteral("statement-manual-1");
    added.date = QDate(2026, 3, 3);
    h.dialogs.row = added;
    testing::await(h.state->_editStatement());
    const ReconciliationEntry rent = h.statementRow(QStringLiteral("Rent office"));
    const ReconciliationEntry cashbookRent = h.state->cashbookEntries().front();
    QCOMPARE(cashbookRent.description, QStringLiteral("Rent office"));
    h.state->_confirmPair({rent, cashbookRent, false});
    h.state->_confirmPair({added, cashbookRent, false});
    QCOMPARE(h.state->confirmedPairs().pairs(),
             (std::vector<std::pair<QString, QString>>{{added.id, cashbookRent.id}}));

    // A row needing review confirms nothing.
    const ReconciliationEntry both = h.statementRow(QStringLiteral("Thousand or so"));
    h.state->_confirmPair({both, cashbookRent, false});
    QCOMPARE(h.messages.last(),
             QStringLiteral("Approve the extracted statement row and check the cashbook source first."));
    QCOMPARE(h.state->confirmedPairs().size(), std::size_t(1));

    // Approval: with nothing approvable a message and no dialog.
    h.dialogs.approve = false;
    testing::await(h.state->_reviewRows());
    QCOMPARE(h.dialogs.approvals, QList<int>{1});
    QVERIFY(h.statementRow(QStringLiteral("Thousand or so")).needsReview);
    ReconciliationEntry unknown = both;
    unknown.direction = ReconciliationDirection::unknown;
    h.dialogs.row = unknown;
    testing::await(h.state->_editStatement(both));
    testing::await(h.state->_reviewRows());
    QCOMPARE(h.messages.last(), QStringLiteral("Edit rows with an unknown direction first."));
    QCOMPARE(h.dialogs.approvals.size(), 1);
}

// Moving one end of the period past the other drags that other end along. Choosing From 10 April
// moves the end to 10 April; choosing To 1 February then moves the start back to 1 February.
void ReconciliationScreenStateTest::periodPickersAndMonths()
{
    Harness h;
    h.dialogs.date = QDate(2026, 4, 10);
    testing::await(h.state->_chooseDate(true));
    QCOMPARE(h.state->periodStart(), QDate(2026, 4, 10));
    QCOMPARE(h.state->periodEnd(), QDate(2026, 4, 10));
    h.dialogs.date = QDate(2026, 2, 1);
    testing::await(h.state->_chooseDate(false));
    QCOMPARE(h.state->periodStart(), QDate(2026, 2, 1));
    QCOMPARE(h.state->periodEnd(), QDate(2026, 2, 1));
    QCOMPARE(h.state->status(), QStringLiteral("Period changed. Load the cashbook again."));

    // Selecting March 2025 sets the period to the full month, 1 to 31 March, with a status asking
    // for a reload.
    h.state->_selectMonth(QDate(2025, 3, 1));
    QCOMPARE(h.state->status(), QStringLiteral("March 2025 selected. Load the cashbook again."));
    QCOMPARE(h.state->periodEnd(), QDate(2025, 3, 31));
    // Resetting the stored date makes the picker return nothing, as a cancel would, and the period
    // stays put.
    h.dialogs.date.reset(); // cancelled: nothing changes
    testing::await(h.state->_chooseDate(true));
    QCOMPARE(h.state->periodStart(), QDate(2025, 3, 1));
    // The first picker offered the range from 1900 to 2199. The picker opened after selecting a
    // month was limited to that month, 1 to 31 March 2025.
    QCOMPARE(h.dialogs.pickerRanges.first(), std::make_pair(QDate(1900, 1, 1), QDate(2199, 12, 31)));
    QCOMPARE(h.dialogs.pickerRanges.last(), std::make_pair(QDate(2025, 3, 1), QDate(2025, 3, 31)));
    QCOMPARE(h.state->selectedMonth(), QDate(2025, 3, 1));
}

// A page requested before the viewer is ready is held as pending, and no signal goes out. When the
// viewer reports ready, the pending page is sent clamped to the document's page count and then
// cleared.
void ReconciliationScreenStateTest::pagesWaitForTheViewer()
{
    Harness h;
    QSignalSpy shown(h.state.get(), &State::showPdfPage);
    h.state->_goToPage(3);
    QCOMPARE(h.state->pendingPdfPage(), 3);
    QCOMPARE(shown.size(), 0);
    // The viewer reports two pages, so the pending page 3 is shown as page 2.
    h.state->viewerReady(true, 2);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).at(0).toInt(), 2); // brought within the document
    QVERIFY(!h.state->pendingPdfPage());
    // Page 0 is below the first page, so it is clamped up to page 1.
    h.state->_goToPage(0);
    QCOMPARE(shown.last().at(0).toInt(), 1);
    // The viewer's own page change updates the current page without sending a showPdfPage request
    // back.
    h.state->viewerPageChanged(2);
    QCOMPARE(h.state->pdfCurrentPage(), 2);
}

// Each row gives the four editor texts, the errors expected in the order date, description,
// amount, direction, and the cents positiveAmount should return. A zero in the cents column stands
// for no value.
void ReconciliationScreenStateTest::rowEditorRules_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QStringList>("errors"); // date, description, amount, direction
    QTest::addColumn<qlonglong>("cents");

    const int pay = int(ReconciliationDirection::payment);
    const QString amountError = QStringLiteral("Enter a positive amount.");
    // Spaces group thousands and the comma is the decimal mark, with an optional R prefix. "R 1
    // 234,50" therefore becomes 123450 cents, the same as "1,234.50".
    QTest::newRow("spaced rand amount") << QStringLiteral("2026-03-04") << QStringLiteral("Rent")
                                        << QStringLiteral("R 1 234,50") << pay
                                        << QStringList{QString(), QString(), QString(), QString()} << 123450LL;
    QTest::newRow("other date form") << QStringLiteral("4 March 2026") << QStringLiteral("Rent")
                                     << QStringLiteral("1,234.50") << pay
                                     << QStringList{QString(), QString(), QString(), QString()} << 123450LL;
    // Minus signs, brackets, a DR suffix and zero are all refused. The editor takes only positive
    // amounts and leaves the direction to its own field.
    QTest::newRow("minus") << QStringLiteral("2026-03-04") << QStringLiteral("Rent") << QStringLiteral("-5") << pay
                           << QStringList{QString(), QString(), amountError, QString()} << 0LL;
    QTest::newRow("brackets") << QStringLiteral("2026-03-04") << QStringLiteral("Rent") << QStringLiteral("(5.00)")
                              << pay << QStringList{QString(), QString(), amountError, QString()} << 0LL;
    QTest::newRow("DR") << QStringLiteral("2026-03-04") << QStringLiteral("Rent") << QStringLiteral("5 DR") << pay
                        << QStringList{QString(), QString(), amountError, QString()} << 0LL;
    QTest::newRow("zero") << QStringLiteral("2026-03-04") << QStringLiteral("Rent") << QStringLiteral("0.00") << pay
                          << QStringList{QString(), QString(), amountError, QString()} << 0LL;
    // Up to the program's largest amount, R 70 368 744 177 664.00, and not a cent beyond.
    QTest::newRow("largest amount") << QStringLiteral("2026-03-04") << QStringLiteral("Rent")
                                    << QStringLiteral("R 70 368 744 177 664,00") << pay
                                    << QStringList{QString(), QString(), QString(), QString()} << 7036874417766400LL;
    // One cent over the largest amount is refused, and so is the value the row name calls the
    // largest 64-bit cents. Each yields the amount error and no cents.
    QTest::newRow("a cent above the largest")
        << QStringLiteral("2026-03-04") << QStringLiteral("Rent") << QStringLiteral("70368744177664.01") << pay
        << QStringList{QString(), QString(), amountError, QString()} << 0LL;
    QTest::newRow("the largest 64-bit cents")
        << QStringLiteral("2026-03-04") << QStringLiteral("Rent") << QStringLiteral("92233720368547758.07") << pay
        << QStringList{QString(), QString(), amountError, QString()} << 0LL;
    QTest::newRow("all wrong") << QStringLiteral("someday") << QStringLiteral("   ") << QStringLiteral("abc")
                               << int(ReconciliationDirection::unknown)
                               << QStringList{QStringLiteral("Enter a valid date."),
                                              QStringLiteral("Enter a description."), amountError,
                                              QStringLiteral("Choose payment or deposit.")}
                               << 0LL;
}

// Builds a row form from the row's texts, with an empty third field, and checks the errors and the
// cents parse on their own.
void ReconciliationScreenStateTest::rowEditorRules()
{
    QFETCH(QString, date);
    QFETCH(QString, description);
    QFETCH(QString, amount);
    QFETCH(int, direction);
    QFETCH(QStringList, errors);
    QFETCH(qlonglong, cents);

    forms::RowForm form{date, description, QString(), amount, ReconciliationDirection(direction)};
    const forms::RowErrors e = form.errors();
    QCOMPARE((QStringList{e.date, e.description, e.amount, e.direction}), errors);
    QCOMPARE(forms::positiveAmount(amount).value_or(0), cents);
}

// A new row takes the period start as its date, has its description trimmed, and gets an id built
// from the clock. An edited row keeps every field it had except those changed in the form, and
// loses its review flag.
void ReconciliationScreenStateTest::rowEditorResult()
{
    const QDate start(2026, 3, 1);
    // The fixed clock reads 1 774 000 000 123 milliseconds since the epoch. The expected id below
    // ends in that figure times 1000, 1774000000123000.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'774'000'000'123);
    QCOMPARE(forms::RowForm::title(false), QStringLiteral("Add statement row"));
    QCOMPARE(forms::RowForm::title(true), QStringLiteral("Review statement row"));
    forms::RowForm fresh = forms::RowForm::startValues(std::nullopt, start);
    QCOMPARE(fresh.date, QStringLiteral("2026-03-01"));
    fresh.description = QStringLiteral(" Bank fee ");
    fresh.amount = QStringLiteral("12.50");
    fresh.direction = ReconciliationDirection::payment;
    const ReconciliationEntry added = fresh.result(std::nullopt, start, now);
    QCOMPARE(added.id, QStringLiteral("statement-manual-1774000000123000"));
    QCOMPARE(added.description, QStringLiteral("Bank fee"));
    QCOMPARE(added.amountCents, 1250);

    ReconciliationEntry pdfRow;
    pdfRow.id = QStringLiteral("statement-pdf-4");
    pdfRow.date = QDate(2026, 3, 9);
    pdfRow.account = QStringLiteral("acc");
    pdfRow.amountCents = 12345;
    pdfRow.balanceCents = 99;
    pdfRow.pdfPage = 2;
    pdfRow.needsReview = true;
    pdfRow.note = QStringLiteral("Check the amount.");
    // Editing starts from the row's own values: 12345 cents shows as "123.45" and the date as an
    // ISO date. Account, balance, PDF page and note pass through unchanged to the result.
    forms::RowForm edit = forms::RowForm::startValues(pdfRow, start);
    QCOMPARE(edit.amount, QStringLiteral("123.45"));
    QCOMPARE(edit.date, QStringLiteral("2026-03-09"));
    edit.description = QStringLiteral("Deposit");
    edit.direction = ReconciliationDirection::deposit;
    ReconciliationEntry expected = pdfRow;
    expected.description = QStringLiteral("Deposit");
    expected.direction = ReconciliationDirection::deposit;
    expected.needsReview = false;
    QCOMPARE(edit.result(pdfRow, start, now), expected);
}

void ReconciliationScreenStateTest::settingsFormRules_data()
{
    // The seven texts are listed in the order given in the column comment, and errors follows the
    // same order. hasValues says whether values() returns a result.
    QTest::addColumn<QStringList>(
        "texts"); // firm, bank account, bank, cashbook, earlier payments, earlier deposits, notes
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("hasValues");

    const QString amount = QStringLiteral("Enter an amount; enter 0 for a nil balance.");
    // Unlike row amounts, closing balances take a minus sign or brackets, so "-5" and "(10)" pass.
    // Earlier totals of zero pass as well.
    QTest::newRow("passes") << QStringList{QStringLiteral("Firm"),
                                           QStringLiteral("Bank 1"),
                                           QStringLiteral("-5"),
                                           QStringLiteral("(10)"),
                                           QStringLiteral("0.00"),
                                           QStringLiteral("0"),
                                           QString()}
                            << QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QString()}
                            << true;
    // A blank firm name and bank account are both reported, and so are the two empty closing
    // balances. An empty balance is not read as zero; the error asks for 0 to be typed.
    QTest::newRow("empty names and balances")
        << QStringList{QStringLiteral(" "),    QString(), QString(), QString(), QStringLiteral("0.00"),
                       QStringLiteral("0.00"), QString()}
        << QStringList{QStringLiteral("Enter the firm name."),
                       QStringLiteral("Identify the bank account."),
                       amount,
                       amount,
                       QString(),
                       QString(),
                       QString()}
        << false;
    QTest::newRow("abc") << QStringList{QStringLiteral("Firm"),
                                        QStringLiteral("Bank"),
                                        QStringLiteral("abc"),
                                        QStringLiteral("1"),
                                        QStringLiteral("0"),
                                        QStringLiteral("0"),
                                        QString()}
                         << QStringList{QString(), QString(), amount, QString(), QString(), QString(), QString()}
                         << false;
    // Earlier outstanding payments cannot be negative, and they have their own wording for the
    // error.
    QTest::newRow("negative earlier payments")
        << QStringList{QStringLiteral("Firm"), QStringLiteral("Bank"), QStringLiteral("1"),     QStringLiteral("1"),
                       QStringLiteral("-5"),   QStringLiteral("0"),    QStringLiteral("ref 12")}
        << QStringList{QString(), QString(), QString(), QString(), QStringLiteral("Enter a positive amount or 0."),
                       QString(), QString()}
        << false;
    // A non-zero earlier total with blank notes raises the notes error. values() still returns a
    // result, so this error does not block the values.
    QTest::newRow("earlier total without notes")
        << QStringList{QStringLiteral("Firm"), QStringLiteral("Bank"), QStringLiteral("1"), QStringLiteral("1"),
                       QStringLiteral("150"),  QStringLiteral("0"),    QStringLiteral(" ")}
        << QStringList{QString(),
                       QString(),
                       QString(),
                       QString(),
                       QString(),
                       QString(),
                       QStringLiteral("List the earlier outstanding items or their references.")}
        << true;
    QTest::newRow("largest balances and totals")
        << QStringList{QStringLiteral("Firm"),
                       QStringLiteral("Bank"),
                       QStringLiteral("70368744177664.00"),
                       QStringLiteral("-70 368 744 177 664,00"),
                       QStringLiteral("70368744177664"),
                       QStringLiteral("70368744177664"),
                       QStringLiteral("ref 12")}
        << QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QString()} << true;
    // The largest amount bounds balances in both directions. One cent beyond it, positive or
    // negative, gives the amount error.
    QTest::newRow("balances beyond the largest")
        << QStringList{QStringLiteral("Firm"),
                       QStringLiteral("Bank"),
                       QStringLiteral("92233720368547758.07"),
                       QStringLiteral("-70368744177664.01"),
                       QStringLiteral("0"),
                       QStringLiteral("0"),
                       QString()}
        << QStringList{QString(), QString(), amount, amount, QString(), QString(), QString()} << false;
    QTest::newRow("earlier totals beyond the largest")
        << QStringList{QStringLiteral("Firm"),
                       QStringLiteral("Bank"),
                       QStringLiteral("1"),
                       QStringLiteral("1"),
                       QStringLiteral("70368744177664.01"),
                       QStringLiteral("92233720368547758"),
                       QStringLiteral("ref 12")}
        << QStringList{QString(), QString(), QString(), QString(), amount, amount, QString()} << false;
    // "x" gets the amount error and blocks values. The notes rule counts it as 0, though, so the
    // empty notes draw no error.
    QTest::newRow("earlier total not an amount counts as 0")
        << QStringList{QStringLiteral("Firm"),
                       QStringLiteral("Bank"),
                       QStringLiteral("1"),
                       QStringLiteral("1"),
                       QStringLiteral("x"),
                       QStringLiteral("0"),
                       QString()}
        << QStringList{QString(), QString(), QString(), QString(), amount, QString(), QString()} << false;
}

// Fills a settings form straight from the row's texts, in column order, and compares every error
// field and whether values() returns a result.
void ReconciliationScreenStateTest::settingsFormRules()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, errors);
    QFETCH(bool, hasValues);

    forms::SettingsForm form;
    form.firmName = texts[0];
    form.bankAccount = texts[1];
    form.bankClosing = texts[2];
    form.cashbookClosing = texts[3];
    form.earlierPayments = texts[4];
    form.earlierDeposits = texts[5];
    form.notes = texts[6];
    const forms::SettingsErrors e = form.errors();
    QCOMPARE((QStringList{e.firmName, e.bankAccount, e.bankClosing, e.cashbookClosing, e.earlierPayments,
                          e.earlierDeposits, e.notes}),
             errors);
    QCOMPARE(form.values().has_value(), hasValues);
}

// The settings dialog is cancelled, but the request it was given is still recorded. That request
// seeds a form, and the test then checks the preview arithmetic and that the cancel left the
// screen alone.
void ReconciliationScreenStateTest::settingsPreview()
{
    Harness h;
    h.compared();
    // With no settings queued, the dialog returns nothing, which acts as a cancel.
    h.dialogs.settings.reset();
    testing::await(h.state->_exportReconciliation(Format::pdf));
    QVERIFY(h.dialogs.lastSettingsRequest);
    const ReportSettingsRequest &request = *h.dialogs.lastSettingsRequest;
    QCOMPARE(request.cashbookTitle, QStringLiteral("Trust Cashbook"));
    QCOMPARE(request.lawFirm, QStringLiteral("Kestova Attorneys"));

    // With no earlier settings, the form starts with the firm name from the request, earlier
    // totals of "0.00", and the checked flag off.
    forms::SettingsForm form = forms::SettingsForm::startValues(request.last, request.lawFirm);
    QCOMPARE(form.firmName, QStringLiteral("Kestova Attorneys"));
    QCOMPARE(form.earlierPayments, QStringLiteral("0.00"));
    QVERIFY(!form.checked);
    form.bankAccount = QStringLiteral("Drevanti 1");
    form.bankClosing = QStringLiteral("1234.56");
    form.cashbookClosing = QStringLiteral("1 000,00");
    std::optional<forms::SettingsPreview> preview = form.preview(request.base);
    QVERIFY(preview);
    // Cashbook-only payments 6,00 and a statement-only deposit 1 500,00 (the row needing review).
    QCOMPARE(preview->adjustedBank, QStringLiteral("Adjusted bank: R1\u00A0228,56"));
    QCOMPARE(preview->adjustedCashbook, QStringLiteral("Adjusted cashbook: R2\u00A0500,00"));
    QCOMPARE(preview->difference, QStringLiteral("Difference: -R1\u00A0271,44"));
    QCOMPARE(preview->status, QStringLiteral("DRAFT - REVIEW REQUIRED"));
    QCOMPARE(preview->review, QStringLiteral("1 unchecked row(s); 0 unknown direction(s)."));
    // If a closing balance cannot be parsed, the form produces no preview at all.
    form.bankClosing = QStringLiteral("abc");
    QVERIFY(!form.preview(request.base));
    // Money text puts the minus before the R, groups thousands with a non-breaking space and uses
    // a comma for decimals. -123456 cents becomes -R1 234,56.
    QCOMPARE(forms::moneyText(-123456), QStringLiteral("-R1\u00A0234,56"));

    // Cancelled: nothing changes.
    QVERIFY(!h.state->reportSettings());
    QVERIFY(!h.state->busy());
    QCOMPARE(h.state->status(), kCounts);
}

void ReconciliationScreenStateTest::exportWritesTheChosenFile_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // The format's extension is added only when the chosen name lacks it. "March.PDF" is kept as
    // typed, so the match ignores case.
    QTest::newRow("pdf, extension appended") << Format::pdf << "march"
                                             << "march.pdf";
    QTest::newRow("upper-case extension kept") << Format::pdf << "March.PDF"
                                               << "March.PDF";
    QTest::newRow("excel") << Format::excel << "march.xlsx"
                           << "march.xlsx";
    QTest::newRow("word") << Format::word << "march"
                          << "march.docx";
}

void ReconciliationScreenStateTest::exportWritesTheChosenFile()
{
    QFETCH(Format, format);
    QFETCH(QString, chosen);
    QFETCH(QString, written);

    // The clock reads 5 April 2026 at 14:30:12.045, while the import sets the period to March
    // 2026. The suggested name therefore joins trust, 2026_03 and 20260405_143012_045.
    Harness h(QDateTime(QDate(2026, 4, 5), QTime(14, 30, 12, 45)));
    h.compared(); // the import moves the period to March
    h.dialogs.settings = someSettings();
    h.files.answer = h.dir.filePath(chosen);
    QSignalSpy saved(h.state.get(), &State::reportSaved);
    // A successful export puts the path in the status, emits reportSaved once, and stores both the
    // settings used and the path of the saved report.
    testing::await(h.state->_exportReconciliation(format));

    const QString path = h.dir.filePath(written);
    const QString word = forms::formatWord(format);
    QVERIFY(QFile::exists(path));
    QCOMPARE(h.files.questions.last().suggestedName,
             QStringLiteral("bank_reconciliation_trust_2026_03_20260405_143012_045.") + forms::formatExtension(format));
    QCOMPARE(h.files.questions.last().title,
             QStringLiteral("Save ") + word + QStringLiteral(" reconciliation statement"));
    QCOMPARE(h.state->status(), word + QStringLiteral(" report saved. DRAFT - REVIEW REQUIRED. ") + path);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.at(0).at(0).toString(), word + QStringLiteral(" reconciliation statement saved."));
    QCOMPARE(h.state->lastReportPath(), path);
    QCOMPARE(h.state->reportSettings(), someSettings());
    QVERIFY(!h.state->busy());
}

// Three ways an export can end without a report: a cancelled save dialog, a name clash created by
// the added extension, and a writer output too small to accept. Each keeps the comparison result.
void ReconciliationScreenStateTest::exportFailuresAndCancel()
{
    Harness h;
    h.compared();
    h.dialogs.settings = someSettings();

    // The save dialog cancelled: the settings stay for the next dialog.
    h.files.answer.clear();
    testing::await(h.state->_exportReconciliation(Format::excel));
    QCOMPARE(h.state->status(), QStringLiteral("Report save cancelled."));
    QCOMPARE(h.state->reportSettings(), someSettings());
    // On the next export, the settings dialog is offered the settings kept from the cancelled one.
    testing::await(h.state->_exportReconciliation(Format::excel));
    QCOMPARE(h.dialogs.lastSettingsRequest->last, someSettings());

    // The extension appended to a name that exists: refused, the file untouched.
    const QString existing = h.file(QStringLiteral("march.pdf"), "old report");
    // "march" becomes "march.pdf", which already exists. The clash is refused because the user
    // never chose that full name, so the old file's contents stay intact.
    h.files.answer = h.dir.filePath(QStringLiteral("march"));
    testing::await(h.state->_exportReconciliation(Format::pdf));
    QCOMPARE(h.state->status(),
             QStringLiteral("Report could not be created: Bad state: A report with that extension already exists. "
                            "Select its full filename in the Save dialog to confirm replacement."));
    QCOMPARE(h.messages.last(), h.state->status());
    QFile old(existing);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old report"));

    // A writer giving almost nothing.
    h.state->setReportWriter(
        [](Format, const ReconciliationReportData &, const pdf::FontSet &) { return QByteArray(99, 'x'); });
    h.files.answer = h.dir.filePath(QStringLiteral("small.xlsx"));
    testing::await(h.state->_exportReconciliation(Format::excel));
    QCOMPARE(h.state->status(),
             QStringLiteral("Report could not be created: Bad state: The report file was not generated correctly."));
    QVERIFY(!QFile::exists(h.files.answer));
    QVERIFY(!h.state->lastReportPath());
    QVERIFY(!h.state->busy());
    QVERIFY(h.state->result());
}

// The report path is handed to the URL launcher as a local-file URL, even with '&' characters in
// it. A refused launch, and a missing launcher, each produce their own message.
void ReconciliationScreenStateTest::openingTheReport()
{
    Harness h;
    const QString path = h.dir.filePath(QStringLiteral("R&D/a&calc&.xlsx"));
    h.state->_openReport(path);
    QCOMPARE(h.env.urlLaunching().urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(h.messages.isEmpty());

    h.env.urlLaunching().refuse = true;
    h.state->_openReport(path);
    QCOMPARE(h.messages.last(), QStringLiteral("there are some errors when open ") + path);

    // With no launcher registered, opening a report reports an unsupported system instead of
    // attempting the launch.
    h.registry.urlLaunching = nullptr;
    h.state->_openReport(path);
    QCOMPARE(h.messages.last(), QStringLiteral("This operating system is not currently supported"));
}

void ReconciliationScreenStateTest::closingMidDialogOrWriterChangesNothing()
{
    {
        Harness h;
        h.compared();
        h.dialogs.settings = someSettings();
        h.dialogs.holdSettings = std::make_shared<ui::Completion<bool>>();
        const qsizetype asked = h.files.questions.size();
        auto exporting = h.state->_exportReconciliation(Format::excel);
        QTRY_VERIFY(h.dialogs.lastSettingsRequest.has_value());
        h.state.reset();
        h.dialogs.holdSettings->complete(true);
        testing::await(std::move(exporting));
        QCOMPARE(h.files.questions.size(), asked);
    }
    {
        // Here the state is destroyed while the writer runs, seen as the busy flag. No further
        // dialog appears, and no file is written at the chosen path.
        Harness h;
        h.compared();
        h.dialogs.settings = someSettings();
        h.files.answer = h.dir.filePath(QStringLiteral("closed.xlsx"));
        const qsizetype asked = h.files.questions.size();
        auto exporting = h.state->_exportReconciliation(Format::excel);
        QTRY_VERIFY(h.state->busy());
        h.state.reset(); // while the writer runs
        testing::await(std::move(exporting));
        QCOMPARE(h.files.questions.size(), asked);
        QVERIFY(!QFile::exists(h.files.answer));
    }
}

// The screen closes while its import waits for the open dialog, for the file to be read, and for
// a locked PDF's password: the import goes no further (no dialog asked again, no crash under the
// sanitizers when the answers come to a state that has gone).
void ReconciliationScreenStateTest::closingMidImportChangesNothing()
{
    // Takes a running import, checks it is busy, and notes how many file questions have been
    // asked. It then destroys the state and runs afterClosing to release whatever the import was
    // waiting on. Finally it awaits the import and checks no further file dialog was opened.
    auto closeAndFinish = [](Harness &h, QCoro::Task<void> importing, const std::function<void()> &afterClosing) {
        QVERIFY(h.state->busy());
        const qsizetype asked = h.files.questions.size();
        h.state.reset();
        afterClosing();
        testing::await(std::move(importing));
        QCOMPARE(h.files.questions.size(), asked);
    };
    {
        // The open dialog is still up.
        Harness h;
        h.files.answer = h.file(QStringLiteral("march.csv"), kStatementCsv);
        // Holding the file dialog means the answer is only delivered after closeAndFinish has
        // destroyed the state.
        h.files.hold = std::make_shared<ui::Completion<bool>>();
        auto importing = h.state->_importFile();
        QCOMPARE(h.files.questions.size(), 1);
        closeAndFinish(h, std::move(importing), [&] { h.files.hold->complete(true); });
    }
    {
        // The chosen file is being read (off the UI thread): a pipe, so the read waits until the
        // test writes the statement into it, after closing. A plain file could be read whole
        // before the import is asked how far it got.
        Harness h;
        const QString pipe = h.dir.filePath(QStringLiteral("march.csv"));
        // Mode 0600 gives only the owner read and write access. mkfifo returns 0 on success, so a
        // failure to create the pipe fails the test here.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        h.files.answer = pipe;
        auto importing = h.state->_importFile();
        QCOMPARE(h.state->status(), QStringLiteral("Selecting statement..."));
        closeAndFinish(h, std::move(importing), [&] {
            QFile writer(pipe);
            QVERIFY(writer.open(QIODevice::WriteOnly));
            writer.write(kStatementCsv);
        });
    }
    {
        // A locked PDF asks for its password; the answer comes after the screen has gone.
        const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
        QVERIFY2(!qpdf.isEmpty(), "qpdf is installed by scripts/install-deps");
        Harness h;
        statement_pdfs::Page page;
        page.rows = {{QStringLiteral("02/03/2024"), QStringLiteral("Office rent"), QStringLiteral("1,500.00"),
                      QString(), QStringLiteral("8,500.00")}};
        const QString plain = h.file(QStringLiteral("plain.pdf"), statement_pdfs::make({page}));
        const QString locked = h.dir.filePath(QStringLiteral("locked.pdf"));
        QCOMPARE(
            QProcess::execute(qpdf, {QStringLiteral("--encrypt"), QStringLiteral("s3cret"), QStringLiteral("owner-pw"),
                                     QStringLiteral("256"), QStringLiteral("--"), plain, locked}),
            0);
        h.files.answer = locked;
        h.dialogs.passwords = {QStringLiteral("s3cret")};
        h.dialogs.holdPassword = std::make_shared<ui::Completion<bool>>();
        auto importing = h.state->_importFile();
        // The test waits for the one password prompt, now held open, then releases it after the
        // state is gone. The prompt count staying at one proves the wrong-password loop did not
        // run again.
        QTRY_COMPARE(h.dialogs.passwordPrompts, 1);
        QVERIFY(h.state->readingPdf());
        closeAndFinish(h, std::move(importing), [&] { h.dialogs.holdPassword->complete(true); });
        QCOMPARE(h.dialogs.passwordPrompts, 1);
    }
    {
        // A PDF's pages are being read: the screen closes once their count is known (on the event
        // loop's next turn, before the first page's text comes back).
        Harness h;
        statement_pdfs::Page page;
        page.rows = {{QStringLiteral("02/03/2024"), QStringLiteral("Office rent"), QStringLiteral("1,500.00"),
                      QString(), QStringLiteral("8,500.00")}};
        h.files.answer = h.file(QStringLiteral("plain.pdf"), statement_pdfs::make({page, page}));
        bool closing = false;
        // The connection uses the state as its context, so it is dropped along with the state. The
        // closing flag makes sure the reset is queued only once, after the page count first
        // becomes non-zero, even if changed fires again.
        QObject::connect(h.state.get(), &State::changed, h.state.get(), [&] {
            if (closing || h.state->pdfPageCount() == 0)
                return;
            closing = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&] { h.state.reset(); }, Qt::QueuedConnection);
        });
        auto importing = h.state->_importFile();
        // The test waits until the queued reset has destroyed the state, then finishes the import
        // and checks that no further file dialog was asked.
        QTRY_VERIFY(!h.state);
        const qsizetype asked = h.files.questions.size();
        testing::await(std::move(importing));
        QCOMPARE(h.files.questions.size(), asked);
    }
}

// The screen closes while the first of two cashbook pages is on its way: the answer reaches a
// state that has gone, and the second page is never asked for.
void ReconciliationScreenStateTest::closingMidCashbookLoadChangesNothing()
{
    Harness h;
    h.import();
    h.state->_selectCashbook(Selection::trust);
    const QString path = QStringLiteral("/api/tcas_drevanti.php");
    // The first cashbook reply is marked held, so the fixture server keeps it back until
    // releaseHeld. That is what lets the state be destroyed while page 1 is still on its way.
    Reply first = Reply::json(cashbook_fixtures::report(cashbookRows(), 1, 2));
    first.held = true;
    h.env.server().route(path, first);
    auto comparing = h.state->_compare();
    // Waiting for one held reply means the page-1 request has reached the server. The status
    // confirms the load is still waiting on it.
    QTRY_COMPARE(h.env.server().heldReplies(), 1);
    QVERIFY(h.state->busy());
    QCOMPARE(h.state->status(), QStringLiteral("Loading Trust Cashbook page 1..."));
    h.state.reset();
    QCOMPARE(h.env.server().releaseHeld(), 1);
    testing::await(std::move(comparing));
    // The held reply is written only once it is released, after the state is gone. Exactly one
    // request to the path shows that the second page was never requested.
    QTRY_COMPARE(h.env.server().repliesWritten(path), 1);
    QCOMPARE(h.env.server().requestsTo(path).size(), 1);
}

QTEST_MAIN(ReconciliationScreenStateTest)
#include "tst_reconciliation_screen_state.moc"
