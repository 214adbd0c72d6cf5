/*
 * Builds the all postings screen (an app bar with a refresh mark, the filter panel, and the rows
 * inside a state panel) and wires every part to one AllPostingsState. Filter signals reach the
 * state through changeView or load, and each changed signal from the state redraws the whole
 * screen through refresh(), so no part is updated directly. The coroutines (restoring the last
 * account, picking dates, exporting a posting) keep a QPointer to the screen and check it after
 * each await, because the screen can be closed while they wait. A posting is exported as a PDF
 * through account_enquiry_pdf::renderAndDeliver, and the outcome is reported in a message bar.
 */
#include "enquiries/all_postings_screen.h"

#include "core/pdf/pdf_fonts.h"
#include "core/prefs/last_account.h"
#include "core/ui/app_bar.h"
#include "core/ui/busy_action.h"
#include "core/ui/date_picker.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/page_registry.h"
#include "core/ui/state_panel.h"
#include "core/util/clock.h"
#include "enquiries/all_postings_parts.h"
#include "enquiries/all_postings_state.h"
#include "enquiries/services/account_enquiry_pdf.h"
#include "enquiries/services/all_postings_view.h"
#include "enquiries/services/enquiry_text.h"
#include "enquiries/services/posting_detail_pdf.h"
#include "enquiries/transaction_details_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

// The user id and law firm go to UserPage; the state is built from the same user id and today's
// date, which sets the default period.
AllPostingsScreen::AllPostingsScreen(QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("AllPostingsScreen"), std::move(userId), std::move(lawFirm))
{
    setObjectName(QStringLiteral("AllPostingsScreen"));
    // The state is a child of the screen, so Qt deletes it with the screen, after the destructor
    // has called abandon().
    m_state = new AllPostingsState(this->userId(), app_clock::today(), this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_bar = new ui::AppBar(QStringLiteral("All Postings"), this);
    // refresh() finds this button again by its object name "refreshButton" to enable or disable
    // it, so the name and the object name must stay in step.
    auto *refreshMark = ui::iconButton(m_bar, QStringLiteral("refreshButton"), "refresh",
                                       QStringLiteral("Refresh selected date range"), 22);
    m_bar->addAction(refreshMark);
    outer->addWidget(m_bar);

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    m_filters = new AllPostingsFilters(body);
    column->addWidget(m_filters);
    // The rows widget has no parent here; it is handed to the StatePanel as its content, which is
    // then placed in the column.
    m_rows = new AllPostingsRows;
    m_panel = new ui::StatePanel(m_rows, body);
    m_panel->setEmptyMessage({.text = QStringLiteral("No matching transactions found.")});
    m_panel->setFailureMessage({.button = QStringLiteral("Retry")});
    column->addWidget(m_panel, 1);
    outer->addWidget(body, 1);
    ui::setStartControl(this, m_filters->searchEdit());

    // Every state change, including each load step and each view setting that really changed,
    // redraws the whole screen from the state.
    connect(m_state, &AllPostingsState::changed, this, &AllPostingsScreen::refresh);
    connect(refreshMark, &QToolButton::clicked, this, &AllPostingsScreen::_load);
    connect(m_panel, &ui::StatePanel::retryRequested, this, &AllPostingsScreen::_load);
    connect(m_filters, &AllPostingsFilters::loadRequested, this, &AllPostingsScreen::_load);
    connect(m_filters, &AllPostingsFilters::periodClicked, this, [this] { ui::launch(_pickDates()); });
    // Only a search that is blank after trimming forgets the remembered account; typing other text
    // leaves it as it is.
    connect(m_filters, &AllPostingsFilters::searchEdited, this, [this](const QString &text) {
        if (text.trimmed().isEmpty())
            ui::launch(LastAccount::clear(this->userId()));
    });
    // changeView emits changed only when the list's settings actually differ, so repeating the
    // same search text does not redraw.
    connect(m_filters, &AllPostingsFilters::searchChanged, this, [this](const QString &text) {
        m_state->changeView([&](transaction_list::TransactionList &list) { list.setSearchText(text); });
    });
    // The group chooser lists the configured groups first and then the type codes. With 3 groups,
    // entry 2 selects group 2, and entry 4 passes that item's text to setTypeCode. The references
    // captured by the inner lambda are valid because changeView calls it before returning.
    connect(m_filters, &AllPostingsFilters::groupChosen, this, [this](int entry) {
        const int groups = int(m_state->list().config().groups.size());
        const QStringList entries = m_state->list().chooserEntries();
        const QString code = m_filters->groupList()->itemText(entry);
        m_state->changeView([&](transaction_list::TransactionList &list) {
            if (entry < groups)
                list.setGroup(entry);
            else
                list.setTypeCode(code);
        });
    });
    connect(m_filters, &AllPostingsFilters::sortChosen, this, [this](int sort) {
        m_state->changeView([&](transaction_list::TransactionList &list) { list.setSort(sort); });
    });
    // The new direction is derived from the list's current settings, so each click flips it.
    connect(m_filters, &AllPostingsFilters::directionClicked, this, [this] {
        m_state->changeView(
            [](transaction_list::TransactionList &list) { list.setAscending(!list.settings().ascending); });
    });
    // rowAt can return null for an index outside the shown rows, and in that case the activation
    // is ignored.
    connect(m_rows, &AllPostingsRows::rowActivated, this, [this](int index) {
        if (const AccountTransaction *row = m_rows->rowAt(index))
            _showDetails(*row);
    });
    connect(m_rows, &AllPostingsRows::accountActivated, this, [this](int index) {
        if (const AccountTransaction *row = m_rows->rowAt(index))
            _openAccount(*row);
    });

    // The first refresh shows the initial, empty state before anything arrives. The remembered
    // account is restored asynchronously, so it may fill the search box after the load has already
    // started.
    refresh();
    ui::launch(restoreLastAccount());
    _load();
}

AllPostingsScreen::~AllPostingsScreen()
{
    // Raising the state's counter makes a load that is still waiting drop its reply when it
    // resumes.
    m_state->abandon();
}

bool AllPostingsScreen::_isMobile() const
{
    // A width below kNarrowBelow (700 px) counts as mobile, and the rows switch to cards.
    return width() < kNarrowBelow;
}

void AllPostingsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // setNarrow is called only when the mode actually flips, not on every pixel of a resize.
    if (m_rows->isNarrow() != _isMobile())
        m_rows->setNarrow(_isMobile());
}

QCoro::Task<void> AllPostingsScreen::restoreLastAccount()
{
    QPointer<AllPostingsScreen> self(this);
    auto reading = LastAccount::read(userId());
    const QString remembered = co_await std::move(reading);
    // The remembered account never replaces text the user typed while the read was pending, and an
    // empty reply leaves the box alone.
    if (!self || remembered.isEmpty() || !m_filters->searchEdit()->text().isEmpty())
        co_return;
    m_filters->searchEdit()->setText(remembered);
}

void AllPostingsScreen::_load()
{
    ui::launch(m_state->load());
}

QCoro::Task<void> AllPostingsScreen::_pickDates()
{
    // Picking dates is refused during a load, so the period cannot change under a request in
    // flight.
    if (m_state->isLoading())
        co_return;
    QPointer<AllPostingsScreen> self(this);
    // The picker starts on the current period and allows dates from 1 January 1900 to 31 December
    // 2100.
    auto picking = ui::pickDateRange(this, {m_state->start(), m_state->end()}, QDate(1900, 1, 1), QDate(2100, 12, 31));
    const std::optional<ui::DateRange> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    // A new period also resets the group to the first entry and puts the current remembered
    // account back into the search before loading. setRange and changeView can each emit changed,
    // so the screen may redraw more than once here.
    m_state->setRange(picked->start, picked->end);
    m_state->changeView([](transaction_list::TransactionList &list) { list.setGroup(0); });
    m_filters->searchEdit()->setText(LastAccount::current(userId()));
    _load();
}

void AllPostingsScreen::_showDetails(const AccountTransaction &row)
{
    using all_postings_view::_amount;
    TransactionDetails details{.account = row.account,
                               .lines = {{QStringLiteral("Date"), all_postings_view::_formatDate(row.date)},
                                         {QStringLiteral("Time"), row.time},
                                         {QStringLiteral("Type"), row.type},
                                         {QStringLiteral("Description"), row.description},
                                         {QStringLiteral("Reference"), row.reference},
                                         {},
                                         {QStringLiteral("Business Debit"), _amount(row.businessDebit)},
                                         {QStringLiteral("Business Credit"), _amount(row.businessCredit)},
                                         {QStringLiteral("Trust Debit"), _amount(row.trustDebit)},
                                         {QStringLiteral("Trust Credit"), _amount(row.trustCredit)},
                                         {QStringLiteral("Balance"), _amount(row.balance)}}};
    // Each dialog callback holds the QPointer and its own copy of the row, so it does nothing once
    // the screen is gone and does not rely on the caller's reference.
    QPointer<AllPostingsScreen> self(this);
    openTransactionDetails(this, details,
                           {.openAccount =
                                [self, row](const QString &) {
                                    if (self)
                                        self->_openAccount(row);
                                },
                            .savePdf =
                                [self, row] {
                                    if (self)
                                        ui::launch(self->_saveTransactionPdf(row));
                                },
                            .print =
                                [self, row] {
                                    if (self)
                                        ui::launch(self->_printTransaction(row));
                                }});
}

void AllPostingsScreen::_openAccount(const AccountTransaction &row)
{
    // A posting whose account is blank after trimming is neither remembered nor opened.
    const QString account = row.account.trimmed();
    if (account.isEmpty())
        return;
    // The account is remembered even when no Navigator is found and nothing is pushed.
    ui::launch(LastAccount::remember(userId(), account));
    if (Navigator *nav = Navigator::of(this))
        nav->push(pages::build(QStringLiteral("AccountEnquiryScreen"),
                               {.userId = userId(), .lawFirm = lawFirm(), .account = account}));
}

QCoro::Task<void> AllPostingsScreen::_saveTransactionPdf(AccountTransaction row)
{
    // Saving and printing share exportPosting; the flag only chooses the action, the name and
    // whether a success text is shown.
    return exportPosting(std::move(row), false);
}

QCoro::Task<void> AllPostingsScreen::_printTransaction(AccountTransaction row)
{
    return exportPosting(std::move(row), true);
}

QCoro::Task<void> AllPostingsScreen::exportPosting(AccountTransaction row, bool print)
{
    QPointer<AllPostingsScreen> self(this);
    const auto action = print ? account_enquiry_pdf::Action::print : account_enquiry_pdf::Action::save;
    // A print job gets a job name and a saved file gets a file name, both taken from the posting.
    const QString name = print ? posting_detail_pdf::jobName(row) : posting_detail_pdf::fileName(row);
    // The PDF is built in a lambda that holds its own copy of the row and the firm, so
    // renderAndDeliver decides when to build it.
    auto exporting = account_enquiry_pdf::renderAndDeliver(
        [row, firm = lawFirm()] { return posting_detail_pdf::createPdf(row, firm, pdf::sansFonts()); }, action, name,
        QStringLiteral("PDF"), QPointer<QObject>(this));
    // ui::attempt turns a thrown failure into an Outcome, so a failure appears as an empty outcome
    // with a failure text and not as an exception here.
    const ui::Outcome<std::optional<QString>> outcome = co_await ui::attempt(std::move(exporting));
    if (!self)
        co_return;
    // A failure is shown as an error, with the action's own wording around the short failure text.
    // A success is reported only when a text came back and the action was a save.
    if (!outcome)
        _showTransactionMessage(account_enquiry_pdf::failureText(action, outcome.shortFailureText()), true);
    else if (*outcome.value && !print) // nothing is shown after the print dialog
        _showTransactionMessage(**outcome.value, false);
}

void AllPostingsScreen::_showTransactionMessage(const QString &text, bool isError)
{
    // Messages stay for 4000 ms, and the tone follows isError.
    ui::showMessage(this, text, 4000, isError ? ui::MessageTone::Failure : ui::MessageTone::Info);
}

void AllPostingsScreen::refresh()
{
    // refresh() reads everything it needs from the state each time, so calling it twice in a row
    // draws the same screen.
    const bool loading = m_state->isLoading();
    const std::optional<QString> &error = m_state->error();
    const transaction_list::TransactionList &list = m_state->list();
    m_filters->show(list, enquiry_text::periodText(m_state->start(), m_state->end()), m_state->statusText());
    m_filters->setEnabledFor(loading, error.has_value());
    if (auto *mark = m_bar->findChild<QToolButton *>(QStringLiteral("refreshButton")))
        mark->setEnabled(!loading);
    // The narrow mode is set here as well as in resizeEvent, so the first draw already uses the
    // right layout.
    m_rows->setNarrow(_isMobile());
    const QList<AccountTransaction> shown = list.filteredRows();
    // The band compares the rows left by the filters with all loaded rows; for example, 12 shown
    // of 340 loaded.
    m_rows->show(shown, all_postings_view::bandText(shown.size(), list.rows().size()));
    // The panel chooses between the loading, failure, empty and rows views from these three
    // values.
    m_panel->setState(loading, error, !shown.isEmpty());
}
