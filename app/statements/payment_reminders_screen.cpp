/*
 * Shows the debtors that PaymentRemindersState loads as cards, above two summary figures and a
 * note on refused balances, inside a state panel that stands in for the list while loading, after
 * a failure or when the list is empty. The constructor builds the layout, wires the signals and
 * starts the first load. Every changed signal from the state runs _refresh, which rewrites the
 * figures, the model's row count and the panel from the state. Card buttons come back as
 * actionTriggered with a row and a button index: SMS sends a reminder at once, while EMAIL first
 * asks in a bottom sheet which message to send.
 */
#include "statements/payment_reminders_screen.h"

#include "core/ui/app_bar.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/button_text.h"
#include "core/ui/card_list.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/refresh_action.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"
#include "statements/services/payment_reminders.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// A debtor's card: the name, its account and the amount owed; the contact lines (or the orange
// warning); the two buttons.
class DebtorPainter : public ui::CardPainter {
public:
    // The painter keeps the state pointer rather than a copy of the debtors, so each paint and
    // actions call reads the current list; the row it is given must lie within debtors().
    explicit DebtorPainter(const PaymentRemindersState *state) : m_state(state) {}

    // Every card is 150 px high whatever its width: two header lines, a divider, one contact line,
    // and the 36-px button strip that actionRects places at the bottom of the same inset.
    int height(int, int) const override { return 150; }

    void paint(QPainter *painter, const QRect &rect, int row) const override
    {
        const payment_reminders::Debtor &d = m_state->debtors()[row];
        // The inset of 14 px at the sides and 10 px at the top and bottom is repeated in
        // actionRects, so the buttons line up with the text.
        const QRect inner = rect.adjusted(14, 10, -14, -10);
        painter->save();
        QFont bold = painter->font();
        bold.setBold(true);
        QFont normal = painter->font();
        const QFontMetrics metrics(normal);
        // Each text row is the font height plus 4 px; the header rows, the divider and the contact
        // line are placed at multiples of it.
        const int line = metrics.height() + 4;

        const QString amount = payment_reminders::balanceText(d);
        painter->setFont(bold);
        // The right column is as wide as the wider of the bold amount and the caption, plus 8 px,
        // so both right-align in one column; the name takes what is left after the 28-px icon
        // slot, e.g. inner width 400 and amountWidth 100 give a name width of 272.
        const int amountWidth = std::max(QFontMetrics(bold).horizontalAdvance(amount),
                                         metrics.horizontalAdvance(QStringLiteral("OUTSTANDING"))) +
                                8;
        painter->drawPixmap(inner.left(), inner.top() + 2, ui::iconPixmap("person", 20, nullptr));
        const QRect name(inner.left() + 28, inner.top(), inner.width() - 28 - amountWidth, line);
        painter->setPen(theme::strongText());
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(bold).elidedText(d.displayName(), Qt::ElideRight, name.width()));
        // The amount goes on the second row, under the "OUTSTANDING" caption that is drawn on the
        // first row in the normal font.
        painter->setPen(theme::danger());
        painter->drawText(QRect(inner.right() - amountWidth, inner.top() + line, amountWidth, line),
                          Qt::AlignRight | Qt::AlignVCenter, amount);
        painter->setFont(normal);
        painter->setPen(theme::mutedText());
        painter->drawText(QRect(inner.right() - amountWidth, inner.top(), amountWidth, line),
                          Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("OUTSTANDING"));
        // The account shares the second row with the amount, elided to the name's width so it
        // never runs under the amount column; with no account the row stays blank.
        if (!d.account().isEmpty())
            painter->drawText(
                QRect(name.left(), inner.top() + line, name.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(QStringLiteral("Account: ") + d.account(), Qt::ElideRight, name.width()));

        // The divider sits 4 px below the two header rows, and the contact line starts 4 px below
        // the divider.
        int y = inner.top() + 2 * line + 4;
        painter->setPen(theme::divider());
        painter->drawLine(inner.left(), y, inner.right(), y);
        y += 4;
        QStringList contacts;
        // The orange warning appears only when both mobile and email are empty; otherwise each
        // non-empty contact is laid out left to right on the one line.
        if (!d.mobile().isEmpty() || !d.email().isEmpty()) {
            int x = inner.left();
            const QList<QPair<const char *, QString>> lines{{"phone", d.mobile()}, {"mail", d.email()}};
            painter->setPen(theme::text());
            for (const auto &[icon, text] : lines) {
                if (text.isEmpty())
                    continue;
                painter->drawPixmap(x, y + 2, ui::iconPixmap(icon, 16, nullptr));
                // Each contact's text is as wide as it needs, but no wider than what remains after
                // its 20-px icon slot, and x then moves past the icon, the text and a 16-px gap; a
                // long number is elided instead of pushing past the card.
                const int width = std::min(metrics.horizontalAdvance(text) + 4, inner.right() - x - 20);
                painter->drawText(QRect(x + 20, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                                  metrics.elidedText(text, Qt::ElideRight, width));
                x += 20 + width + 16;
            }
        } else {
            painter->setPen(theme::warning());
            painter->drawText(QRect(inner.left(), y, inner.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("No mobile number or email address"));
        }
        // Restoring the painter undoes this card's font and pen changes before the next card is
        // painted.
        painter->restore();
    }

    // The order here matches the Action enum (Email = 0, Sms = 1) that the constructor's handler
    // compares; both buttons are disabled while a send is running, and each also needs its
    // contact.
    QList<Action> actions(int row) const override
    {
        const payment_reminders::Debtor &d = m_state->debtors()[row];
        const bool idle = !m_state->isSending();
        return {Action{.text = QStringLiteral("EMAIL"),
                       .icon = QStringLiteral("mail"),
                       .tooltip = QStringLiteral("Send an email"),
                       .enabled = idle && !d.email().isEmpty(),
                       .outlined = true},
                Action{.text = QStringLiteral("SMS REMINDER"),
                       .icon = QStringLiteral("message"),
                       .tooltip = QStringLiteral("Send an SMS reminder"),
                       .enabled = idle && !d.mobile().isEmpty()}};
    }

    // Two equal buttons share the inner width with a 10-px gap, 36 px high at its bottom: an inner
    // width of 400 gives 195 px each, the second starting 205 px from the left.
    QList<QRect> actionRects(const QRect &rect, int) const override
    {
        const QRect inner = rect.adjusted(14, 10, -14, -10);
        const int width = (inner.width() - 10) / 2;
        const int top = inner.bottom() - 36;
        return {QRect(inner.left(), top, width, 36), QRect(inner.left() + width + 10, top, width, 36)};
    }

private:
    const PaymentRemindersState *m_state;
};

// Builds a caption over a value label and hands the value label back through `value`, so the
// screen can change its text in _refresh; `name` becomes that label's object name.
QWidget *debtorSummaryCard(const QString &title, QLabel **value, const QString &name, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("debtorSummaryCard"));
    ui::setRole(card, "figureCard");
    auto *layout = new QVBoxLayout(card);
    auto *caption = new QLabel(title, card);
    ui::setRole(caption, "caption");
    *value = new QLabel(card);
    (*value)->setObjectName(name);
    ui::setRole(*value, "title");
    layout->addWidget(caption);
    layout->addWidget(*value);
    return card;
}

} // namespace

// The state is made with the page's user id and this screen as its parent, as is the card model.
PaymentRemindersScreen::PaymentRemindersScreen(QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("PaymentRemindersScreen"), std::move(userId), std::move(lawFirm)),
      m_state(new PaymentRemindersState(this->userId(), this)), m_model(new ui::CardModel(this))
{
    setObjectName(QStringLiteral("paymentRemindersScreen"));
    (void)this->lawFirm(); // resolved on opening, as every signed-in page does
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *bar = new ui::AppBar(QStringLiteral("Payment Reminders"), this);
    // The refresh action, the panel's retry button and its empty-state button all start the same
    // loadDebtors.
    m_refresh = ui::addRefreshAction(this, [this] { ui::launch(m_state->loadDebtors()); });
    bar->addAction(m_refresh);
    root->addWidget(bar);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    auto *cards = new QHBoxLayout;
    cards->addWidget(debtorSummaryCard(QStringLiteral("DEBTORS"), &m_count, QStringLiteral("debtorCount"), content), 1);
    cards->addWidget(
        debtorSummaryCard(QStringLiteral("OUTSTANDING"), &m_total, QStringLiteral("totalOutstanding"), content), 1);
    column->addLayout(cards);
    // The balances refused (unreadable or out of range) are marked on their cards and left out of the total.
    m_refusedNote = new ui::WrapLabel(content);
    m_refusedNote->setObjectName(QStringLiteral("refusedNote"));
    ui::setRole(m_refusedNote, "dangerLabel");
    column->addWidget(m_refusedNote);
    auto *info =
        new ui::WrapLabel(QStringLiteral("Showing accounts marked debtor = 2 with outstanding balances. Use the row "
                                         "buttons to send a reminder immediately."),
                          content);
    ui::setRole(info, "detail");
    column->addWidget(info);
    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Outstanding Debtors"), content);
    ui::setRole(title, "strong");
    m_headingCount = new QLabel(content);
    m_headingCount->setObjectName(QStringLiteral("headingCount"));
    heading->addWidget(title, 1);
    heading->addWidget(m_headingCount);
    column->addLayout(heading);
    // The model gets each row's text from the live state when asked: name, account and balance
    // text joined by spaces.
    m_model->setText([this](int row) {
        const payment_reminders::Debtor &d = m_state->debtors()[row];
        return d.displayName() + QLatin1Char(' ') + d.account() + QLatin1Char(' ') + payment_reminders::balanceText(d);
    });
    m_list = new ui::CardList(m_model, new DebtorPainter(m_state), content);
    m_list->setObjectName(QStringLiteral("debtorList"));
    m_list->setCardMargins(0, 6);
    column->addWidget(m_list, 1);

    // The panel, not the content widget, is added to the root layout, so the panel decides whether
    // the list area or a message is shown.
    m_panel = new ui::StatePanel(content, this);
    m_panel->setFailureMessage({.icon = QStringLiteral("warning"),
                                .heading = QStringLiteral("Unable to Load Debtors"),
                                .text = QStringLiteral("Unknown error"),
                                .button = QStringLiteral("TRY AGAIN")});
    m_panel->setEmptyMessage({.icon = QStringLiteral("check-circle"),
                              .heading = QStringLiteral("No Outstanding Debtors"),
                              .text = QStringLiteral("There are currently no debtors with an outstanding balance."),
                              .button = QStringLiteral("REFRESH")});
    root->addWidget(m_panel, 1);

    connect(m_panel, &ui::StatePanel::retryRequested, this, [this] { ui::launch(m_state->loadDebtors()); });
    connect(m_panel, &ui::StatePanel::emptyActionRequested, this, [this] { ui::launch(m_state->loadDebtors()); });
    // Every state change reruns _refresh, which rewrites everything from the state, so extra
    // signals do no harm.
    connect(m_state, &PaymentRemindersState::changed, this, &PaymentRemindersScreen::_refresh);
    connect(m_state, &PaymentRemindersState::message, this, &PaymentRemindersScreen::_showSnackBar);
    // Rows outside the current list are ignored.
    connect(m_list, &ui::CardList::actionTriggered, this, [this](int row, int action) {
        if (row < 0 || row >= m_state->debtors().size())
            return;
        // Any action other than Email sends an SMS reminder for that debtor.
        if (action == Email)
            ui::launch(_showEmailActions(row));
        else
            ui::launch(m_state->_sendDebtorMessage(m_state->debtors()[row], QStringLiteral("sms"),
                                                   QStringLiteral("reminder")));
    });
    // _refresh runs before the first load so the labels and the panel show the state's starting
    // values instead of empty text.
    _refresh();
    ui::launch(m_state->loadDebtors());
}

void PaymentRemindersScreen::_refresh()
{
    // The refresh action is off while a load runs, so it cannot start a second one meanwhile.
    m_refresh->setEnabled(!m_state->isLoading());
    m_count->setText(QString::number(m_state->debtorCount()));
    m_headingCount->setText(QString::number(m_state->debtorCount()));
    m_total->setText(payment_reminders::totalText(m_state->totalOutstanding()));
    m_refusedNote->setText(payment_reminders::refusedNote(m_state->refusedCount()));
    m_refusedNote->setVisible(m_state->refusedCount() > 0);
    m_model->setCount(m_state->debtorCount());
    // The panel chooses between list, loading, failure and empty messages from these three values.
    m_panel->setState(m_state->isLoading(), m_state->error(), m_state->debtorCount() > 0);
    // The page starts on its list of debtors; with none listed the list stands hidden behind the
    // state panel, and the refresh action is the start.
    ui::setStartControl(this, m_state->debtorCount() > 0 ? static_cast<QWidget *>(m_list) : m_refresh);
}

void PaymentRemindersScreen::_showSnackBar(const QString &text)
{
    // The message bar shows the text for 4000 ms.
    ui::showMessage(this, text, 4000);
}

// The choice is held in a shared pointer so it lives on in the click handlers and in this
// coroutine alike; a sheet closed without a click leaves it empty, and the caller gets no value.
QCoro::Task<std::optional<QString>> PaymentRemindersScreen::chooseEmail(QWidget *anchor)
{
    auto *sheet = new ui::BottomSheet(anchor);
    sheet->setObjectName(QStringLiteral("emailActions"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *title = new QLabel(QStringLiteral("Send email now"), content);
    ui::setRole(title, "title");
    column->addWidget(title);
    auto choice = std::make_shared<std::optional<QString>>();
    const QList<std::tuple<QString, QString, QString>> entries{
        {QStringLiteral("Send payment reminder"), QStringLiteral("Send an immediate reminder for this account."),
         QStringLiteral("reminder")},
        {QStringLiteral("Send statement"), QStringLiteral("Generate and email the latest statement now."),
         QStringLiteral("statement")}};
    // The guard lets a click close the sheet only if the sheet still exists.
    QPointer<ui::BottomSheet> guard(sheet);
    for (const auto &[text, subtitle, value] : entries) {
        auto *entry = new QPushButton(ui::buttonText(text + QLatin1Char('\n') + subtitle), content);
        entry->setObjectName(value);
        ui::setRole(entry, "sheetEntry");
        const QString chosen = value;
        // The value is recorded before closing, so it is already set when closedTask resumes this
        // coroutine.
        QObject::connect(entry, &QPushButton::clicked, content, [choice, chosen, guard] {
            *choice = chosen;
            if (guard)
                guard->close();
        });
        column->addWidget(entry);
    }
    sheet->setContent(content);
    sheet->open();
    co_await sheet->closedTask();
    co_return *choice;
}

// The debtor is copied before awaiting, since the list can be reloaded while the sheet is open;
// after the await the screen itself may be gone, so nothing is sent then, nor when the sheet was
// dismissed.
QCoro::Task<void> PaymentRemindersScreen::_showEmailActions(int row)
{
    QPointer self(this);
    const payment_reminders::Debtor debtor = m_state->debtors()[row];
    QCoro::Task<std::optional<QString>> asking = chooseEmail(this);
    const std::optional<QString> choice = co_await std::move(asking);
    if (!self || !choice)
        co_return;
    const QString channel = QStringLiteral("email");
    QCoro::Task<void> sending = m_state->_sendDebtorMessage(debtor, channel, *choice);
    co_await std::move(sending);
}
