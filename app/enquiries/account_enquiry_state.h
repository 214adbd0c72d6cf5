#pragma once

// The account enquiry's data and rules, without widgets: the period, the report on show with
// the account and period it was loaded for, the transaction list configured for the account
// enquiry, the load and export flags and the load counter that keeps late answers out.
//
//   AccountEnquiryState state(userId, app_clock::today());
//   connect(&state, &AccountEnquiryState::changed, this, &Screen::refresh);
//   connect(&state, &AccountEnquiryState::message, this, &Screen::_showMessage);
//   ui::launch(state.loadAccount(field->text()));   // refused with a message when blank
//   state.dropReport();                              // the user typed: a load in flight is dropped
//
// A load's answer counts only while its token is still the load counter: typing, picking an
// account, another load or closing the screen moves the counter on. A successful load remembers
// its account as the user's last account only when nobody changed the remembered account while
// it ran (LastAccount::changes()), so a late load never overwrites a later pick.

#include "enquiries/services/account_transaction.h"
#include "enquiries/services/transaction_list.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <optional>

class AccountEnquiryState : public QObject {
    Q_OBJECT
public:
    AccountEnquiryState(QString userId, QDate today, QObject *parent = nullptr);
    ~AccountEnquiryState() override;

    const QString &userId() const { return m_userId; }

    QDate startDate() const { return m_start; }
    QDate endDate() const { return m_end; }
    void setStartDate(QDate date);
    void setEndDate(QDate date);

    transaction_list::TransactionList &list() { return m_list; }
    const transaction_list::TransactionList &list() const { return m_list; }
    // Each change of a view setting goes through here, so the screen redraws once.
    void changeView(const std::function<void(transaction_list::TransactionList &)> &change);

    const std::optional<AccountEnquiryReport> &report() const { return m_report; }
    const std::optional<QString> &loadedAccount() const { return m_loadedAccount; }
    QDate loadedStart() const { return m_loadedStart; }
    QDate loadedEnd() const { return m_loadedEnd; }
    // The loaded period, else the selected one: "dd/MM/yyyy - dd/MM/yyyy".
    QString periodText() const;
    const std::optional<QString> &loadError() const { return m_error; }

    bool isLoading() const { return m_loading; }
    bool isExporting() const { return m_exporting; }
    void setExporting(bool exporting);
    // Neither a load nor an export runs.
    bool isIdle() const { return !m_loading && !m_exporting; }

    // Loads the account (trimmed) for the selected period, unless a load or an export runs. A
    // blank account or a start after the end is refused with an error message.
    QCoro::Task<void> loadAccount(QString account);
    // Drops the report, its loaded account and period, the error and any load in flight.
    void dropReport();
    // Any load in flight is dropped when it answers (the screen closes, an account is picked).
    void abandonLoad() { ++m_loadCounter; }

signals:
    void changed();
    // A message for the message bar.
    void message(const QString &text, bool isError);

private:
    QString m_userId;
    QDate m_start;
    QDate m_end;
    transaction_list::TransactionList m_list;
    std::optional<AccountEnquiryReport> m_report;
    std::optional<QString> m_loadedAccount;
    QDate m_loadedStart;
    QDate m_loadedEnd;
    std::optional<QString> m_error;
    bool m_loading = false;
    bool m_exporting = false;
    quint64 m_loadCounter = 0;
};
