#pragma once

// What the balances listing holds and does, without widgets: the range texts, the Edate, the
// account type, the loading and document flags, the loaded report, the error text and the
// current page; loading through BalancesAccountsApi, paging, the last account remembered. The
// listing's widgets show it and call it; the screen's documents read `loaded()`.
//
//   BalancesListingState state(userId, BalancesListingSettings::trialBalance(), QString());
//   connect(&state, &BalancesListingState::changed, view, &View::refresh);
//   state.start();                                   // the user's last account fills an untouched range
//   state.setFromText(QStringLiteral("P00012"));     // as the user types
//   state.chooseType(QStringLiteral("all"));          // selects, then loads
//   ui::launch(state.loadBalances());                 // "OK", "Refresh"
//
// Every change raises changed(); a finished load also raises scrollToLeft(), a page change
// scrollToTop(). The state is owned by its screen: an answer that arrives after it has gone is
// dropped.

#include "enquiries/services/balances_listing.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <memory>

class BalancesListingState : public QObject {
    Q_OBJECT
public:
    // `openedWith`: the account type the screen was opened with (the balances enquiry's).
    BalancesListingState(QString userId, const BalancesListingSettings &settings, const QString &openedWith,
                         QObject *parent = nullptr);

    const BalancesListingSettings &settings() const { return m_settings; }
    const QString &userId() const { return m_userId; }

    // Asks for the user's last account; when it comes while both range texts are still the
    // defaults, the range becomes that one account.
    void start();

    const QString &fromText() const { return m_from; }
    const QString &toText() const { return m_to; }
    // The user edited a range text; a text that is blank forgets the last account.
    void setFromText(const QString &text);
    void setToText(const QString &text);
    // Enter in a range field: a one-account range (exact texts, trimmed) is remembered.
    void enterPressed();

    QDate edate() const { return m_edate; }
    // A picked Edate; page 1 becomes current, nothing is loaded.
    void setEdate(QDate date);

    const QString &accountType() const { return m_accountType; }
    // A type button: selects the type (dropping the report first where the settings say so),
    // goes to page 1 and loads.
    QCoro::Task<void> chooseType(QString accountType);
    // _loadBalances: the range checks, then the request. Does nothing while a load or a
    // document runs (after the checks).
    QCoro::Task<void> loadBalances();

    bool isLoading() const { return m_loading; }
    // While a load reads the pages after the first: "Loading accounts 150 of 300..."; else empty.
    const QString &progressText() const { return m_progress; }
    bool isDocumentBusy() const { return m_documentBusy; }
    // Neither a load nor a document runs: the filter controls are enabled.
    bool isIdle() const { return !m_loading && !m_documentBusy; }
    // Set by the screen's document actions while they run.
    void setDocumentBusy(bool busy);

    // The report on show, or nullptr.
    std::shared_ptr<const LoadedBalances> loaded() const { return m_loaded; }
    const QString &error() const { return m_error; }
    void setError(const QString &text);
    void clearError() { setError(QString()); }
    // "Clear": the report and the error go, page 1 becomes current.
    void clearResults();

    int page() const { return m_page; }
    int totalPages() const;
    // Positions [begin, end) of the current page's accounts in the report.
    std::pair<qsizetype, qsizetype> pageRange() const;
    bool isLastPage() const { return m_page >= totalPages(); }
    // Nothing while loading, while a document runs or without a report; otherwise the page
    // clamped to 1 .. totalPages() becomes current when it differs.
    void goToPage(int page);

signals:
    void changed();
    void scrollToLeft();
    void scrollToTop();

private:
    void forgetWhenBlank(const QString &text);

    QString m_userId;
    const BalancesListingSettings &m_settings;
    QString m_from = QString::fromLatin1(balances_listing::kDefaultFrom);
    QString m_to = QString::fromLatin1(balances_listing::kDefaultTo);
    QDate m_edate;
    QString m_accountType;
    bool m_loading = false;
    QString m_progress;
    bool m_documentBusy = false;
    std::shared_ptr<const LoadedBalances> m_loaded;
    QString m_error;
    int m_page = 1;
};
