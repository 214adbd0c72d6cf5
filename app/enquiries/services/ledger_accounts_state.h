#pragma once

// What the ledger accounts screen holds and does, without widgets: the period, the accounts of
// the last generation, the loading and generated flags, the error and progress texts, the PDF
// layout; generateLedgers (the request and its states) and the PDF (made, then saved through
// the save dialog). Messages go through a hook the screen sets (its modal "OK" dialog), which
// the state awaits.
//
//   LedgerAccountsState state(userId, firm);
//   state.showMessage = [this](QString title, QString text) -> QCoro::Task<void> { ... };
//   connect(&state, &LedgerAccountsState::changed, view, &View::refresh);
//   ui::launch(state.generateLedgers());         // "Generate", "Try Again"
//   ui::launch(state.createAndOpenPdf());        // "PDF"
//
// The state is owned by its screen: work still running when it goes stops at its next step and
// changes nothing.

#include "enquiries/services/ledger_accounts.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class LedgerAccountsState : public QObject {
    Q_OBJECT
public:
    // The period starts 90 calendar days before now and ends now.
    LedgerAccountsState(QString userId, QString lawFirm, QObject *parent = nullptr);

    // Shows a modal message (title, text) and completes when it is closed. Unset: nothing shown.
    std::function<QCoro::Task<void>(QString, QString)> showMessage;

    const QString &userId() const { return m_userId; }
    const QString &lawFirm() const { return m_lawFirm; }

    QDateTime startDate() const { return m_start; }
    QDateTime endDate() const { return m_end; }
    // A picked date (the pickers keep the start on or before the end).
    void setStartDate(const QDateTime &date);
    void setEndDate(const QDateTime &date);

    const QList<LedgerAccount> &accounts() const { return *m_accounts; }
    bool isLoading() const { return m_loading; }
    bool isGenerated() const { return m_generated; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &progress() const { return m_progress; }
    // A report with at least one account is on show (the layout switch and "PDF" are offered).
    bool hasAccounts() const { return m_generated && !m_accounts->isEmpty(); }

    // The period the accounts on show were generated for: the PDF's header and file name name
    // it, whatever the pickers show since.
    QDate reportStart() const { return m_reportStart; }
    QDate reportEnd() const { return m_reportEnd; }

    bool isHorizontal() const { return m_horizontal; }
    // The layout switch; does nothing while loading.
    void setHorizontal(bool horizontal);

    // One generation at a time: does nothing while one runs. Every failure is reported here
    // (the error text and the "Ledger Error" message), none reaches the caller.
    QCoro::Task<void> generateLedgers();
    // Makes the PDF of the accounts on show and offers the save dialog; failures are shown as
    // "PDF Error".
    QCoro::Task<void> createAndOpenPdf();

signals:
    void changed();

private:
    QCoro::Task<void> message(QString title, QString text);
    void progressTo(const QString &text);

    QString m_userId;
    QString m_lawFirm;
    QDateTime m_start;
    QDateTime m_end;
    QDate m_reportStart;
    QDate m_reportEnd;
    std::shared_ptr<const QList<LedgerAccount>> m_accounts;
    bool m_loading = false;
    bool m_generated = false;
    std::optional<QString> m_error;
    QString m_progress;
    bool m_horizontal = true;
};
