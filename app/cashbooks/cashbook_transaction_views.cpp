/*
 * Shows one cashbook transaction in three ways: a menu sheet, a read-only details dialog and an
 * edit dialog. The menu's "View Transaction" entry calls the details function through a guarded
 * pointer to the anchor widget. The edit coroutine places a CashbookEditView inside a dialog that
 * cannot be dismissed, waits until it closes and reads nothing back from it. The view keeps its
 * own date in m_date, which only pickDate changes, and showDate copies that date into the label
 * drawn inside the date button.
 */
#include "cashbooks/cashbook_transaction_views.h"

#include "cashbooks/services/cashbook_format.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/date_picker.h"
#include "core/ui/form_fields.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"
#include "core/util/clock.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A "Payment" or "Deposit" field's text: two decimals, or nothing for exactly zero.
QString amountField(double amount)
{
    // The test is for exactly zero, so 0.0 gives an empty field while 12.5 gives the two-decimal
    // text of 12.5.
    return amount == 0 ? QString() : cashbook_format::_money(amount);
}

} // namespace

namespace cashbook_views {

void showTransactionMenu(QWidget *anchor, const CashbookTransaction &row)
{
    // The sheet's action can run after the anchor has been destroyed; the QPointer turns null then
    // and the details are skipped. The row is captured by value, so the lambda keeps its own copy.
    QPointer<QWidget> page(anchor);
    ui::showMenuSheet(anchor, {{QStringLiteral("eye"), QStringLiteral("View Transaction"),
                                [page, row] {
                                    if (page)
                                        showTransactionDetails(page, row);
                                }},
                               {QStringLiteral("close"), QStringLiteral("Close"), {}}});
}

// Parents the dialog to the anchor and returns as soon as it is open, without waiting for it to
// close.
ui::OverlayDialog *showTransactionDetails(QWidget *anchor, const CashbookTransaction &row)
{
    auto *dialog = new ui::OverlayDialog(anchor, QStringLiteral("Transaction Details"), 500);
    dialog->setObjectName(QStringLiteral("transactionDetails"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("detailRows"));
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Column 0 has a minimum width of 100 and each label is fixed at 100 px, so every value starts
    // at the same x; column 1 stretches to take the rest.
    grid->setColumnMinimumWidth(0, 100);
    grid->setColumnStretch(1, 1);
    // Unlike the edit fields, Payment and Deposit here are always formatted, so a zero still shows
    // its amount.
    const QList<QPair<QString, QString>> lines{{QStringLiteral("Date"), cashbook_format::_displayDate(row.datum)},
                                               {QStringLiteral("Time"), cashbook_format::_displayTime(row.tyd)},
                                               {QStringLiteral("Account"), row.acno},
                                               {QStringLiteral("Description"), row.besk},
                                               {QStringLiteral("Reference"), row.ref},
                                               {QStringLiteral("Bank"), row.bank},
                                               {QStringLiteral("Payment"), cashbook_format::_money(row.dt)},
                                               {QStringLiteral("Deposit"), cashbook_format::_money(row.kt)},
                                               {QStringLiteral("Balance"), cashbook_format::_money(row.balance)}};
    int r = 0;
    for (const auto &[label, value] : lines) {
        auto *name = new QLabel(label, content);
        name->setObjectName(QStringLiteral("detailLabel"));
        ui::setRole(name, "strong");
        name->setFixedWidth(100);
        auto *text = new ui::WrapLabel(value, content);
        text->setObjectName(QStringLiteral("detailValue"));
        text->setSelectable(true);
        // The label is top-aligned so it stays beside the first line when a long value wraps.
        grid->addWidget(name, r, 0, Qt::AlignTop);
        grid->addWidget(text, r, 1);
        ++r;
    }
    dialog->setContent(content);
    dialog->addAction(QStringLiteral("Close"));
    dialog->open();
    return dialog;
}

// The row is taken by value because the coroutine lives past the call and a reference to the
// caller's row could dangle.
QCoro::Task<void> showEditTransaction(QWidget *anchor, CashbookTransaction row)
{
    auto *dialog = new ui::OverlayDialog(anchor, QString(), 650);
    dialog->setObjectName(QStringLiteral("editTransaction"));
    // Only Cancel or Escape closes this dialog; a click outside does not, and focus starts on the
    // date box.
    dialog->setDismissible(false);
    auto *view = new CashbookEditView(row);
    dialog->setContent(view);
    dialog->addAction(QStringLiteral("Cancel"));
    dialog->setInitialFocus(view->dateBox());
    auto answering = ui::openAndWait(dialog);
    co_await std::move(answering);
    // The view and its fields go with the dialog; nothing is kept or sent.
}

} // namespace cashbook_views

// m_date is parsed from row.datum, with app_clock::now() passed to the parser; it must be set
// before showDate runs at the end of the constructor.
CashbookEditView::CashbookEditView(const CashbookTransaction &row, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("editView"));
    m_date = cashbook_format::_parseCashbookDate(row.datum, app_clock::now());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *id = new QLabel(QStringLiteral("Transaction ID: ") + QString::number(row.id), this);
    id->setObjectName(QStringLiteral("transactionId"));
    ui::setRole(id, "detail");
    column->addWidget(id);

    // Wraps a control in a small box with its caption above it; the caption is set as the label's
    // buddy and as the control's accessible name, and the control is reparented into the box.
    const auto labelled = [this](const QString &caption, QWidget *control) {
        auto *box = new QWidget(this);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto *label = new QLabel(caption, box);
        ui::setRole(label, "detail");
        label->setBuddy(control);
        control->setParent(box);
        control->setAccessibleName(caption);
        v->addWidget(label);
        v->addWidget(control);
        return box;
    };
    // The edit starts with no parent and gets one when labelled() reparents it; its object name is
    // the key field() looks it up by.
    const auto lineField = [](const char *name, const QString &text) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setText(text);
        edit->setMinimumHeight(36);
        return edit;
    };

    auto *dateAndTime = new QHBoxLayout;
    dateAndTime->setSpacing(12);
    m_dateBox = new QPushButton(this);
    m_dateBox->setObjectName(QStringLiteral("dateBox"));
    m_dateBox->setAccessibleName(QStringLiteral("Date"));
    ui::setRole(m_dateBox, "dateField");
    m_dateBox->setIcon(ui::icon("calendar"));
    m_dateBox->setMinimumHeight(36);
    // The date text is a child label inside the button; it ignores the mouse so clicks fall
    // through to the button, and the 36 px left margin keeps it clear of the calendar icon.
    m_dateLabel = new QLabel(m_dateBox);
    m_dateLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *dateRow = new QHBoxLayout(m_dateBox);
    dateRow->setContentsMargins(36, 0, 10, 0);
    dateRow->addWidget(m_dateLabel);
    // ui::launch runs pickDate's task without the click handler waiting for it.
    connect(m_dateBox, &QPushButton::clicked, this, [this] { ui::launch(pickDate()); });
    // The date caption is built by hand instead of with labelled(), so the date label gets no
    // buddy; the button's accessible name was set directly above.
    auto *dateCaption = new QWidget(this);
    auto *dateColumn = new QVBoxLayout(dateCaption);
    dateColumn->setContentsMargins(0, 0, 0, 0);
    dateColumn->setSpacing(2);
    auto *dateLabel = new QLabel(QStringLiteral("Date"), dateCaption);
    ui::setRole(dateLabel, "detail");
    dateColumn->addWidget(dateLabel);
    m_dateBox->setParent(dateCaption);
    dateColumn->addWidget(m_dateBox);
    auto *time = lineField("time", cashbook_format::_displayTime(row.tyd));
    time->setPlaceholderText(QStringLiteral("HH:MM:SS"));
    dateAndTime->addWidget(dateCaption, 1);
    dateAndTime->addWidget(labelled(QStringLiteral("Time"), time), 1);
    column->addLayout(dateAndTime);

    column->addWidget(labelled(QStringLiteral("Account"), lineField("account", row.acno)));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlainText(row.besk);
    m_description->setTabChangesFocus(true);
    // Fits two lines of text plus 18 px of frame and padding: with a line spacing of 16 px the box
    // is 50 px tall.
    m_description->setFixedHeight(2 * m_description->fontMetrics().lineSpacing() + 18);
    column->addWidget(labelled(QStringLiteral("Description"), m_description));
    column->addWidget(labelled(QStringLiteral("Reference"), lineField("reference", row.ref)));
    column->addWidget(labelled(QStringLiteral("Bank"), lineField("bank", row.bank)));

    auto *amounts = new QHBoxLayout;
    amounts->setSpacing(12);
    auto *payment = lineField("payment", amountField(row.dt));
    auto *deposit = lineField("deposit", amountField(row.kt));
    // Both amount fields get numeric input hints and a "R " prefix; their text comes from
    // amountField, so a zero amount starts empty.
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{payment, deposit}) {
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        ui::setPrefix(e, QStringLiteral("R "));
    }
    amounts->addWidget(labelled(QStringLiteral("Payment"), payment), 1);
    amounts->addWidget(labelled(QStringLiteral("Deposit"), deposit), 1);
    column->addLayout(amounts);

    auto *balance = new QFrame(this);
    balance->setObjectName(QStringLiteral("currentBalance"));
    auto *balanceRow = new QHBoxLayout(balance);
    balanceRow->setContentsMargins(12, 10, 12, 10);
    auto *balanceLabel = new QLabel(QStringLiteral("Current Balance"), balance);
    ui::setRole(balanceLabel, "strong");
    auto *balanceValue = new QLabel(QStringLiteral("R ") + cashbook_format::_money(row.balance), balance);
    balanceValue->setObjectName(QStringLiteral("balanceValue"));
    ui::setRole(balanceValue, "strong");
    balanceRow->addWidget(balanceLabel, 1);
    balanceRow->addWidget(balanceValue);
    column->addWidget(balance);
    // Fills the date label from m_date once the button and label exist.
    showDate();
}

// findChild searches recursively by object name, so this finds edits nested in their caption boxes
// ("time", "account", "reference", "bank", "payment", "deposit"); any other name gives null.
QLineEdit *CashbookEditView::field(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QString CashbookEditView::dateText() const
{
    return cashbook_format::dayMonthYear(m_date);
}

// m_picking makes a second click ignored while the picker is open. The view can be destroyed while
// the picker is awaited, for instance when its dialog closes, so self is checked before any member
// is touched. Cancelling leaves m_date as it was, and a chosen day updates both m_date and the
// label.
QCoro::Task<void> CashbookEditView::pickDate()
{
    if (m_picking)
        co_return;
    m_picking = true;
    QPointer<CashbookEditView> self(this);
    auto picking = ui::pickDate(this, m_date, QDate(2000, 1, 1), QDate(2100, 1, 1));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self)
        co_return;
    m_picking = false;
    if (picked) {
        m_date = *picked;
        showDate();
    }
}

void CashbookEditView::showDate()
{
    m_dateLabel->setText(dateText());
}
