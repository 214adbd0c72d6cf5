/*
 * Builds the ledger accounts screen around a LedgerAccountsState. LedgerControls turns clicks into
 * signals, and the screen routes them to the state: date pickers, generateLedgers, setHorizontal
 * and createAndOpenPdf. Every change signal from the state calls refresh. It shows the state again
 * in the controls and shows the progress overlay while loading. When the state's account list is a
 * different list, it also rebuilds the cards and the column widths the LedgerSectionPainter reads.
 * The screen owns those accounts, cards and columns, and the painter reads them through pointers.
 */
#include "enquiries/ledger_accounts_screen.h"

#include "core/platform/platform.h"
#include "core/ui/app_bar.h"
#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/card_list.h"
#include "core/ui/choice_chips.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"
#include "enquiries/ledger_sections.h"
#include "enquiries/services/ledger_accounts_state.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// Three rows: the two date buttons sharing the width, the "PDF Layout" caption with its switch,
// and the two equal buttons.
LedgerControls::LedgerControls(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("filterPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);

    auto *dates = new QHBoxLayout;
    dates->setSpacing(10);
    m_from = new ui::CaptionedDateButton(QStringLiteral("From"), this);
    m_from->setObjectName(QStringLiteral("startDate"));
    m_to = new ui::CaptionedDateButton(QStringLiteral("To"), this);
    m_to->setObjectName(QStringLiteral("endDate"));
    dates->addWidget(m_from, 1);
    dates->addWidget(m_to, 1);
    column->addLayout(dates);

    m_layoutRow = new QWidget(this);
    auto *layoutRow = new QHBoxLayout(m_layoutRow);
    layoutRow->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("PDF Layout"), m_layoutRow);
    ui::setRole(caption, "strong");
    layoutRow->addWidget(caption);
    // The switch reports its chosen text; only "Horizontal" maps to true, so any other value means
    // vertical.
    m_layout = new ui::ChoiceChips({{QStringLiteral("Vertical")}, {QStringLiteral("Horizontal")}},
                                   ui::ChoiceLook::TypeButtons, m_layoutRow);
    m_layout->setObjectName(QStringLiteral("pdfLayout"));
    m_layout->setMaximumWidth(320);
    layoutRow->addWidget(m_layout, 1, Qt::AlignLeft);
    column->addWidget(m_layoutRow);

    auto *buttons = new QHBoxLayout;
    m_generate = new QPushButton(ui::icon("download", ui::IconTone::OnPrimary),
                                 ui::buttonText(QStringLiteral("Generate")), this);
    m_generate->setObjectName(QStringLiteral("generate"));
    ui::setRole(m_generate, "primary");
    m_pdf = new QPushButton(ui::icon("pdf", ui::IconTone::Text), ui::buttonText(QStringLiteral("PDF")), this);
    m_pdf->setObjectName(QStringLiteral("pdf"));
    for (QPushButton *b : {m_generate, m_pdf}) {
        b->setMinimumHeight(40);
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);

    // The controls keep no state of their own; each click leaves as a signal, and the screen
    // decides what it does.
    connect(m_from, &QPushButton::clicked, this, &LedgerControls::fromClicked);
    connect(m_to, &QPushButton::clicked, this, &LedgerControls::toClicked);
    connect(m_layout, &ui::ChoiceChips::chosen, this,
            [this](const QString &value) { emit layoutChosen(value == QLatin1String("Horizontal")); });
    connect(m_generate, &QPushButton::clicked, this, &LedgerControls::generateClicked);
    connect(m_pdf, &QPushButton::clicked, this, &LedgerControls::pdfClicked);
}

// Rereads everything from the state on each call. The layout row and "PDF" show only once there
// are accounts. Every input is disabled while loading, so no second report or date change can
// begin while one runs.
void LedgerControls::show(const LedgerAccountsState &state)
{
    const bool loading = state.isLoading();
    m_from->setDate(state.startDate().date());
    m_to->setDate(state.endDate().date());
    // The reverse of the mapping at the connection above, so the switch shows the state's layout
    // even when the state changed it.
    m_layout->setCurrent(state.isHorizontal() ? QStringLiteral("Horizontal") : QStringLiteral("Vertical"));
    m_layoutRow->setVisible(state.hasAccounts());
    m_pdf->setVisible(state.hasAccounts());
    for (QWidget *w : {static_cast<QWidget *>(m_from), static_cast<QWidget *>(m_to), static_cast<QWidget *>(m_generate),
                       static_cast<QWidget *>(m_pdf), static_cast<QWidget *>(m_layout)})
        w->setEnabled(!loading);
}

// The parent is dereferenced here, so it must not be null. The overlay starts hidden; refresh
// shows it and raises it over the screen while loading.
LedgerProgressOverlay::LedgerProgressOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("generatingOverlay"));
    // Only paintEvent's scrim fills the overlay's area; the card in the middle paints itself.
    setAttribute(Qt::WA_NoSystemBackground);
    auto *outer = new QVBoxLayout(this);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("overlayDialogPanel"));
    card->setFixedWidth(320);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    column->addWidget(new ui::ProgressRing(card, 32), 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("Generating Ledger"), card);
    ui::setRole(title, "title");
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *bar = new QProgressBar(card);
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    column->addWidget(bar);
    m_progress = new ui::WrapLabel(card);
    m_progress->setObjectName(QStringLiteral("progressText"));
    m_progress->setAlignment(Qt::AlignCenter);
    column->addWidget(m_progress);
    auto *wait = new QLabel(QStringLiteral("Please wait..."), card);
    ui::setRole(wait, "muted");
    wait->setAlignment(Qt::AlignCenter);
    column->addWidget(wait);
    outer->addWidget(card, 0, Qt::AlignCenter);
    // The parent's resizes are watched so the overlay keeps covering it (see eventFilter).
    parent->installEventFilter(this);
    hide();
}

// An unchanged text returns at once, so the frequent refreshes that leave the progress as it is do
// not restart the fade.
void LedgerProgressOverlay::setProgress(const QString &text)
{
    if (text == m_progress->text())
        return;
    m_progress->setText(text);
    // A new text fades in over 250 ms (at once when the system asks for less motion).
    if (platform::reducedMotion() || !isVisible())
        return;
    // Setting a new effect on the label replaces any earlier one. The animation is parented to the
    // label, so both go away if the label does.
    auto *fade = new QGraphicsOpacityEffect(m_progress);
    m_progress->setGraphicsEffect(fade);
    auto *animation = new QPropertyAnimation(fade, "opacity", m_progress);
    animation->setDuration(250);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The fade may finish after the label is gone; the guarded pointer skips the clean-up then.
    // Clearing the effect leaves the label drawn normally.
    QPointer<QLabel> label = m_progress;
    connect(animation, &QPropertyAnimation::finished, m_progress, [label] {
        if (label)
            label->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QString LedgerProgressOverlay::progress() const
{
    return m_progress->text();
}

void LedgerProgressOverlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme::scrim());
}

// Only the parent's resizes are acted on; the base call lets every event go on to its target.
bool LedgerProgressOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// m_accounts starts as an empty shared list, so refresh's comparisons and the painter never meet a
// null pointer.
LedgerAccountsScreen::LedgerAccountsScreen(QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("LedgerAccountsScreen"), std::move(userId), std::move(lawFirm)),
      m_accounts(std::make_shared<const QList<LedgerAccount>>())
{
    setObjectName(QStringLiteral("LedgerAccountsScreen"));
    m_state = new LedgerAccountsState(this->userId(), this->lawFirm(), this);
    // The state may ask for a message after the screen is destroyed; the guarded pointer makes
    // that a no-op.
    QPointer<LedgerAccountsScreen> self(this);
    m_state->showMessage = [self](QString title, QString text) -> QCoro::Task<void> {
        if (self)
            co_await self->_showMessage(std::move(title), std::move(text));
    };

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new ui::AppBar(QStringLiteral("Ledger Accounts"), this));

    auto *column = new QVBoxLayout;
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(10);
    outer->addLayout(column, 1);
    m_controls = new LedgerControls(this);
    column->addWidget(m_controls);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    ui::setRole(rule, "divider");
    column->addWidget(rule);

    m_model = new ui::CardModel(this);
    // The card's text for the model: the same lines the painter draws, joined by newlines, taken
    // from the card's account and its range of transactions.
    m_model->setText([this](int row) {
        const LedgerSectionPainter::Card &card = m_cards.at(row);
        return LedgerSectionPainter::lines(m_accounts->at(card.account), card).join(u'\n');
    });
    // The painter is given the addresses of the screen's members, not copies. The replacements
    // refresh makes therefore reach it without a call, and those members must outlive it.
    m_painter = new LedgerSectionPainter(&m_accounts, &m_cards, &m_columns);
    m_list = new ui::CardList(m_model, m_painter);
    m_list->setObjectName(QStringLiteral("ledgerSections"));
    // Set from the default column floors at first; measureColumns raises it once accounts are
    // measured.
    m_list->setMinimumWidth(m_columns.minimumWidth() + 40);
    // Another font draws the lines at other widths: they are measured again.
    m_list->installEventFilter(this);
    // A wheel's notch scrolls three lines, not three sections: a busy account is one tall section.
    m_list->verticalScrollBar()->setSingleStep(LedgerSectionPainter::kLineHeight);
    // Narrower than the lines, the sections scroll sideways.
    m_sideways = new QScrollArea;
    // Resizable but bounded by the list's minimum width: a viewport narrower than that scrolls
    // sideways. The vertical bar is off here because the list scrolls itself vertically.
    m_sideways->setWidgetResizable(true);
    m_sideways->setFrameShape(QFrame::NoFrame);
    m_sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sideways->setWidget(m_list);
    // The panel holds the sideways area and switches between it, the empty message and the failure
    // card according to setState in refresh.
    m_body = new ui::StatePanel(m_sideways, this);
    m_body->setFailureMessage({.icon = QStringLiteral("warning"),
                               .heading = QStringLiteral("Unable to load ledger accounts"),
                               .button = QStringLiteral("Try Again")});
    column->addWidget(m_body, 1);

    m_overlay = new LedgerProgressOverlay(this);

    // ui::launch starts each coroutine from the click handler without blocking it.
    connect(m_controls, &LedgerControls::fromClicked, this, [this] { ui::launch(_selectStartDate()); });
    connect(m_controls, &LedgerControls::toClicked, this, [this] { ui::launch(_selectEndDate()); });
    connect(m_controls, &LedgerControls::layoutChosen, m_state, &LedgerAccountsState::setHorizontal);
    connect(m_controls, &LedgerControls::generateClicked, this, [this] { ui::launch(m_state->generateLedgers()); });
    // The loading check repeats the disabled button's rule, so a click already queued cannot start
    // a second PDF during a report.
    connect(m_controls, &LedgerControls::pdfClicked, this, [this] {
        if (!m_state->isLoading())
            ui::launch(m_state->createAndOpenPdf());
    });
    connect(m_body, &ui::StatePanel::retryRequested, this, [this] { ui::launch(m_state->generateLedgers()); });
    connect(m_state, &LedgerAccountsState::changed, this, &LedgerAccountsScreen::refresh);
    ui::setStartControl(this, m_controls->fromField());
    // One refresh now, so the controls and panel match the state before any change signal arrives.
    refresh();
}

// The guarded pointer is taken before the picker is awaited, because the screen may be destroyed
// while it is open. The choice is bounded from 2000-01-01 to the current end date, so the start
// never passes the end. The start's time of day is kept.
QCoro::Task<void> LedgerAccountsScreen::_selectStartDate()
{
    QPointer<LedgerAccountsScreen> self(this);
    if (m_state->isLoading())
        co_return;
    auto picking = ui::pickDate(this, m_state->startDate().date(), QDate(2000, 1, 1), m_state->endDate().date());
    const std::optional<QDate> picked = co_await std::move(picking);
    // A null result means the picker was closed without a date.
    if (!self || !picked)
        co_return;
    m_state->setStartDate(QDateTime(*picked, m_state->startDate().time()));
}

// Like _selectStartDate, but the choice runs from the start date to 2100-01-01 and keeps the end's
// time of day.
QCoro::Task<void> LedgerAccountsScreen::_selectEndDate()
{
    QPointer<LedgerAccountsScreen> self(this);
    if (m_state->isLoading())
        co_return;
    auto picking = ui::pickDate(this, m_state->endDate().date(), m_state->startDate().date(), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    m_state->setEndDate(QDateTime(*picked, m_state->endDate().time()));
}

// Completes only when the dialog is closed, so the state's awaiting code waits for the user.
QCoro::Task<void> LedgerAccountsScreen::_showMessage(QString title, QString text)
{
    auto asking = ui::ask(this, std::move(title), std::move(text), {QStringLiteral("OK")});
    co_await std::move(asking);
}

// The controls and overlay are updated on every call. The list is rebuilt only when the account
// list itself changed.
void LedgerAccountsScreen::refresh()
{
    m_controls->show(*m_state);
    const bool loading = m_state->isLoading();
    m_overlay->setProgress(m_state->progress());
    // The geometry is set here too, because the overlay's event filter only sees resizes made
    // after it is shown.
    m_overlay->setGeometry(rect());
    m_overlay->setVisible(loading);
    if (loading)
        m_overlay->raise();
    m_body->failureButton()->setEnabled(!loading);

    // Before the first Generate the empty panel invites a choice of period; after it, an empty
    // result says no accounts were found.
    if (!m_state->isGenerated())
        m_body->setEmptyMessage({.heading = QStringLiteral("Ledger Accounts"),
                                 .text = QStringLiteral("Select the period and press Generate.")});
    else
        m_body->setEmptyMessage({.text = QStringLiteral("No ledger accounts found for this period.")});
    // A copy of a QList shares its data until one side changes. While m_accounts still holds the
    // state's list, the data pointers and sizes match, and progress-only refreshes skip the costly
    // rebuild.
    if (m_accounts->constData() != m_state->accounts().constData() ||
        m_accounts->size() != m_state->accounts().size()) {
        m_accounts = std::make_shared<const QList<LedgerAccount>>(m_state->accounts());
        // The order matters. The cards come first, so the model's text callback indexes valid
        // cards. The columns are measured before the relayout, so the new layout uses the new
        // widths.
        m_cards = LedgerSectionPainter::cards(*m_accounts);
        measureColumns();
        m_model->setCount(int(m_cards.size()));
        m_list->relayout();
    }
    m_body->setState(false, m_state->error(), m_state->hasAccounts());
}

// Rebuilds the floors from the accounts in the list's current font, raises the list's minimum
// width to match, and repaints with the new edges.
void LedgerAccountsScreen::measureColumns()
{
    m_columns = LedgerSectionPainter::Columns(*m_accounts, m_list->font());
    m_list->setMinimumWidth(m_columns.minimumWidth() + 40);
    m_list->viewport()->update();
}

QList<int> LedgerAccountsScreen::columnEdges() const
{
    return m_painter->columnEdges(m_list->cardRect(0).width());
}

// The base call is returned, so the font change still reaches the list.
bool LedgerAccountsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::FontChange)
        measureColumns();
    return QWidget::eventFilter(watched, event);
}
