/*
 * Builds the bank account details form for one ledger and saves what it holds. The constructor
 * lays out the bank's logo and name, three line edits filled from the optional values, and Save
 * and Cancel, and hands those five controls to a BusyAction so they are locked while a save runs.
 * onSave checks that no field is blank, then lets the BusyAction run save(), which sends the
 * account through bank_accounts::save. On success it pops the page with the returned map as its
 * result; if the page was destroyed meanwhile, the map goes to the late-save receiver instead.
 * create picks the Trust or Business subclass, which differ only in the ledger and class name they
 * pass up.
 */
#include "posting/account_details_page.h"

#include "core/ui/app_bar.h"
#include "core/ui/busy_action.h"
#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/focus_rules.h"
#include "core/ui/form_inputs.h"
#include "core/ui/icons.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"
#include "posting/bank_account_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

AccountDetailsPage::AccountDetailsPage(posting::Ledger ledger, QString className, QString userId, QString firmName,
                                       QString bankCode, QString bankName, QString bankLogo,
                                       std::optional<QString> accountName, std::optional<QString> accountNumber,
                                       std::optional<QString> branchCode, QWidget *parent)
    : QWidget(parent), UserPage(className, std::move(userId), std::move(firmName)), m_ledger(ledger),
      m_bankCode(std::move(bankCode)), m_bankName(std::move(bankName)), m_bankLogo(std::move(bankLogo))
{
    // The object name is the class name the subclass passes, the same string given to UserPage.
    setObjectName(className);
    // Title, intro, name label, save label and messages depend on the ledger; onSave and save()
    // fetch them again from m_ledger instead of keeping this copy.
    const bank_accounts::DetailsTexts texts = bank_accounts::detailsTexts(ledger);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(new ui::AppBar(texts.title, this));
    ui::ScrollColumn body = ui::scrollColumn(QStringLiteral("detailsPage"), 550, 20);
    QVBoxLayout *layout = body.layout;
    // Every control below is parented to the scroll column's widget, so the scroll area owns them.
    QWidget *column = layout->parentWidget();
    layout->setSpacing(14);

    auto *logo = new QLabel(column);
    logo->setObjectName(QStringLiteral("bankLogoBox"));
    logo->setFixedSize(76, 76);
    logo->setAlignment(Qt::AlignCenter);
    // The logo path is looked up in the Qt resource system (":/" prefix). If it does not load, a
    // plain 40 px bank icon is shown instead of the 64 px rounded logo.
    const QPixmap image(QStringLiteral(":/") + m_bankLogo);
    if (image.isNull())
        logo->setPixmap(ui::iconPixmap("bank", 40, logo, ui::IconTone::Text));
    else
        logo->setPixmap(BankAccountField::logo(m_bankLogo, 64, logo));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    auto *name = new ui::WrapLabel(m_bankName, column);
    name->setObjectName(QStringLiteral("bankName"));
    ui::setRole(name, "pageTitle");
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto *intro = new QLabel(texts.intro, column);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setAlignment(Qt::AlignCenter);
    ui::setRole(intro, "muted");
    layout->addWidget(intro);

    m_name =
        ui::FieldBox::withLineEdit(QStringLiteral("accountName"), texts.nameLabel, QStringLiteral("wallet"), column);
    m_number = ui::FieldBox::withLineEdit(QStringLiteral("accountNumber"), QStringLiteral("Account Number"),
                                          QStringLiteral("receipt"), column);
    m_branch = ui::FieldBox::withLineEdit(QStringLiteral("branchCode"), QStringLiteral("Branch Code"),
                                          QStringLiteral("bank"), column);
    // An absent optional becomes an empty field; the caller passes values only to edit an existing
    // account.
    m_name->setText(accountName.value_or(QString()));
    m_number->setText(accountNumber.value_or(QString()));
    m_branch->setText(branchCode.value_or(QString()));
    // Enter in any of the three fields runs onSave, whose busy check makes a repeat during a save
    // do nothing.
    for (ui::FieldBox *f : {m_name, m_number, m_branch}) {
        f->edit()->setMaxLength(150);
        layout->addWidget(f);
        connect(f->edit(), &QLineEdit::returnPressed, this, &AccountDetailsPage::onSave);
    }
    // Input method hints steer on-screen keyboards only; they do not stop other characters typed
    // on a hardware keyboard.
    m_number->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_branch->edit()->setInputMethodHints(Qt::ImhDigitsOnly);

    m_save = new ui::BusyButton(texts.saveLabel, column);
    m_save->setObjectName(QStringLiteral("saveAccount"));
    m_save->setBusyText(QStringLiteral("Saving..."));
    m_save->button()->setObjectName(QStringLiteral("saveAccountButton"));
    m_save->button()->setIcon(ui::icon("save", ui::IconTone::OnPrimary));
    m_save->button()->setMinimumHeight(52);
    layout->addWidget(m_save);
    m_cancel = new QPushButton(ui::buttonText(QStringLiteral("Cancel")), column);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setMinimumHeight(48);
    m_cancel->setAutoDefault(false);
    ui::markLeaving(m_cancel);
    layout->addWidget(m_cancel);
    layout->addStretch(1);
    root->addWidget(body.scroll, 1);

    // While a save runs: Save shows "Saving...", the fields and Cancel are disabled.
    m_saving = new ui::BusyAction(this);
    // Cancel is locked with the fields, and its handler also checks isBusy, so the page cannot be
    // closed from here mid-save.
    const QList<QWidget *> controls{m_save, m_name->edit(), m_number->edit(), m_branch->edit(), m_cancel};
    for (QWidget *control : controls)
        m_saving->addControl(control);

    connect(m_save, &ui::BusyButton::clicked, this, &AccountDetailsPage::onSave);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_saving->isBusy())
            return;
        // Without a navigator the click does nothing.
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    // Focus starts on the account name, the first field checked by onSave.
    m_name->edit()->setFocus();
}

AccountDetailsPage *AccountDetailsPage::create(posting::Ledger ledger, QString userId, QString firmName,
                                               QString bankCode, QString bankName, QString bankLogo,
                                               std::optional<QString> accountName, std::optional<QString> accountNumber,
                                               std::optional<QString> branchCode)
{
    // Any ledger other than Trust gets the Business page.
    if (ledger == posting::Ledger::Trust)
        return new TrustAccountDetailsPage(std::move(userId), std::move(firmName), std::move(bankCode),
                                           std::move(bankName), std::move(bankLogo), std::move(accountName),
                                           std::move(accountNumber), std::move(branchCode));
    return new BusinessAccountDetailsPage(std::move(userId), std::move(firmName), std::move(bankCode),
                                          std::move(bankName), std::move(bankLogo), std::move(accountName),
                                          std::move(accountNumber), std::move(branchCode));
}

bool AccountDetailsPage::isSaving() const
{
    // True from the moment onSave starts the BusyAction until save() finishes.
    return m_saving->isBusy();
}

void AccountDetailsPage::setLateSaveReceiver(QObject *receiver, std::function<void(const QVariantMap &)> apply)
{
    // Held as a QPointer, so a destroyed receiver reads as null when save() checks it. Only save()
    // uses these, and only when the page is gone before the save ends.
    m_lateReceiver = receiver;
    m_lateApply = std::move(apply);
}

void AccountDetailsPage::onSave()
{
    // A Save click or Enter press while a save is running is ignored.
    if (m_saving->isBusy())
        return;
    const bank_accounts::DetailsTexts texts = bank_accounts::detailsTexts(m_ledger);
    const std::pair<ui::FieldBox *, QString> checks[] = {{m_name, texts.nameMissing},
                                                         {m_number, QStringLiteral("Please enter the account number.")},
                                                         {m_branch, QStringLiteral("Please enter the branch code.")}};
    bool valid = true;
    for (const auto &[field, message] : checks) {
        // A whitespace-only field counts as blank. Each field's error is set or cleared on every
        // attempt, so a field the user has filled loses its earlier error.
        const bool blank = field->text().trimmed().isEmpty();
        field->setError(blank ? message : QString());
        // All three fields are checked before returning, so every blank field shows its message,
        // not just the first.
        valid = valid && !blank;
    }
    if (!valid) {
        ui::revealFirstError({m_name, m_number, m_branch});
        return;
    }
    m_saving->start([this] { return save(); }); // busy before anything waits: a second Save starts nothing
}

QCoro::Task<void> AccountDetailsPage::save()
{
    // Watches for the page being destroyed while the coroutine is suspended.
    QPointer<AccountDetailsPage> self(this);
    // Taken now: the page may be gone when the save ends.
    const QPointer<QObject> lateReceiver = m_lateReceiver;
    const std::function<void(const QVariantMap &)> lateApply = m_lateApply;
    const bank_accounts::DetailsTexts texts = bank_accounts::detailsTexts(m_ledger);
    // The field texts are read once here; the BusyAction keeps them disabled until the save ends.
    bank_accounts::NewAccount account{userId(),       m_bankCode,       m_bankName,      m_bankLogo,
                                      m_name->text(), m_number->text(), m_branch->text()};
    auto saving = bank_accounts::save(m_ledger, std::move(account));
    auto attempt = ui::attempt(std::move(saving));
    // The Outcome is true and holds the server's string map on success; on failure it is false and
    // carries the failure text.
    const ui::Outcome<QMap<QString, QString>> outcome = co_await std::move(attempt);
    QVariantMap result;
    // The string map becomes the QVariantMap handed to pop() or the late receiver; after a failure
    // it stays empty.
    if (outcome) {
        for (auto it = outcome.value->cbegin(); it != outcome.value->cend(); ++it)
            result.insert(it.key(), it.value());
    }
    if (!self) {
        // Left while saving: the account was saved all the same; the screen that opened the page
        // takes it. A failure goes with the page.
        if (outcome && lateReceiver && lateApply)
            lateApply(result);
        co_return;
    }
    // On failure the page stays open with its fields, and the message shows on it for 4 seconds.
    if (!outcome) {
        ui::showFloatingMessage(this, outcome.shortFailureText(), 4000, ui::MessageTone::Failure);
        co_return;
    }
    // Said on the page the user lands on when this one closes.
    QWidget *anchor = this;
    // The page is popped only while it is still the navigator's current route. Otherwise it stays
    // put, and the success message shows on this page.
    if (Navigator *nav = Navigator::of(this); nav && nav->isCurrent(Navigator::routeOf(this))) {
        nav->pop(result);
        // After the pop, the new top page is where the user now is, so the message is anchored
        // there.
        anchor = nav->top();
    }
    ui::showFloatingMessage(anchor, texts.saved, 4000, ui::MessageTone::Success);
}

// Fixes the ledger to Trust and the class name to "TrustAccountDetailsPage"; everything else is
// the base page.
TrustAccountDetailsPage::TrustAccountDetailsPage(QString userId, QString firmName, QString bankCode, QString bankName,
                                                 QString bankLogo, std::optional<QString> accountName,
                                                 std::optional<QString> accountNumber,
                                                 std::optional<QString> branchCode, QWidget *parent)
    : AccountDetailsPage(posting::Ledger::Trust, QStringLiteral("TrustAccountDetailsPage"), std::move(userId),
                         std::move(firmName), std::move(bankCode), std::move(bankName), std::move(bankLogo),
                         std::move(accountName), std::move(accountNumber), std::move(branchCode), parent)
{
}

// Fixes the ledger to Business and the class name to "BusinessAccountDetailsPage"; everything else
// is the base page.
BusinessAccountDetailsPage::BusinessAccountDetailsPage(QString userId, QString firmName, QString bankCode,
                                                       QString bankName, QString bankLogo,
                                                       std::optional<QString> accountName,
                                                       std::optional<QString> accountNumber,
                                                       std::optional<QString> branchCode, QWidget *parent)
    : AccountDetailsPage(posting::Ledger::Business, QStringLiteral("BusinessAccountDetailsPage"), std::move(userId),
                         std::move(firmName), std::move(bankCode), std::move(bankName), std::move(bankLogo),
                         std::move(accountName), std::move(accountNumber), std::move(branchCode), parent)
{
}
