// The statement pane over the reconciliation screen's state: its header for each kind of
// statement, the PDF reader it makes and drops as the state changes, the review banner and the
// approval, the import notes, and the texts of the approval and password dialogs.

#include "screen_harness.h"
#include "statement_pdfs.h"

#include "core/ui/confirm_dialog.h"
#include "core/ui/elided_label.h"
#include "core/ui/form_inputs.h"
#include "core/ui/launch.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/state_panel.h"
#include "reconciliation/reconciliation_cards.h"
#include "reconciliation/reconciliation_dialogs.h"
#include "reconciliation/statement_pane.h"
#include "reconciliation/statement_pdf_reader.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using State = BusinessBankReconciliationScreenState;

namespace {

// Three rows in March 2024 and one in April: the PDF's rows all need review.
QByteArray marchPdf(int pageCount = 2)
{
    // pageCount is the number of pages the reader reports, as in "1 / 3" for marchPdf(3).
    return statement_pdfs::textStatement(pageCount, 3);
}

// A Debit/Credit export with two rows. Attached to a PDF, it supplies the statement rows ("Rows
// (2)") while the PDF stays on show.
const QByteArray kAttachedCsv = "Date,Description,Debit,Credit\n"
                                "2024-03-02,Rent office,100,\n"
                                "2024-03-05,Fees received,,200\n";

// The pane in a window of its own, over a harness's state.
struct PaneWindow {
    // The pane is deleted first, in the destructor body. After that, the members go in reverse
    // order: window, then the harness h and its state. rows is created without a parent and ends
    // up inside the pane's rows panel, so it goes with the pane.
    Harness h;
    QWidget window;
    ReconciliationCardList *rows;
    StatementPane *pane;

    PaneWindow()
    {
        rows = new ReconciliationCardList(h.state.get());
        pane = new StatementPane(h.state.get(), rows, &window);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(pane);
        window.resize(640, 720);
        window.show();
    }
    ~PaneWindow()
    {
        delete pane; // before the state goes
    }

    // Points the harness's file dialog at a file the harness writes, then waits for the state's
    // import to finish. attach selects the attach path instead of a new statement.
    void importFile(const QString &name, const QByteArray &bytes, bool attach = false)
    {
        h.files.answer = h.file(name, bytes);
        testing::await(h.state->_importFile(attach));
    }
    // Looks up a descendant of the pane by object name. The helpers below dereference the result
    // without a check, so the name must exist.
    template <class W> W *find(const char *name) const { return pane->findChild<W *>(QString::fromLatin1(name)); }
    // Visibility is judged relative to the pane, so a control hidden inside an inner page counts
    // as not shown.
    bool shows(const char *name) const
    {
        QWidget *w = find<QWidget>(name);
        return w && w->isVisibleTo(pane);
    }
    // An ElidedLabel reports its full text here, so a long file name is compared whole rather than
    // as displayed.
    QString text(const char *name) const
    {
        if (auto *elided = find<ui::ElidedLabel>(name))
            return elided->fullText();
        return find<QLabel>(name)->text();
    }
    bool pressed(const char *name) const { return find<QPushButton>(name)->isChecked(); }
    // The reader must exist and also be the current page of the pane's stacked widget. Having one
    // without it being on show does not count.
    bool readerShown() const
    {
        return pane->reader() && pane->findChild<QStackedWidget *>()->currentWidget() == pane->reader();
    }
};

// A manual row worth 1000 cents, using its id as its description so that card texts can be
// matched.
ReconciliationEntry row(const QString &id, QDate date, ReconciliationDirection direction, bool needsReview)
{
    ReconciliationEntry e;
    e.id = id;
    e.date = date;
    e.description = id;
    e.amountCents = 1000;
    e.direction = direction;
    e.needsReview = needsReview;
    return e;
}

} // namespace

class StatementPaneTest : public QObject {
    Q_OBJECT
private slots:
    void headerForEachStatement_data();
    void headerForEachStatement();
    void readerFollowsTheState();
    void readingPagesThenThePassword();
    void stateEndingFirst();
    void rowsOfThePeriod();
    void rowsBehindThePdfWait();
    void bannerAndApproval();
    void busyDisablesTheWork();
    void importNotes();
    void approvalDialog_data();
    void approvalDialog();
    void passwordDialog();
};

// The setup names are read by headerForEachStatement. emptyText asks whether the rows panel shows
// the pane's empty message, and it is checked only when the reader is not on show.
void StatementPaneTest::headerForEachStatement_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle"); // empty: none shown
    QTest::addColumn<bool>("pdfToggle");
    QTest::addColumn<bool>("pdfPressed");
    QTest::addColumn<QString>("rowsToggle");
    QTest::addColumn<bool>("attach");
    QTest::addColumn<bool>("readerShown");
    QTest::addColumn<bool>("emptyText");

    QTest::newRow("nothing imported") << "none"
                                      << "Bank statement"
                                      << "" << false << false << "Rows (0)" << false << false << true;
    QTest::newRow("a CSV statement") << "csv"
                                     << "Bank statement"
                                     << "march.csv" << false << false << "Rows (3)" << false << false << false;
    QTest::newRow("a PDF statement") << "pdf"
                                     << "Bank statement PDF"
                                     << "statement.pdf" << true << true << "Rows (6)" << true << true << false;
    QTest::newRow("a PDF, rows shown") << "pdf rows"
                                       << "Bank statement PDF"
                                       << "statement.pdf" << true << false << "Rows (6)" << true << false << false;
    QTest::newRow("a CSV attached to a PDF") << "attached"
                                             << "Bank statement PDF"
                                             << "statement.pdf" << true << true << "Rows (2)" << true << true << false;
    QTest::newRow("a CSV after a PDF") << "pdf then csv"
                                       << "Bank statement"
                                       << "march.csv" << false << false << "Rows (3)" << false << false << false;
    QTest::newRow("the statement removed") << "removed"
                                           << "Bank statement"
                                           << "" << false << false << "Rows (0)" << false << false << true;
}

// The setup steps run in a fixed order. "removed" imports a PDF and then removes it. "pdf then
// csv" lets a harness CSV import replace the PDF. "pdf rows" switches to rows before anything else
// is checked.
void StatementPaneTest::headerForEachStatement()
{
    QFETCH(QString, setup);
    PaneWindow w;
    if (setup == QLatin1String("csv"))
        w.h.import();
    if (setup.startsWith(QLatin1String("pdf")) || setup == QLatin1String("attached") ||
        setup == QLatin1String("removed"))
        w.importFile(QStringLiteral("statement.pdf"), marchPdf());
    if (setup == QLatin1String("pdf rows"))
        w.find<QPushButton>("showRows")->click();
    if (setup == QLatin1String("attached"))
        w.importFile(QStringLiteral("attached.csv"), kAttachedCsv, true);
    if (setup == QLatin1String("pdf then csv"))
        w.h.import();
    if (setup == QLatin1String("removed"))
        w.h.state->removeStatement();

    QTEST(w.text("statementTitle"), "title");
    QFETCH(QString, subtitle);
    QCOMPARE(w.shows("statementSubtitle"), !subtitle.isEmpty());
    if (!subtitle.isEmpty())
        QCOMPARE(w.text("statementSubtitle"), subtitle);
    QTEST(w.shows("showPdf"), "pdfToggle");
    QTEST(w.pressed("showPdf"), "pdfPressed");
    QTEST(w.find<QPushButton>("showRows")->text(), "rowsToggle");
    QFETCH(bool, pdfPressed);
    // The two toggles are exclusive: exactly one of PDF and Rows is pressed in every setup.
    QCOMPARE(w.pressed("showRows"), !pdfPressed);
    QTEST(w.shows("attachData"), "attach");
    QVERIFY(w.shows("addStatementRow"));
    QCOMPARE(w.find<QToolButton>("addStatementRow")->toolTip(), QStringLiteral("Add statement row"));
    QTEST(w.readerShown(), "readerShown");
    QFETCH(bool, emptyText);
    QFETCH(bool, readerShown);
    // With rows or no statement, the panel shows either the pane's empty text or no state text.
    if (!readerShown)
        QCOMPARE(w.pane->rowsPanel()->stateText(), emptyText ? StatementPane::kEmptyText : QString());
}

void StatementPaneTest::readerFollowsTheState()
{
    PaneWindow w;
    w.importFile(QStringLiteral("statement.pdf"), marchPdf(3));
    QVERIFY(w.readerShown());
    StatementPdfReader *reader = w.pane->reader();
    // The reader loads its document after the import returns, so readiness is polled.
    QTRY_VERIFY(reader->isReady());
    QCOMPARE(reader->pageBar()->counterText(), QStringLiteral("1 / 3"));

    // Tab goes from the header's controls to the reader's, in their order.
    QList<QWidget *> order{w.find<QWidget>("showPdf"), w.find<QWidget>("showRows"), w.find<QWidget>("addStatementRow"),
                           w.find<QWidget>("attachData")};
    if (w.shows("importNotes"))
        order << w.find<QWidget>("importNotes");
    order << reader->pageBar()->tabStops();
    order.first()->setFocus();
    QTRY_VERIFY(order.first()->hasFocus());
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order.at(i));
    }

    auto click = [&](const char *name) { reader->findChild<QToolButton *>(QString::fromLatin1(name))->click(); };
    click("previousPage"); // page 1 stays
    QCOMPARE(w.h.state->pdfCurrentPage(), 1);
    click("nextPage");
    click("nextPage");
    QCOMPARE(reader->shownPage(), 3);
    QCOMPARE(w.h.state->pdfCurrentPage(), 3);
    QCOMPARE(reader->pageBar()->counterText(), QStringLiteral("3 / 3"));
    click("nextPage"); // the last page stays
    QCOMPARE(reader->shownPage(), 3);
    QCOMPARE(reader->pageBar()->counterText(), QStringLiteral("3 / 3"));

    // The rows drop the viewer; a page asked for meanwhile waits for the fresh one.
    w.find<QPushButton>("showRows")->click();
    QVERIFY(!w.pane->reader());
    QVERIFY(!w.readerShown());
    // With no reader, a page request is kept as pendingPdfPage. The next reader opens at it and
    // clears it once ready.
    w.h.state->_goToPage(2);
    QCOMPARE(w.h.state->pendingPdfPage(), 2);
    w.find<QPushButton>("showPdf")->click();
    QVERIFY(w.pane->reader() && w.pane->reader() != reader);
    QTRY_VERIFY(w.pane->reader()->isReady());
    QCOMPARE(w.pane->reader()->shownPage(), 2);
    QCOMPARE(w.h.state->pdfCurrentPage(), 2);
    QVERIFY(!w.h.state->pendingPdfPage());
    QCOMPARE(w.pane->reader()->pageBar()->counterText(), QStringLiteral("2 / 3"));

    // A fresh viewer asked for no page shows its first one, and the counter says so.
    w.find<QPushButton>("showRows")->click();
    w.find<QPushButton>("showPdf")->click();
    QTRY_VERIFY(w.pane->reader()->isReady());
    QCOMPARE(w.pane->reader()->pageBar()->counterText(), QStringLiteral("1 / 3"));

    // A new PDF makes a new viewer; removing the statement drops it.
    reader = w.pane->reader();
    w.importFile(QStringLiteral("april.pdf"), marchPdf(2));
    QVERIFY(w.pane->reader() != reader);
    QTRY_VERIFY(w.pane->reader()->isReady());
    QCOMPARE(w.pane->reader()->pageBar()->counterText(), QStringLiteral("1 / 2"));
    // The reader is tied to the state's current document through this key.
    QCOMPARE(w.pane->reader()->viewKey(), w.h.state->pdfViewKey());
    w.h.state->removeStatement();
    QVERIFY(!w.pane->reader());
    w.h.state->_goToPage(2);
    QCOMPARE(w.h.state->pendingPdfPage(), 2); // no viewer is ready any more
}

void StatementPaneTest::readingPagesThenThePassword()
{
    // The encrypted copy is made with the qpdf tool, so the test needs it installed.
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    QVERIFY2(!qpdf.isEmpty(), "qpdf is installed by scripts/install-deps");
    PaneWindow w;
    const QString plain = w.h.file(QStringLiteral("plain.pdf"), marchPdf(2));
    const QString locked = w.h.dir.filePath(QStringLiteral("locked.pdf"));
    // Encrypts plain.pdf into locked.pdf with a user password, an owner password and a 256-bit
    // key. The user password is also the one the dialog double answers with.
    QCOMPARE(QProcess::execute(qpdf, {QStringLiteral("--encrypt"), QStringLiteral("s3cret"), QStringLiteral("owner-pw"),
                                      QStringLiteral("256"), QStringLiteral("--"), plain, locked}),
             0);
    w.h.dialogs.passwords = {QStringLiteral("s3cret")};
    // holdPassword keeps the password prompt open until completed, so the pane can be inspected
    // while the import is still reading pages.
    w.h.dialogs.holdPassword = std::make_shared<ui::Completion<bool>>();
    w.h.files.answer = locked;
    // Started without awaiting, because the import waits on the held prompt.
    ui::launch(w.h.state->_importFile());

    // While the pages are read (here: the password is asked for) only the text shows.
    QTRY_COMPARE(w.h.dialogs.passwordPrompts, 1);
    QVERIFY(w.h.state->readingPdf());
    QVERIFY(w.readerShown());
    QCOMPARE(w.pane->reader()->phase(), StatementPdfReader::Phase::ReadingPages);
    QCOMPARE(w.pane->reader()->findChild<ui::StatePanel *>()->stateText(), StatementPdfReader::kReadingText);
    QVERIFY(!w.pane->reader()->pageBar()->isVisibleTo(w.pane));
    QCOMPARE(w.text("statementTitle"), QStringLiteral("Bank statement PDF"));

    // The password typed at the prompt opens the viewer's document too.
    w.h.dialogs.holdPassword->complete(true);
    // Completing the hold lets the prompt answer. The import finishes and the reader opens the
    // encrypted document.
    QTRY_VERIFY(!w.h.state->busy());
    QTRY_VERIFY(w.pane->reader()->isReady());
    QCOMPARE(w.pane->reader()->pageBar()->counterText(), QStringLiteral("1 / 2"));
    QVERIFY(w.pane->reader()->pageBar()->isVisibleTo(w.pane));
}

void StatementPaneTest::rowsOfThePeriod()
{
    PaneWindow w;
    // The card list created by PaneWindow must be placed inside the pane's rows panel, not merely
    // shown next to it.
    QCOMPARE(w.pane->rowsPanel()->content(), w.rows); // placed in the rows page
    QVERIFY(w.pane->isAncestorOf(w.rows));
    // After the harness's compare step, three statement cards are listed and none is selected.
    w.h.compared();
    QCOMPARE(w.rows->count(), 3);
    QVERIFY(w.rows->isVisibleTo(w.pane));
    for (int row = 0; row < w.rows->count(); ++row)
        QVERIFY(!w.rows->card(row).selected);
    // The selected pair's statement row is marked.
    const ReconciliationPair pair = w.h.matchedPair(0);
    w.h.state->_selectPair(pair);
    const int selected = w.rows->rowOf(pair.statement.id);
    QVERIFY(selected >= 0);
    QVERIFY(w.rows->card(selected).selected);
    QCOMPARE(w.rows->card(selected).kind, ReconciliationCard::Kind::statementEntry);

    // A long statement keeps its scroll place when the state changes; rows after the period are
    // not listed.
    QByteArray csv = "Date,Description,Debit,Credit\n";
    // 60 rows dated 2026-03-01 to 28, with day 1 + i % 28 (i = 27 gives the 28th, i = 28 gives the
    // 1st). The April row after them falls outside the selected March and is not listed.
    for (int i = 1; i <= 60; ++i)
        csv += "2026-03-" + QByteArray::number(1 + i % 28).rightJustified(2, '0') + ",Row " + QByteArray::number(i) +
               "," + QByteArray::number(10 + i) + ",\n";
    csv += "2026-04-02,After the period,5,\n";
    w.h.import(csv);
    w.h.state->_selectMonth(QDate(2026, 3, 1));
    QCOMPARE(w.rows->count(), 60);
    QCOMPARE(w.find<QPushButton>("showRows")->text(), QStringLiteral("Rows (60)"));
    QScrollBar *bar = w.rows->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // Holding a mid-list scroll position across a state change shows that the pane redraws the
    // list in place rather than rebuilding it.
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();
    w.h.state->setResultFilter(QStringLiteral("Matched")); // any change redraws the pane
    QCOMPARE(bar->value(), place);
}

// The rows behind the PDF are left as they are while the state changes, and shown as the state
// has them once the rows show again.
void StatementPaneTest::rowsBehindThePdfWait()
{
    PaneWindow w;
    w.importFile(QStringLiteral("statement.pdf"), marchPdf());
    QVERIFY(w.readerShown());
    // While the PDF is shown the list stays empty, even after the attached CSV gives the state two
    // entries. The filter and narrow-tab changes cause no model reset.
    QCOMPARE(w.rows->count(), 0);
    w.importFile(QStringLiteral("march.csv"), kAttachedCsv, true);
    QCOMPARE(w.h.state->statementEntries().size(), std::size_t(2));
    QVERIFY(w.h.state->showPdf());
    QSignalSpy resets(w.rows->model(), &QAbstractItemModel::modelReset);
    w.h.state->setResultFilter(QStringLiteral("Matched"));
    w.h.state->setNarrowTab(1);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(w.rows->count(), 0);

    w.find<QPushButton>("showRows")->click();
    // Showing the rows fills the list from the state at that moment, in the CSV's order.
    QCOMPARE(w.rows->count(), 2);
    QVERIFY(w.rows->cardText(0).contains(QStringLiteral("Rent office")));
    QVERIFY(w.rows->cardText(1).contains(QStringLiteral("Fees received")));
    // Shown, a selection marks its card and a change of the view draws them where they stand.
    const int before = int(resets.count());
    // With the list on show, selecting a pair marks its card without a reset, and a change of
    // narrow tab redraws without resetting either.
    w.h.state->_selectPair({w.h.state->statementEntries().at(1), {}, false});
    QVERIFY(w.rows->card(1).selected && !w.rows->card(0).selected);
    w.h.state->setNarrowTab(0);
    QCOMPARE(resets.count(), before);
}

void StatementPaneTest::stateEndingFirst()
{
    // The screen ends its state before its widgets: the pane with a viewer then touches nothing.
    PaneWindow w;
    w.importFile(QStringLiteral("statement.pdf"), marchPdf());
    QTRY_VERIFY(w.pane->reader() && w.pane->reader()->isReady());
    // The state is dropped while the pane still holds a ready reader. Clearing pane afterwards
    // makes the destructor's delete a no-op.
    w.h.state.reset();
    delete w.pane;
    w.pane = nullptr;
}

void StatementPaneTest::bannerAndApproval()
{
    PaneWindow w;
    w.h.import(); // one row of three needs review
    QVERIFY(w.shows("reviewBanner"));
    // The harness import has one row in the period that needs review.
    QCOMPARE(w.text("reviewBannerText"), QStringLiteral("1 PDF/import row(s) need checking"));
    // Two more that need review, one without a direction, and one after the period (not counted).
    for (const ReconciliationEntry &e :
         {row(QStringLiteral("statement-manual-1"), QDate(2026, 3, 20), ReconciliationDirection::deposit, true),
          row(QStringLiteral("statement-manual-2"), QDate(2026, 3, 21), ReconciliationDirection::unknown, true),
          row(QStringLiteral("statement-manual-3"), QDate(2026, 4, 2), ReconciliationDirection::payment, true)}) {
        w.h.dialogs.row = e;
        testing::await(w.h.state->_editStatement());
    }
    // Rows needing review are counted only inside the period. March 20 and 21 add two, while the
    // April row is neither counted nor listed, which gives "Rows (5)".
    QCOMPARE(w.text("reviewBannerText"), QStringLiteral("3 PDF/import row(s) need checking"));
    QCOMPARE(w.find<QPushButton>("showRows")->text(), QStringLiteral("Rows (5)"));

    w.h.dialogs.approve = false; // "Keep reviewing"
    w.find<QPushButton>("approveRows")->click();
    // The approval question covers 2 rows: the row with an unknown direction is left out of the
    // count. Refusing changes nothing.
    QTRY_COMPARE(w.h.dialogs.approvals, QList<int>{2});
    QCOMPARE(w.text("reviewBannerText"), QStringLiteral("3 PDF/import row(s) need checking"));

    w.h.dialogs.approve = true;
    w.find<QPushButton>("approveRows")->click();
    QTRY_COMPARE(w.h.dialogs.approvals, (QList<int>{2, 2}));
    // After approval, only the unknown-direction row still needs checking.
    QTRY_COMPARE(w.text("reviewBannerText"), QStringLiteral("1 PDF/import row(s) need checking"));
    for (const ReconciliationEntry &e : w.h.state->statementEntries())
        if (e.id == QLatin1String("statement-manual-3"))
            QVERIFY(e.needsReview); // outside the period: not approved

    // Only a row without a direction is left: a message, no question.
    w.find<QPushButton>("approveRows")->click();
    QTRY_COMPARE(w.h.messages.last(), QStringLiteral("Edit rows with an unknown direction first."));
    QCOMPARE(w.h.dialogs.approvals.size(), 2);

    // Choosing the direction in the row editor ends the banner.
    ReconciliationEntry chosen =
        row(QStringLiteral("statement-manual-2"), QDate(2026, 3, 21), ReconciliationDirection::payment, false);
    w.h.dialogs.row = chosen;
    testing::await(w.h.state->_editStatement(chosen));
    // Once a direction is chosen and the review flag cleared, no row in the period needs review
    // and the banner hides.
    QVERIFY(!w.shows("reviewBanner"));
}

void StatementPaneTest::busyDisablesTheWork()
{
    PaneWindow w;
    w.importFile(QStringLiteral("statement.pdf"), marchPdf());
    w.find<QPushButton>("showRows")->click();
    // Holding the cashbook reply keeps the load in flight, so the state stays busy until
    // releaseHeld.
    FixtureServer::Reply held = FixtureServer::Reply::json(cashbook_fixtures::report(cashbookRows(), 1, 1));
    held.held = true;
    w.h.env.server().route(QStringLiteral("/api/tcas_drevanti.php"), held);
    w.h.state->_selectCashbook(ReconciliationCashbookSelection::trust);
    ui::launch(w.h.state->_loadCashbook());
    QTRY_COMPARE(w.h.env.server().heldReplies(), 1);
    QVERIFY(w.h.state->busy());
    // While busy, the controls that change statement rows are disabled. The PDF/Rows switch and
    // the page bar stay usable.
    QVERIFY(!w.find<QToolButton>("addStatementRow")->isEnabled());
    QVERIFY(!w.find<QPushButton>("attachData")->isEnabled());
    QVERIFY(!w.find<QPushButton>("approveRows")->isEnabled());
    // The switch stays usable, and so do the viewer's controls.
    QVERIFY(w.find<QPushButton>("showPdf")->isEnabled());
    w.find<QPushButton>("showPdf")->click();
    QTRY_VERIFY(w.pane->reader() && w.pane->reader()->isReady());
    for (QWidget *control : w.pane->reader()->pageBar()->tabStops())
        QVERIFY(control->isEnabled());
    w.h.env.server().releaseHeld();
    QTRY_VERIFY(!w.h.state->busy());
    QVERIFY(w.find<QToolButton>("addStatementRow")->isEnabled());
    QVERIFY(w.find<QPushButton>("attachData")->isEnabled());
}

void StatementPaneTest::importNotes()
{
    PaneWindow w;
    // A clean import gives no notes, so the notes button stays hidden.
    w.h.import();
    QVERIFY(!w.shows("importNotes"));
    // A zero-amount row and an undatable row give two import notes. The dialog shows them joined
    // by a blank line.
    w.h.import("Date,Description,Debit,Credit\n"
               "2026-03-02,Rent office,100,\n"
               "2026-03-03,Nothing,0,\n"
               "someday,Unreadable,12,\n");
    QCOMPARE(w.h.state->importNotes().size(), 2);
    QVERIFY(w.shows("importNotes"));
    QCOMPARE(w.find<QToolButton>("importNotes")->toolTip(), QStringLiteral("Import notes"));
    w.find<QToolButton>("importNotes")->click();
    ui::OverlayDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = ui::OverlayDialog::current(w.pane)));
    QCOMPARE(dialog->title(), QStringLiteral("Statement import notes"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("importNotesText"))->text(),
             w.h.state->importNotes().at(0) + QStringLiteral("\n\n") + w.h.state->importNotes().at(1));
    dialog->button(QStringLiteral("Close"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(w.pane));
}

// answer names the button to press, and "Escape" closes with the key instead.
void StatementPaneTest::approvalDialog_data()
{
    QTest::addColumn<QString>("answer"); // a button's text, or "Escape"
    QTest::addColumn<bool>("approved");
    QTest::newRow("approve") << "Approve checked rows" << true;
    QTest::newRow("keep reviewing") << "Keep reviewing" << false;
    QTest::newRow("escape") << "Escape" << false;
}

void StatementPaneTest::approvalDialog()
{
    QFETCH(QString, answer);
    QWidget window;
    window.resize(800, 600);
    window.show();
    ScreenReconciliationDialogs dialogs(&window);
    std::optional<bool> approved;
    // The dialog is awaited inside a launched coroutine that writes its answer through the
    // pointer, so the test can drive the dialog meanwhile. The count passed in appears in the
    // question text.
    ui::launch([](ScreenReconciliationDialogs *d, std::optional<bool> *out) -> QCoro::Task<void> {
        *out = co_await d->approveRows(2);
    }(&dialogs, &approved));
    ui::ConfirmDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = ui::ConfirmDialog::current()));
    QCOMPARE(dialog->title(), QStringLiteral("Approve extracted rows"));
    QCOMPARE(dialog->text(), QStringLiteral("Approve 2 row(s) after checking their dates, amounts and directions "
                                            "against the PDF? Rows with an unknown direction will still need "
                                            "editing."));
    if (answer == QLatin1String("Escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->button(answer)->click();
    // Escape closes the dialog as a refusal, just like "Keep reviewing".
    QTRY_VERIFY(approved.has_value());
    QTEST(*approved, "approved");
}

void StatementPaneTest::passwordDialog()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    ScreenReconciliationDialogs dialogs(&window);
    for (const bool open : {true, false}) {
        // The outer optional records that the coroutine finished, and the inner one is the
        // dialog's answer: a string when confirmed, nothing when cancelled.
        std::optional<std::optional<QString>> answer;
        ui::launch([](ScreenReconciliationDialogs *d, std::optional<std::optional<QString>> *out) -> QCoro::Task<void> {
            *out = co_await d->pdfPassword();
        }(&dialogs, &answer));
        ui::FormDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = ui::FormDialog::current()));
        QCOMPARE(dialog->title(), QStringLiteral("PDF password"));
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("pdfPassword"));
        QCOMPARE(dialog->findChild<ui::FieldBox *>()->label(), QStringLiteral("Statement password"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // The password field takes focus when the dialog opens, so typing needs no click.
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        // The typed text starts with a space. The comparison below shows it comes back unchanged,
        // without trimming.
        QTest::keyClicks(edit, QStringLiteral(" s3cret"));
        if (open)
            QTest::keyClick(edit, Qt::Key_Return); // Enter answers what was typed
        else
            dialog->button(QStringLiteral("Cancel"))->click();
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, open ? std::optional<QString>(QStringLiteral(" s3cret")) : std::nullopt);
    }
}

QTEST_MAIN(StatementPaneTest)
#include "tst_statement_pane.moc"
