/*
 * Builds a journal screen from the parts in journal_parts and keeps its state in a
 * JournalScreenState held through d. The form's input goes through journal::checkLine, an accepted
 * line is appended to d->lines, and linesChanged then refreshes the panel, the status text and the
 * buttons. Posting runs _postJournal inside a BusyAction, whose busyChanged signal also refreshes
 * the buttons. The two config factories pick between the plain transfer journal and a compact,
 * scrolling business-to-trust variant. The constructor must create form, panel and bottom bar
 * before anything calls linesChanged or the state's helpers.
 */
#include "fees/journal_screen.h"

#include "core/clients/account_search.h"
#include "core/prefs/last_account.h"
#include "core/ui/account_field.h"
#include "core/ui/busy_action.h"
#include "core/ui/card_list.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/form_inputs.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/page_registry.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/style.h"
#include "core/ui/tab_order.h"
#include "core/util/clock.h"
#include "core/util/failures.h"
#include "fees/journal_help.h"
#include "fees/journal_parts.h"
#include "fees/services/journal_lines.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// Sets only className and kind and leaves every other field at its default.
JournalScreenConfig JournalScreenConfig::transferJournal()
{
    JournalScreenConfig config;
    config.className = QStringLiteral("TransferJournalScreen");
    config.kind = journal::transferJournal();
    return config;
}

// Besides the compact bar and one scroll area, this disables Clear All while posting and Post
// Journal while the journal is empty, and gives the form, cards and bottom bar their own narrow
// widths.
JournalScreenConfig JournalScreenConfig::businessToTrust()
{
    JournalScreenConfig config;
    config.className = QStringLiteral("BusinessTrustTransferScreen");
    config.kind = journal::businessToTrust();
    config.compactBar = true;
    config.scrollTogether = true;
    config.formNarrowBelow = 680;
    config.cardNarrowBelow = 600;
    config.barNarrowBelow = 600;
    config.clearAllOnlyWhenIdle = true;
    config.postNeedsLines = true;
    config.resultsMaxHeight = 240;
    return config;
}

// The pointers stay null until the JournalScreen constructor fills them, and busy() and
// hasUnpostedWork() dereference posting and form, so neither may be called before then.
class JournalScreenState {
public:
    JournalScreenConfig config;

    journal::Lines lines;
    std::optional<Client> selectedFrom;
    std::optional<Client> selectedTo;
    AccountSearch *fromSearch = nullptr;
    AccountSearch *toSearch = nullptr;
    ui::BusyAction *posting = nullptr;
    bool shown = false;

    JournalEntryForm *form = nullptr;
    JournalPanel *panel = nullptr;
    JournalBottomBar *bottomBar = nullptr;

    bool busy() const { return posting->isBusy(); }
    // Lines not yet posted, or an amount or reference typed but not added, both count as work that
    // leaving would lose.
    bool hasUnpostedWork() const { return !lines.isEmpty() || form->holdsTypedWork(); }

    // Call this after every change to lines so the cards, total, status and button states stay in
    // step.
    void linesChanged()
    {
        panel->showLines(lines.totalText());
        bottomBar->setStatus(lines.statusText());
        updateButtons();
    }

    void updateButtons()
    {
        // For the plain journal, an idle screen with no lines gets Clear All off and Post on, and
        // _postJournal then refuses with a message. For businessToTrust the same state gets both
        // off, and one line while posting gets both off with the post button busy.
        bottomBar->setButtons(!lines.isEmpty() && !(config.clearAllOnlyWhenIdle && busy()), busy(),
                              !busy() && !(config.postNeedsLines && lines.isEmpty()));
    }
};

JournalScreen::JournalScreen(JournalScreenConfig config, QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(config.className, std::move(userId), std::move(lawFirm)), d(new JournalScreenState)
{
    d->config = std::move(config);
    setObjectName(d->config.className);
    setWindowTitle(QStringLiteral("Transfer Journal"));
    // The debit and credit fields each get their own search, capped at 10 results, so results and
    // failures never mix.
    d->fromSearch =
        new AccountSearch(this->userId(), {.limit = 10, .logLabel = QStringLiteral("Debit account search")}, this);
    d->toSearch =
        new AccountSearch(this->userId(), {.limit = 10, .logLabel = QStringLiteral("Credit account search")}, this);
    d->posting = new ui::BusyAction(this);

    auto *content = new QWidget;
    // The guard wraps all the content and is given two closures that report, at the moment they
    // are asked, whether a post is running and whether there is unposted work.
    auto *guard = new PreviousPageGuard(
        content, [this] { return d->busy(); }, [this] { return d->hasUnpostedWork(); }, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(guard);

    auto *bar = new JournalAppBar(d->config.compactBar, content);
    JournalInfoBanner *banner = d->config.compactBar ? new JournalInfoBanner(content) : nullptr;
    // The form and panel are created without a parent, and _compose reparents them when it adds
    // them to a layout.
    d->form = new JournalEntryForm(d->config.formNarrowBelow, d->config.resultsMaxHeight);
    // The panel keeps a pointer to the entries inside d->lines, which lives as long as the screen,
    // so the panel never outlives what it reads.
    d->panel = new JournalPanel(&d->lines.entries(), d->config.scrollTogether, d->config.cardNarrowBelow);
    d->bottomBar = new JournalBottomBar(d->config.barNarrowBelow, content);
    _compose(content, bar, banner);
    _connectParts(bar, banner);

    // Tab goes through the form top to bottom, then the journal and its buttons, then the app bar.
    QList<QWidget *> order = d->form->tabStops();
    order << d->panel->list() << d->bottomBar->clearAllButton() << d->bottomBar->postButton() << bar->tabStops();
    if (banner)
        order << banner;
    ui::setTabOrder(order);

    // The date and reference are filled in, and linesChanged runs, only after the parts exist and
    // are connected.
    d->form->date()->setDate(app_clock::today());
    d->form->reference()->setText(journal::generateReference(app_clock::now()));
    d->linesChanged();
    // Runs after _connectParts, so any signal the debit field emits while restoring reaches the
    // handlers.
    _restoreLastAccount();
}

// The title bar (and the banner), then the form over the journal (scrolling together or only the
// journal scrolling), then the bottom bar.
void JournalScreen::_compose(QWidget *content, JournalAppBar *bar, JournalInfoBanner *banner)
{
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    if (banner)
        layout->addWidget(banner);
    // When scrolling together, the form, divider and panel share one vertically scrolling widget.
    // Otherwise only the panel takes the spare height.
    if (d->config.scrollTogether) {
        auto *scroll = new QScrollArea(content);
        scroll->setObjectName(QStringLiteral("journalScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *inner = new QWidget(scroll);
        auto *il = new QVBoxLayout(inner);
        il->setContentsMargins(0, 0, 0, 0);
        il->setSpacing(0);
        il->addWidget(d->form);
        il->addWidget(ui::divider(inner));
        il->addWidget(d->panel, 1);
        scroll->setWidget(inner);
        layout->addWidget(scroll, 1);
    } else {
        layout->addWidget(d->form);
        layout->addWidget(ui::divider(content));
        layout->addWidget(d->panel, 1);
    }
    layout->addWidget(d->bottomBar);
    if (d->config.compactBar) {
        // The bar gives way to an on-screen keyboard.
        QInputMethod *im = QGuiApplication::inputMethod();
        // The lambda reads the input method's visibility each time it fires, so the bar reappears
        // when the keyboard closes.
        connect(im, &QInputMethod::visibleChanged, this, [this, im] { d->bottomBar->setVisible(!im->isVisible()); });
    }
}

void JournalScreen::_connectParts(JournalAppBar *bar, JournalInfoBanner *banner)
{
    connect(bar, &JournalAppBar::screenChosen, this, &JournalScreen::_openScreen);
    connect(bar, &JournalAppBar::helpRequested, this, &JournalScreen::_showTransferJournalInfo);
    if (banner)
        connect(banner, &QPushButton::clicked, this, &JournalScreen::_showTransferJournalInfo);

    // Each account field picks from its own search; the results close 150 ms after the field
    // loses the focus, and emptying the debit field forgets the user's last account.
    ui::AccountField *from = d->form->debit();
    ui::AccountField *to = d->form->credit();
    // Only the debit field forgets the last account when emptied, so the credit field leaves that
    // preference untouched.
    from->bind(d->fromSearch, {.forgetsWhenEmptied = true, .closeResultsAfterFocusLossMs = 150});
    to->bind(d->toSearch, {.forgetsWhenEmptied = false, .closeResultsAfterFocusLossMs = 150});
    connect(from, &ui::AccountField::edited, this, &JournalScreen::_onFromAccountChanged);
    // Only a pick made by the user moves the cursor on, so other kinds of pick leave the focus
    // where it is.
    connect(from, &ui::AccountField::chosen, this, [this](const Client &client, ui::AccountField::Pick by) {
        _selectFromAccount(client, by == ui::AccountField::Pick::User);
    });
    connect(to, &ui::AccountField::edited, this, &JournalScreen::_onToAccountChanged);
    connect(to, &ui::AccountField::chosen, this, [this](const Client &client, ui::AccountField::Pick by) {
        _selectToAccount(client, by == ui::AccountField::Pick::User);
    });
    connect(d->fromSearch, &AccountSearch::failed, this, [this](const QString &text) {
        _showMessage(QStringLiteral("Could not search debit accounts: ") + text, true);
    });
    connect(d->toSearch, &AccountSearch::failed, this, [this](const QString &text) {
        _showMessage(QStringLiteral("Could not search credit accounts: ") + text, true);
    });

    connect(d->form, &JournalEntryForm::addRequested, this, &JournalScreen::_addTransfer);
    connect(d->form, &JournalEntryForm::clearRequested, this, &JournalScreen::_clearEntryForm);
    connect(d->panel, &JournalPanel::removeRequested, this, &JournalScreen::_removeEntry);
    // The coroutine is launched and then asks for confirmation before anything is removed.
    connect(d->bottomBar, &JournalBottomBar::clearAllRequested, this, [this] { ui::launch(_clearAll()); });
    // The BusyAction runs the post and reports start and end through busyChanged, which the next
    // line turns into button updates.
    connect(d->bottomBar, &JournalBottomBar::postRequested, this,
            [this] { d->posting->start([this] { return _postJournal(); }); });
    connect(d->posting, &ui::BusyAction::busyChanged, this, [this] { d->updateButtons(); });
}

JournalScreen::~JournalScreen()
{
    delete d;
}

const JournalScreenConfig &JournalScreen::config() const
{
    return d->config;
}

QList<TransferJournalEntry> JournalScreen::entries() const
{
    return d->lines.entries();
}

bool JournalScreen::isPosting() const
{
    return d->busy();
}

bool JournalScreen::formIsNarrow() const
{
    return d->form->isNarrow();
}

bool JournalScreen::cardsAreNarrow() const
{
    return d->panel->cardsAreNarrow();
}

bool JournalScreen::barIsNarrow() const
{
    return d->bottomBar->isNarrow();
}

// The shown flag limits the first-focus step to the first show. The zero-delay timer defers it
// until the show has finished, and using edit as the context drops the call if the edit is gone.
void JournalScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (d->shown)
        return;
    d->shown = true;
    // The cursor starts in the debit field once the screen is in place.
    QLineEdit *edit = d->form->debit()->edit();
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
}

void JournalScreen::_restoreLastAccount()
{
    d->form->debit()->restoreLastAccount();
}

// Any edit drops the picked account, so text typed afterwards reaches checkLine as not picked.
void JournalScreen::_onFromAccountChanged(const QString &)
{
    d->selectedFrom.reset();
}

// With restore the query is put back into the debit field; otherwise it only starts a search.
void JournalScreen::_searchFromAccounts(const QString &query, bool restore)
{
    if (restore)
        d->form->debit()->restore(query);
    else
        d->fromSearch->search(query);
}

void JournalScreen::_selectFromAccount(const Client &client, bool byUser)
{
    d->selectedFrom = client;
    if (byUser)
        d->form->credit()->edit()->setFocus();
}

void JournalScreen::_onToAccountChanged(const QString &)
{
    d->selectedTo.reset();
}

void JournalScreen::_selectToAccount(const Client &client, bool byUser)
{
    d->selectedTo = client;
    if (byUser)
        d->form->amount()->edit()->setFocus();
}

// Both picks are reset and the debit field is refilled with the user's last account, so the next
// line starts from the same debit.
void JournalScreen::_clearEntryForm()
{
    d->form->startNewLine(app_clock::now());
    d->selectedFrom.reset();
    d->selectedTo.reset();
    _searchFromAccounts(LastAccount::current(userId()), true);
    d->form->debit()->edit()->setFocus();
}

// A refused line keeps the form as it is and sends the cursor to the field in error. An accepted
// line is appended, shown, and then the form starts a new line.
void JournalScreen::_addTransfer()
{
    const journal::LineCheck check =
        journal::checkLine(d->form->input(d->selectedFrom.has_value(), d->selectedTo.has_value()), d->config.kind);
    if (!check.entry) {
        _showMessage(check.refusal, true);
        d->form->showField(check.field);
        return;
    }
    d->lines.append(*check.entry);
    d->linesChanged();
    _clearEntryForm();
    _showMessage(QStringLiteral("Transfer added to journal."));
}

void JournalScreen::_removeEntry(int index)
{
    // When removeAt removes nothing, the display is left as it is.
    if (d->lines.removeAt(index))
        d->linesChanged();
}

QCoro::Task<void> JournalScreen::_clearAll()
{
    if (d->lines.isEmpty())
        co_return;
    // The screen can be destroyed while the dialog is open, so self is checked after the await
    // before d is touched.
    QPointer<JournalScreen> self(this);
    auto asking =
        ui::ask(this, QStringLiteral("Clear Journal"), QStringLiteral("Remove all transfers from this journal?"),
                {QStringLiteral("Cancel"), QStringLiteral("Clear")});
    const std::optional<int> choice = co_await std::move(asking);
    // A choice of 1 is the "Clear" button. Cancel, or no answer at all, leaves the lines alone.
    if (!self || choice != 1)
        co_return;
    d->lines.clear();
    d->linesChanged();
}

QCoro::Task<void> JournalScreen::_postJournal()
{
    if (d->lines.isEmpty()) {
        _showMessage(QStringLiteral("There are no transfers to post."), true);
        co_return;
    }
    QPointer<JournalScreen> self(this);
    // The sent snapshot records which lines went out, so lines added while the request is pending
    // stay after a successful post.
    const journal::Lines::Sent sent = d->lines.sending();
    auto posting = ui::attempt(journal::post(d->config.kind, userId(), sent.entries));
    const ui::Outcome<journal::PostOutcome> outcome = co_await std::move(posting);
    if (!self)
        co_return;
    // A failed request and a refusal from the server both keep every line and show an error. Only
    // a posted outcome removes the sent lines.
    if (!outcome) {
        _showMessage(QStringLiteral("Could not post transfer journal: ") + outcome.failureText(), true);
        co_return;
    }
    if (!outcome.value->posted) {
        _showMessage(outcome.value->message, true);
        co_return;
    }
    // Only the lines that went out leave the journal; lines added meanwhile stay for a later post.
    d->lines.removeSent(sent);
    d->linesChanged();
    _showMessage(outcome.value->message);
}

void JournalScreen::_showMessage(const QString &text, bool error)
{
    // Each message stays for 3000 ms, and the error flag only picks the tone.
    ui::showMessage(this, text, 3000, error ? ui::MessageTone::Failure : ui::MessageTone::Success);
}

void JournalScreen::_openScreen(const QString &value)
{
    const QString page = journal_parts::quickActionPage(value);
    // Values without a page are ignored.
    if (page.isEmpty())
        return;
    pages::Args args{userId(), lawFirm()};
    // The balances page also gets the business ledger.
    if (value == QLatin1String("balances"))
        args.ledger = QStringLiteral("business");
    // Without a Navigator above the screen, nothing opens.
    if (Navigator *nav = Navigator::of(this))
        nav->push(pages::build(page, args));
}

void JournalScreen::_showTransferJournalInfo()
{
    journal_help::open(this);
}
