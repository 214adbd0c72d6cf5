#pragma once

// BankAccountField: the "Bank" field of the posting and reversal screens. It shows the firm's
// bank account the screen works with (a saved account applied at start or picked, or one just
// registered), loads and merges the saved accounts (bank_accounts::load), and opens two sheets:
// the saved accounts (pick one) and the fixed banks (register an account on the details page).
// It also holds the screen's bank number: the bank code new entries carry, which only the add
// path changes (bankNumberChanged) and the screen's Clear sets back (setBankNumber).
//
//   auto *bank = new BankAccountField(posting::Ledger::Trust, userId, [this] { return lawFirm(); });
//   bank->setBankNumber(QStringLiteral("N2"));
//   bank->load();                        // at start; failures only reach the debug log
//   connect(bank, &BankAccountField::bankNumberChanged, ...);

#include "posting/services/bank_accounts.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QLabel;
namespace ui {
class ElidedLabel;
}

class BankAccountField : public QFrame {
    Q_OBJECT
public:
    BankAccountField(posting::Ledger ledger, QString userId, std::function<QString()> lawFirm,
                     QWidget *parent = nullptr);

    // Starts a load unless one runs.
    void load();
    // The load itself: completes when it is over (at once when one runs already).
    QCoro::Task<void> loadAccounts();
    bool isLoading() const { return m_loading; }
    const QList<ordered_json> &savedAccounts() const { return m_saved; }

    QString bankNumber() const { return m_bankNumber; }
    void setBankNumber(const QString &code);
    // While a post runs a tap does nothing.
    void setPosting(bool posting) { m_posting = posting; }

    // Shows the account (bank name, logo, account name, number, branch code); the bank number
    // and the added bank stay.
    void apply(const ordered_json &account);
    // An account name or number is shown.
    bool hasAccount() const;
    QString titleText() const;
    QString accountLine() const;
    QString hintText() const;

    // What a tap does: the saved accounts when an account is shown, else the add sheet.
    void activate();
    QCoro::Task<void> showSavedAccounts();
    void showAddSheet();
    // Picks a saved account: applies it and stores it as this user's one account of the ledger.
    void pick(const ordered_json &account);

    // The logo at the asset path, size x size; a grey square with a green bank sign when the
    // asset cannot be loaded.
    static QPixmap logo(const QString &path, int size, const QWidget *widget);

    // A row of the two sheets: the logo's asset path, the lines (the title first) and whether it
    // is marked (the account shown; the bank of the bank number).
    struct SheetRow {
        QString logo;
        QStringList lines;
        bool marked = false;
    };
    // The saved accounts as the saved-accounts sheet lists them, in order.
    QList<SheetRow> accountRows() const;
    // The fixed banks as the add-account sheet lists them.
    QList<SheetRow> bankRows() const;

signals:
    // The add path registered an account at this bank.
    void bankNumberChanged(const QString &code);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> openDetails(bank_accounts::Bank bank);
    // The account the details page saved: shown, and its bank is the next entry's.
    void applyAdded(const QVariantMap &account);
    void refresh();

    posting::Ledger m_ledger;
    QString m_userId;
    std::function<QString()> m_lawFirm;
    QString m_bankNumber;
    bool m_posting = false;
    bool m_loading = false;
    bool m_busy = false; // a sheet or the details page is open
    QList<ordered_json> m_saved;
    std::optional<QString> m_bankName;
    std::optional<QString> m_bankLogo;
    std::optional<QString> m_accountName;
    std::optional<QString> m_accountNumber;
    std::optional<QString> m_branchCode;
    std::optional<QString> m_addedBankName;
    std::optional<QString> m_addedBankLogo;

    QLabel *m_logo;
    ui::ElidedLabel *m_title;
    ui::ElidedLabel *m_account;
    ui::ElidedLabel *m_hint;
    QLabel *m_end;
};
