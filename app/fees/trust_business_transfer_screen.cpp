/*
 * Shows the untransferred trust fees of a chosen day as cards and moves one to business after a
 * confirmation. The screen's state lives in TrustBusinessTransferScreenState, which the card
 * painter reads directly and whose update() pushes it into the widgets after each change. Loads
 * and transfers are coroutines launched from signals; each guards against the screen closing with
 * a QPointer, a load number drops replies overtaken by a newer load, and a transfer counter makes
 * a load ask again when a transfer succeeded while it was in flight.
 */
#include "fees/trust_business_transfer_screen.h"

#include "core/ui/app_bar.h"
#include "core/ui/busy_action.h"
#include "core/ui/button_text.h"
#include "core/ui/card_list.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/page_registry.h"
#include "core/ui/refresh_action.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/util/clock.h"
#include "core/util/date_text.h"
#include "core/util/failures.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Card geometry in pixels shared by height(), paint() and actionRect(); changing one without the
// others lets text overlap the button.
constexpr int kPad = 16;
constexpr int kHeading = 24;
constexpr int kDetail = 22;
constexpr int kButton = 40;

// The label and value lines of a fee card: the account always, the others when not empty.
QList<QPair<QString, QString>> detailsOf(const TrustFee &fee)
{
    // With only an account number this is one row, so a card grows by kDetail for each of
    // reference, date and type that is set.
    QList<QPair<QString, QString>> rows{{QStringLiteral("Trust Account"), fee.acno}};
    if (!fee.ref.isEmpty())
        rows.append({QStringLiteral("Reference"), fee.ref});
    if (!fee.datum.isEmpty())
        rows.append({QStringLiteral("Date"), fee.datum});
    if (!fee.tipe.isEmpty())
        rows.append({QStringLiteral("Type"), fee.tipe});
    return rows;
}

QString headingOf(const TrustFee &fee)
{
    // A fee without besk still gets a heading, so card titles and row texts are never blank.
    return fee.besk.isEmpty() ? QStringLiteral("Fee") : fee.besk;
}

} // namespace

class TrustBusinessTransferScreenState {
public:
    QList<TrustFee> fees;
    // Starts true so the first update shows the loading state and disables the date and refresh
    // controls before the constructor's first load runs.
    bool loading = true;
    // Set only by a failed load and cleared when a new load starts; a failed transfer shows a
    // message instead.
    std::optional<QString> error;
    // The id of the fee being transferred; while set, every TRANSFER button is disabled.
    std::optional<qint64> transferringId;
    QDate selectedDate;
    quint64 transfersDone = 0; // successful transfers so far
    quint64 loadNumber = 0;    // the newest load; older replies are dropped

    // These widgets are owned by their Qt parents; the state only points at them.
    QPushButton *dayChooser = nullptr;
    QLabel *dayText = nullptr;
    QToolButton *refresh = nullptr;
    ui::StatePanel *views = nullptr;
    QLabel *count = nullptr;
    QLabel *total = nullptr;
    ui::CardModel *model = nullptr;
    ui::CardList *list = nullptr;

    // Sums each fee's amount(), so a negative first non-zero amount lowers the total.
    Money totalAmount() const
    {
        Money sum;
        for (const TrustFee &f : fees)
            sum += f.amount();
        return sum;
    }

    // Writes every derived view from the fields above; the screen calls it after changing fees,
    // loading, error or transferringId.
    void update()
    {
        dayText->setText(TrustBusinessTransferScreen::_displayDate(selectedDate));
        dayChooser->setEnabled(!loading);
        refresh->setEnabled(!loading);
        // The model holds only a row count; the painter and the text callback read the rows from
        // fees, so the count must change together with fees.
        model->setCount(int(fees.size()));
        count->setText(QString::number(fees.size()));
        total->setText(totalAmount().plain());
        views->setEmptyMessage({.heading = QStringLiteral("No fees waiting for transfer."),
                                .text = QStringLiteral("No untransferred fees were found for ") +
                                        TrustBusinessTransferScreen::_displayDate(selectedDate) + QStringLiteral("."),
                                .button = QStringLiteral("REFRESH")});
        std::optional<QString> failure;
        if (error)
            failure = TrustBusinessTransferScreen::_cleanError(*error);
        // StatePanel chooses among loading, failure, content and empty from these three values.
        views->setState(loading, failure, !fees.isEmpty());
    }
};

namespace {

// A fee card: the description (or "Fee") and the amount, the detail lines, and TRANSFER.
class FeeCardPainter : public ui::CardPainter {
public:
    explicit FeeCardPainter(const TrustBusinessTransferScreenState *state) : m_state(state) {}

    int height(int row, int) const override
    {
        if (row < 0 || row >= m_state->fees.size())
            return 0;
        const TrustFee &fee = m_state->fees[row];
        const int details = int(detailsOf(fee).size());
        // A fee with an account, a reference and a usable id: 16 + 24 + 8 + 2*22 + 12 + 40 + 16 =
        // 160; without a usable id the 52 pixels of button space are left out.
        return kPad + kHeading + 8 + details * kDetail + (fee.id >= 1 ? 12 + kButton : 0) + kPad;
    }

    void paint(QPainter *p, const QRect &rect, int row) const override
    {
        if (row < 0 || row >= m_state->fees.size())
            return;
        const TrustFee &fee = m_state->fees[row];
        QFont bold = QApplication::font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.1);
        const QFont plain = QApplication::font();
        const QRect head(rect.left() + kPad, rect.top() + kPad, rect.width() - 2 * kPad, kHeading);
        // The amount is drawn right-aligned first, and the title gets the width left over minus a
        // 16 pixel gap, elided, so a long description never covers the figure.
        const QString amount = fee.amount().plain();
        p->setFont(bold);
        p->setPen(theme::text());
        const int amountWidth = QFontMetrics(bold).horizontalAdvance(amount);
        p->drawText(head, Qt::AlignRight | Qt::AlignVCenter, amount);
        const QRect title(head.left(), head.top(), head.width() - amountWidth - 16, head.height());
        p->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(bold).elidedText(headingOf(fee), Qt::ElideRight, title.width()));
        p->setFont(plain);
        const QFontMetrics fm(plain);
        // head.bottom() is the heading's last pixel row, so +1 starts right below it, followed by
        // an 8 pixel gap.
        int y = head.bottom() + 1 + 8;
        for (const auto &[label, value] : detailsOf(fee)) {
            // Labels get a fixed 120 pixel column and values start 4 pixels after it, elided to
            // the rest of the width.
            const QRect labelRect(head.left(), y, 120, kDetail);
            const QRect valueRect(head.left() + 124, y, head.width() - 124, kDetail);
            p->setPen(theme::mutedText());
            p->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, label);
            p->setPen(theme::text());
            p->drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                        fm.elidedText(value, Qt::ElideRight, valueRect.width()));
            y += kDetail;
        }
    }

    Action action(int row) const override
    {
        Action a;
        if (row < 0 || row >= m_state->fees.size() || m_state->fees[row].id < 1)
            return a; // a fee without a usable id cannot be named to the server
        const qint64 id = m_state->fees[row].id;
        // The fee under transfer shows a busy TRANSFERRING... button; the other fees keep
        // TRANSFER, disabled.
        const bool mine = m_state->transferringId == id;
        a.text = mine ? QStringLiteral("TRANSFERRING...") : QStringLiteral("TRANSFER");
        a.busy = mine;
        a.enabled = !m_state->transferringId; // one transfer at a time
        return a;
    }

    QRect actionRect(const QRect &rect, int) const override
    {
        // The button spans the card's inner width and sits kPad above its bottom edge, matching
        // the 12 + kButton that height() reserved.
        return QRect(rect.left() + kPad, rect.bottom() - kPad - kButton + 1, rect.width() - 2 * kPad, kButton);
    }

private:
    const TrustBusinessTransferScreenState *m_state;
};

} // namespace

TrustBusinessTransferScreen::TrustBusinessTransferScreen(QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("TrustBusinessTransferScreen"), std::move(userId), std::move(lawFirm)),
      d(new TrustBusinessTransferScreenState)
{
    setObjectName(QStringLiteral("TrustBusinessTransferScreen"));
    setWindowTitle(QStringLiteral("Transfer to Bus"));
    // The first load asks for today's fees.
    d->selectedDate = app_clock::today();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new ui::AppBar(QStringLiteral("Transfer to Bus"), this);
    d->dayChooser = new QPushButton(bar);
    d->dayChooser->setObjectName(QStringLiteral("dayChooser"));
    d->dayChooser->setAccessibleName(QStringLiteral("Transfer date"));
    d->dayChooser->setMinimumHeight(36);
    ui::setRole(d->dayChooser, "action");
    auto *dl = new QHBoxLayout(d->dayChooser);
    dl->setContentsMargins(10, 0, 6, 0);
    dl->setSpacing(6);
    auto *calendar = new QLabel(d->dayChooser);
    calendar->setPixmap(ui::iconPixmap("calendar", 18, calendar, ui::IconTone::Text));
    d->dayText = new QLabel(d->dayChooser);
    d->dayText->setObjectName(QStringLiteral("dayText"));
    auto *arrow = new QLabel(d->dayChooser);
    arrow->setPixmap(ui::iconPixmap("dropdown", 18, arrow, ui::IconTone::Text));
    for (QLabel *l : {calendar, d->dayText, arrow}) {
        // The labels let clicks through so a click anywhere on the chooser reaches the button.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        dl->addWidget(l);
    }
    d->dayChooser->setMinimumWidth(150);
    bar->addAction(d->dayChooser);
    // The screen starts on the transfer date (once the first load lets it be changed).
    ui::setStartControl(this, d->dayChooser);
    // Refresh does nothing while a load runs; update() also disables the button then.
    d->refresh = ui::addRefreshAction(this, [this] {
        if (!d->loading)
            ui::launch(_loadFees());
    });
    d->refresh->setToolTip(QStringLiteral("Refresh"));
    bar->addAction(d->refresh);
    layout->addWidget(bar);

    // The row of neighbouring screens; it scrolls sideways in a narrow window.
    auto *navScroll = new QScrollArea(this);
    navScroll->setObjectName(QStringLiteral("navigationRow"));
    navScroll->setFrameShape(QFrame::NoFrame);
    navScroll->setWidgetResizable(true);
    navScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    navScroll->setFixedHeight(56);
    auto *navRow = new QWidget(navScroll);
    auto *nl = new QHBoxLayout(navRow);
    nl->setContentsMargins(16, 8, 16, 8);
    // Each button opens its page by the registry name given here, built through _open for the same
    // user and firm.
    const std::pair<const char *, const char *> targets[] = {{"Trust Receipt", "TrustReceiptsScreen"},
                                                             {"Trust CashBook", "TrustCashbookScreen"},
                                                             {"Fees - Business General", "FeesScreen"}};
    for (const auto &[label, page] : targets) {
        auto *button = new QPushButton(ui::buttonText(QString::fromLatin1(label)), navRow);
        button->setObjectName(QString::fromLatin1(page) + QStringLiteral("Button"));
        const QString name = QString::fromLatin1(page);
        connect(button, &QPushButton::clicked, this, [this, name] { _open(name); });
        nl->addWidget(button);
    }
    nl->addStretch(1);
    navScroll->setWidget(navRow);
    layout->addWidget(navScroll);

    // The body: centred and at most 1400 wide; the list, or the loading, failure or empty state.
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(0, 0, 0, 0);
    d->views = new ui::StatePanel(nullptr, this);
    d->views->setObjectName(QStringLiteral("views"));
    d->views->setMaximumWidth(1400);
    d->views->setFailureMessage(
        {.heading = QStringLiteral("Unable to load fees"), .button = QStringLiteral("TRY AGAIN")});
    // Zero-stretch spacers on both sides centre the panel once it reaches its maximum width of
    // 1400.
    bodyRow->addStretch(0);
    bodyRow->addWidget(d->views, 1);
    bodyRow->addStretch(0);
    layout->addLayout(bodyRow, 1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("listView"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget(scroll);
    auto *cl = new QVBoxLayout(column);
    cl->setContentsMargins(16, 12, 16, 16);
    cl->setSpacing(8);
    auto *summary = new QFrame(column);
    summary->setObjectName(QStringLiteral("summaryCard"));
    auto *sl = new QHBoxLayout(summary);
    sl->setContentsMargins(16, 12, 16, 12);
    // Builds a caption over a value label with the same alignment, and returns the layout to place
    // and the value label to fill later.
    const auto figure = [summary](const QString &caption, Qt::Alignment align, const char *name) {
        auto *box = new QVBoxLayout;
        auto *c = new QLabel(caption, summary);
        ui::setRole(c, "muted");
        c->setAlignment(align);
        auto *value = new QLabel(summary);
        value->setObjectName(QString::fromLatin1(name));
        ui::setRole(value, "title");
        value->setAlignment(align);
        box->addWidget(c);
        box->addWidget(value);
        return std::pair{box, value};
    };
    auto [countBox, count] = figure(QStringLiteral("Fees Available"), Qt::AlignLeft, "feeCount");
    auto [totalBox, total] = figure(QStringLiteral("Total Available"), Qt::AlignRight, "feeTotal");
    d->count = count;
    d->total = total;
    sl->addLayout(countBox);
    sl->addStretch(1);
    sl->addLayout(totalBox);
    cl->addWidget(summary);
    d->model = new ui::CardModel(this);
    // A row's plain text is its heading, amount and account joined by two spaces.
    d->model->setText([this](int row) {
        const TrustFee &f = d->fees[row];
        return headingOf(f) + QStringLiteral("  ") + f.amount().plain() + QStringLiteral("  ") + f.acno;
    });
    // The painter gets the state itself, so it paints whatever fees holds at paint time.
    d->list = new ui::CardList(d->model, new FeeCardPainter(d), column);
    d->list->setObjectName(QStringLiteral("feeList"));
    d->list->setAccessibleName(QStringLiteral("Fees waiting for transfer"));
    d->list->setFitToContents(true);
    d->list->setCardMargins(0, 4);
    cl->addWidget(d->list);
    cl->addStretch(1);
    scroll->setWidget(column);
    d->views->setContent(scroll);

    connect(d->dayChooser, &QPushButton::clicked, this, [this] { ui::launch(_selectDate()); });
    connect(d->views, &ui::StatePanel::retryRequested, this, [this] { ui::launch(_loadFees()); });
    connect(d->views, &ui::StatePanel::emptyActionRequested, this, [this] { ui::launch(_loadFees()); });
    // The row is checked before indexing fees, and the fee is passed by value so the confirmation
    // keeps its own copy while fees changes.
    connect(d->list, &ui::CardList::actionTriggered, this, [this](int row) {
        if (row >= 0 && row < d->fees.size())
            ui::launch(_confirmTransfer(d->fees[row]));
    });
    // The first update shows the loading state, with the date and refresh controls disabled,
    // before the load is launched.
    d->update();
    ui::launch(_loadFees());
}

TrustBusinessTransferScreen::~TrustBusinessTransferScreen()
{
    // Coroutines still suspended when d goes check their QPointer to the screen before touching d
    // again.
    delete d;
}

QList<TrustFee> TrustBusinessTransferScreen::fees() const
{
    return d->fees;
}

QDate TrustBusinessTransferScreen::selectedDate() const
{
    return d->selectedDate;
}

QString TrustBusinessTransferScreen::currentView() const
{
    // Content falls out of the switch to the final return, giving "list".
    switch (d->views->state()) {
    case ui::StatePanel::State::Loading:
        return QStringLiteral("loading");
    case ui::StatePanel::State::Failure:
        return QStringLiteral("error");
    case ui::StatePanel::State::Empty:
        return QStringLiteral("empty");
    case ui::StatePanel::State::Content:
        break;
    }
    return QStringLiteral("list");
}

bool TrustBusinessTransferScreen::isLoading() const
{
    return d->loading;
}

std::optional<qint64> TrustBusinessTransferScreen::transferringId() const
{
    return d->transferringId;
}

QString TrustBusinessTransferScreen::_apiDate(const QDate &date)
{
    // yyyyMMdd for the server, as getUntransferredFees and transferFee expect.
    return date_text::compact(date);
}

QString TrustBusinessTransferScreen::_displayDate(const QDate &date)
{
    return date_text::dayMonthYear(date, u'/');
}

QString TrustBusinessTransferScreen::_cleanError(const QString &error)
{
    // Drops the "Exception: " prefix of failure texts, so "Exception: Server error: 500" shows as
    // "Server error: 500".
    return failures::withoutExceptionPrefix(error);
}

QCoro::Task<void> TrustBusinessTransferScreen::_loadFees()
{
    QPointer<TrustBusinessTransferScreen> self(this);
    // Each load takes a new number; a reply whose number is no longer the newest is dropped after
    // the await.
    const quint64 number = ++d->loadNumber;
    d->loading = true;
    d->error.reset();
    d->update();
    for (;;) {
        // Taken before each request, so a transfer that succeeds while this request is in flight
        // is noticed when it returns.
        const quint64 transfersBefore = d->transfersDone;
        auto loading = ui::attempt(TrustBusinessTransferApi::getUntransferredFees(_apiDate(d->selectedDate), userId()));
        const ui::Outcome<QList<TrustFee>> outcome = co_await std::move(loading);
        if (!self || number != d->loadNumber)
            co_return; // the screen has closed, or a newer load runs
        // A list asked for before the last transfer succeeded may still hold the fee that went:
        // ask again rather than offer it once more.
        if (outcome && d->transfersDone != transfersBefore)
            continue;
        d->loading = false;
        // On failure the fees from before stay as they were; only error is set.
        if (outcome)
            d->fees = *outcome.value;
        else
            d->error = outcome.failureText();
        d->update();
        co_return;
    }
}

QCoro::Task<void> TrustBusinessTransferScreen::_selectDate()
{
    QPointer<TrustBusinessTransferScreen> self(this);
    // The picker opens on the selected day within a fixed range.
    auto picking =
        ui::pickDate(this, d->selectedDate, QDate(2000, 1, 1), QDate(2100, 1, 1),
                     QStringLiteral("SELECT TRANSFER DATE"), QStringLiteral("CANCEL"), QStringLiteral("SELECT"));
    const std::optional<QDate> picked = co_await std::move(picking);
    // Cancelling leaves the day and the list as they are.
    if (!self || !picked)
        co_return;
    d->selectedDate = *picked;
    // Awaiting keeps this coroutine alive until the load ends; the load's own number check handles
    // a newer load started meanwhile.
    auto loading = _loadFees();
    co_await std::move(loading);
}

QCoro::Task<void> TrustBusinessTransferScreen::_confirmTransfer(TrustFee fee)
{
    QPointer<TrustBusinessTransferScreen> self(this);
    // The text comes from the fee copy taken when TRANSFER was pressed and from the day as it is
    // now.
    const QString text = QStringLiteral("Transfer ") + fee.amount().plain() + QStringLiteral(" from Trust account ") +
                         fee.acno + QStringLiteral(" to the Business account?\n\nTransfer date: ") +
                         _displayDate(d->selectedDate);
    auto asking =
        ui::ask(this, QStringLiteral("Confirm Transfer"), text, {QStringLiteral("CANCEL"), QStringLiteral("TRANSFER")});
    const std::optional<int> choice = co_await std::move(asking);
    // Only the second button, TRANSFER at index 1, goes on; CANCEL or closing the dialog gives
    // another value or none.
    if (!self || choice != 1)
        co_return;
    auto transferring = _transferFee(std::move(fee));
    co_await std::move(transferring);
}

QCoro::Task<void> TrustBusinessTransferScreen::_transferFee(TrustFee fee)
{
    // A transfer asked for while another runs ends here without a request.
    if (d->transferringId)
        co_return; // one transfer at a time
    QPointer<TrustBusinessTransferScreen> self(this);
    const qint64 id = fee.id;
    // Set before the request so the cards repaint with one busy button and the others disabled.
    d->transferringId = id;
    d->update();
    auto transferring = ui::attempt(TrustBusinessTransferApi::transferFee(_apiDate(d->selectedDate), userId(), id));
    const ui::Outcome<TransferResult> outcome = co_await std::move(transferring);
    if (!self)
        co_return;
    // Cleared on success and failure alike, once the screen is known to exist.
    d->transferringId.reset();
    if (!outcome) {
        d->update();
        // The failure text loses its "Exception: " prefix and shows for four seconds; the fee
        // stays in the list.
        ui::showMessage(this, QStringLiteral("Transfer failed: ") + _cleanError(outcome.failureText()), 4000,
                        ui::MessageTone::Failure);
        co_return;
    }
    // The fee leaves the list by id without a new load, and transfersDone tells a load in flight
    // to ask again.
    d->fees.removeIf([id](const TrustFee &f) { return f.id == id; });
    ++d->transfersDone;
    d->update();
    // The server's figure when it sent one that reads; else the fee's own amount as it was listed
    // and confirmed, never a 0.00 the server did not send.
    const Money moved = outcome.value->amount.value_or(fee.amount());
    ui::showMessage(this, QStringLiteral("Transfer successful: ") + moved.plain(), 3000, ui::MessageTone::Success);
}

void TrustBusinessTransferScreen::_open(const QString &page)
{
    // Does nothing when the screen is not inside a Navigator.
    if (Navigator *nav = Navigator::of(this))
        nav->push(pages::build(page, {userId(), lawFirm()}));
}
