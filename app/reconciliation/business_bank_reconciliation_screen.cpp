/*
 * Assembles the business bank reconciliation screen and wires its parts to the screen state. The
 * constructor first makes the state, giving it the dialogs it asks through. compose() then builds
 * the widgets, connectParts() links their signals to the state's operations, and redraw() fills
 * them once; after that, every changed() from the state redraws the whole screen. Operations that
 * return a QCoro task are started through ui::launch. Resize and show events on the body call
 * arrange(), which switches the layout between wide and narrow and rebuilds the tab order when the
 * layout changes.
 */
#include "reconciliation/business_bank_reconciliation_screen.h"

#include "core/ui/app_bar.h"
#include "core/ui/dialog_await.h"
#include "core/ui/elided_label.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/style.h"
#include "core/ui/tab_order.h"
#include "core/ui/wrap_label.h"
#include "reconciliation/reconciliation_cards.h"
#include "reconciliation/reconciliation_dialogs.h"
#include "reconciliation/reconciliation_layout.h"
#include "reconciliation/reconciliation_panes.h"
#include "reconciliation/reconciliation_screen_state.h"
#include "reconciliation/reconciliation_toolbar.h"
#include "reconciliation/statement_pane.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

// Passes no dialogs on, so the full constructor makes ScreenReconciliationDialogs of its own,
// owned by the screen.
BusinessBankReconciliationScreen::BusinessBankReconciliationScreen(QString userId, QString lawFirm, QWidget *parent)
    : BusinessBankReconciliationScreen(std::move(userId), std::move(lawFirm), nullptr, parent)
{
}

// m_dialogs is declared before m_state, so it exists when the state receives its raw pointer.
// Being a member, it is destroyed only after the destructor body has deleted the state.
BusinessBankReconciliationScreen::BusinessBankReconciliationScreen(QString userId, QString lawFirm,
                                                                   std::unique_ptr<ReconciliationDialogs> dialogs,
                                                                   QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("BusinessBankReconciliationScreen"), userId, lawFirm),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<ScreenReconciliationDialogs>(this))
{
    setObjectName(QStringLiteral("BusinessBankReconciliationScreen"));
    // The state is parented to the screen, but the destructor deletes it explicitly. It must exist
    // before compose(), which hands it to the title, the lists and the panes.
    m_state = new BusinessBankReconciliationScreenState(std::move(userId), std::move(lawFirm), m_dialogs.get(), this);
    // The order matters: compose() makes the parts, connectParts() connects what compose() made,
    // and redraw() gives them their first contents from the state.
    compose();
    connectParts();
    redraw();
}

BusinessBankReconciliationScreen::~BusinessBankReconciliationScreen()
{
    // The state's work ends with it, before the dialogs it may be asking go.
    delete m_state;
    // With m_state null, redraw() and arrange() return at once if a signal or a resize of the body
    // reaches them during the rest of the teardown.
    m_state = nullptr;
    // The statement pane takes the rows' list into its page; one it has not taken goes here.
    if (m_rows && !m_rows->parent())
        delete m_rows;
}

ReconciliationCardList *BusinessBankReconciliationScreen::statementRows() const
{
    // Null once the list has been deleted, because m_rows is a QPointer.
    return m_rows.data();
}

void BusinessBankReconciliationScreen::compose()
{
    // Leaving (Escape, Alt+Left, the back arrow) asks first while the screen holds work that
    // nothing has saved.
    auto *content = new QWidget;
    // The guard's check holds a QPointer, so once the state is gone it reports no unsaved work
    // rather than reading a deleted object.
    QPointer<BusinessBankReconciliationScreenState> state(m_state);
    // The guard wraps the whole content, title bar and body together, so the screen's outer layout
    // holds only the guard.
    m_guard = new PreviousPageGuard(
        content, {}, [state] { return state && state->hasUnsavedWork(); }, this);
    m_guard->setUnfinishedText(QStringLiteral("The imported statement, the comparison, confirmed matches and report "
                                              "figures will be discarded. Return to the previous page?"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_guard);

    auto *root = new QVBoxLayout(content);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The title is worked out from the state; redraw() sets it again after every change.
    m_bar = new ui::AppBar(reconciliation_layout::title(*m_state), content);
    root->addWidget(m_bar);

    m_body = new QWidget(content);
    m_body->setObjectName(QStringLiteral("reconciliationBody"));
    // The screen watches the body's events so that arrange() runs on each resize and show of the
    // body (see eventFilter()).
    m_body->installEventFilter(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    // Stretch 1 gives the body all the height below the title bar.
    root->addWidget(m_body, 1);

    m_toolbar = new ReconciliationToolbar(m_body);
    m_section = new ReconciliationToolbarSection(m_toolbar, m_body);
    m_progress = new QProgressBar(m_body);
    m_progress->setObjectName(QStringLiteral("reconciliationBusy"));
    // A range of 0 to 0 makes the bar an endless busy indicator with no percentage; redraw() shows
    // it only while the state is busy.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    // Two lines to begin with; arrange() sets the maximum again from the body's height and the
    // layout.
    m_status = new ui::ElidedLabel(2, m_body);
    m_status->setObjectName(QStringLiteral("reconciliationStatus"));
    ui::setRole(m_status, "reconStatus");
    m_summary = new ReconciliationSummary(m_body);

    // Made without a parent because StatementPane receives it next. If it never gets a parent, the
    // destructor deletes it.
    m_rows = new ReconciliationCardList(m_state, nullptr);
    m_rows->setObjectName(QStringLiteral("statementRows"));
    m_statementPane = new StatementPane(m_state, m_rows, m_body);
    m_cashbook = new CashbookPane(m_state, m_body);
    m_comparison = new ComparisonPane(m_state, m_body);
    // The panes are made last, once the three panes exist. They arrange those panes side by side
    // or one at a time.
    m_panes = new ReconciliationPanes(m_statementPane, m_cashbook, m_comparison, m_body);

    column->addWidget(m_section);
    column->addWidget(m_progress);
    column->addWidget(m_status);
    column->addWidget(m_summary);
    // Stretch 1 gives the panes whatever height the toolbar, busy line, status and summary leave.
    column->addWidget(m_panes, 1);
}

void BusinessBankReconciliationScreen::connectParts()
{
    using State = BusinessBankReconciliationScreenState;
    State *s = m_state;
    // Any change of the state redraws every part; no part redraws on its own signal.
    connect(s, &State::changed, this, &BusinessBankReconciliationScreen::redraw);
    // A failure shows in the Failure tone; every other message shows as Neutral.
    connect(s, &State::message, this, [this](const QString &text, bool failure) {
        ui::showMessage(this, text, {.tone = failure ? ui::MessageTone::Failure : ui::MessageTone::Neutral});
    });
    connect(s, &State::reportSaved, this, [this](const QString &text, const QString &path) {
        // The message stays until closed, so its Open action may run much later. It therefore
        // holds a QPointer and does nothing once the state is gone.
        QPointer<BusinessBankReconciliationScreenState> state(m_state);
        ui::showMessage(this, text,
                        {.tone = ui::MessageTone::Success,
                         .untilClosed = true,
                         .actionText = QStringLiteral("Open"),
                         .action = [state, path] {
                             if (state)
                                 state->_openReport(path);
                         }});
    });

    // Plain setters connect straight to the state. Operations that return a QCoro task are wrapped
    // in a lambda that hands the task to ui::launch.
    connect(m_toolbar, &ReconciliationToolbar::cashbookChosen, s, &State::_selectCashbook);
    connect(m_toolbar, &ReconciliationToolbar::importRequested, this, [s] { ui::launch(s->_importFile()); });
    connect(m_toolbar, &ReconciliationToolbar::monthChosen, s, &State::_selectMonth);
    connect(m_toolbar, &ReconciliationToolbar::dateRequested, this,
            [s](bool isStart) { ui::launch(s->_chooseDate(isStart)); });
    connect(m_toolbar, &ReconciliationToolbar::loadRequested, this, [s] { ui::launch(s->_loadCashbook()); });
    connect(m_toolbar, &ReconciliationToolbar::compareRequested, this, [s] { ui::launch(s->_compare()); });
    connect(m_toolbar, &ReconciliationToolbar::exportRequested, this,
            [s](ReconciliationReportFormat format) { ui::launch(s->_exportReconciliation(format)); });
    connect(m_toolbar, &ReconciliationToolbar::openReportRequested, this, [s] {
        // Does nothing until a report has been saved, because lastReportPath() is empty until
        // then.
        if (s->lastReportPath())
            s->_openReport(*s->lastReportPath());
    });
    connect(m_toolbar, &ReconciliationToolbar::signSwitched, s, &State::switchSign);
    connect(m_toolbar, &ReconciliationToolbar::toleranceSwitched, s, &State::switchTolerance);
    connect(m_toolbar, &ReconciliationToolbar::removeStatementRequested, s, &State::removeStatement);

    connect(m_cashbook, &CashbookPane::comparisonRequested, this, [s] { s->setShowComparison(true); });
    connect(m_cashbook, &CashbookPane::reloadRequested, this, [s] { ui::launch(s->_loadCashbook()); });
    connect(m_comparison, &ComparisonPane::filterChosen, s, &State::setResultFilter);
    connect(m_comparison, &ComparisonPane::showCashbookRequested, this, [s] { s->setShowComparison(false); });
    connect(m_panes, &ReconciliationPanes::tabChosen, s, &State::setNarrowTab);
    // The new split ratio comes from the old ratio, the drag distance dx and the panes' width, all
    // passed to reconciliation_layout::draggedRatio.
    connect(m_panes, &ReconciliationPanes::dividerDragged, this, [s](int dx, int width) {
        s->setSplitRatio(reconciliation_layout::draggedRatio(s->splitRatio(), dx, width));
    });
    // The statement rows, the cashbook list and the comparison list share one set of card
    // handlers, so a card's button does the same thing whichever list shows it.
    for (ReconciliationCardList *list : {m_rows.data(), m_cashbook->list(), m_comparison->list()})
        connectCards(list);

    // Tab goes through the toolbar's stops and then the panes'. arrange() builds this order again
    // each time the layout switches between wide and narrow.
    QList<QWidget *> stops = m_toolbar->tabStops();
    stops += m_panes->tabStops();
    ui::setTabOrder(stops);
}

void BusinessBankReconciliationScreen::connectCards(ReconciliationCardList *list)
{
    using List = ReconciliationCardList;
    BusinessBankReconciliationScreenState *s = m_state;
    // Edit on a statement row and Review row on a pair both open the same statement edit; review
    // passes the pair's statement entry.
    connect(list, &List::editRequested, this,
            [s](const ReconciliationEntry &entry) { ui::launch(s->_editStatement(entry)); });
    connect(list, &List::reviewRequested, this,
            [s](const ReconciliationEntry &entry) { ui::launch(s->_editStatement(entry)); });
    connect(list, &List::viewPdfRequested, this, [s](const ReconciliationEntry &entry) {
        // An entry with no PDF page has nothing to show; otherwise the PDF is shown first and then
        // asked to go to the page.
        if (!entry.pdfPage)
            return;
        s->setShowPdf(true);
        s->_goToPage(*entry.pdfPage); // at once when the viewer is ready, else when it is
    });
    // The list's removeRequested carries only the entry id, which goes straight to the state.
    connect(list, &List::removeRequested, s, &BusinessBankReconciliationScreenState::removeStatementRow);
    connect(list, &List::detailRequested, this,
            [this](const ReconciliationEntry &entry) { ui::launch(_showCashbookDetail(entry)); });
    connect(list, &List::confirmRequested, s, &BusinessBankReconciliationScreenState::_confirmPair);
    // The confirmation to undo is found by the pair's statement id alone.
    connect(list, &List::undoRequested, this,
            [s](const ReconciliationPair &pair) { s->undoConfirmation(pair.statement.id); });
    connect(list, &List::viewBesideRequested, this, &BusinessBankReconciliationScreen::viewBeside);
}

void BusinessBankReconciliationScreen::viewBeside(const ReconciliationPair &pair)
{
    // Selects the pair, shows the cashbook instead of the comparison, and picks the narrow
    // layout's tab at index 0.
    m_state->_selectPair(pair);
    m_state->setShowComparison(false);
    m_state->setNarrowTab(0);
    // Once the cashbook list shows its cards again, its card of the pair moves to the top.
    QPointer<CashbookPane> pane(m_cashbook);
    const QString id = pair.cashbook.id;
    // Runs on a zero timer, after the events already pending, so that the cashbook list can show
    // its cards before the scroll. The pane is held by QPointer and the id is copied, so the call
    // is skipped if the pane is gone.
    QTimer::singleShot(0, this, [pane, id] {
        if (pane)
            pane->list()->scrollToEntry(id);
    });
}

QCoro::Task<void> BusinessBankReconciliationScreen::_showCashbookDetail(ReconciliationEntry entry)
{
    // Only a confirmed or automatic match counts: a posting that is only in a suggestion, or
    // unmatched, shows no matched statement.
    std::optional<ReconciliationPair> pair;
    // With no comparison result the search is skipped and pair stays empty, so nothing is
    // selected.
    if (const auto &result = m_state->result())
        for (const ReconciliationPair &p : result->matched)
            if (p.cashbook.id == entry.id) {
                pair = p;
                // The first matched pair with this cashbook id wins.
                break;
            }
    if (pair)
        m_state->_selectPair(*pair);

    auto *dialog = new ui::OverlayDialog(this, QStringLiteral("Cashbook posting"), 460);
    auto *text = new ui::WrapLabel(reconciliation_text::cashbookDetail(entry, pair ? &*pair : nullptr), dialog);
    text->setObjectName(QStringLiteral("cashbookDetailText"));
    text->setSelectable(true, true);
    dialog->setContent(text);
    dialog->addAction(QStringLiteral("Close"), true);
    // The coroutine ends when the dialog closes. entry is taken by value so that it stays valid
    // across the await.
    co_await ui::openAndWait(dialog);
}

bool BusinessBankReconciliationScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only the body's resize and show events matter, because the body's size decides between wide
    // and narrow.
    if (watched == m_body && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        arrange();
    // No event is consumed here; every event goes on to the base filter.
    return QWidget::eventFilter(watched, event);
}

void BusinessBankReconciliationScreen::arrange()
{
    // No state means the destructor has begun, and there is nothing left to arrange.
    if (!m_state)
        return;
    const QSize body = m_body->size();
    const bool wide = reconciliation_layout::isWide(body);
    // m_wide starts true, so a first arrangement that is narrow counts as a switch and rebuilds
    // the tab order.
    const bool switched = wide != m_wide;
    m_wide = wide;
    // The narrow toolbar's first arrangement waits for the screen to be shown at its real size:
    // the window's height decides whether it starts open.
    m_section->arrange(wide, window()->height(), !m_state->statementEntries().empty(), isVisible());
    // How many status lines are allowed depends on the body's height and the layout.
    m_status->setMaxLines(reconciliation_layout::statusLines(body.height(), wide));
    // Whether the summary shows depends on whether a comparison result exists, on the layout and
    // on the body's height.
    m_summary->setVisible(reconciliation_layout::showsSummary(m_state->result().has_value(), wide, body.height()));
    m_panes->arrange(wide);
    if (switched) {
        QList<QWidget *> stops = m_toolbar->tabStops();
        stops += m_panes->tabStops();
        ui::setTabOrder(stops);
    }
}

void BusinessBankReconciliationScreen::redraw()
{
    if (!m_state)
        return;
    // Every part refreshes from the state first. arrange() runs last because its sizes depend on
    // the new state, such as whether statement rows or a result exist.
    const BusinessBankReconciliationScreenState &s = *m_state;
    m_bar->setTitle(reconciliation_layout::title(s));
    m_toolbar->refresh(s);
    m_progress->setVisible(s.busy());
    m_status->setFullText(s.status());
    m_summary->refresh(s);
    // The cashbook and comparison panes take no argument; they read the state they were given when
    // they were made.
    m_cashbook->refresh();
    m_comparison->refresh();
    m_panes->refresh(s);
    arrange();
}
