#pragma once

// AccountSearch: the client-account search behind every account field (the global search, the
// posting, reversal, fee, journal, enquiry and statement screens). Each new text empties the
// results; once typing has paused (pauseMs) the trimmed text is searched with ClientApi::getClients.
// Only the answer to the latest text is kept: an answer that comes back after the text changed,
// after cancel() or after the owner went is dropped. The last account a user picked is kept
// through LastAccount (remember / lastAccount).
//
//   m_search = new AccountSearch(userId, {.limit = 10}, this);
//   connect(m_search, &AccountSearch::changed, this, &Page::_showResults);
//   connect(field, &QLineEdit::textEdited, m_search, &AccountSearch::setText);
//   ...
//   m_search->remember(client.acno);      // the user picked this account
//
// A failure leaves the results empty and errorText() set (the service's own text); the reason is
// written to the debug log under options.logLabel.

#include "core/clients/client.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

// What is searched: at most limit accounts in the server's order sort / direction.
struct AccountSearchOptions {
    int limit = 10;
    QString sort = QStringLiteral("id");
    QString direction = QStringLiteral("desc");
    QString logLabel = QStringLiteral("Client account search");
};

class AccountSearch : public QObject {
    Q_OBJECT
public:
    using Options = AccountSearchOptions;

    // The pause after the last keystroke before the search runs (tests shorten it).
    static int pauseMs;

    explicit AccountSearch(QString userId, Options options = {}, QObject *parent = nullptr);
    ~AccountSearch() override;

    const QString &userId() const { return m_userId; }
    // Another user: everything pending is dropped and the results emptied.
    void setUserId(QString userId);

    // A new text as typed: the results empty at once and, when the trimmed text is not empty, the
    // search runs after the pause (loading until it answers).
    void setText(const QString &text);
    // Runs the pending search now instead of after the pause.
    void searchNow();
    // Drops the pending search and any answer on its way; loading ends, results and error empty.
    void reset();

    // The trimmed text of the latest setText.
    const QString &query() const { return m_query; }
    const QList<Client> &results() const { return m_results; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }

    // The account the user picked last (empty when none), and noting a new pick.
    QCoro::Task<QString> lastAccount() const;
    QString currentLastAccount() const;
    void remember(const QString &account);

signals:
    // The results, the loading state or the error changed.
    void changed();

private:
    QCoro::Task<void> _search(QString query, quint64 generation);

    QString m_userId;
    Options m_options;
    QTimer m_pause;
    QString m_query;
    quint64 m_generation = 0;
    QList<Client> m_results;
    bool m_loading = false;
    std::optional<QString> m_error;
};
