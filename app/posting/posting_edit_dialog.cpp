/*
 * A form for changing or removing one queued posting entry. The constructor copies the entry and
 * builds a read-only strip showing its account and parties. It then builds rows for date, payment,
 * bank, an optional income account, description, receipt number, amount and four flags, all filled
 * from the copy. Update validates through posting::dialogProblem and emits updated with entry(),
 * which rebuilds an Entry from the copy plus the current field values; Delete asks for
 * confirmation in a coroutine and then emits deleted. A file-level QPointer records the most
 * recently built dialog, so current() can return it while it is visible.
 */
#include "posting/posting_edit_dialog.h"

#include "core/ui/button_text.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/elided_label.h"
#include "core/ui/icons.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/launch.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QPointer<EntryEditDialog> &latest()
{
    // QPointer becomes null when the dialog is destroyed, so current() never hands out a dangling
    // pointer. Only the last constructed dialog is remembered.
    static QPointer<EntryEditDialog> d;
    return d;
}
} // namespace

EntryEditDialog::EntryEditDialog(QWidget *parent, posting::Entry item,
                                 const QList<QPair<QString, QString>> &bankChoices, const QStringList &incomeAccounts,
                                 bool descriptionChoices)
    : ui::FormDialog(parent, QStringLiteral("Edit Receipt")), m_item(std::move(item))
{
    setObjectName(QStringLiteral("editReceiptDialog"));
    setMinimumWidth(668);

    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("entryStrip"));
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(10, 8, 10, 8);
    auto *sign = new QLabel(strip);
    sign->setPixmap(ui::iconPixmap("account", 18, sign));
    stripRow->addWidget(sign);
    auto *number = new ui::WrapLabel(m_item.accountNumber, strip);
    number->setObjectName(QStringLiteral("entryAccount"));
    ui::setRole(number, "strong");
    stripRow->addWidget(number);
    auto *parties = new ui::ElidedLabel(1, strip);
    parties->setObjectName(QStringLiteral("entryParties"));
    ui::setRole(parties, "muted");
    parties->setFullText(m_item.parties);
    stripRow->addWidget(parties, 1);
    body()->addWidget(strip);

    m_date = new ui::CalendarDateField(QStringLiteral("editPostingDate"));
    // Dates outside 2000-01-01 to 2100-01-01 cannot be picked.
    m_date->setRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    m_date->setDate(m_item.postingDate);
    m_payment = new ui::DropDown(QStringLiteral("editPaymentMethod"));
    m_payment->setValues({QStringLiteral("EFT"), QStringLiteral("Cash")});
    m_payment->setValue(m_item.paymentMethod);
    m_bank = new ui::DropDown(QStringLiteral("editBank"));
    // The entry's own code is always offered (a code from a bank account added on the screen,
    // such as "B5", is in no list), so the user sees what the entry carries.
    QList<QPair<QString, QString>> choices = bankChoices;
    const bool listed = std::any_of(choices.cbegin(), choices.cend(),
                                    [this](const QPair<QString, QString> &c) { return c.first == m_item.bankNumber; });
    // Suppose an entry carries "B5" and the list runs Y1..J1: then ("B5","B5") is appended. An
    // empty code adds nothing, and a code already listed is never duplicated.
    if (!listed && !m_item.bankNumber.isEmpty())
        choices.append({m_item.bankNumber, m_item.bankNumber});
    m_bank->setChoices(choices);
    m_bank->setValue(m_item.bankNumber);
    auto *first = new QHBoxLayout;
    first->setSpacing(10);
    first->addWidget(new ui::FieldBox(QStringLiteral("Posting date"), m_date), 1);
    first->addWidget(new ui::FieldBox(QStringLiteral("Payment method"), m_payment), 1);
    auto *bankBox = new ui::FieldBox(QStringLiteral("Bank"), m_bank);
    bankBox->setFixedWidth(110);
    first->addWidget(bankBox);
    // The income row is built only when accounts are given. Otherwise m_income stays null and
    // entry() keeps the entry's own income account.
    if (!incomeAccounts.isEmpty()) {
        m_income = new ui::DropDown(QStringLiteral("editIncomeAccount"));
        m_income->setValues(incomeAccounts);
        // An income account missing from the list falls back to the first one, and Update then
        // hands back that first account.
        m_income->setValue(incomeAccounts.contains(m_item.incomeAccount) ? m_item.incomeAccount
                                                                         : incomeAccounts.first());
        // This box is added to the body before the date row, so the income field sits above it.
        body()->addWidget(new ui::FieldBox(QStringLiteral("Income Account"), m_income));
    }
    body()->addLayout(first);

    ui::FieldBox *descriptionBox = nullptr;
    if (descriptionChoices) {
        // The standard descriptions; the entry's own text (a custom description, or one typed on
        // the screen) is offered as itself, so it shows and stays until another is chosen.
        m_descriptionChoice = new ui::DropDown(QStringLiteral("editDescription"));
        QList<ui::DropDown::Choice> choices;
        const QStringList &standard = posting::standardDescriptions();
        for (int i = 0; i < standard.size(); ++i)
            choices.append({standard[i], posting::numbered(i + 1, standard[i])});
        if (!standard.contains(m_item.description))
            choices.append({m_item.description, m_item.description});
        m_descriptionChoice->setChoices(choices);
        m_descriptionChoice->setValue(m_item.description);
        m_descriptionChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_descriptionChoice->setMinimumContentsLength(12);
        descriptionBox = new ui::FieldBox(QStringLiteral("Fee Description"), m_descriptionChoice);
    } else {
        m_description = new QLineEdit(m_item.description);
        m_description->setObjectName(QStringLiteral("editDescription"));
        m_description->setMinimumHeight(36);
        descriptionBox = new ui::FieldBox(QStringLiteral("Description"), m_description);
    }
    m_receiptNo = new QLineEdit(m_item.receiptNumber);
    m_receiptNo->setObjectName(QStringLiteral("editReceiptNo"));
    m_amount = new ui::AmountField(QStringLiteral("editAmount"));
    m_amount->setAmount(m_item.amount);
    m_amount->setPlaceholderText(QString());
    for (QLineEdit *e : {m_receiptNo, static_cast<QLineEdit *>(m_amount)})
        e->setMinimumHeight(36);
    auto *second = new QHBoxLayout;
    second->setSpacing(10);
    second->addWidget(descriptionBox, 2);
    second->addWidget(new ui::FieldBox(QStringLiteral("Receipt no."), m_receiptNo), 1);
    auto *amountBox = new ui::FieldBox(QStringLiteral("Amount"), m_amount);
    amountBox->setFixedWidth(125);
    second->addWidget(amountBox);
    body()->addLayout(second);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    ui::setRole(line, "divider");
    body()->addWidget(line);
    auto *flagRow = new QGridLayout;
    // The order here fixes the m_flags indices 0 to 3, which entry() reads back by position.
    const std::pair<const char *, bool> flags[] = {{"Post total - Nil?", m_item.postTotalNil},
                                                   {"Investment Interest Posting?", m_item.investmentInterest},
                                                   {"SMS Thank You to Client?", m_item.smsThankYou},
                                                   {"Debit Collection", m_item.debitCollection}};
    for (const auto &[label, value] : flags) {
        auto *box = new QCheckBox(ui::buttonText(QString::fromLatin1(label)), this);
        box->setChecked(value);
        // Flags go two per row: the third box (when m_flags.size() is 2) lands at row 1, column 0.
        flagRow->addWidget(box, int(m_flags.size()) / 2, int(m_flags.size()) % 2);
        m_flags << box;
    }
    body()->addLayout(flagRow);

    QPushButton *remove = addButton(QStringLiteral("Delete"), Left);
    remove->setObjectName(QStringLiteral("deleteButton"));
    ui::setRole(remove, "destructive");
    QPushButton *cancel = addButton(QStringLiteral("Cancel"), Right);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // The callback's return value decides the outcome. It returns nullopt after emitting updated,
    // or the problem text for the dialog to show.
    QPushButton *update = addButton(QStringLiteral("Update"), Right, [this]() -> std::optional<QString> {
        const std::optional<posting::Problem> problem =
            posting::dialogProblem({descriptionText(), m_receiptNo->text(), m_amount->text()});
        if (!problem) {
            emit updated(entry());
            return std::nullopt;
        }
        // The cursor goes to the field the message is about.
        QWidget *field = problem->field == posting::Field::ReceiptNumber ? static_cast<QWidget *>(m_receiptNo)
                         : problem->field == posting::Field::Amount      ? static_cast<QWidget *>(m_amount)
                         : m_description                                 ? static_cast<QWidget *>(m_description)
                                                                         : static_cast<QWidget *>(m_descriptionChoice);
        ui::revealAndFocus(field, field->parentWidget());
        return problem->text;
    });
    update->setObjectName(QStringLiteral("updateButton"));
    ui::setRole(update, "primary");
    // Update is the default button, so Enter in a line edit triggers it.
    update->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &EntryEditDialog::askToDelete);
    if (m_description)
        m_description->setFocus();
    else
        m_descriptionChoice->setFocus();
    // Set last, so current() only ever sees a fully built dialog.
    latest() = this;
}

posting::Entry EntryEditDialog::entry() const
{
    // Starting from the stored copy keeps the fields the dialog does not edit, such as the account
    // and parties.
    posting::Entry e = m_item;
    e.postingDate = m_date->date();
    e.paymentMethod = m_payment->value();
    e.bankNumber = m_bank->value();
    if (m_income)
        e.incomeAccount = m_income->value();
    // Description and receipt number are trimmed, so "  Fee " is saved as "Fee". amountOrZero
    // supplies zero when the field holds no amount.
    e.description = descriptionText().trimmed();
    e.receiptNumber = m_receiptNo->text().trimmed();
    e.amount = m_amount->amountOrZero();
    e.postTotalNil = m_flags[0]->isChecked();
    e.investmentInterest = m_flags[1]->isChecked();
    e.smsThankYou = m_flags[2]->isChecked();
    e.debitCollection = m_flags[3]->isChecked();
    return e;
}

QString EntryEditDialog::descriptionText() const
{
    // Exactly one of the two description widgets exists, chosen by descriptionChoices in the
    // constructor.
    return m_description ? m_description->text() : m_descriptionChoice->value();
}

EntryEditDialog *EntryEditDialog::current()
{
    EntryEditDialog *d = latest();
    // A dialog that still exists but is hidden counts as none.
    return d && d->isVisible() ? d : nullptr;
}

void EntryEditDialog::askToDelete()
{
    // One question at a time: a second click while it shows does nothing.
    for (const ui::ConfirmDialog *open : findChildren<ui::ConfirmDialog *>())
        if (open->isVisible())
            return;
    // The coroutine gets a QPointer rather than this, because the dialog can be destroyed while
    // the question waits. It is re-checked after each resume.
    ui::launch([](QPointer<EntryEditDialog> self) -> QCoro::Task<void> {
        auto asking = ui::confirm(self, QStringLiteral("Delete Receipt"),
                                  QStringLiteral("Are you sure you want to remove this receipt from the posting list?"),
                                  QStringLiteral("Cancel"), QStringLiteral("Delete"));
        const bool yes = co_await std::move(asking);
        if (!self || !yes)
            co_return;
        // A slot connected to deleted may destroy the dialog, so self is checked again before
        // accept closes it.
        emit self->deleted();
        if (self)
            self->accept();
    }(QPointer<EntryEditDialog>(this)));
}
