/*
 * Builds a posting screen and carries out what its controls ask for. The constructor lays out the
 * app bar, the navigation row, the entry card and the queue card in a scroll column. connectParts
 * then routes the parts' signals to the operations of PostingScreenState, which holds the queue,
 * the picked client and the current choices. Saving a receipt checks the typed form, appends an
 * entry to the queue and clears the form. Post hands the whole queue to posting::postBatch through
 * a BusyAction; its busy signal sets isPosting, and many operations return early while that is
 * set.
 */
#include "posting/posting_screen.h"
#include "posting/posting_screen_p.h"

#include "core/prefs/last_account.h"
#include "core/ui/account_field.h"
#include "core/ui/app_bar.h"
#include "core/ui/busy_action.h"
#include "core/ui/focus_rules.h"
#include "core/ui/form_inputs.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/page_registry.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/text_prompt.h"
#include "core/util/clock.h"
#include "posting/bank_account_field.h"
#include "posting/posting_entry_card.h"
#include "posting/posting_parts.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

// The posting date starts as today and follows the date picker. openedOn keeps the day the screen
// opened and is passed with each batch to postBatch.
PostingScreenState::PostingScreenState(PostingScreen *screen, PostingScreenConfig c)
    : QObject(screen), q(screen), config(std::move(c))
{
    const QDateTime now = app_clock::now();
    postingDate = now.date();
    openedOn = now.date();
    bankNumber = config.defaultBankCode;
    // With no income accounts configured, the income account stays empty.
    if (!config.incomeAccounts().isEmpty())
        incomeAccount = config.incomeAccounts().first();
}

void PostingScreenState::showMessage(const QString &text, bool failure)
{
    // Failures use the failure tone; every message is given 3000 ms.
    ui::showMessage(q, text, 3000, failure ? ui::MessageTone::Failure : ui::MessageTone::Neutral);
}

// ---- Start-up ----

void PostingScreenState::start()
{
    // Runs once, from the constructor, after connectParts and the first refresh.
    card->accountField()->restoreLastAccount();
    if (BankAccountField *bankField = card->bankField())
        bankField->load();
    // The user's own descriptions are read only when the config enables them, and the presets are
    // then rebuilt to include them.
    if (config.customDescriptions.enabled()) {
        ownDescriptions = config.customDescriptions.load();
        refreshPresets();
    }
}

// ---- The account field ----

void PostingScreenState::onAccountEdited(const QString &)
{
    // Typing in the account field drops any picked client, so the next save's draft reports no
    // picked account until the user picks again.
    selectedClient.reset();
    refresh();
}

void PostingScreenState::selectClient(Client client)
{
    selectedClient = client;
    // The config may rewrite the description from the picked client and the text already typed. An
    // empty optional leaves the description as it is.
    if (config.descriptionOnPick) {
        if (const std::optional<QString> text = config.descriptionOnPick(client, card->description()))
            card->setDescription(*text);
    }
    if (!config.incomeAccounts().isEmpty()) {
        // A new pick resets the income account to the first configured one and shows the choices
        // again.
        incomeAccount = config.incomeAccounts().first();
        card->showChoices(postingDate, paymentMethod, bankNumber, incomeAccount);
    }
    refresh();
}

void PostingScreenState::changeAccount()
{
    // Ignored while a post runs.
    if (isPosting)
        return;
    selectedClient.reset();
    card->accountField()->clear();
    search->forgetLastAccount();
    refresh();
}

// ---- The form ----

QCoro::Task<void> PostingScreenState::addNewDescription()
{
    // The prompt waits on the user. The guard detects whether the state was destroyed meanwhile,
    // and a cancelled or blank answer changes nothing.
    QPointer<PostingScreenState> self(this);
    auto asking = ui::promptText(q, {QStringLiteral("Add Fee Description"), QStringLiteral("Description"),
                                     QStringLiteral("e.g. Drafting Notice of Motion"), QStringLiteral("Save")});
    const std::optional<QString> typed = co_await std::move(asking);
    if (!self || !typed)
        co_return;
    const QString text = typed->trimmed();
    if (text.isEmpty())
        co_return;
    QStringList listed = presets();
    // add may refuse the text. Only when it reports added is the last item of the list kept as one
    // of the user's own. The typed text goes into the description either way, but the saved
    // message shows only for an added one.
    const bool added = config.customDescriptions.add(listed, text);
    if (added)
        ownDescriptions.append(listed.last());
    card->setDescription(text);
    if (added)
        showMessage(QStringLiteral("Fee description saved."));
}

void PostingScreenState::saveReceipt()
{
    if (isPosting)
        return;
    // Builds a draft from the card's text and lets posting::formProblem judge it. On a problem,
    // the message shows as a failure, the card moves to the named field and nothing is queued.
    const PostingEntryCard::Typed typed = card->typed();
    posting::FormDraft draft;
    draft.accountPicked = selectedClient.has_value();
    draft.account = typed.account;
    draft.description = typed.description;
    draft.receiptNumber = typed.receiptNumber;
    draft.amountText = typed.amountText;
    if (const std::optional<posting::Problem> problem = posting::formProblem(draft)) {
        showMessage(problem->text, true);
        card->showField(problem->field);
        return;
    }
    posting::Entry entry;
    entry.accountNumber = typed.account.trimmed();
    // A blank income account falls back to the first configured one; with none configured it stays
    // blank. For example, "  " trims to empty, so the first listed account is taken.
    entry.incomeAccount = incomeAccount.trimmed().isEmpty() && !config.incomeAccounts().isEmpty()
                              ? config.incomeAccounts().first()
                              : incomeAccount.trimmed();
    // This relies on formProblem having passed the draft, which carried whether a client was
    // picked and the typed amount text.
    entry.parties = selectedClient->parties();
    entry.postingDate = postingDate;
    entry.description = typed.description.trimmed();
    entry.receiptNumber = typed.receiptNumber.trimmed();
    entry.amount = *typed.amount;
    entry.paymentMethod = paymentMethod;
    entry.bankNumber = bankNumber;
    // The four flags are taken by position, 0 to 3, in the card's order.
    entry.postTotalNil = typed.flags[0];
    entry.investmentInterest = typed.flags[1];
    entry.smsThankYou = typed.flags[2];
    entry.debitCollection = typed.flags[3];
    queue.append(entry);
    showQueue();
    // Passing false clears the form without its own message, since the added message follows.
    clearForm(false);
    showMessage(QStringLiteral("Receipt added to the posting list."));
}

void PostingScreenState::clearForm(bool withMessage)
{
    // Copies the picked client before the reset below, so it can be chosen again.
    const std::optional<Client> noted = selectedClient;
    const QString remembered = LastAccount::current(userId());
    ui::AccountField *account = card->accountField();
    account->clear(remembered);
    card->clearEntry(config.descriptionAfterClear);
    selectedClient.reset();
    paymentMethod = QStringLiteral("EFT");
    bankNumber = config.defaultBankCode;
    if (!config.incomeAccounts().isEmpty())
        incomeAccount = config.incomeAccounts().first();
    card->showChoices(postingDate, paymentMethod, bankNumber, incomeAccount);
    // When the remembered last account is the client just used, that client is chosen again whole;
    // otherwise only the remembered account text is restored. An empty remembered account leaves
    // the field cleared.
    if (!remembered.isEmpty()) {
        if (noted && noted->acno == remembered)
            account->choose(*noted);
        else
            account->restore(remembered);
    }
    refresh();
    if (withMessage)
        showMessage(QStringLiteral("Form cleared."));
}

// ---- The queue and the post ----

void PostingScreenState::clearItems()
{
    // During a post, or with an empty queue, this does nothing and shows no message.
    if (isPosting || queue.isEmpty())
        return;
    queue.clear();
    showQueue();
    refresh();
    showMessage(QStringLiteral("All receipt items cleared."));
}

void PostingScreenState::onPostClicked()
{
    if (isPosting)
        return;
    if (queue.isEmpty()) {
        showMessage(config.post.emptyQueueText, true);
        return;
    }
    // Reset before each post, so only typing during this post keeps the cursor where the user left
    // it.
    typedWhilePosting = false;
    // The BusyAction runs post() and reports busy through busyChanged, which sets isPosting in
    // connectParts.
    postAction->start([this] { return post(); });
}

QCoro::Task<void> PostingScreenState::post()
{
    // The screen may close during the post. After the await, nothing is touched unless the state
    // is still alive.
    QPointer<PostingScreenState> self(this);
    auto posting = posting::postBatch(config.post, queue, userId(), openedOn);
    auto attempt = ui::attempt(std::move(posting));
    const ui::Outcome<posting::BatchResult> outcome = co_await std::move(attempt);
    if (!self)
        co_return;
    // Only a success clears the queue. On failure the queue stays as it was, so Post can be
    // pressed again with the same entries.
    if (outcome) {
        queue.clear();
        showQueue();
        showMessage(posting::successMessage(config.post, *outcome.value));
    } else {
        showMessage(posting::failureMessage(config.post, outcome.failureText()), true);
    }
    placeCursorAfterPost(bool(outcome));
}

void PostingScreenState::placeCursorAfterPost(bool posted)
{
    // Not while the user types on, nor on a screen that lies beneath another now. Failed: the
    // queue stands as it was and Post keeps the focus it was pressed with (it comes back once Post
    // is enabled again), in view above the failure, so Enter posts again and nothing typed goes
    // into a field scrolled out of sight.
    Navigator *nav = Navigator::of(q);
    if (!posted || typedWhilePosting || !q->isVisible() || (nav && !nav->isCurrent(Navigator::routeOf(q))))
        return;
    // Posted: the next entry starts with its account.
    card->placeCursorOnAccount();
}

// ---- Opening other screens ----

void PostingScreenState::viewAccount()
{
    // Needs a picked client; an account that was typed but not picked opens nothing.
    if (!selectedClient)
        return;
    if (Navigator *nav = Navigator::of(q)) {
        pages::Args args{userId(), lawFirm()};
        args.account = selectedClient->acno;
        nav->push(pages::build(QStringLiteral("AccountEnquiryScreen"), args));
    }
}

void PostingScreenState::openPage(const QString &page, const QString &ledger)
{
    if (Navigator *nav = Navigator::of(q)) {
        pages::Args args{userId(), lawFirm()};
        args.ledger = ledger;
        nav->push(pages::build(page, args));
    }
}

void PostingScreenState::openNav(qsizetype index)
{
    const PostingScreenConfig::NavButton &button = config.navButtons.at(index);
    // Buttons that ask first go through the leave question and are ignored during a post or while
    // leaving. The other buttons open their page at once.
    if (config.navAsksFirst(index)) {
        if (!isPosting && !leaving)
            ui::launch(openAfterAsking(button.page, button.ledger));
        return;
    }
    openPage(button.page, button.ledger);
}

// ---- The parts ----

void PostingScreenState::connectParts()
{
    // An edit drops the pick. Any text change rebuilds the presets, which follow the account
    // typed.
    connect(card, &PostingEntryCard::accountEdited, this, &PostingScreenState::onAccountEdited);
    connect(card, &PostingEntryCard::accountTextChanged, this, &PostingScreenState::refreshPresets);
    connect(card, &PostingEntryCard::clientChosen, this, &PostingScreenState::selectClient);
    connect(card, &PostingEntryCard::changeAccountRequested, this, &PostingScreenState::changeAccount);
    // The date stays fixed while a post runs. The payment, bank and income choices below are taken
    // at any time.
    connect(card, &PostingEntryCard::dateChosen, this, [this](QDate d) {
        if (!isPosting)
            postingDate = d;
    });
    connect(card, &PostingEntryCard::paymentChosen, this, [this](const QString &v) { paymentMethod = v; });
    connect(card, &PostingEntryCard::bankChosen, this, [this](const QString &code) { bankNumber = code; });
    connect(card, &PostingEntryCard::incomeChosen, this, [this](const QString &v) { incomeAccount = v; });
    connect(card, &PostingEntryCard::presetsRequested, this, &PostingScreenState::choosePreset);
    connect(card, &PostingEntryCard::addDescriptionRequested, this, [this] { ui::launch(addNewDescription()); });
    connect(card, &PostingEntryCard::viewAccountRequested, this, &PostingScreenState::viewAccount);
    connect(card, &PostingEntryCard::clearRequested, this, [this] {
        if (!isPosting)
            clearForm();
    });
    connect(card, &PostingEntryCard::saveRequested, this, &PostingScreenState::saveReceipt);
    connect(card, &PostingEntryCard::endRequested, this, [this] {
        if (Navigator *nav = Navigator::of(q); nav && !isPosting)
            nav->maybePop();
    });
    // Marks typing during a post, so placeCursorAfterPost leaves the cursor alone.
    connect(card, &PostingEntryCard::typing, this, [this] {
        if (isPosting)
            typedWhilePosting = true;
    });
    connect(navRow, &PostingNavRow::chosen, this, &PostingScreenState::openNav);
    connect(queueCard, &PostingQueueCard::entryActivated, this, &PostingScreenState::openEditReceipt);
    connect(queueCard, &PostingQueueCard::clearRequested, this, &PostingScreenState::clearItems);
    connect(queueCard, &PostingQueueCard::postRequested, this, &PostingScreenState::onPostClicked);
    // refresh runs after isPosting changes, so the enabled states follow the new value.
    connect(postAction, &ui::BusyAction::busyChanged, this, [this](bool busy) {
        isPosting = busy;
        refresh();
    });
    connect(search, &AccountSearch::failed, this,
            [this](const QString &text) { showMessage(QStringLiteral("Could not search accounts: ") + text, true); });
}

// ---- The screen ----

namespace {
// Follows the width of the scroll area's viewport: the entry card's arrangement depends on it.
class WidthWatch : public QObject {
public:
    // Parented to the viewport, so it is deleted along with the viewport.
    WidthWatch(QWidget *viewport, std::function<void(int)> changed) : QObject(viewport), m_changed(std::move(changed))
    {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Passes the event on, so the viewport still handles its own resize.
        if (event->type() == QEvent::Resize)
            m_changed(static_cast<QWidget *>(watched)->width());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> m_changed;
};
} // namespace

PostingScreen::PostingScreen(PostingScreenConfig config, QString userId, QString firmName, QWidget *parent)
    : QWidget(parent), UserPage(config.className, std::move(userId), std::move(firmName))
{
    // The state is built first and takes the config; from here on the config is read through d.
    // The UserPage base already took config.className, since base classes are built before this
    // body runs.
    d = std::make_unique<PostingScreenState>(this, std::move(config));
    setObjectName(d->config.className);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(new ui::AppBar(d->config.title, this));

    AccountSearchOptions options;
    // At most 10 search results, kept while the user types on.
    options.limit = 10;
    options.keepResultsWhileTyping = true;
    options.logLabel = d->config.className + QStringLiteral(" account search");
    // Parented to the state, so it is deleted when the state is reset.
    d->search = new AccountSearch(this->userId(), options, d.get());

    ui::ScrollColumn body = ui::scrollColumn(QStringLiteral("postingPage"), 1400, 12);
    d->scroll = body.scroll;
    d->scroll->setObjectName(QStringLiteral("postingScroll"));
    body.layout->setSpacing(12);
    QStringList navLabels;
    for (const PostingScreenConfig::NavButton &button : d->config.navButtons)
        navLabels << button.label;
    d->navRow = new PostingNavRow(navLabels);
    d->queueCard = new PostingQueueCard(d->config.queueTitle, d->config.emptyNote);
    body.layout->addWidget(d->navRow);
    BankAccountField *bankField = nullptr;
    // Only screens configured for saved accounts get a bank field. The others pass null, and
    // start() then has no bank field to load.
    if (d->config.bankField == PostingScreenConfig::BankField::SavedAccounts)
        bankField = new BankAccountField(d->config.ledger, this->userId(), [this] { return lawFirm(); });
    d->card = new PostingEntryCard(d->config, d->search, bankField);
    d->card->showChoices(d->postingDate, d->paymentMethod, d->bankNumber, d->incomeAccount);
    body.layout->addWidget(d->card);
    body.layout->addWidget(d->queueCard);
    body.layout->addStretch(1);
    // The card switches to its wide arrangement at a viewport width of 850 px or more; 849 gives
    // the narrow one.
    new WidthWatch(d->scroll->viewport(), [s = d.get()](int width) { s->card->arrange(width >= 850); });

    // Under the Guard rule, the scroll area is wrapped in the guard. The guard asks the state
    // whether a post runs and whether unposted work exists.
    if (d->config.leave == PostingScreenConfig::Leave::Guard) {
        PostingScreenState *s = d.get();
        d->guard = new PreviousPageGuard(
            d->scroll, [s] { return s->isPosting; }, [s] { return s->hasUnpostedWork(); }, this);
        root->addWidget(d->guard, 1);
    } else {
        root->addWidget(d->scroll, 1);
    }

    // Created before connectParts, which connects to its busy signal.
    d->postAction = new ui::BusyAction(d.get());
    d->connectParts();
    d->refreshPresets();

    // Enabled states are set before start() restores the account.
    d->refresh();
    d->start();
    // The page opens on the account field.
    ui::setStartControl(this, d->card->accountEdit());
}

PostingScreen::~PostingScreen()
{
    // The state goes first, while the widgets it points to are still alive.
    d->search->reset();
    d.reset();
}

const PostingScreenConfig &PostingScreen::config() const
{
    return d->config;
}

const QList<posting::Entry> &PostingScreen::queue() const
{
    return d->queue;
}

bool PostingScreen::isPosting() const
{
    return d->isPosting;
}

bool PostingScreen::isLeaving() const
{
    // Leaving counts while the state's own question is open or the guard reports that it is
    // leaving.
    return d->leaving || (d->guard && d->guard->leaving());
}

QString PostingScreen::bankNumber() const
{
    return d->bankNumber;
}

void PostingScreen::handleBack(QVariant result)
{
    d->handleBack(std::move(result));
}
