#include "fees/journal_screen.h"

#include "core/clients/account_search.h"
#include "core/prefs/last_account.h"
#include "core/ui/account_field.h"
#include "core/ui/app_bar.h"
#include "core/ui/busy_action.h"
#include "core/ui/busy_button.h"
#include "core/ui/card_list.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/form_fields.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/page_registry.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/tab_order.h"
#include "core/util/clock.h"
#include "core/util/failures.h"
#include "fees/journal_cards.h"
#include "fees/journal_help.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The screens the journal leads to: the menu's value, the button's text and the page.
struct QuickAction {
    const char *value;
    const char *label;
    const char *page;
};
constexpr QuickAction kQuickActions[] = {
    {"accounts", "View Account", "AccountEnquiryScreen"},          {"fees", "Fees", "FeesScreen"},
    {"receipt", "Trust Receipt", "TrustReceiptsScreen"},           {"cheque", "Trust Cheque", "TrustChequesScreen"},
    {"balances", "Balances of Accounts", "BalancesEnquiryScreen"},
};

} // namespace

JournalScreenConfig JournalScreenConfig::transferJournal()
{
    JournalScreenConfig config;
    config.className = QStringLiteral("TransferJournalScreen");
    config.kind = journal::transferJournal();
    return config;
}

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

class JournalScreenState {
public:
    JournalScreen *q;
    JournalScreenConfig config;

    // The journal: lines in order, each with the number it was added under.
    QList<TransferJournalEntry> lines;
    QList<quint64> serials;
    quint64 nextSerial = 1;

    std::optional<Client> selectedFrom;
    std::optional<Client> selectedTo;
    AccountSearch *fromSearch = nullptr;
    AccountSearch *toSearch = nullptr;

    ui::BusyAction *posting = nullptr;
    bool shown = false;
    bool formNarrow = false;
    bool cardsNarrow = false;
    bool barNarrow = false;

    ui::AccountField *from = nullptr;
    ui::AccountField *to = nullptr;
    ui::FieldBox *amount = nullptr;
    ui::CalendarDateField *date = nullptr;
    ui::FieldBox *dateBox = nullptr;
    ui::FieldBox *reference = nullptr;
    QLabel *note = nullptr;
    QPushButton *clear = nullptr;
    QPushButton *add = nullptr;
    QWidget *form = nullptr;
    QGridLayout *formGrid = nullptr;

    ui::StatePanel *journalView = nullptr; // the journal, or the note that it is empty
    QWidget *listView = nullptr;
    QLabel *total = nullptr;
    ui::CardModel *model = nullptr;
    ui::CardList *list = nullptr;

    QFrame *bottomBar = nullptr;
    QLabel *tja = nullptr;
    QLabel *status = nullptr;
    QPushButton *clearAll = nullptr;
    ui::BusyButton *post = nullptr;

    bool busy() const { return posting->isBusy(); }

    bool hasUnpostedWork() const
    {
        return !lines.isEmpty() || !amount->text().trimmed().isEmpty() || !reference->text().trimmed().isEmpty();
    }

    void linesChanged()
    {
        model->setCount(int(lines.size()));
        journalView->setHasContent(!lines.isEmpty());
        total->setText(QStringLiteral("Total: ") + journal::total(lines).rand());
        status->setText(lines.isEmpty() ? QStringLiteral("Ready for transfer journal entries")
                                        : QStringLiteral("%1 transfer(s) ready to post").arg(lines.size()));
        updateButtons();
    }

    void updateButtons()
    {
        clearAll->setEnabled(!lines.isEmpty() && !(config.clearAllOnlyWhenIdle && busy()));
        post->setBusy(busy(), QStringLiteral("Posting..."));
        post->button()->setEnabled(!busy() && !(config.postNeedsLines && lines.isEmpty()));
    }

    // Places the form's pieces for the width it has: two rows, or one column.
    void arrangeForm(bool narrow)
    {
        formNarrow = narrow;
        while (QLayoutItem *item = formGrid->takeAt(0))
            delete item; // a row's own layout goes with it; the widgets stay on the form
        note->setText(narrow ? QStringLiteral("Descriptions are generated automatically.")
                             : QStringLiteral("Descriptions generated automatically"));
        if (narrow) {
            ui::setFixedWidthOrFree(amount, 0);
            dateBox->setMinimumWidth(0);
            auto *amountDate = new QHBoxLayout;
            amountDate->setSpacing(12);
            amountDate->addWidget(amount, 1, Qt::AlignTop);
            amountDate->addWidget(dateBox, 1, Qt::AlignTop);
            auto *buttons = new QHBoxLayout;
            buttons->setSpacing(12);
            buttons->addWidget(clear, 1);
            buttons->addWidget(add, 1);
            formGrid->addWidget(from, 0, 0, 1, 4);
            formGrid->addWidget(to, 1, 0, 1, 4);
            formGrid->addLayout(amountDate, 2, 0, 1, 4);
            formGrid->addWidget(reference, 3, 0, 1, 4);
            formGrid->addWidget(note, 4, 0, 1, 4);
            formGrid->addLayout(buttons, 5, 0, 1, 4);
        } else {
            ui::setFixedWidthOrFree(amount, 160);
            dateBox->setMinimumWidth(170);
            formGrid->addWidget(from, 0, 0, Qt::AlignTop);
            formGrid->addWidget(to, 0, 1, Qt::AlignTop);
            formGrid->addWidget(amount, 0, 2, Qt::AlignTop);
            formGrid->addWidget(dateBox, 0, 3, Qt::AlignTop);
            auto *second = new QHBoxLayout;
            second->setSpacing(12);
            second->addWidget(reference, 1, Qt::AlignBottom);
            second->addWidget(note, 0, Qt::AlignBottom);
            second->addWidget(clear, 0, Qt::AlignBottom);
            second->addWidget(add, 0, Qt::AlignBottom);
            formGrid->addLayout(second, 1, 0, 1, 4);
        }
        formGrid->setColumnStretch(0, 1);
        formGrid->setColumnStretch(1, 1);
    }

    void arrangeBar(bool narrow)
    {
        barNarrow = narrow;
        tja->setVisible(!narrow);
        status->setVisible(!narrow);
        auto *layout = static_cast<QHBoxLayout *>(bottomBar->layout());
        layout->setStretchFactor(clearAll, narrow ? 1 : 0);
        layout->setStretchFactor(post, narrow ? 1 : 0);
        clearAll->setSizePolicy(narrow ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
        post->setSizePolicy(narrow ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void applyWidths()
    {
        const bool narrowForm = config.formNarrowBelow > 0 && form->width() < config.formNarrowBelow;
        if (narrowForm != formNarrow)
            arrangeForm(narrowForm);
        // The list may be hidden behind the empty view: the journal's own width is the list's.
        const bool narrowCards = config.cardNarrowBelow > 0 && journalView->width() < config.cardNarrowBelow;
        if (narrowCards != cardsNarrow) {
            cardsNarrow = narrowCards;
            list->relayout();
        }
        const bool narrowBar = config.barNarrowBelow > 0 && bottomBar->width() < config.barNarrowBelow;
        if (narrowBar != barNarrow)
            arrangeBar(narrowBar);
    }
};

JournalScreen::JournalScreen(JournalScreenConfig config, QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(config.className, std::move(userId), std::move(lawFirm)), d(new JournalScreenState)
{
    d->q = this;
    d->config = std::move(config);
    setObjectName(d->config.className);
    setWindowTitle(QStringLiteral("Transfer Journal"));
    d->fromSearch =
        new AccountSearch(this->userId(), {.limit = 10, .logLabel = QStringLiteral("Debit account search")}, this);
    d->toSearch =
        new AccountSearch(this->userId(), {.limit = 10, .logLabel = QStringLiteral("Credit account search")}, this);
    d->posting = new ui::BusyAction(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *guard = new PreviousPageGuard(
        content, [this] { return d->busy(); }, [this] { return d->hasUnpostedWork(); }, this);
    outer->addWidget(guard);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Title bar.
    auto *bar = new ui::AppBar(QStringLiteral("Transfer Journal"), content);
    QList<QWidget *> barStops{bar->backButton()};
    if (d->config.compactBar) {
        QToolButton *info =
            ui::iconButton(bar, QStringLiteral("infoButton"), "info", QStringLiteral("How Transfer Journal works"), 22);
        connect(info, &QToolButton::clicked, this, [this] { _showTransferJournalInfo(); });
        bar->addAction(info);
        barStops << info;
        QToolButton *more =
            ui::iconButton(bar, QStringLiteral("moreButton"), "more-vert", QStringLiteral("More screens"), 22);
        more->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("moreMenu"));
        for (const QuickAction &a : kQuickActions) {
            QAction *action = menu->addAction(QString::fromLatin1(a.label));
            action->setData(QString::fromLatin1(a.value));
        }
        connect(menu, &QMenu::triggered, this, [this](QAction *a) { _openScreen(a->data().toString()); });
        more->setMenu(menu);
        bar->addAction(more);
        barStops << more;
    } else {
        for (const QuickAction &a : kQuickActions) {
            auto *button = new QPushButton(QString::fromLatin1(a.label), bar);
            button->setObjectName(QString::fromLatin1(a.value) + QStringLiteral("Button"));
            const QString value = QString::fromLatin1(a.value);
            connect(button, &QPushButton::clicked, this, [this, value] { _openScreen(value); });
            bar->addAction(button);
            barStops << button;
        }
    }
    layout->addWidget(bar);

    if (d->config.compactBar) {
        auto *banner = new QPushButton(content);
        banner->setObjectName(QStringLiteral("infoBanner"));
        banner->setAccessibleName(QStringLiteral("How Transfer Journal works"));
        ui::setRole(banner, "banner");
        auto *bl = new QHBoxLayout(banner);
        bl->setContentsMargins(14, 10, 14, 10);
        bl->setSpacing(10);
        auto *mark = new QLabel(banner);
        mark->setPixmap(ui::iconPixmap("info", 20, mark, ui::IconTone::Primary));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        bl->addWidget(mark, 0, Qt::AlignTop);
        auto *text = new QLabel(journal_help::bannerText(), banner);
        text->setObjectName(QStringLiteral("infoBannerText"));
        text->setWordWrap(true);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        bl->addWidget(text, 1);
        auto *chevron = new QLabel(banner);
        chevron->setPixmap(ui::iconPixmap("chevron-right", 18, chevron));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        bl->addWidget(chevron);
        banner->setMinimumHeight(56);
        banner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        connect(banner, &QPushButton::clicked, this, [this] { _showTransferJournalInfo(); });
        layout->addWidget(banner);
        barStops << banner;
    }

    // The entry form.
    d->form = new QWidget;
    d->form->setObjectName(QStringLiteral("entryForm"));
    d->formGrid = new QGridLayout(d->form);
    d->formGrid->setContentsMargins(16, 14, 16, 10);
    d->formGrid->setHorizontalSpacing(12);
    d->formGrid->setVerticalSpacing(10);
    d->from = new ui::AccountField(QStringLiteral("debitAccount"), QStringLiteral("Debit Account"), d->form,
                                   QStringLiteral("arrow-down"), ui::IconTone::Danger);
    d->from->setTone(ui::AccountField::Tone::Debit);
    d->from->setResultsMaxHeight(d->config.resultsMaxHeight);
    d->to = new ui::AccountField(QStringLiteral("creditAccount"), QStringLiteral("Credit Account"), d->form,
                                 QStringLiteral("arrow-up"), ui::IconTone::Success);
    d->to->setTone(ui::AccountField::Tone::Credit);
    d->to->setResultsMaxHeight(d->config.resultsMaxHeight);
    // Any text is taken; the line's checks read it when it is added.
    auto *amount = new ui::AmountField(QStringLiteral("amountField"));
    amount->setMinimumHeight(40);
    ui::setPrefix(amount, QStringLiteral("R "));
    d->amount = new ui::FieldBox(QStringLiteral("Amount"), amount, d->form);
    // The date goes to the server as the field shows it, yyyy-MM-dd.
    d->date = new ui::CalendarDateField(QStringLiteral("date"));
    d->date->setTextForm(ui::CalendarDateField::TextForm::Iso);
    d->date->edit()->setMinimumHeight(40); // as tall as the labelled fields beside it
    d->dateBox = new ui::FieldBox(QStringLiteral("Date"), d->date, d->form);
    d->reference =
        ui::FieldBox::withLineEdit(QStringLiteral("referenceField"), QStringLiteral("Reference"), QString(), d->form);
    d->note = new QLabel(d->form);
    d->note->setObjectName(QStringLiteral("descriptionNote"));
    ui::setRole(d->note, "muted");
    d->clear = new QPushButton(QStringLiteral("Clear"), d->form);
    d->clear->setObjectName(QStringLiteral("clearButton"));
    d->clear->setMinimumHeight(40);
    d->add = new QPushButton(ui::icon("plus", ui::IconTone::OnPrimary), QStringLiteral("Add"), d->form);
    d->add->setObjectName(QStringLiteral("addButton"));
    d->add->setMinimumHeight(40);
    ui::setRole(d->add, "primary");
    d->arrangeForm(false);

    // The journal.
    d->journalView = new ui::StatePanel;
    d->journalView->setObjectName(QStringLiteral("journalView"));
    ui::StatePanel::Look emptyLook;
    emptyLook.placement = d->config.scrollTogether ? Qt::AlignTop : Qt::AlignVCenter;
    emptyLook.margins = QMargins(16, 32, 16, 32);
    emptyLook.largeHeading = false;
    d->journalView->setLook(emptyLook);
    d->journalView->setEmptyMessage({.heading = QStringLiteral("No transfers added"),
                                     .text = QStringLiteral("Select a debit and credit account above.")});
    d->listView = new QWidget;
    auto *lv = new QVBoxLayout(d->listView);
    lv->setContentsMargins(0, 8, 0, 8);
    lv->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(16, 0, 16, 0);
    auto *headTitle = new QLabel(QStringLiteral("Journal Entries"), d->listView);
    ui::setRole(headTitle, "strong");
    head->addWidget(headTitle);
    head->addStretch(1);
    d->total = new QLabel(d->listView);
    d->total->setObjectName(QStringLiteral("journalTotal"));
    ui::setRole(d->total, "strong");
    head->addWidget(d->total);
    lv->addLayout(head);
    lv->addWidget(ui::divider(d->listView));
    d->model = new ui::CardModel(this);
    d->model->setText([this](int row) { return JournalCardPainter::summary(row, d->lines.at(row)); });
    d->list = new ui::CardList(d->model, new JournalCardPainter(&d->lines, &d->cardsNarrow), d->listView);
    d->list->setObjectName(QStringLiteral("journalList"));
    d->list->setAccessibleName(QStringLiteral("Journal Entries"));
    d->list->setCardMargins(d->config.scrollTogether ? 8 : 16, 4);
    d->list->setFitToContents(d->config.scrollTogether);
    lv->addWidget(d->list, d->config.scrollTogether ? 0 : 1);
    if (d->config.scrollTogether)
        lv->addStretch(1);
    d->journalView->setContent(d->listView);

    if (d->config.scrollTogether) {
        auto *scroll = new QScrollArea(content);
        scroll->setObjectName(QStringLiteral("journalScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *inner = new QWidget(scroll);
        auto *il = new QVBoxLayout(inner);
        il->setContentsMargins(0, 0, 0, 0);
        il->setSpacing(0);
        il->addWidget(d->form);
        il->addWidget(ui::divider(inner));
        il->addWidget(d->journalView, 1);
        scroll->setWidget(inner);
        layout->addWidget(scroll, 1);
    } else {
        layout->addWidget(d->form);
        layout->addWidget(ui::divider(content));
        layout->addWidget(d->journalView, 1);
    }

    // The bottom bar.
    d->bottomBar = new QFrame(content);
    d->bottomBar->setObjectName(QStringLiteral("bottomBar"));
    auto *bb = new QHBoxLayout(d->bottomBar);
    bb->setContentsMargins(16, 8, 16, 8);
    bb->setSpacing(12);
    d->tja = new QLabel(QStringLiteral("TJA"), d->bottomBar);
    d->tja->setObjectName(QStringLiteral("tjaLabel"));
    ui::setRole(d->tja, "strong");
    bb->addWidget(d->tja);
    d->status = new QLabel(d->bottomBar);
    d->status->setObjectName(QStringLiteral("statusText"));
    ui::setRole(d->status, "muted");
    bb->addWidget(d->status, 1);
    d->clearAll = new QPushButton(QStringLiteral("Clear All"), d->bottomBar);
    d->clearAll->setObjectName(QStringLiteral("clearAllButton"));
    d->clearAll->setMinimumHeight(40);
    bb->addWidget(d->clearAll);
    d->post = new ui::BusyButton(QStringLiteral("Post Journal"), d->bottomBar);
    d->post->button()->setObjectName(QStringLiteral("postJournalButton"));
    d->post->button()->setIcon(ui::icon("send", ui::IconTone::OnPrimary));
    bb->addWidget(d->post);
    layout->addWidget(d->bottomBar);
    if (d->config.compactBar) {
        // The bar gives way to an on-screen keyboard.
        QInputMethod *im = QGuiApplication::inputMethod();
        connect(im, &QInputMethod::visibleChanged, this, [this, im] { d->bottomBar->setVisible(!im->isVisible()); });
    }

    // Wiring. Each account field picks from its own search; the results close 150 ms after the
    // field loses the focus, and emptying the debit field forgets the user's last account.
    d->from->bind(d->fromSearch, {.forgetsWhenEmptied = true, .closeResultsAfterFocusLossMs = 150});
    d->to->bind(d->toSearch, {.forgetsWhenEmptied = false, .closeResultsAfterFocusLossMs = 150});
    connect(d->from, &ui::AccountField::edited, this, &JournalScreen::_onFromAccountChanged);
    connect(d->from, &ui::AccountField::chosen, this, [this](const Client &client, ui::AccountField::Pick by) {
        _selectFromAccount(client, by == ui::AccountField::Pick::User);
    });
    connect(d->to, &ui::AccountField::edited, this, &JournalScreen::_onToAccountChanged);
    connect(d->to, &ui::AccountField::chosen, this, [this](const Client &client, ui::AccountField::Pick by) {
        _selectToAccount(client, by == ui::AccountField::Pick::User);
    });
    connect(d->fromSearch, &AccountSearch::failed, this, [this](const QString &text) {
        _showMessage(QStringLiteral("Could not search debit accounts: ") + text, true);
    });
    connect(d->toSearch, &AccountSearch::failed, this, [this](const QString &text) {
        _showMessage(QStringLiteral("Could not search credit accounts: ") + text, true);
    });
    connect(d->amount->edit(), &QLineEdit::returnPressed, this, &JournalScreen::_addTransfer);
    connect(d->clear, &QPushButton::clicked, this, &JournalScreen::_clearEntryForm);
    connect(d->add, &QPushButton::clicked, this, &JournalScreen::_addTransfer);
    connect(d->list, &ui::CardList::actionTriggered, this, &JournalScreen::_removeEntry);
    connect(d->clearAll, &QPushButton::clicked, this, [this] { ui::launch(_clearAll()); });
    connect(d->post, &ui::BusyButton::clicked, this, [this] { d->posting->start([this] { return _postJournal(); }); });
    connect(d->posting, &ui::BusyAction::busyChanged, this, [this] { d->updateButtons(); });

    // Tab goes through the form top to bottom, then the journal and its buttons, then the app bar.
    QList<QWidget *> order{d->from->edit(),   d->from->resultsView(),
                           d->to->edit(),     d->to->resultsView(),
                           d->amount->edit(), d->date->edit(),
                           d->date->button(), d->reference->edit(),
                           d->clear,          d->add,
                           d->list,           d->clearAll,
                           d->post->button()};
    ui::setTabOrder(order << barStops);

    d->date->setDate(app_clock::today());
    d->reference->setText(journal::generateReference(app_clock::now()));
    for (QWidget *w : {d->form, static_cast<QWidget *>(d->journalView), static_cast<QWidget *>(d->bottomBar)})
        w->installEventFilter(this);
    d->linesChanged();
    _restoreLastAccount();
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
    return d->lines;
}

bool JournalScreen::isPosting() const
{
    return d->busy();
}

bool JournalScreen::formIsNarrow() const
{
    return d->formNarrow;
}

bool JournalScreen::cardsAreNarrow() const
{
    return d->cardsNarrow;
}

bool JournalScreen::barIsNarrow() const
{
    return d->barNarrow;
}

void JournalScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (d->shown)
        return;
    d->shown = true;
    // The cursor starts in the debit field once the screen is in place.
    QTimer::singleShot(0, d->from->edit(), [edit = d->from->edit()] { edit->setFocus(Qt::OtherFocusReason); });
}

bool JournalScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The form, the journal and the bottom bar each switch on the width they are given.
    if (event->type() == QEvent::Resize && (watched == d->form || watched == d->journalView || watched == d->bottomBar))
        d->applyWidths();
    return QWidget::eventFilter(watched, event);
}

void JournalScreen::_restoreLastAccount()
{
    d->from->restoreLastAccount();
}

void JournalScreen::_onFromAccountChanged(const QString &)
{
    d->selectedFrom.reset();
}

void JournalScreen::_searchFromAccounts(const QString &query, bool restore)
{
    if (restore)
        d->from->restore(query);
    else
        d->fromSearch->search(query);
}

void JournalScreen::_selectFromAccount(const Client &client, bool byUser)
{
    d->selectedFrom = client;
    if (byUser)
        d->to->edit()->setFocus();
}

void JournalScreen::_onToAccountChanged(const QString &)
{
    d->selectedTo.reset();
}

void JournalScreen::_selectToAccount(const Client &client, bool byUser)
{
    d->selectedTo = client;
    if (byUser)
        d->amount->edit()->setFocus();
}

void JournalScreen::_clearEntryForm()
{
    d->to->clear();
    d->amount->setText(QString());
    d->selectedFrom.reset();
    d->selectedTo.reset();
    d->reference->setText(journal::generateReference(app_clock::now()));
    d->date->setDate(app_clock::today());
    _searchFromAccounts(LastAccount::current(userId()), true);
    d->from->edit()->setFocus();
}

void JournalScreen::_addTransfer()
{
    journal::LineInput input;
    input.debitText = d->from->text();
    input.debitPicked = d->selectedFrom.has_value();
    input.creditText = d->to->text();
    input.creditPicked = d->selectedTo.has_value();
    input.amountText = d->amount->text();
    input.reference = d->reference->text();
    input.date = d->date->text();
    const journal::LineCheck check = journal::checkLine(input, d->config.kind);
    if (!check.entry) {
        _showMessage(check.refusal, true);
        return;
    }
    d->lines.append(*check.entry);
    d->serials.append(d->nextSerial++);
    d->linesChanged();
    _clearEntryForm();
    _showMessage(QStringLiteral("Transfer added to journal."));
}

void JournalScreen::_removeEntry(int index)
{
    if (index < 0 || index >= d->lines.size())
        return;
    d->lines.removeAt(index);
    d->serials.removeAt(index);
    d->linesChanged();
}

QCoro::Task<void> JournalScreen::_clearAll()
{
    if (d->lines.isEmpty())
        co_return;
    QPointer<JournalScreen> self(this);
    auto asking =
        ui::ask(this, QStringLiteral("Clear Journal"), QStringLiteral("Remove all transfers from this journal?"),
                {QStringLiteral("Cancel"), QStringLiteral("Clear")});
    const std::optional<int> choice = co_await std::move(asking);
    if (!self || choice != 1)
        co_return;
    d->lines.clear();
    d->serials.clear();
    d->linesChanged();
}

QCoro::Task<void> JournalScreen::_postJournal()
{
    if (d->lines.isEmpty()) {
        _showMessage(QStringLiteral("There are no transfers to post."), true);
        co_return;
    }
    QPointer<JournalScreen> self(this);
    const QList<quint64> sent = d->serials;
    auto posting = ui::attempt(journal::post(d->config.kind, userId(), d->lines));
    const ui::Outcome<journal::PostOutcome> outcome = co_await std::move(posting);
    if (!self)
        co_return;
    if (!outcome) {
        _showMessage(QStringLiteral("Could not post transfer journal: ") + outcome.failureText(), true);
        co_return;
    }
    if (!outcome.value->posted) {
        _showMessage(outcome.value->message, true);
        co_return;
    }
    // Only the lines that went out leave the journal; lines added meanwhile stay for a later post.
    for (qsizetype i = d->serials.size() - 1; i >= 0; --i) {
        if (sent.contains(d->serials[i])) {
            d->serials.removeAt(i);
            d->lines.removeAt(i);
        }
    }
    d->linesChanged();
    _showMessage(outcome.value->message);
}

void JournalScreen::_showMessage(const QString &text, bool error)
{
    ui::showMessage(this, text, 3000, error ? ui::MessageTone::Failure : ui::MessageTone::Success);
}

void JournalScreen::_openScreen(const QString &value)
{
    for (const QuickAction &a : kQuickActions) {
        if (value != QLatin1String(a.value))
            continue;
        pages::Args args{userId(), lawFirm()};
        if (value == QLatin1String("balances"))
            args.ledger = QStringLiteral("business");
        if (Navigator *nav = Navigator::of(this))
            nav->push(pages::build(QString::fromLatin1(a.page), args));
        return;
    }
}

void JournalScreen::_showTransferJournalInfo()
{
    journal_help::open(this);
}
