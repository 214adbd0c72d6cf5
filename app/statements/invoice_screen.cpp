/*
 * Composes the statement screen around InvoiceScreenState, which holds the account, its rows and
 * the actions; the widget forwards user choices to it and redraws on its stateChanged signal or
 * the model's line count change. An AccountField bound to an AccountSearch over
 * StatementTransactionsApi picks the account. The constructor either loads a given account after
 * the first event-loop turn or restores the remembered one. refreshState pushes status into the
 * actions, panel, totals and empty label, then refreshLayout picks the placeholder, table or cards
 * page. Row menus and dialogs find a line again by its id, so they act on the right row after the
 * list changes.
 */
#include "statements/invoice_screen.h"

#include "core/clients/account_search.h"
#include "core/prefs/last_account.h"
#include "core/ui/account_field.h"
#include "core/ui/app_bar.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/focus_rules.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/theme.h"
#include "statements/invoice_line_cards.h"
#include "statements/invoice_lines_model.h"
#include "statements/invoice_lines_table.h"
#include "statements/invoice_parts.h"
#include "statements/invoice_row_dialogs.h"
#include "statements/services/invoice_screen_state.h"
#include "statements/services/statement_transactions_api.h"

#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The accounts of search_acc.php, shown with the account's name under its number.
AccountSearchOptions statementSearchOptions()
{
    AccountSearchOptions options;
    // A pause of zero milliseconds, so searching starts as the user types rather than after a
    // wait.
    options.pauseMs = 0;
    options.logLabel = QStringLiteral("Statement account search");
    options.source = [](AccountSearchQuery query) -> QCoro::Task<AccountSearchAnswer> {
        const QList<AccountSearchResult> hits =
            co_await StatementTransactionsApi::searchAccounts(std::move(query.text), std::move(query.userId));
        AccountSearchAnswer answer;
        for (const AccountSearchResult &hit : hits) {
            // Each hit becomes a Client carrying only its account number and name; its other
            // fields keep their defaults.
            Client client;
            client.acno = hit.account;
            client.name = hit.name;
            answer.accounts.append(client);
        }
        co_return answer;
    };
    return options;
}

} // namespace

InvoiceScreen::InvoiceScreen(QString userId, QString lawFirm, std::optional<QString> accountNumber, QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("InvoiceScreen"), std::move(userId), std::move(lawFirm)),
      m_initialAccount(std::move(accountNumber)), m_state(new InvoiceScreenState(this->userId(), this)),
      m_search(new AccountSearch(this->userId(), statementSearchOptions(), this))
{
    setObjectName(QStringLiteral("InvoiceScreen"));
    // Leaving (Escape, the back arrow) asks first while the screen holds work a leave would lose.
    auto *content = new QWidget;
    // The guard wraps all the content and calls the predicate at each attempt to leave, so the
    // question reflects the state at that moment.
    auto *guard = new PreviousPageGuard(
        content, {}, [this] { return m_state->hasUnsavedWork(); }, this);
    guard->setUnfinishedText(QStringLiteral("Items not saved and changes to the statement's lines will be discarded. "
                                            "Return to the previous page?"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(guard);
    auto *root = new QVBoxLayout(content);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_bar = new ui::AppBar(QStringLiteral("Statement of Account"), content);
    m_actions = new InvoiceActions(m_bar);
    m_bar->addAction(m_actions);
    root->addWidget(m_bar);
    buildBody(root);

    connect(m_state, &InvoiceScreenState::stateChanged, this, &InvoiceScreen::refreshState);
    connect(m_state, &InvoiceScreenState::message, this,
            [this](const QString &text, int ms) { ui::showMessage(this, text, ms); });
    connect(m_actions, &InvoiceActions::actionSelected, this, &InvoiceScreen::_onStatementActionSelected);
    connect(m_field, &ui::AccountField::chosen, this, [this](const Client &client) { onChosen(client); });
    // A change to the remembered account updates the field's text through followRemembered, which
    // does nothing when the screen was opened with an account.
    connect(&LastAccount::changes(), &LastAccount::changed, this, &InvoiceScreen::followRemembered);
    // The field's ring turns while a search or an account load runs (after the field's own
    // handling of the search).
    connect(m_search, &AccountSearch::changed, this,
            [this] { m_field->setSearching(m_search->isLoading() || m_state->isLoading()); });
    connect(m_model, &InvoiceLinesModel::lineCountChanged, this, &InvoiceScreen::refreshState);

    // A given but blank number counts as none here, yet m_initialAccount still holds a value.
    // Opened with "  ", the field is not prefilled but the remembered account is still restored;
    // opened with nullopt, the field shows LastAccount::current at once and the asynchronous read
    // follows.
    const QString initial = m_initialAccount.value_or(QString()).trimmed();
    if (!initial.isEmpty()) {
        m_field->setText(initial);
        // The number is set before the deferred load, so the state reports it at once (for example
        // in the actions' tip), and _restoreRemembered is never started on this branch.
        m_state->setAccountNumber(initial);
        loadAfterFirstFrame(initial);
    } else {
        if (!m_initialAccount) {
            m_fieldAccount = LastAccount::current(this->userId());
            m_field->setText(m_fieldAccount);
        }
        ui::launch(_restoreRemembered());
    }
    // The account field is the control the screen starts on.
    ui::setStartControl(this, m_field->edit());
    refreshState();
}

InvoiceScreen::~InvoiceScreen() = default;

void InvoiceScreen::buildBody(QVBoxLayout *root)
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("statementBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(kBodyMargin, 12, kBodyMargin, 12);
    column->setSpacing(10);

    m_field = new ui::AccountField(
        QStringLiteral("searchAccount"), QStringLiteral("Search Account"),
        ui::AccountField::Form{.icon = QStringLiteral("search"), .detail = ui::AccountField::Form::Detail::Name}, body);
    m_field->setPlaceholderText(QStringLiteral("Account number or name"));
    m_field->setResultsMaxHeight(250);
    m_field->bind(m_search);
    // The focus is never handed to the search on the user's behalf (a button that disables or
    // hides itself): the next key would replace the account.
    ui::markAside(m_field);
    column->addWidget(m_field);

    m_panel = new InvoiceAccountPanel(body);
    column->addWidget(m_panel);

    m_body = new QStackedWidget(body);
    // The placeholder scrolls within the body rather than making the page taller.
    auto *placeholderScroll = new QScrollArea(m_body);
    placeholderScroll->setFrameShape(QFrame::NoFrame);
    placeholderScroll->setWidgetResizable(true);
    m_placeholder = new AccountLoadingShimmer(placeholderScroll);
    placeholderScroll->setWidget(m_placeholder);
    m_body->addWidget(placeholderScroll);

    m_model = new InvoiceLinesModel(m_state, this);
    m_tablePage = new QWidget(m_body);
    auto *tableColumn = new QVBoxLayout(m_tablePage);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    m_table = new InvoiceLinesTable(m_model, m_tablePage);
    tableColumn->addWidget(m_table, 1);
    m_totals = new InvoiceTotalsBar(m_table, m_tablePage);
    tableColumn->addWidget(m_totals);
    m_tableEmpty = new QLabel(QStringLiteral("Search for an account to load transactions."), m_tablePage);
    m_tableEmpty->setObjectName(QStringLiteral("tableEmpty"));
    m_tableEmpty->setAlignment(Qt::AlignCenter);
    m_tableEmpty->setFixedHeight(100);
    tableColumn->addWidget(m_tableEmpty);
    tableColumn->addStretch(0);
    m_body->addWidget(m_tablePage);

    m_cards = new InvoiceLineCards(m_model, m_body);
    m_body->addWidget(m_cards);
    column->addWidget(m_body, 1);

    connect(m_table, &InvoiceLinesTable::menuRequested, this, [this](int row, const QRect &) { _showRowMenu(row); });
    connect(m_cards, &InvoiceLineCards::menuRequested, this, &InvoiceScreen::_showRowMenu);
    root->addWidget(body, 1);
}

bool InvoiceScreen::_hasLoadedAccount() const
{
    return m_state->hasLoadedAccount();
}

bool InvoiceScreen::_canUseStatementActions() const
{
    return m_state->canUseStatementActions();
}

void InvoiceScreen::loadAfterFirstFrame(const QString &account)
{
    // A zero-delay timer runs the load once control returns to the event loop, after construction
    // finishes; the timer's context and the QPointer both keep it from running on a destroyed
    // screen.
    QPointer self(this);
    QTimer::singleShot(0, this, [self, account] {
        if (self)
            ui::launch(self->m_state->loadAccount(account));
    });
}

QCoro::Task<void> InvoiceScreen::_restoreRemembered()
{
    QPointer self(this);
    // The screen may be destroyed while the read is pending, so nothing is touched after the await
    // without the self check.
    const QString remembered = co_await LastAccount::read(userId());
    if (!self)
        co_return;
    const QString account = remembered.trimmed();
    // It gives up when nothing is remembered, when the user picked an account while the read was
    // pending, or when the state already has a number, so the restore never overrides a newer
    // choice.
    if (account.isEmpty() || m_picked || !m_state->accountNumber().trimmed().isEmpty())
        co_return;
    m_state->setAccountNumber(account);
    followRemembered();
    ui::launch(m_state->loadAccount(account));
}

void InvoiceScreen::followRemembered()
{
    if (m_initialAccount)
        return; // opened with an account: the field is never made anew
    const QString remembered = LastAccount::current(userId());
    // An unchanged remembered account leaves the field's text alone, so whatever is typed there
    // stays.
    if (remembered == m_fieldAccount)
        return;
    m_fieldAccount = remembered;
    m_field->setText(remembered);
}

void InvoiceScreen::onChosen(const Client &client)
{
    // Set before anything else, so a pending _restoreRemembered sees the choice and backs off.
    m_picked = true;
    const QString account = client.acno.trimmed();
    // A choice with a blank number clears the search's last account and loads with an empty
    // number.
    if (account.isEmpty()) {
        m_search->forgetLastAccount();
        ui::launch(m_state->loadAccount(QString()));
        return;
    }
    // Opened with an account, the field shows "number - name", for example "A12 - " followed by
    // the name; otherwise its text comes from the remembered account through followRemembered.
    if (m_initialAccount)
        m_field->setText(client.acno + QStringLiteral(" - ") + client.name);
    else
        followRemembered();
    ui::launch(m_state->loadAccount(account));
}

void InvoiceScreen::refreshState()
{
    const bool loading = m_state->isLoading();
    // The same rule as the search's changed handler: the ring turns while either a load or a
    // search runs.
    m_field->setSearching(loading || m_search->isLoading());
    m_actions->setStatus({.loading = loading,
                          .hasLoadedAccount = m_state->hasLoadedAccount(),
                          .canUseActions = m_state->canUseStatementActions(),
                          .accountNumber = m_state->accountNumber()});
    const auto &statement = m_state->statement();
    // The panel shows only with a statement and no load running, so stale figures never show
    // during a load.
    m_panel->setVisible(statement && !loading);
    if (statement && !loading) {
        const QList<StatementTransaction> &rows = m_state->rows();
        const QString capitalDate = statement_figures::capitalDate(rows);
        // The values must follow InvoiceAccountPanel::setValues' order. A missing capital date
        // shows "-", and the interest rate has "%" appended to its plain amount.
        m_panel->setValues({statement->account.acno, statement->account.name,
                            capitalDate.isEmpty() ? QStringLiteral("-") : invoice_line::displayDate(capitalDate),
                            invoice_line::plainAmount(statement_figures::capitalOwing(rows)),
                            invoice_line::plainAmount(m_state->totalCredits()),
                            invoice_line::plainAmount(statement_figures::interestRatePercent(statement)) + u'%'});
    }
    const bool empty = m_model->lineCount() == 0;
    m_tableEmpty->setVisible(empty);
    m_totals->setVisible(!empty);
    // With no lines, the table is capped at its header plus two frame widths, so only the column
    // headings stand above the empty label; for example, a 30-pixel header and a 1-pixel frame
    // give 32.
    m_table->setMaximumHeight(empty ? m_table->horizontalHeader()->height() + 2 * m_table->frameWidth()
                                    : QWIDGETSIZE_MAX);
    refreshLayout();
}

void InvoiceScreen::refreshLayout()
{
    // Page 0 is the placeholder's scroll area, shown whenever a load runs. Otherwise the body
    // width decides: a width of 680 gives 680 - 32 = 648, under 650, so the cards show; 700 gives
    // 668 and the table.
    QWidget *page = m_state->isLoading()       ? m_body->widget(0)
                    : bodyWidth() >= kWideBody ? m_tablePage
                                               : static_cast<QWidget *>(m_cards);
    if (m_body->currentWidget() != page)
        m_body->setCurrentWidget(page);
    // The actions follow the full screen width against 1100, while the pages follow the body
    // width. A focus displaced by the switch falls back to the table on the table page and to the
    // current page otherwise.
    m_actions->setWide(width() >= kWideActions, page == m_tablePage ? m_table : page);
}

int InvoiceScreen::bodyWidth() const
{
    return width() - 2 * kBodyMargin;
}

void InvoiceScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshLayout();
}

void InvoiceScreen::_onStatementActionSelected(const QString &key)
{
    // Every key is ignored while the actions may not run, whichever control sent it.
    if (!m_state->canUseStatementActions())
        return;
    if (key == QLatin1StringView("add")) {
        m_state->addItem();
        // The keys go on into the new line: typing starts its description at once, Tab goes on to
        // its quantity and fee. (Left on Add Item, every space would add another item.)
        const int row = m_model->lineCount() - 1;
        if (row >= 0 && m_body->currentWidget() == m_tablePage) {
            const QModelIndex description = m_model->index(row, InvoiceLinesModel::Description);
            m_table->scrollTo(description);
            m_table->setCurrentIndex(description);
            m_table->setFocus(Qt::OtherFocusReason);
        } else if (row >= 0 && m_body->currentWidget() == m_cards) {
            if (InvoiceLineCard *card = m_cards->card(row))
                card->descriptionField()->setFocus(Qt::OtherFocusReason);
        }
    } else if (key == QLatin1StringView("save_items")) {
        // Saving runs asynchronously; its outcome reaches the screen through the state's signals.
        ui::launch(m_state->saveAddedItems());
    } else if (key == QLatin1StringView("pdf") || key == QLatin1StringView("word") ||
               key == QLatin1StringView("share_word") || key == QLatin1StringView("excel")) {
        _exportStatement(key);
    }
}

int InvoiceScreen::indexOfRow(qint64 id) const
{
    const QList<StatementTransaction> &rows = m_state->rows();
    // A linear search by id; -1 means the row is no longer present.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id)
            return int(i);
    }
    return -1;
}

void InvoiceScreen::_showRowMenu(int index)
{
    // Rows without a menu, such as the capital and interest rows, open nothing.
    if (!m_state->hasRowMenu(index))
        return;
    // The menu acts on the row it was opened for, wherever that row stands by then.
    const qint64 id = m_state->rows()[index].id;
    QPointer self(this);
    // act wraps each entry's work in a closure that, when the entry is chosen, re-finds the row by
    // id. It skips the work if the screen is gone or the row has been removed meanwhile.
    const auto act = [self, id](auto run) {
        return [self, id, run] {
            if (!self)
                return;
            const int at = self->indexOfRow(id);
            if (at >= 0)
                run(self.data(), at);
        };
    };
    const ui::SheetEntry remove{QStringLiteral("delete"), QStringLiteral("Delete Item"),
                                act([](InvoiceScreen *screen, int at) { screen->m_state->deleteItem(at); })};
    // A saved item is changed nowhere on the screen: its menu only removes it from the statement.
    if (!m_state->isRowEditable(index)) {
        ui::showMenuSheet(this, {remove}, QStringLiteral("A saved item cannot be changed here."));
        return;
    }
    // An editable row offers both dialogs and then Delete Item; each dialog is launched as its own
    // coroutine.
    ui::showMenuSheet(this, {{QStringLiteral("edit"), QStringLiteral("Select Description"),
                              act([](InvoiceScreen *screen, int at) { ui::launch(screen->_selectDescription(at)); })},
                             {QStringLiteral("calendar"), QStringLiteral("Change Date"),
                              act([](InvoiceScreen *screen, int at) { ui::launch(screen->_changeDate(at)); })},
                             remove});
}

QCoro::Task<void> InvoiceScreen::_selectDescription(int index)
{
    // Editability is checked again because this runs later than the menu and is also callable
    // directly.
    if (!m_state->isRowEditable(index))
        co_return;
    // The id is taken before the dialog opens: the rows may change while it is open, so the row is
    // found again afterwards and nothing happens if it was removed.
    const qint64 id = m_state->rows()[index].id;
    QPointer self(this);
    const std::optional<QString> text =
        co_await invoice_dialogs::selectDescription(this, m_state->rows()[index].description);
    // A destroyed screen or a cancelled dialog ends the task without touching the state.
    if (!self || !text)
        co_return;
    const int at = indexOfRow(id);
    if (at >= 0)
        m_state->updateRow(at, std::nullopt, *text);
}

QCoro::Task<void> InvoiceScreen::_changeDate(int index)
{
    if (!m_state->isRowEditable(index))
        co_return;
    const qint64 id = m_state->rows()[index].id;
    QPointer self(this);
    // The dialog starts with the date in its display form, and the text entered, already trimmed,
    // is passed to the state's changeDate as it stands.
    const std::optional<QString> text =
        co_await invoice_dialogs::changeDate(this, invoice_line::displayDate(m_state->rows()[index].date));
    if (!self || !text)
        co_return;
    // As with the description, the row is re-found by id after the dialog, so a row deleted while
    // it was open is left alone.
    const int at = indexOfRow(id);
    if (at >= 0)
        m_state->changeDate(at, *text);
}
