/*
 * The entry form at the top of a posting screen. It holds account search, posting date, payment
 * method and bank, a description with a preset menu, an optional income account, receipt number,
 * an amount with a read-only running total, four flags, and the View Account, Clear, Save and End
 * buttons. The card holds no posting logic: it turns user actions into signals such as
 * saveRequested, clientChosen and presetsRequested. The owning screen drives it back through
 * showChoices, clearEntry, setDescription, showPresets, refresh and showField. arrange switches
 * between a narrow stacked layout and a wide two-row layout by rebuilding the layout of m_fields
 * around the same widgets.
 */
#include "posting/posting_entry_card.h"

#include "core/clients/account_search.h"
#include "core/ui/account_field.h"
#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/focus_rules.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/style.h"
#include "core/ui/tab_order.h"
#include "posting/bank_account_field.h"
#include "posting/services/posting_entry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

PostingEntryCard::PostingEntryCard(const PostingScreenConfig &config, AccountSearch *search,
                                   BankAccountField *bankField, QWidget *parent)
    : QFrame(parent), m_config(config), m_bankField(bankField)
{
    setObjectName(QStringLiteral("entryCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    auto *title = new QLabel(m_config.cardTitle, this);
    title->setObjectName(QStringLiteral("cardTitle"));
    ui::setRole(title, "strong");
    layout->addWidget(title);
    m_fields = new QWidget(this);
    m_fields->setObjectName(QStringLiteral("entryFields"));
    layout->addWidget(m_fields);
    // The order matters: arrange needs both the field widgets and the flag grid made by
    // buildFooter.
    buildFields(search);
    layout->addWidget(ui::divider(this));
    buildFooter();
    // Passing false gives the narrow layout first. Because m_arranged starts unset, this first
    // call always builds the layout.
    arrange(false);
}

void PostingEntryCard::buildFields(AccountSearch *search)
{
    // The account field, its results and the picked account, in one column.
    m_account = new ui::AccountField(QStringLiteral("account"), QStringLiteral("Account number"),
                                     ui::AccountField::Form::entryCard(QStringLiteral("Change account")), m_fields);
    m_account->setPlaceholderText(QStringLiteral("Account number or party"));
    m_account->setResultsMaxHeight(220);
    // Enter in the field picks the only account listed; a restored account counts as picked.
    m_account->bind(search, {.enterPicksOnlyResult = true, .restoredAsPick = true});

    m_date = new ui::CalendarDateField(QStringLiteral("postingDate"));
    m_date->setRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    // The minimum width is the sample text's width plus 56 pixels.
    m_date->setMinimumWidth(m_date->fontMetrics().horizontalAdvance(QStringLiteral("00-00-00000")) + 56);
    m_dateBox = new ui::FieldBox(QStringLiteral("Posting date"), m_date, m_fields);

    m_payment = new ui::DropDown(QStringLiteral("paymentMethod"));
    m_payment->setValues({QStringLiteral("EFT"), QStringLiteral("Cash")});
    m_paymentBox = new ui::FieldBox(QStringLiteral("Payment method"), m_payment, m_fields);

    // A bank-account field from the screen takes precedence; without one, a plain drop-down of the
    // configured codes is used. Either way its change reaches bankChosen, and exactly one of
    // m_bankField and m_bankCodes is set.
    if (m_bankField) {
        m_bankField->setMinimumWidth(125);
        m_bankBox = new ui::FieldBox(QStringLiteral("Bank"), m_bankField, m_fields);
        connect(m_bankField, &BankAccountField::bankNumberChanged, this, &PostingEntryCard::bankChosen);
    } else {
        m_bankCodes = new ui::DropDown(QStringLiteral("bank"));
        m_bankCodes->setValues(m_config.bankCodes);
        m_bankBox = new ui::FieldBox(QStringLiteral("Bank"), m_bankCodes, m_fields);
        connect(m_bankCodes, &ui::DropDown::valueChosen, this, &PostingEntryCard::bankChosen);
    }

    auto *descriptionInput = new QWidget;
    auto *descriptionRow = new QHBoxLayout(descriptionInput);
    descriptionRow->setContentsMargins(0, 0, 0, 0);
    descriptionRow->setSpacing(4);
    m_description = new QLineEdit(descriptionInput);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(m_config.descriptionHint);
    m_description->setText(m_config.descriptionAtStart);
    m_description->setMinimumHeight(36);
    m_presetButton = new QToolButton(descriptionInput);
    m_presetButton->setObjectName(QStringLiteral("selectDescription"));
    m_presetButton->setIcon(ui::icon("arrow-drop-down"));
    m_presetButton->setToolTip(m_config.presetTooltip);
    m_presetButton->setAccessibleName(m_config.presetTooltip);
    ui::setRole(m_presetButton, "icon");
    descriptionRow->addWidget(m_description, 1);
    descriptionRow->addWidget(m_presetButton);
    m_descriptionBox = new ui::FieldBox(m_config.descriptionLabel, descriptionInput, m_fields);
    m_description->setAccessibleName(m_config.descriptionLabel);

    // An empty list leaves m_income and m_incomeBox null, which showChoices, refresh and arrange
    // all check.
    if (!m_config.incomeAccounts().isEmpty()) {
        m_income = new ui::DropDown(QStringLiteral("incomeAccount"));
        m_income->setValues(m_config.incomeAccounts());
        m_incomeBox = new ui::FieldBox(QStringLiteral("Income Account"), m_income, m_fields);
        connect(m_income, &ui::DropDown::valueChosen, this, &PostingEntryCard::incomeChosen);
    }

    m_receiptNo = new QLineEdit;
    m_receiptNo->setObjectName(QStringLiteral("receiptNo"));
    m_receiptNo->setPlaceholderText(QStringLiteral("Receipt number"));
    m_receiptNo->setMinimumHeight(36);
    m_receiptBox = new ui::FieldBox(QStringLiteral("Receipt no."), m_receiptNo, m_fields);

    m_amount = new ui::AmountField(QStringLiteral("amount"));
    m_amountBox = new ui::FieldBox(QStringLiteral("Amount"), m_amount, m_fields);

    m_totalPosted = new QLineEdit;
    m_totalPosted->setObjectName(QStringLiteral("totalPosted"));
    // Read-only and given no focus, so Tab passes over the total.
    m_totalPosted->setReadOnly(true);
    m_totalPosted->setFocusPolicy(Qt::NoFocus);
    m_totalPosted->setMinimumHeight(36);
    m_totalBox = new ui::FieldBox(QStringLiteral("Total Posted"), m_totalPosted, m_fields);
    // The total shows the amount's rand() text, starting from the empty amount field.
    m_totalPosted->setText(m_amount->amountOrZero().rand());

    connect(m_account, &ui::AccountField::edited, this, &PostingEntryCard::accountEdited);
    connect(m_account->edit(), &QLineEdit::textChanged, this, &PostingEntryCard::accountTextChanged);
    connect(m_account, &ui::AccountField::chosen, this, [this](const Client &client) { emit clientChosen(client); });
    connect(m_account, &ui::AccountField::changeRequested, this, &PostingEntryCard::changeAccountRequested);
    connect(m_date, &ui::CalendarDateField::dateChosen, this, &PostingEntryCard::dateChosen);
    connect(m_payment, &ui::DropDown::valueChosen, this, &PostingEntryCard::paymentChosen);
    connect(m_presetButton, &QToolButton::clicked, this, &PostingEntryCard::presetsRequested);
    // textChanged also fires on changes made from code, so clearing the amount in clearEntry
    // updates the total as well.
    connect(m_amount, &QLineEdit::textChanged, this,
            [this] { m_totalPosted->setText(m_amount->amountOrZero().rand()); });
    // Enter in the receipt or amount field asks for a save, the same as the Save button.
    for (QLineEdit *e : {m_receiptNo, static_cast<QLineEdit *>(m_amount)})
        connect(e, &QLineEdit::returnPressed, this, &PostingEntryCard::saveRequested);
    // textEdited fires only on user edits, so typing is not emitted when the screen sets text from
    // code.
    for (QLineEdit *e : {m_account->edit(), m_description, m_receiptNo, static_cast<QLineEdit *>(m_amount)})
        connect(e, &QLineEdit::textEdited, this, &PostingEntryCard::typing);
}

void PostingEntryCard::buildFooter()
{
    auto *flagRow = new QWidget(this);
    flagRow->setObjectName(QStringLiteral("flags"));
    auto *flagLayout = new QGridLayout(flagRow);
    flagLayout->setContentsMargins(0, 0, 0, 0);
    // The order fixes the m_flags indices, which typed() reads back as flags[0] to flags[3].
    const std::pair<const char *, const char *> flagNames[] = {{"postTotalNil", "Post total - Nil?"},
                                                               {"investmentInterest", "Investment Interest Posting?"},
                                                               {"smsThankYou", "SMS Thank You to Client?"},
                                                               {"debitCollection", "Debit Collection"}};
    for (const auto &[name, label] : flagNames) {
        auto *box = new QCheckBox(ui::buttonText(QString::fromLatin1(label)), flagRow);
        box->setObjectName(QString::fromLatin1(name));
        m_flags << box;
    }
    // layout() is the QVBoxLayout made in the constructor before this runs.
    layout()->addWidget(flagRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_viewAccount = new QPushButton(ui::buttonText(QStringLiteral("View Account")), this);
    m_viewAccount->setObjectName(QStringLiteral("viewAccountButton"));
    m_clear = new QPushButton(ui::buttonText(QStringLiteral("Clear")), this);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_save = ui::primaryButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_end = new QPushButton(ui::buttonText(QStringLiteral("End")), this);
    m_end->setObjectName(QStringLiteral("endButton"));
    ui::markLeaving(m_end);
    for (QPushButton *b : {m_viewAccount, m_clear, m_save, m_end}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        buttons->addWidget(b);
    }
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);
    connect(m_viewAccount, &QPushButton::clicked, this, &PostingEntryCard::viewAccountRequested);
    connect(m_clear, &QPushButton::clicked, this, &PostingEntryCard::clearRequested);
    connect(m_save, &QPushButton::clicked, this, &PostingEntryCard::saveRequested);
    connect(m_end, &QPushButton::clicked, this, &PostingEntryCard::endRequested);
}

PostingEntryCard::Typed PostingEntryCard::typed() const
{
    Typed t;
    t.account = m_account->edit()->text();
    t.description = m_description->text();
    t.receiptNumber = m_receiptNo->text();
    t.amountText = m_amount->text();
    t.amount = m_amount->amount();
    // Assumes the four flag boxes built in buildFooter. Both the raw amount text and amount() are
    // kept.
    for (int i = 0; i < 4; ++i)
        t.flags[i] = m_flags[i]->isChecked();
    return t;
}

bool PostingEntryCard::holdsReceiptOrAmount() const
{
    // Text made only of whitespace counts as empty.
    return !m_receiptNo->text().trimmed().isEmpty() || !m_amount->text().trimmed().isEmpty();
}

bool PostingEntryCard::holdsEntry(const QString &automaticDescription) const
{
    // Only the description, receipt, amount and flags count; the account does not. A blank
    // description, or one equal to the given automatic text after trimming the field, does not
    // count; any other text does.
    const QString d = m_description->text().trimmed();
    if (!d.isEmpty() && d != automaticDescription)
        return true;
    if (holdsReceiptOrAmount())
        return true;
    for (const QCheckBox *f : m_flags)
        if (f->isChecked())
            return true;
    return false;
}

void PostingEntryCard::showChoices(QDate date, const QString &payment, const QString &bankCode, const QString &income)
{
    // Only the bank widget that exists is set, and the income choice is skipped when no income
    // accounts were configured.
    m_date->setDate(date);
    m_payment->setValue(payment);
    if (m_bankField)
        m_bankField->setBankNumber(bankCode);
    if (m_bankCodes)
        m_bankCodes->setValue(bankCode);
    if (m_income)
        m_income->setValue(income);
}

void PostingEntryCard::clearEntry(const QString &description)
{
    // Account, date, payment, bank and income are kept for the next entry. Clearing the amount
    // also resets the total through textChanged.
    m_description->setText(description);
    m_receiptNo->clear();
    m_amount->clear();
    for (QCheckBox *f : std::as_const(m_flags))
        f->setChecked(false);
}

void PostingEntryCard::setDescription(const QString &text, bool focus)
{
    m_description->setText(text);
    // The cursor is placed at the end, so further typing appends.
    m_description->setCursorPosition(int(text.size()));
    if (focus)
        m_description->setFocus();
}

QString PostingEntryCard::description() const
{
    return m_description->text();
}

void PostingEntryCard::setPresetsAvailable(bool available)
{
    m_presetButton->setVisible(available);
}

void PostingEntryCard::showPresets(const QStringList &presets, bool numbered, bool canAdd)
{
    auto *menu = new QMenu(m_presetButton);
    menu->setObjectName(QStringLiteral("descriptionMenu"));
    // The menu is freed when it closes, so a fresh one is built for each request.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Only a numbered list without the add action is left unbounded in width.
    if (!numbered || canAdd)
        menu->setMaximumWidth(450);
    for (int i = 0; i < presets.size(); ++i) {
        const QString text = presets[i];
        const QString label = numbered ? posting::numbered(i + 1, text) : text;
        // Long labels are cut at 430 pixels. The tooltip keeps the full label, and the action data
        // keeps the unnumbered text.
        QAction *a = menu->addAction(ui::buttonText(menu->fontMetrics().elidedText(label, Qt::ElideRight, 430)));
        a->setToolTip(label);
        a->setData(text);
        // Triggering puts the plain text in the field, never the numbered label. A disabled field
        // (locked while posting) ignores the pick.
        connect(a, &QAction::triggered, this, [this, text] {
            if (m_description->isEnabled())
                setDescription(text, true);
        });
    }
    if (canAdd) {
        menu->addSeparator();
        QAction *add = menu->addAction(ui::icon("add"), ui::buttonText(QStringLiteral("Add New Description")));
        add->setObjectName(QStringLiteral("addNewDescription"));
        connect(add, &QAction::triggered, this, [this] {
            if (m_description->isEnabled())
                emit addDescriptionRequested();
        });
    }
    // The menu pops up just below the button's left edge.
    menu->popup(m_presetButton->mapToGlobal(QPoint(0, m_presetButton->height())));
}

void PostingEntryCard::refresh(bool idle, const std::optional<Client> &picked)
{
    // idle false means a post is running, which locks the choices, flags and buttons.
    m_date->setEnabled(idle);
    m_payment->setEnabled(idle);
    if (m_bankField)
        m_bankField->setPosting(!idle);
    if (m_bankCodes)
        m_bankCodes->setEnabled(idle);
    if (m_income)
        m_income->setEnabled(idle);
    // With descriptionLockedWhilePosting false, as in the cheque screens' base, the description
    // and its presets stay usable during a post.
    m_description->setEnabled(idle || !m_config.descriptionLockedWhilePosting);
    m_presetButton->setEnabled(idle || !m_config.descriptionLockedWhilePosting);
    for (QCheckBox *f : std::as_const(m_flags))
        f->setEnabled(idle);
    m_account->setChangeEnabled(idle);
    m_account->setPicked(picked);
    // View Account depends only on whether an account is picked, not on idle.
    m_viewAccount->setEnabled(picked.has_value());
    m_clear->setEnabled(idle);
    m_save->setEnabled(idle);
    m_end->setEnabled(idle);
}

void PostingEntryCard::placeCursorOnAccount()
{
    // Nothing is selected, so the next key never replaces the account (and drops its pick).
    QLineEdit *target = m_account->edit();
    target->setFocus(Qt::OtherFocusReason);
    target->deselect();
    target->end(false);
}

void PostingEntryCard::showField(posting::Field field)
{
    switch (field) {
    case posting::Field::Account:
        ui::revealAndFocus(m_account->edit(), m_account);
        break;
    case posting::Field::Description:
        ui::revealAndFocus(m_description, m_descriptionBox);
        break;
    case posting::Field::ReceiptNumber:
        ui::revealAndFocus(m_receiptNo, m_receiptBox);
        break;
    case posting::Field::Amount:
        ui::revealAndFocus(m_amount, m_amountBox);
        break;
    }
}

QLineEdit *PostingEntryCard::accountEdit() const
{
    return m_account->edit();
}

void PostingEntryCard::arrange(bool wide)
{
    // Rebuilding is skipped only when the layout already matches the requested width mode.
    if (m_arranged && wide == m_wide)
        return;
    m_arranged = true;
    m_wide = wide;
    // Deleting the old layout leaves its widgets as children of m_fields, so the same widgets are
    // placed again in the new one.
    delete m_fields->layout();
    auto *layout = new QVBoxLayout(m_fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The flag grid is reached through the first flag's parent, the row from buildFooter. Each
    // flag is removed before it is re-added so it sits in only one cell.
    auto *flagGrid = static_cast<QGridLayout *>(m_flags.first()->parentWidget()->layout());
    for (QCheckBox *f : std::as_const(m_flags))
        flagGrid->removeWidget(f);
    if (wide) {
        // A bankWidth of 0 leaves the bank box free, as the narrow branch does with 0 for all
        // three boxes. A positive width fixes the box and gives it no stretch.
        ui::setFixedWidthOrFree(m_bankBox, m_config.bankWidth);
        ui::setFixedWidthOrFree(m_amountBox, 150);
        ui::setFixedWidthOrFree(m_totalBox, 155);
        auto *first = new QHBoxLayout;
        first->setSpacing(10);
        // accountShares is the account's stretch, set against a stretch of 1 each for the date and
        // payment boxes.
        first->addWidget(m_account, m_config.accountShares, Qt::AlignTop);
        first->addWidget(m_dateBox, 1, Qt::AlignTop);
        first->addWidget(m_paymentBox, 1, Qt::AlignTop);
        first->addWidget(m_bankBox, m_config.bankWidth > 0 ? 0 : 1, Qt::AlignTop);
        auto *second = new QHBoxLayout;
        second->setSpacing(10);
        if (m_incomeBox)
            second->addWidget(m_incomeBox, 1, Qt::AlignTop);
        second->addWidget(m_descriptionBox, 3, Qt::AlignTop);
        second->addWidget(m_receiptBox, 1, Qt::AlignTop);
        second->addWidget(m_amountBox, 0, Qt::AlignTop);
        second->addWidget(m_totalBox, 0, Qt::AlignTop);
        layout->addLayout(first);
        layout->addLayout(second);
        // In the wide layout all four flags sit in row 0, columns 0 to 3, and column 4 stretches
        // to push them left.
        for (int i = 0; i < m_flags.size(); ++i)
            flagGrid->addWidget(m_flags[i], 0, i);
        flagGrid->setColumnStretch(int(m_flags.size()), 1);
    } else {
        for (QWidget *w : {static_cast<QWidget *>(m_bankBox), static_cast<QWidget *>(m_amountBox),
                           static_cast<QWidget *>(m_totalBox)})
            ui::setFixedWidthOrFree(w, 0);
        layout->addWidget(m_account);
        layout->addWidget(m_dateBox);
        layout->addWidget(m_paymentBox);
        layout->addWidget(m_bankBox);
        layout->addWidget(m_descriptionBox);
        // Here income comes after the description, whereas in the wide second row it comes before
        // it.
        if (m_incomeBox)
            layout->addWidget(m_incomeBox);
        layout->addWidget(m_receiptBox);
        auto *last = new QHBoxLayout;
        last->setSpacing(10);
        last->addWidget(m_amountBox, 1);
        last->addWidget(m_totalBox, 1);
        layout->addLayout(last);
        // In the narrow layout flags go two per row, so flag 3 lands at row 1, column 1. Column
        // 4's stretch is reset to 0.
        for (int i = 0; i < m_flags.size(); ++i)
            flagGrid->addWidget(m_flags[i], i / 2, i % 2);
        flagGrid->setColumnStretch(int(m_flags.size()), 0);
    }
    // Tab goes the way the fields now stand (Income Account before the description when wide).
    ui::setTabOrderByLayout(this);
}
