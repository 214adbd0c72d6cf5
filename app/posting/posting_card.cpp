// The entry card of a PostingScreen: the account field with its results and the picked
// account, the posting date, payment method, Bank, description, receipt number, amount, Total
// Posted, the flags and the buttons; arranged in two rows from 850 px of body width, else in
// one column.
#include "posting/posting_screen_p.h"

#include "core/ui/account_field.h"
#include "core/ui/busy_button.h"
#include "core/ui/focus_rules.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/style.h"
#include "posting/bank_account_field.h"
#include "posting/posting_parts.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

QWidget *PostingScreenState::buildCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("entryCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    auto *title = new QLabel(config.cardTitle, card);
    title->setObjectName(QStringLiteral("cardTitle"));
    ui::setRole(title, "strong");
    layout->addWidget(title);

    fields = new QWidget(card);
    fields->setObjectName(QStringLiteral("entryFields"));
    layout->addWidget(fields);

    // The account field, its results and the picked account, in one column.
    accountColumn = new ui::AccountField(QStringLiteral("account"), QStringLiteral("Account number"),
                                         ui::AccountField::Form::entryCard(QStringLiteral("Change account")), fields);
    accountColumn->setPlaceholderText(QStringLiteral("Account number or party"));
    accountColumn->setResultsMaxHeight(220);
    // Enter in the field picks the only account listed; a restored account counts as picked.
    accountColumn->bind(search, {.enterPicksOnlyResult = true, .restoredAsPick = true});
    account = accountColumn->edit();

    date = new ui::CalendarDateField(QStringLiteral("postingDate"));
    date->setRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    date->setDate(postingDate);
    date->setMinimumWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("00-00-00000")) + 56);
    auto *dateBox = new ui::FieldBox(QStringLiteral("Posting date"), date);

    payment = new ui::DropDown(QStringLiteral("paymentMethod"));
    payment->setValues({QStringLiteral("EFT"), QStringLiteral("Cash")});
    payment->setValue(paymentMethod);
    auto *paymentBox = new ui::FieldBox(QStringLiteral("Payment method"), payment);

    ui::FieldBox *bankFieldBox = nullptr;
    if (config.bankField == PostingScreenConfig::BankField::SavedAccounts) {
        bankField = new BankAccountField(config.ledger, userId(), [this] { return lawFirm(); });
        bankField->setBankNumber(bankNumber);
        bankField->setMinimumWidth(125);
        bankFieldBox = new ui::FieldBox(QStringLiteral("Bank"), bankField);
        connect(bankField, &BankAccountField::bankNumberChanged, this,
                [this](const QString &code) { bankNumber = code; });
    } else {
        bankCodes = new ui::DropDown(QStringLiteral("bank"));
        bankCodes->setValues(config.bankCodes);
        bankCodes->setValue(bankNumber);
        bankFieldBox = new ui::FieldBox(QStringLiteral("Bank"), bankCodes);
        connect(bankCodes, &ui::DropDown::valueChosen, this, [this](const QString &code) { bankNumber = code; });
    }
    bankBox = bankFieldBox;

    auto *descriptionInput = new QWidget;
    auto *descriptionRow = new QHBoxLayout(descriptionInput);
    descriptionRow->setContentsMargins(0, 0, 0, 0);
    descriptionRow->setSpacing(4);
    description = new QLineEdit(descriptionInput);
    description->setObjectName(QStringLiteral("description"));
    description->setPlaceholderText(config.descriptionHint);
    description->setText(config.descriptionAtStart);
    description->setMinimumHeight(36);
    presetButton = new QToolButton(descriptionInput);
    presetButton->setObjectName(QStringLiteral("selectDescription"));
    presetButton->setIcon(ui::icon("arrow-drop-down"));
    presetButton->setToolTip(config.presetTooltip);
    presetButton->setAccessibleName(config.presetTooltip);
    ui::setRole(presetButton, "icon");
    descriptionRow->addWidget(description, 1);
    descriptionRow->addWidget(presetButton);
    auto *descriptionBox = new ui::FieldBox(config.descriptionLabel, descriptionInput);
    description->setAccessibleName(config.descriptionLabel);

    ui::FieldBox *incomeBox = nullptr;
    if (!config.incomeAccounts().isEmpty()) {
        income = new ui::DropDown(QStringLiteral("incomeAccount"));
        income->setValues(config.incomeAccounts());
        income->setValue(incomeAccount);
        incomeBox = new ui::FieldBox(QStringLiteral("Income Account"), income);
        connect(income, &ui::DropDown::valueChosen, this, [this](const QString &v) { incomeAccount = v; });
    }

    receiptNo = new QLineEdit;
    receiptNo->setObjectName(QStringLiteral("receiptNo"));
    receiptNo->setPlaceholderText(QStringLiteral("Receipt number"));
    receiptNo->setMinimumHeight(36);
    auto *receiptBox = new ui::FieldBox(QStringLiteral("Receipt no."), receiptNo);

    amount = new ui::AmountField(QStringLiteral("amount"));
    auto *amountBox = new ui::FieldBox(QStringLiteral("Amount"), amount);

    totalPosted = new QLineEdit;
    totalPosted->setObjectName(QStringLiteral("totalPosted"));
    totalPosted->setReadOnly(true);
    totalPosted->setFocusPolicy(Qt::NoFocus);
    totalPosted->setMinimumHeight(36);
    auto *totalBox = new ui::FieldBox(QStringLiteral("Total Posted"), totalPosted);
    calculateTotal();

    for (ui::FieldBox *box :
         {dateBox, paymentBox, bankFieldBox, descriptionBox, incomeBox, receiptBox, amountBox, totalBox})
        if (box)
            box->setParent(fields);
    boxes = {nullptr, dateBox, paymentBox, bankFieldBox, descriptionBox, incomeBox, receiptBox, amountBox, totalBox};

    layout->addWidget(ui::divider(card));
    auto *flagRow = new QWidget(card);
    flagRow->setObjectName(QStringLiteral("flags"));
    auto *flagLayout = new QGridLayout(flagRow);
    flagLayout->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char *, const char *> flagNames[] = {{"postTotalNil", "Post total - Nil?"},
                                                               {"investmentInterest", "Investment Interest Posting?"},
                                                               {"smsThankYou", "SMS Thank You to Client?"},
                                                               {"debitCollection", "Debit Collection"}};
    for (const auto &[name, label] : flagNames) {
        auto *box = new QCheckBox(QString::fromLatin1(label), flagRow);
        box->setObjectName(QString::fromLatin1(name));
        flags << box;
    }
    layout->addWidget(flagRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    viewAccountButton = new QPushButton(QStringLiteral("View Account"), card);
    viewAccountButton->setObjectName(QStringLiteral("viewAccountButton"));
    clearButton = new QPushButton(QStringLiteral("Clear"), card);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    saveButton = ui::primaryButton(QStringLiteral("Save"), card);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    endButton = new QPushButton(QStringLiteral("End"), card);
    endButton->setObjectName(QStringLiteral("endButton"));
    ui::markLeaving(endButton);
    for (QPushButton *b : {viewAccountButton, clearButton, saveButton, endButton}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(accountColumn, &ui::AccountField::edited, this, &PostingScreenState::onAccountEdited);
    connect(account, &QLineEdit::textChanged, this, &PostingScreenState::refreshPresets);
    connect(accountColumn, &ui::AccountField::chosen, this, &PostingScreenState::selectClient);
    connect(accountColumn, &ui::AccountField::changeRequested, this, &PostingScreenState::changeAccount);
    connect(date, &ui::CalendarDateField::dateChosen, this, [this](QDate d) {
        if (!isPosting)
            postingDate = d;
    });
    connect(payment, &ui::DropDown::valueChosen, this, [this](const QString &v) { paymentMethod = v; });
    connect(presetButton, &QToolButton::clicked, this, &PostingScreenState::choosePreset);
    connect(amount, &QLineEdit::textChanged, this, &PostingScreenState::calculateTotal);
    connect(viewAccountButton, &QPushButton::clicked, this, &PostingScreenState::viewAccount);
    connect(clearButton, &QPushButton::clicked, this, [this] {
        if (!isPosting)
            clearForm();
    });
    connect(saveButton, &QPushButton::clicked, this, &PostingScreenState::saveReceipt);
    connect(endButton, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(q); nav && !isPosting)
            nav->maybePop();
    });
    for (QLineEdit *e : {receiptNo, static_cast<QLineEdit *>(amount)})
        connect(e, &QLineEdit::returnPressed, this, &PostingScreenState::saveReceipt);
    refreshPresets();
    return card;
}

void PostingScreenState::arrange(bool isWide)
{
    if (fields->layout() && isWide == wide)
        return;
    wide = isWide;
    delete fields->layout();
    ui::FieldBox *dateBox = boxes[1], *paymentBox = boxes[2], *bank = boxes[3], *descriptionBox = boxes[4],
                 *incomeBox = boxes[5], *receiptBox = boxes[6], *amountBox = boxes[7], *totalBox = boxes[8];
    auto *layout = new QVBoxLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *flagGrid = static_cast<QGridLayout *>(flags.first()->parentWidget()->layout());
    for (QCheckBox *f : std::as_const(flags))
        flagGrid->removeWidget(f);
    if (isWide) {
        ui::setFixedWidthOrFree(bank, config.bankWidth);
        ui::setFixedWidthOrFree(amountBox, 150);
        ui::setFixedWidthOrFree(totalBox, 155);
        auto *first = new QHBoxLayout;
        first->setSpacing(10);
        first->addWidget(accountColumn, config.accountShares, Qt::AlignTop);
        first->addWidget(dateBox, 1, Qt::AlignTop);
        first->addWidget(paymentBox, 1, Qt::AlignTop);
        first->addWidget(bank, config.bankWidth > 0 ? 0 : 1, Qt::AlignTop);
        auto *second = new QHBoxLayout;
        second->setSpacing(10);
        if (incomeBox)
            second->addWidget(incomeBox, 1, Qt::AlignTop);
        second->addWidget(descriptionBox, 3, Qt::AlignTop);
        second->addWidget(receiptBox, 1, Qt::AlignTop);
        second->addWidget(amountBox, 0, Qt::AlignTop);
        second->addWidget(totalBox, 0, Qt::AlignTop);
        layout->addLayout(first);
        layout->addLayout(second);
        for (int i = 0; i < flags.size(); ++i)
            flagGrid->addWidget(flags[i], 0, i);
        flagGrid->setColumnStretch(flags.size(), 1);
    } else {
        for (QWidget *w :
             {static_cast<QWidget *>(bank), static_cast<QWidget *>(amountBox), static_cast<QWidget *>(totalBox)})
            ui::setFixedWidthOrFree(w, 0);
        layout->addWidget(accountColumn);
        layout->addWidget(dateBox);
        layout->addWidget(paymentBox);
        layout->addWidget(bank);
        layout->addWidget(descriptionBox);
        if (incomeBox)
            layout->addWidget(incomeBox);
        layout->addWidget(receiptBox);
        auto *last = new QHBoxLayout;
        last->setSpacing(10);
        last->addWidget(amountBox, 1);
        last->addWidget(totalBox, 1);
        layout->addLayout(last);
        for (int i = 0; i < flags.size(); ++i)
            flagGrid->addWidget(flags[i], i / 2, i % 2);
        flagGrid->setColumnStretch(flags.size(), 0);
    }
}

QStringList PostingScreenState::presets() const
{
    QStringList list = config.descriptionPresets ? config.descriptionPresets(account->text()) : QStringList();
    for (const QString &own : ownDescriptions)
        if (!list.contains(own))
            list << own;
    return list;
}

void PostingScreenState::refreshPresets()
{
    presetButton->setVisible(config.customDescriptions.enabled() || !presets().isEmpty());
}

void PostingScreenState::choosePreset()
{
    const QStringList list = presets();
    const bool canAdd = config.customDescriptions.enabled();
    if (list.isEmpty() && !canAdd)
        return;
    auto *menu = new QMenu(presetButton);
    menu->setObjectName(QStringLiteral("descriptionMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!config.numberPresets || canAdd)
        menu->setMaximumWidth(450);
    for (int i = 0; i < list.size(); ++i) {
        const QString text = list[i];
        const QString label = config.numberPresets ? posting::numbered(i + 1, text) : text;
        QAction *a = menu->addAction(menu->fontMetrics().elidedText(label, Qt::ElideRight, 430));
        a->setToolTip(label);
        a->setData(text);
        connect(a, &QAction::triggered, this, [this, text] {
            if (!description->isEnabled())
                return;
            description->setText(text);
            description->setCursorPosition(int(text.size()));
            description->setFocus();
        });
    }
    if (canAdd) {
        menu->addSeparator();
        QAction *add = menu->addAction(ui::icon("add"), QStringLiteral("Add New Description"));
        add->setObjectName(QStringLiteral("addNewDescription"));
        connect(add, &QAction::triggered, this, [this] {
            if (description->isEnabled())
                ui::launch(addNewDescription());
        });
    }
    menu->popup(presetButton->mapToGlobal(QPoint(0, presetButton->height())));
}

void PostingScreenState::refresh()
{
    const bool idle = !isPosting;
    date->setEnabled(idle);
    payment->setEnabled(idle);
    if (bankField)
        bankField->setPosting(isPosting);
    if (bankCodes)
        bankCodes->setEnabled(idle);
    if (income)
        income->setEnabled(idle);
    description->setEnabled(idle || !config.descriptionLockedWhilePosting);
    presetButton->setEnabled(idle || !config.descriptionLockedWhilePosting);
    for (QCheckBox *f : std::as_const(flags))
        f->setEnabled(idle);
    accountColumn->setChangeEnabled(idle);
    accountColumn->setPicked(selectedClient);
    viewAccountButton->setEnabled(selectedClient.has_value());
    clearButton->setEnabled(idle);
    saveButton->setEnabled(idle);
    endButton->setEnabled(idle);
    for (qsizetype i = 0; i < navRow->count(); ++i)
        navRow->button(i)->setEnabled(!config.navAsksFirst(i) || idle);
    refreshQueue();
}
