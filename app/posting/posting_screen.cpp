#include "posting/posting_screen.h"
#include "posting/posting_screen_p.h"

#include "core/prefs/last_account.h"
#include "core/ui/account_field.h"
#include "core/ui/app_bar.h"
#include "core/ui/busy_action.h"
#include "core/ui/form_inputs.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/page_registry.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/text_prompt.h"
#include "core/util/clock.h"
#include "posting/bank_account_field.h"
#include "posting/posting_parts.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

PostingScreenState::PostingScreenState(PostingScreen *screen, PostingScreenConfig c)
    : QObject(screen), q(screen), config(std::move(c))
{
    const QDateTime now = app_clock::now();
    postingDate = now.date();
    openedOn = now.date();
    bankNumber = config.defaultBankCode;
    if (!config.incomeAccounts().isEmpty())
        incomeAccount = config.incomeAccounts().first();
}

void PostingScreenState::showMessage(const QString &text, bool failure)
{
    ui::showMessage(q, text, 3000, failure ? ui::MessageTone::Failure : ui::MessageTone::Neutral);
}

// ---- Start-up ----

void PostingScreenState::start()
{
    accountColumn->restoreLastAccount();
    if (bankField)
        bankField->load();
    if (config.customDescriptions.enabled()) {
        ownDescriptions = config.customDescriptions.load();
        refreshPresets();
    }
}

// ---- The account field ----

void PostingScreenState::onAccountEdited(const QString &)
{
    selectedClient.reset();
    refresh();
}

void PostingScreenState::selectClient(Client client)
{
    selectedClient = client;
    if (config.descriptionOnPick) {
        if (const std::optional<QString> text = config.descriptionOnPick(client, description->text()))
            description->setText(*text);
    }
    if (!config.incomeAccounts().isEmpty()) {
        incomeAccount = config.incomeAccounts().first();
        income->setValue(incomeAccount);
    }
    refresh();
}

void PostingScreenState::changeAccount()
{
    if (isPosting)
        return;
    selectedClient.reset();
    accountColumn->clear();
    search->forgetLastAccount();
    refresh();
}

// ---- The form ----

QCoro::Task<void> PostingScreenState::addNewDescription()
{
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
    const bool added = config.customDescriptions.add(listed, text);
    if (added)
        ownDescriptions.append(listed.last());
    description->setText(text);
    description->setCursorPosition(int(text.size()));
    if (added)
        showMessage(QStringLiteral("Fee description saved."));
}

void PostingScreenState::calculateTotal()
{
    totalPosted->setText(amount->amountOrZero().rand());
}

void PostingScreenState::saveReceipt()
{
    if (isPosting)
        return;
    posting::FormDraft draft;
    draft.accountPicked = selectedClient.has_value();
    draft.account = account->text();
    draft.description = description->text();
    draft.receiptNumber = receiptNo->text();
    draft.amountText = amount->text();
    if (const std::optional<QString> problem = posting::formProblem(draft)) {
        showMessage(*problem, true);
        return;
    }
    posting::Entry entry;
    entry.accountNumber = account->text().trimmed();
    entry.incomeAccount = incomeAccount.trimmed().isEmpty() && !config.incomeAccounts().isEmpty()
                              ? config.incomeAccounts().first()
                              : incomeAccount.trimmed();
    entry.parties = selectedClient->parties();
    entry.postingDate = postingDate;
    entry.description = description->text().trimmed();
    entry.receiptNumber = receiptNo->text().trimmed();
    entry.amount = *amount->amount();
    entry.paymentMethod = paymentMethod;
    entry.bankNumber = bankNumber;
    entry.postTotalNil = flags[0]->isChecked();
    entry.investmentInterest = flags[1]->isChecked();
    entry.smsThankYou = flags[2]->isChecked();
    entry.debitCollection = flags[3]->isChecked();
    queue.append(entry);
    showQueue();
    clearForm(false);
    showMessage(QStringLiteral("Receipt added to the posting list."));
}

void PostingScreenState::clearForm(bool withMessage)
{
    const std::optional<Client> noted = selectedClient;
    const QString remembered = LastAccount::current(userId());
    accountColumn->clear(remembered);
    description->setText(config.descriptionAfterClear);
    receiptNo->clear();
    amount->clear();
    selectedClient.reset();
    calculateTotal();
    paymentMethod = QStringLiteral("EFT");
    payment->setValue(paymentMethod);
    bankNumber = config.defaultBankCode;
    if (bankField)
        bankField->setBankNumber(bankNumber);
    if (bankCodes)
        bankCodes->setValue(bankNumber);
    if (!config.incomeAccounts().isEmpty()) {
        incomeAccount = config.incomeAccounts().first();
        income->setValue(incomeAccount);
    }
    for (QCheckBox *f : std::as_const(flags))
        f->setChecked(false);
    if (!remembered.isEmpty()) {
        if (noted && noted->acno == remembered)
            accountColumn->choose(*noted);
        else
            accountColumn->restore(remembered);
    }
    refresh();
    if (withMessage)
        showMessage(QStringLiteral("Form cleared."));
}

// ---- The queue and the post ----

void PostingScreenState::clearItems()
{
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
    typedWhilePosting = false;
    postAction->start([this] { return post(); });
}

QCoro::Task<void> PostingScreenState::post()
{
    QPointer<PostingScreenState> self(this);
    auto posting = posting::postBatch(config.post, queue, userId(), openedOn);
    auto attempt = ui::attempt(std::move(posting));
    const ui::Outcome<posting::BatchResult> outcome = co_await std::move(attempt);
    if (!self)
        co_return;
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
    // Not while the user types on, nor on a screen that lies beneath another now.
    Navigator *nav = Navigator::of(q);
    if (typedWhilePosting || !q->isVisible() || (nav && !nav->isCurrent(Navigator::routeOf(q))))
        return;
    // Posted: the next entry starts with its account. Failed: the queue stands as it was, and
    // the amount is where a correction or a second try goes on. Nothing is selected, so the
    // next key never replaces the account (and drops its pick).
    QLineEdit *target = posted ? account : static_cast<QLineEdit *>(amount);
    target->setFocus(Qt::OtherFocusReason);
    target->deselect();
    target->end(false);
}

// ---- Opening other screens ----

void PostingScreenState::viewAccount()
{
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
    if (config.navAsksFirst(index)) {
        if (!isPosting && !leaving)
            ui::launch(openAfterAsking(button.page, button.ledger));
        return;
    }
    openPage(button.page, button.ledger);
}

// ---- The screen ----

namespace {
// Follows the width of the scroll area's viewport: the entry card's arrangement depends on it.
class WidthWatch : public QObject {
public:
    WidthWatch(QWidget *viewport, std::function<void(int)> changed) : QObject(viewport), m_changed(std::move(changed))
    {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
    d = std::make_unique<PostingScreenState>(this, std::move(config));
    setObjectName(d->config.className);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(new ui::AppBar(d->config.title, this));

    AccountSearchOptions options;
    options.limit = 10;
    options.keepResultsWhileTyping = true;
    options.logLabel = d->config.className + QStringLiteral(" account search");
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
    body.layout->addWidget(d->buildCard());
    body.layout->addWidget(d->queueCard);
    body.layout->addStretch(1);
    new WidthWatch(d->scroll->viewport(), [s = d.get()](int width) { s->arrange(width >= 850); });

    if (d->config.leave == PostingScreenConfig::Leave::Guard) {
        PostingScreenState *s = d.get();
        d->guard = new PreviousPageGuard(
            d->scroll, [s] { return s->isPosting; }, [s] { return s->hasUnpostedWork(); }, this);
        root->addWidget(d->guard, 1);
    } else {
        root->addWidget(d->scroll, 1);
    }

    PostingScreenState *s = d.get();
    connect(d->navRow, &PostingNavRow::chosen, s, &PostingScreenState::openNav);
    connect(d->queueCard, &PostingQueueCard::entryActivated, s, &PostingScreenState::openEditReceipt);
    connect(d->queueCard, &PostingQueueCard::clearRequested, s, &PostingScreenState::clearItems);
    connect(d->queueCard, &PostingQueueCard::postRequested, s, &PostingScreenState::onPostClicked);
    d->postAction = new ui::BusyAction(d.get());
    connect(d->postAction, &ui::BusyAction::busyChanged, d.get(), [s = d.get()](bool busy) {
        s->isPosting = busy;
        s->refresh();
    });
    for (QLineEdit *e : {d->account, d->description, d->receiptNo, static_cast<QLineEdit *>(d->amount)})
        connect(e, &QLineEdit::textEdited, d.get(), [s = d.get()] {
            if (s->isPosting)
                s->typedWhilePosting = true;
        });
    connect(d->search, &AccountSearch::failed, d.get(), [s = d.get()](const QString &text) {
        s->showMessage(QStringLiteral("Could not search accounts: ") + text, true);
    });

    d->arrange(false);
    d->refresh();
    d->start();
    // The navigator focuses the page it shows; the page passes that on to the account field.
    setFocusProxy(d->account);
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
