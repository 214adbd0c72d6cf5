#pragma once

// The bank account details pages: TrustAccountDetailsPage and BusinessAccountDetailsPage, one
// design. Opened from a screen's add-account sheet for the chosen bank, they ask for the account
// name, number and branch code, save the account (bank_accounts::save: the server, then the
// ledger's stored list) and close with the saved account as a QVariantMap (bankCode, bankName,
// bankLogo, accountName, accountNumber, branchCode, accountType). Cancel and the back action
// close with no result.
//
//   const QVariant r = co_await nav->pushForResult(AccountDetailsPage::create(ledger, ...));

#include "posting/services/bank_accounts.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QPushButton;
namespace ui {
class BusyButton;
class FieldBox;
} // namespace ui

class AccountDetailsPage : public QWidget {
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

    // UserSession::firmName of the firm name given, with the page's class name.
    QString lawFirm() const;
    bool isSaving() const { return m_saving; }

private:
    void onSave();
    QCoro::Task<void> save();
    void setSaving(bool saving);

    posting::Ledger m_ledger;
    QString m_className;
    QString m_userId;
    QString m_firmName;
    QString m_bankCode;
    QString m_bankName;
    QString m_bankLogo;
    bool m_saving = false;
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
