#pragma once

// The bank account details pages: TrustAccountDetailsPage and BusinessAccountDetailsPage, one
// design. Opened from a screen's add-account sheet for the chosen bank, they ask for the account
// name, number and branch code, save the account (bank_accounts::save: the server, then the
// ledger's stored list) and close with the saved account as a QVariantMap (bankCode, bankName,
// bankLogo, accountName, accountNumber, branchCode, accountType). Cancel and the back action
// close with no result.
//
//   auto *page = AccountDetailsPage::create(ledger, ...);
//   page->setLateSaveReceiver(this, [this](const QVariantMap &account) { ... });
//   const QVariant r = co_await nav->pushForResult(page);
//
// A save still running when the page is left (Escape, the back arrow) goes on: the server and
// the stored list get the account, the page shows nothing more, and the account goes to the
// late-save receiver (the screen's Bank field), so the screen never shows a bank account that is
// no longer the one saved.

#include "core/ui/user_page.h"
#include "posting/services/bank_accounts.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;
namespace ui {
class BusyAction;
class BusyButton;
class FieldBox;
} // namespace ui

class AccountDetailsPage : public QWidget, public UserPage {
    Q_OBJECT
public:
    AccountDetailsPage(posting::Ledger ledger, QString className, QString userId, QString firmName, QString bankCode,
                       QString bankName, QString bankLogo, std::optional<QString> accountName,
                       std::optional<QString> accountNumber, std::optional<QString> branchCode,
                       QWidget *parent = nullptr);

    // The page of the ledger (TrustAccountDetailsPage or BusinessAccountDetailsPage).
    static AccountDetailsPage *create(posting::Ledger ledger, QString userId, QString firmName, QString bankCode,
                                      QString bankName, QString bankLogo, std::optional<QString> accountName,
                                      std::optional<QString> accountNumber, std::optional<QString> branchCode);

    // userId(), firmNameGiven() and lawFirm() (the firm name with the page's class name) come from
    // UserPage.
    bool isSaving() const;

    // Where the account of a save that ends after the page closed goes, while receiver lives.
    void setLateSaveReceiver(QObject *receiver, std::function<void(const QVariantMap &account)> apply);

private:
    void onSave();
    QCoro::Task<void> save();

    posting::Ledger m_ledger;
    QString m_bankCode;
    QString m_bankName;
    QString m_bankLogo;
    QPointer<QObject> m_lateReceiver;
    std::function<void(const QVariantMap &)> m_lateApply;
    ui::BusyAction *m_saving;
    ui::FieldBox *m_name;
    ui::FieldBox *m_number;
    ui::FieldBox *m_branch;
    ui::BusyButton *m_save;
    QPushButton *m_cancel;
};

class TrustAccountDetailsPage : public AccountDetailsPage {
    Q_OBJECT
public:
    TrustAccountDetailsPage(QString userId, QString firmName, QString bankCode, QString bankName, QString bankLogo,
                            std::optional<QString> accountName = std::nullopt,
                            std::optional<QString> accountNumber = std::nullopt,
                            std::optional<QString> branchCode = std::nullopt, QWidget *parent = nullptr);
};

class BusinessAccountDetailsPage : public AccountDetailsPage {
    Q_OBJECT
public:
    BusinessAccountDetailsPage(QString userId, QString firmName, QString bankCode, QString bankName, QString bankLogo,
                               std::optional<QString> accountName = std::nullopt,
                               std::optional<QString> accountNumber = std::nullopt,
                               std::optional<QString> branchCode = std::nullopt, QWidget *parent = nullptr);
};
