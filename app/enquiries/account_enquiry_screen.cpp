/*
 * Runs the account enquiry screen: an app bar with Refresh over a scrolling body that holds the
 * filter panel and a state panel wrapping the account header and transaction view. The user's
 * picks go into AccountEnquiryState through changeView, loadAccount and the date setters. The
 * state's changed signal calls refresh, which pushes the whole state back into every part. Account
 * suggestions come from an AccountSearch whose changed signal redraws the note under the account
 * field. Each coroutine keeps a QPointer to the screen and checks it after every await, since the
 * screen may be gone by the time an answer arrives.
 */
#include "enquiries/account_enquiry_screen.h"

#include "core/clients/account_search.h"
#include "core/prefs/last_account.h"
#include "core/ui/account_field.h"
#include "core/ui/app_bar.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/date_picker.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/page_registry.h"
#include "core/ui/state_panel.h"
#include "core/util/clock.h"
#include "enquiries/account_enquiry_parts.h"
#include "enquiries/account_enquiry_state.h"
#include "enquiries/services/account_enquiry_view.h"
#include "enquiries/transaction_details_dialog.h"

#include <QCoro/QCoroSignal>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

AccountEnquiryScreen::AccountEnquiryScreen(QString userId, QString lawFirm, std::optional<QString> accountNumber,
                                           QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("AccountEnquiryScreen"), std::move(userId), std::move(lawFirm)),
      m_accountNumber(std::move(accountNumber))
{
    setObjectName(QStringLiteral("AccountEnquiryScreen"));
    // The state gets the user and today's date from app_clock; it is parented to the screen, so Qt
    // deletes it with the screen.
    m_state = new AccountEnquiryState(this->userId(), app_clock::today(), this);
    // Suggestions are fetched at most 10 at a time, ordered by acno ascending.
    m_search = new AccountSearch(
        this->userId(), {.limit = 10, .sort = QStringLiteral("acno"), .direction = QStringLiteral("asc")}, this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_bar = new ui::AppBar(QStringLiteral("Account Balances"), this);
    // refresh() finds this button again by its object name "refreshButton" to enable it only while
    // the state is idle, so the name must not change.
    auto *refreshButton =
        ui::iconButton(m_bar, QStringLiteral("refreshButton"), "refresh", QStringLiteral("Refresh"), 22);
    m_bar->addAction(refreshButton);
    outer->addWidget(m_bar);

    // The body scrolls as a whole, its scroll bar always shown.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("enquiryScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(10);
    m_filters = new AccountEnquiryFilters(m_search, body);
    column->addWidget(m_filters);

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(8);
    m_header = new AccountEnquiryHeader(content);
    m_view = new AccountTransactionView(content);
    contentColumn->addWidget(m_header);
    contentColumn->addWidget(m_view);
    contentColumn->addStretch(1);
    // The content widget is handed to the panel rather than added to the column, so the panel
    // decides what is seen. Failures show as a top-aligned banner whose Refresh button retries
    // through _loadAccount.
    m_panel = new ui::StatePanel(content, body);
    ui::StatePanel::Look look;
    look.placement = Qt::AlignTop;
    look.failure = ui::StatePanel::FailureForm::Banner;
    m_panel->setLook(look);
    m_panel->setFailureMessage({.button = QStringLiteral("Refresh")});
    connect(m_panel, &ui::StatePanel::retryRequested, this, &AccountEnquiryScreen::_loadAccount);
    column->addWidget(m_panel, 1);
    m_scroll->setWidget(body);
    outer->addWidget(m_scroll, 1);
    ui::setStartControl(this, m_filters->accountField()->edit());

    connect(m_state, &AccountEnquiryState::changed, this, &AccountEnquiryScreen::refresh);
    connect(m_state, &AccountEnquiryState::message, this, &AccountEnquiryScreen::_showMessage);
    connect(m_search, &AccountSearch::changed, this, &AccountEnquiryScreen::refreshSuggestions);
    connect(refreshButton, &QToolButton::clicked, this, &AccountEnquiryScreen::_loadAccount);
    ui::AccountField *field = m_filters->accountField();
    connect(field, &ui::AccountField::edited, this, &AccountEnquiryScreen::_onAccountQueryChanged);
    connect(field, &ui::AccountField::chosen, this, [this](const Client &client, ui::AccountField::Pick by) {
        // Only a pick the field reports as Pick::User selects and loads an account; picks of any
        // other kind are ignored here.
        if (by == ui::AccountField::Pick::User)
            _selectAccount(client);
    });
    connect(m_filters, &AccountEnquiryFilters::retrieveRequested, this, &AccountEnquiryScreen::_submitAccountQuery);
    connect(m_filters, &AccountEnquiryFilters::startClicked, this, [this] { ui::launch(_selectStartDate()); });
    connect(m_filters, &AccountEnquiryFilters::endClicked, this, [this] { ui::launch(_selectEndDate()); });
    connect(m_filters, &AccountEnquiryFilters::savePdfClicked, this,
            [this] { ui::launch(_exportPdf(account_enquiry_pdf::Action::save)); });
    connect(m_filters, &AccountEnquiryFilters::printClicked, this,
            [this] { ui::launch(_exportPdf(account_enquiry_pdf::Action::print)); });
    // Every search text change, including the clears made by the screen itself, goes through
    // changeView, so the list and the redraw stay in the state's hands.
    connect(m_filters, &AccountEnquiryFilters::searchChanged, this, [this](const QString &text) {
        m_state->changeView([&](transaction_list::TransactionList &list) { list.setSearchText(text); });
    });
    connect(m_header, &AccountEnquiryHeader::typeChosen, this, [this](int entry) {
        // The type list holds the groups first, then the other chooser entries at the same index.
        // With 3 groups and 7 entries, entry 1 sets group 1, entry 4 sets the type code
        // entries.at(4), and entry 7 or more changes nothing.
        const int groups = int(m_state->list().config().groups.size());
        const QStringList entries = m_state->list().chooserEntries();
        m_state->changeView([&](transaction_list::TransactionList &list) {
            if (entry < groups)
                list.setGroup(entry);
            else if (entry < entries.size())
                list.setTypeCode(entries.at(entry));
        });
    });
    connect(m_header, &AccountEnquiryHeader::sortChosen, this, [this](int sort) {
        m_state->changeView([&](transaction_list::TransactionList &list) { list.setSort(sort); });
    });
    connect(m_header, &AccountEnquiryHeader::directionClicked, this, [this] {
        // The direction button flips whatever ascending setting the list currently has, rather
        // than keeping its own state.
        m_state->changeView(
            [](transaction_list::TransactionList &list) { list.setAscending(!list.settings().ascending); });
    });
    connect(m_view, &AccountTransactionView::pageRequested, this, [this](int page) {
        m_state->changeView([&](transaction_list::TransactionList &list) { list.setPage(page); });
    });
    connect(m_view, &AccountTransactionView::rowActivated, this, [this](int index) {
        // rowAt gives null for an index that is not on the page, and then no dialog opens.
        if (const AccountTransaction *row = m_view->rowAt(index))
            _showTransactionDetails(*row);
    });
    connect(m_view, &AccountTransactionView::clearFiltersRequested, this,
            &AccountEnquiryScreen::_clearTransactionFilters);

    // An account given at opening, once trimmed, is put in the field here and loaded after the
    // first show. Without one, the remembered account is read in the background.
    const QString given = m_accountNumber.value_or(QString()).trimmed();
    if (!given.isEmpty())
        field->setText(given);
    else
        ui::launch(restoreLastAccount());
    // Brings every part in line with the fresh state before the screen is first drawn.
    refresh();
}

AccountEnquiryScreen::~AccountEnquiryScreen()
{
    // Answers still on their way are dropped.
    m_state->abandonLoad();
    m_search->reset();
}

bool AccountEnquiryScreen::_isMobile() const
{
    // The layout is narrow strictly below kNarrowBelow pixels; a width equal to it counts as wide.
    return width() < kNarrowBelow;
}

void AccountEnquiryScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown makes the deferred load happen on the first show only, not each time the screen is
    // shown again.
    if (m_shown)
        return;
    m_shown = true;
    // An account given at opening loads once the screen has been drawn.
    if (!m_accountNumber.value_or(QString()).trimmed().isEmpty()) {
        QPointer<AccountEnquiryScreen> self(this);
        // The zero-delay timer defers the load until the event loop has run once more. The
        // QPointer check skips it if the screen was destroyed before then.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->_loadAccount();
        });
    }
}

void AccountEnquiryScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a switch between narrow and wide redraws everything; other resizes leave the parts as
    // they are.
    if (m_view->isNarrow() != _isMobile())
        refresh();
}

QCoro::Task<void> AccountEnquiryScreen::restoreLastAccount()
{
    QPointer<AccountEnquiryScreen> self(this);
    auto reading = LastAccount::read(userId());
    const QString remembered = co_await std::move(reading);
    // The remembered account is dropped if the screen has gone, nothing non-blank was stored, or
    // the user already typed into the field while the read ran, so their text is not overwritten.
    if (!self || remembered.trimmed().isEmpty() || !m_filters->accountField()->text().isEmpty())
        co_return;
    m_filters->accountField()->setText(remembered.trimmed());
    _loadAccount();
}

void AccountEnquiryScreen::_onAccountQueryChanged(const QString &text)
{
    // The field forgets the last account itself when emptied, and its search waits 300 ms.
    m_suggestionsShown = !text.trimmed().isEmpty();
    m_state->dropReport();
    refreshSuggestions();
}

void AccountEnquiryScreen::_selectAccount(const Client &client)
{
    // A pick during an export is ignored. Otherwise any running load is abandoned, the trimmed
    // acno is set with the cursor at its end, and the transaction search is cleared before the new
    // load.
    if (m_state->isExporting())
        return;
    m_state->abandonLoad();
    QLineEdit *edit = m_filters->accountField()->edit();
    edit->setText(client.acno.trimmed());
    edit->setCursorPosition(int(edit->text().size()));
    m_filters->searchEdit()->clear();
    m_suggestionsShown = false;
    refreshSuggestions();
    _loadAccount();
}

void AccountEnquiryScreen::_submitAccountQuery()
{
    // m_submitting stops a second Retrieve from starting while an earlier one still waits on the
    // search.
    if (!m_state->isIdle() || m_submitting)
        return;
    ui::launch(submit());
}

QCoro::Task<void> AccountEnquiryScreen::submit()
{
    QPointer<AccountEnquiryScreen> self(this);
    const QString text = m_filters->accountField()->text().trimmed();
    // A search still waiting for the pause runs now; the answer decides.
    if (!text.isEmpty() && (m_search->isPending() || m_search->isLoading())) {
        m_submitting = true;
        if (m_search->isPending())
            m_search->searchNow();
        while (self && m_search->isLoading())
            co_await qCoro(m_search, &AccountSearch::changed);
        if (!self)
            co_return;
        m_submitting = false;
        if (m_filters->accountField()->text().trimmed() != text)
            co_return; // the user typed on meanwhile
    }
    // retrieveStep picks one of three outcomes from the text, the listed suggestions, the search
    // total and whether suggestions are shown: take the suggestion at step.suggestion, ask the
    // user to choose one, or load the typed text.
    const QList<Client> suggestions = account_enquiry_view::listedSuggestions(m_search->results());
    const account_enquiry_view::RetrieveStep step =
        account_enquiry_view::retrieveStep(text, suggestions, m_search->total(), m_suggestionsShown);
    switch (step.kind) {
    case account_enquiry_view::RetrieveStep::Kind::take:
        m_filters->accountField()->choose(suggestions.at(step.suggestion));
        break;
    case account_enquiry_view::RetrieveStep::Kind::choose:
        _showMessage(account_enquiry_view::chooseSuggestionText(), false);
        break;
    case account_enquiry_view::RetrieveStep::Kind::load:
        _loadAccount();
        break;
    }
}

void AccountEnquiryScreen::_loadAccount()
{
    // Nothing happens unless the state is idle; this also covers the panel's retry and the Refresh
    // button.
    if (!m_state->isIdle())
        return;
    const QString account = m_filters->accountField()->text();
    // Only a non-blank account drops the search, empties the suggestions and clears focus. A blank
    // field is still passed to loadAccount, leaving the state to answer it.
    if (!account.trimmed().isEmpty()) {
        // A pending or running account search is dropped, the suggestions hidden.
        m_search->reset();
        m_filters->accountField()->setResults({});
        m_suggestionsShown = false;
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
    }
    ui::launch(m_state->loadAccount(account));
}

QCoro::Task<void> AccountEnquiryScreen::_selectStartDate()
{
    if (!m_state->isIdle())
        co_return;
    QPointer<AccountEnquiryScreen> self(this);
    // The picker offers dates from 2000-01-01 to 2100-01-01. When no date comes back, the start
    // date stays as it was.
    auto picking = ui::pickDate(this, m_state->startDate(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (self && picked)
        m_state->setStartDate(*picked);
}

QCoro::Task<void> AccountEnquiryScreen::_selectEndDate()
{
    if (!m_state->isIdle())
        co_return;
    QPointer<AccountEnquiryScreen> self(this);
    auto picking = ui::pickDate(this, m_state->endDate(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (self && picked)
        m_state->setEndDate(*picked);
}

void AccountEnquiryScreen::_showMessage(const QString &text, bool isError)
{
    // Messages stay for 4000 ms; isError chooses the failure tone over the info tone.
    ui::showMessage(this, text, 4000, isError ? ui::MessageTone::Failure : ui::MessageTone::Info);
}

void AccountEnquiryScreen::_clearTransactionFilters()
{
    if (m_state->isExporting())
        return;
    // Clearing the search edit raises searchChanged, which clears the list's search text. The view
    // change then sets group 0 and returns to page 1.
    m_filters->searchEdit()->clear();
    m_filters->searchEdit()->clearFocus();
    m_state->changeView([](transaction_list::TransactionList &list) {
        list.setGroup(0);
        list.setPage(1);
    });
}

void AccountEnquiryScreen::_showTransactionDetails(const AccountTransaction &row)
{
    using namespace account_enquiry_view;
    // Money fields go through _money, the date through _displayDate and the type through
    // _transactionTypeLabel; the note comes from journalNote.
    TransactionDetails details{.account = row.account,
                               .lines = {{QStringLiteral("Date"), _displayDate(row.date)},
                                         {QStringLiteral("Time"), row.time},
                                         {QStringLiteral("Type"), _transactionTypeLabel(row.type)},
                                         {QStringLiteral("Description"), row.description},
                                         {QStringLiteral("Reference"), row.reference},
                                         {QStringLiteral("Business Debit"), _money(row.businessDebit)},
                                         {QStringLiteral("Business Credit"), _money(row.businessCredit)},
                                         {QStringLiteral("Trust Debit"), _money(row.trustDebit)},
                                         {QStringLiteral("Trust Credit"), _money(row.trustCredit)},
                                         {QStringLiteral("Balance"), _money(row.balance)},
                                         {QStringLiteral("Flags"), row.flags},
                                         {QStringLiteral("Kids"), row.kids}},
                               .note = journalNote(row)};
    QPointer<AccountEnquiryScreen> self(this);
    // The dialog's callbacks hold only a QPointer to the screen, so they do nothing once it is
    // gone. Save and print capture the row by value and do not depend on the current page.
    openTransactionDetails(this, details,
                           {.openAccount =
                                [self](const QString &account) {
                                    if (self)
                                        self->_openEnquiry(account);
                                },
                            .savePdf =
                                [self, row] {
                                    if (self)
                                        ui::launch(self->_exportTransactionDetail(row, false));
                                },
                            .print =
                                [self, row] {
                                    if (self)
                                        ui::launch(self->_exportTransactionDetail(row, true));
                                }});
}

void AccountEnquiryScreen::_openEnquiry(const QString &account)
{
    if (account.trimmed().isEmpty())
        return;
    // The linked account opens as a new enquiry screen pushed for the same user and law firm. With
    // no Navigator, or a blank account, nothing opens.
    if (Navigator *nav = Navigator::of(this))
        nav->push(pages::build(QStringLiteral("AccountEnquiryScreen"),
                               {.userId = userId(), .lawFirm = lawFirm(), .account = account.trimmed()}));
}

void AccountEnquiryScreen::refreshSuggestions()
{
    QString note;
    bool isError = false;
    // The checks are ordered: a pending or running search shows "Searching", then an error, then
    // the count note for listed results, then "no match". Hidden suggestions leave the note empty,
    // which hides the line. A count note that moreSuggestionsText does not supply also leaves it
    // empty.
    if (m_suggestionsShown) {
        const QList<Client> listed = account_enquiry_view::listedSuggestions(m_search->results());
        if (m_search->isLoading() || m_search->isPending()) {
            note = QStringLiteral("Searching accounts...");
        } else if (m_search->errorText()) {
            note = account_enquiry_view::searchFailedText();
            isError = true;
        } else if (!listed.isEmpty()) {
            note = account_enquiry_view::moreSuggestionsText(listed.size(), m_search->total()).value_or(QString());
        } else {
            note = QStringLiteral("No matching accounts found.");
        }
    }
    m_filters->setSuggestionNote(note, isError);
}

void AccountEnquiryScreen::refresh()
{
    const bool loading = m_state->isLoading();
    const bool exporting = m_state->isExporting();
    // Every part is refreshed from the state on each call, so the parts never keep decisions of
    // their own between calls.
    const bool hasReport = m_state->report().has_value();
    m_filters->setDates(m_state->startDate(), m_state->endDate());
    m_filters->setEnabledFor(loading, exporting, hasReport);
    m_filters->setNarrow(_isMobile());
    if (auto *refreshButton = m_bar->findChild<QToolButton *>(QStringLiteral("refreshButton")))
        refreshButton->setEnabled(m_state->isIdle());
    m_panel->setState(loading, m_state->loadError(), hasReport);
    m_view->setNarrow(_isMobile());
    m_header->setControlsEnabled(m_state->isIdle());
    m_view->setBusy(!m_state->isIdle(), exporting);
    // The header and view are hidden while loading or without a report, and the early return then
    // skips building the page.
    m_header->setVisible(hasReport && !loading);
    m_view->setVisible(hasReport && !loading);
    if (!hasReport || loading)
        return;
    const transaction_list::TransactionList &list = m_state->list();
    QList<AccountTransaction> page;
    // visible() yields indexes into rows() for the current page only. reportRows is the whole
    // report, so the count text can show the page's rows out of the total, in its wide form once
    // the header is at least kWideHeaderFrom wide.
    for (qsizetype i : list.visible())
        page.append(list.rows().at(i));
    const qsizetype reportRows = list.rows().size();
    m_header->show(m_state->loadedAccount().value_or(QString()), m_state->report()->account, list,
                   account_enquiry_view::rowCountText(page.size(), reportRows, m_header->width() >= kWideHeaderFrom));
    m_view->show(page, list, m_state->periodText(), reportRows);
}
