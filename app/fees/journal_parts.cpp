/*
 * Builds the transfer journal's parts: an app bar with quick links to other screens, a help
 * banner, the entry form, a panel listing the added lines and a bottom bar with Clear All and Post
 * Journal. None of them keeps its own list of lines; the panel only points at its owner's list and
 * must be told to show it. They report through signals such as addRequested, clearRequested,
 * removeRequested, postRequested, screenChosen and helpRequested. The form, the panel and the
 * bottom bar each switch layout when their own width crosses narrowBelow; the app bar chooses
 * compact or wide once, in its constructor.
 */
#include "fees/journal_parts.h"

#include "core/ui/account_field.h"
#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/card_list.h"
#include "core/ui/form_fields.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"
#include "fees/journal_cards.h"
#include "fees/journal_help.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The screens the journal leads to: the menu's value, the button's text and the page.
struct QuickAction {
    const char *value;
    const char *label;
    const char *page;
};
// This order is the order of the wide bar's buttons and of the compact menu's items, and
// quickActionPage searches it.
constexpr QuickAction kQuickActions[] = {
    {"accounts", "View Account", "AccountEnquiryScreen"},          {"fees", "Fees", "FeesScreen"},
    {"receipt", "Trust Receipt", "TrustReceiptsScreen"},           {"cheque", "Trust Cheque", "TrustChequesScreen"},
    {"balances", "Balances of Accounts", "BalancesEnquiryScreen"},
};

bool narrowAt(int width, int narrowBelow)
{
    // A narrowBelow of 0 or less turns narrow layouts off. Otherwise narrow means strictly below
    // the limit, so a width of 600 with narrowBelow 600 counts as wide.
    return narrowBelow > 0 && width < narrowBelow;
}

} // namespace

QString journal_parts::quickActionPage(const QString &value)
{
    // A linear search by value; an unknown value gives an empty string.
    for (const QuickAction &a : kQuickActions) {
        if (value == QLatin1String(a.value))
            return QString::fromLatin1(a.page);
    }
    return {};
}

// ---- JournalAppBar ----

JournalAppBar::JournalAppBar(bool compact, QWidget *parent) : ui::AppBar(QStringLiteral("Transfer Journal"), parent)
{
    // m_stops collects the bar's focusable controls in the order they are added, with the back
    // button first.
    m_stops << backButton();
    // A compact bar replaces the five buttons with an info button and a More menu; only the
    // compact form has the info button that emits helpRequested.
    if (compact) {
        QToolButton *info = ui::iconButton(this, QStringLiteral("infoButton"), "info",
                                           QStringLiteral("How Transfer Journal works"), 22);
        connect(info, &QToolButton::clicked, this, &JournalAppBar::helpRequested);
        addAction(info);
        QToolButton *more =
            ui::iconButton(this, QStringLiteral("moreButton"), "more-vert", QStringLiteral("More screens"), 22);
        // InstantPopup opens the menu on any press of the button.
        more->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(more);
        menu->setObjectName(QStringLiteral("moreMenu"));
        for (const QuickAction &a : kQuickActions) {
            QAction *action = menu->addAction(ui::buttonText(QString::fromLatin1(a.label)));
            // Each item carries its value, not its label, so the menu emits the same strings
            // through screenChosen as the wide buttons do.
            action->setData(QString::fromLatin1(a.value));
        }
        connect(menu, &QMenu::triggered, this, [this](QAction *a) { emit screenChosen(a->data().toString()); });
        more->setMenu(menu);
        addAction(more);
        m_stops << info << more;
        return;
    }
    for (const QuickAction &a : kQuickActions) {
        auto *button = new QPushButton(ui::buttonText(QString::fromLatin1(a.label)), this);
        const QString value = QString::fromLatin1(a.value);
        // Object names are built from the value, for example "feesButton".
        button->setObjectName(value + QStringLiteral("Button"));
        connect(button, &QPushButton::clicked, this, [this, value] { emit screenChosen(value); });
        addAction(button);
        m_stops << button;
    }
}

// ---- JournalInfoBanner ----

JournalInfoBanner::JournalInfoBanner(QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("infoBanner"));
    setAccessibleName(QStringLiteral("How Transfer Journal works"));
    ui::setRole(this, "banner");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(10);
    auto *mark = new QLabel(this);
    mark->setPixmap(ui::iconPixmap("info", 20, mark, ui::IconTone::Primary));
    // The icon, text and chevron pass mouse events through, so a press anywhere on the banner
    // reaches the button itself.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(mark, 0, Qt::AlignTop);
    auto *text = new ui::WrapLabel(journal_help::bannerText(), this);
    text->setObjectName(QStringLiteral("infoBannerText"));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(text, 1);
    auto *chevron = new QLabel(this);
    chevron->setPixmap(ui::iconPixmap("chevron-right", 18, chevron));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(chevron);
    setMinimumHeight(56);
    // The minimum vertical policy lets the banner grow to fit wrapped text, but not shrink below
    // it or below 56 pixels.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

// ---- JournalEntryForm ----

JournalEntryForm::JournalEntryForm(int narrowBelow, int resultsMaxHeight, QWidget *parent)
    : QWidget(parent), m_narrowBelow(narrowBelow)
{
    setObjectName(QStringLiteral("entryForm"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(16, 14, 16, 10);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(10);
    m_debit = new ui::AccountField(QStringLiteral("debitAccount"), QStringLiteral("Debit Account"), this,
                                   QStringLiteral("arrow-down"), ui::IconTone::Danger);
    m_debit->setTone(ui::AccountField::Tone::Debit);
    m_debit->setResultsMaxHeight(resultsMaxHeight);
    m_credit = new ui::AccountField(QStringLiteral("creditAccount"), QStringLiteral("Credit Account"), this,
                                    QStringLiteral("arrow-up"), ui::IconTone::Success);
    m_credit->setTone(ui::AccountField::Tone::Credit);
    m_credit->setResultsMaxHeight(resultsMaxHeight);
    // Any text is taken; the line's checks read it when it is added.
    auto *amount = new ui::AmountField(QStringLiteral("amountField"));
    amount->setMinimumHeight(40);
    ui::setPrefix(amount, QStringLiteral("R "));
    m_amount = new ui::FieldBox(QStringLiteral("Amount"), amount, this);
    // The date goes to the server as the field shows it, yyyy-MM-dd.
    m_date = new ui::CalendarDateField(QStringLiteral("date"));
    m_date->setTextForm(ui::CalendarDateField::TextForm::Iso);
    m_date->edit()->setMinimumHeight(40); // as tall as the labelled fields beside it
    m_dateBox = new ui::FieldBox(QStringLiteral("Date"), m_date, this);
    m_reference =
        ui::FieldBox::withLineEdit(QStringLiteral("referenceField"), QStringLiteral("Reference"), QString(), this);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("descriptionNote"));
    ui::setRole(m_note, "muted");
    m_clear = new QPushButton(ui::buttonText(QStringLiteral("Clear")), this);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setMinimumHeight(40);
    m_add = new QPushButton(ui::icon("plus", ui::IconTone::OnPrimary), ui::buttonText(QStringLiteral("Add")), this);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setMinimumHeight(40);
    ui::setRole(m_add, "primary");
    // arrange(false) also sets m_narrow, so the first resizeEvent rearranges only if the width
    // turns out to be narrow.
    arrange(false);

    // Pressing Enter in the amount field asks for the line to be added, the same as clicking Add.
    connect(m_amount->edit(), &QLineEdit::returnPressed, this, &JournalEntryForm::addRequested);
    connect(m_clear, &QPushButton::clicked, this, &JournalEntryForm::clearRequested);
    connect(m_add, &QPushButton::clicked, this, &JournalEntryForm::addRequested);
}

void JournalEntryForm::showField(journal::LineField field)
{
    switch (field) {
    case journal::LineField::Debit:
        ui::revealAndFocus(m_debit->edit(), m_debit);
        break;
    case journal::LineField::Credit:
        ui::revealAndFocus(m_credit->edit(), m_credit);
        break;
    case journal::LineField::Amount:
        ui::revealAndFocus(m_amount->edit(), m_amount);
        break;
    case journal::LineField::Reference:
        ui::revealAndFocus(m_reference->edit(), m_reference);
        break;
    case journal::LineField::Date:
        ui::revealAndFocus(m_date, m_dateBox);
        break;
    }
}

// The two picked flags are passed through from the caller; every other value is a field's text as
// it stands.
journal::LineInput JournalEntryForm::input(bool debitPicked, bool creditPicked) const
{
    journal::LineInput input;
    input.debitText = m_debit->text();
    input.debitPicked = debitPicked;
    input.creditText = m_credit->text();
    input.creditPicked = creditPicked;
    input.amountText = m_amount->text();
    input.reference = m_reference->text();
    input.date = m_date->text();
    return input;
}

// Only the amount and the reference count, after trimming; chosen accounts and the date alone do
// not make the form hold typed work.
bool JournalEntryForm::holdsTypedWork() const
{
    return !m_amount->text().trimmed().isEmpty() || !m_reference->text().trimmed().isEmpty();
}

// The debit account is kept; credit and amount are emptied, and the reference and the date both
// come from the same now.
void JournalEntryForm::startNewLine(const QDateTime &now)
{
    m_credit->clear();
    m_amount->setText(QString());
    m_reference->setText(journal::generateReference(now));
    m_date->setDate(now.date());
}

QList<QWidget *> JournalEntryForm::tabStops() const
{
    // Each account field contributes its edit and then its results list, and the date contributes
    // its edit and then its button.
    return {m_debit->edit(),  m_debit->resultsView(),
            m_credit->edit(), m_credit->resultsView(),
            m_amount->edit(), m_date->edit(),
            m_date->button(), m_reference->edit(),
            m_clear,          m_add};
}

void JournalEntryForm::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first; the layout is rebuilt only when the narrow state actually
    // changes.
    QWidget::resizeEvent(event);
    const bool narrow = narrowAt(width(), m_narrowBelow);
    if (narrow != m_narrow)
        arrange(narrow);
}

// Places the form's pieces for the width it has: two rows, or one column.
void JournalEntryForm::arrange(bool narrow)
{
    // m_narrow is set first, so later resize events compare against the arrangement now being
    // built.
    m_narrow = narrow;
    while (QLayoutItem *item = m_grid->takeAt(0))
        delete item; // a row's own layout goes with it; the widgets stay on the form
    m_note->setText(narrow ? QStringLiteral("Descriptions are generated automatically.")
                           : QStringLiteral("Descriptions generated automatically"));
    if (narrow) {
        // The narrow layout lifts the wide layout's fixed 160-pixel amount and 170-pixel minimum
        // date, so the two fields can share a row equally.
        ui::setFixedWidthOrFree(m_amount, 0);
        m_dateBox->setMinimumWidth(0);
        auto *amountDate = new QHBoxLayout;
        amountDate->setSpacing(12);
        amountDate->addWidget(m_amount, 1, Qt::AlignTop);
        amountDate->addWidget(m_dateBox, 1, Qt::AlignTop);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addWidget(m_clear, 1);
        buttons->addWidget(m_add, 1);
        // In the narrow layout each row spans all four columns: debit, credit, amount with date,
        // reference, note, then Clear and Add side by side.
        m_grid->addWidget(m_debit, 0, 0, 1, 4);
        m_grid->addWidget(m_credit, 1, 0, 1, 4);
        m_grid->addLayout(amountDate, 2, 0, 1, 4);
        m_grid->addWidget(m_reference, 3, 0, 1, 4);
        m_grid->addWidget(m_note, 4, 0, 1, 4);
        m_grid->addLayout(buttons, 5, 0, 1, 4);
    } else {
        // In the wide layout debit, credit, amount and date share row 0. Row 1 has the stretching
        // reference, then the note and the two buttons, all bottom-aligned.
        ui::setFixedWidthOrFree(m_amount, 160);
        m_dateBox->setMinimumWidth(170);
        m_grid->addWidget(m_debit, 0, 0, Qt::AlignTop);
        m_grid->addWidget(m_credit, 0, 1, Qt::AlignTop);
        m_grid->addWidget(m_amount, 0, 2, Qt::AlignTop);
        m_grid->addWidget(m_dateBox, 0, 3, Qt::AlignTop);
        auto *second = new QHBoxLayout;
        second->setSpacing(12);
        second->addWidget(m_reference, 1, Qt::AlignBottom);
        second->addWidget(m_note, 0, Qt::AlignBottom);
        second->addWidget(m_clear, 0, Qt::AlignBottom);
        second->addWidget(m_add, 0, Qt::AlignBottom);
        m_grid->addLayout(second, 1, 0, 1, 4);
    }
    // Only the two account columns stretch, so extra width goes to them equally; in the narrow
    // layout every item spans all columns.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
}

// ---- JournalPanel ----

JournalPanel::JournalPanel(const QList<TransferJournalEntry> *lines, bool scrollTogether, int narrowBelow,
                           QWidget *parent)
    : ui::StatePanel(parent), m_lines(lines), m_narrowBelow(narrowBelow)
{
    setObjectName(QStringLiteral("journalView"));
    ui::StatePanel::Look emptyLook;
    // With scrollTogether the empty note is top-aligned; otherwise it is centred vertically.
    emptyLook.placement = scrollTogether ? Qt::AlignTop : Qt::AlignVCenter;
    emptyLook.margins = QMargins(16, 32, 16, 32);
    emptyLook.largeHeading = false;
    setLook(emptyLook);
    setEmptyMessage({.heading = QStringLiteral("No transfers added"),
                     .text = QStringLiteral("Select a debit and credit account above.")});

    auto *listView = new QWidget;
    auto *layout = new QVBoxLayout(listView);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(16, 0, 16, 0);
    auto *headTitle = new QLabel(QStringLiteral("Journal Entries"), listView);
    ui::setRole(headTitle, "strong");
    head->addWidget(headTitle);
    head->addStretch(1);
    m_total = new QLabel(listView);
    m_total->setObjectName(QStringLiteral("journalTotal"));
    ui::setRole(m_total, "strong");
    head->addWidget(m_total);
    layout->addLayout(head);
    layout->addWidget(ui::divider(listView));
    m_model = new ui::CardModel(this);
    // Each row's text is the painter's summary, read from the same list the cards are painted
    // from.
    m_model->setText([this](int row) { return JournalCardPainter::summary(row, m_lines->at(row)); });
    // The painter gets the address of m_narrow, so resizeEvent changing the flag changes card
    // heights and layout once the list relays out.
    m_list = new ui::CardList(m_model, new JournalCardPainter(m_lines, &m_narrow), listView);
    m_list->setObjectName(QStringLiteral("journalList"));
    m_list->setAccessibleName(QStringLiteral("Journal Entries"));
    // With scrollTogether the list uses smaller side margins, fits its contents and leaves spare
    // height to a stretch below. Otherwise the list takes the stretch itself.
    m_list->setCardMargins(scrollTogether ? 8 : 16, 4);
    m_list->setFitToContents(scrollTogether);
    layout->addWidget(m_list, scrollTogether ? 0 : 1);
    if (scrollTogether)
        layout->addStretch(1);
    setContent(listView);
    // A card's Remove action is forwarded as removeRequested.
    connect(m_list, &ui::CardList::actionTriggered, this, &JournalPanel::removeRequested);
}

void JournalPanel::showLines(const QString &totalText)
{
    // Nothing here watches the list, so this must be called after every change to the lines; the
    // count is reset from the list each time.
    m_model->setCount(int(m_lines->size()));
    // An empty list shows the "No transfers added" note instead of the list.
    setHasContent(!m_lines->isEmpty());
    m_total->setText(totalText);
}

void JournalPanel::resizeEvent(QResizeEvent *event)
{
    ui::StatePanel::resizeEvent(event);
    // The list may be hidden behind the empty note: the panel's own width is the list's.
    const bool narrow = narrowAt(width(), m_narrowBelow);
    if (narrow != m_narrow) {
        m_narrow = narrow;
        // Card heights and button places depend on the flag, so the list must lay itself out
        // again.
        m_list->relayout();
    }
}

// ---- JournalBottomBar ----

JournalBottomBar::JournalBottomBar(int narrowBelow, QWidget *parent) : QFrame(parent), m_narrowBelow(narrowBelow)
{
    setObjectName(QStringLiteral("bottomBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(12);
    m_tja = new QLabel(QStringLiteral("TJA"), this);
    m_tja->setObjectName(QStringLiteral("tjaLabel"));
    ui::setRole(m_tja, "strong");
    layout->addWidget(m_tja);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusText"));
    ui::setRole(m_status, "muted");
    layout->addWidget(m_status, 1);
    m_clearAll = new QPushButton(ui::buttonText(QStringLiteral("Clear All")), this);
    m_clearAll->setObjectName(QStringLiteral("clearAllButton"));
    m_clearAll->setMinimumHeight(40);
    layout->addWidget(m_clearAll);
    // The BusyButton wraps a push button; the name, icon and enabling are set on that inner
    // button.
    m_post = new ui::BusyButton(QStringLiteral("Post Journal"), this);
    m_post->button()->setObjectName(QStringLiteral("postJournalButton"));
    m_post->button()->setIcon(ui::icon("send", ui::IconTone::OnPrimary));
    layout->addWidget(m_post);
    connect(m_clearAll, &QPushButton::clicked, this, &JournalBottomBar::clearAllRequested);
    connect(m_post, &ui::BusyButton::clicked, this, &JournalBottomBar::postRequested);
}

void JournalBottomBar::setStatus(const QString &text)
{
    m_status->setText(text);
}

void JournalBottomBar::setButtons(bool clearAllEnabled, bool busy, bool postEnabled)
{
    m_clearAll->setEnabled(clearAllEnabled);
    // Enabling is applied to the inner button after setBusy, so the button ends with postEnabled.
    m_post->setBusy(busy, QStringLiteral("Posting..."));
    m_post->button()->setEnabled(postEnabled);
}

QPushButton *JournalBottomBar::postButton() const
{
    return m_post->button();
}

void JournalBottomBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const bool narrow = narrowAt(width(), m_narrowBelow);
    if (narrow != m_narrow)
        arrange(narrow);
}

void JournalBottomBar::arrange(bool narrow)
{
    m_narrow = narrow;
    // When narrow, TJA and the status are hidden and the two buttons share the row equally. When
    // wide, they keep their preferred widths to the right of the stretching status.
    m_tja->setVisible(!narrow);
    m_status->setVisible(!narrow);
    // This is the QHBoxLayout created in the constructor.
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    layout->setStretchFactor(m_clearAll, narrow ? 1 : 0);
    layout->setStretchFactor(m_post, narrow ? 1 : 0);
    // The vertical policy is fixed in both layouts, so only the width changes between them.
    const QSizePolicy::Policy horizontal = narrow ? QSizePolicy::Expanding : QSizePolicy::Preferred;
    m_clearAll->setSizePolicy(horizontal, QSizePolicy::Fixed);
    m_post->setSizePolicy(horizontal, QSizePolicy::Fixed);
}
