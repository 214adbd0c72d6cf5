#pragma once

// StatementTransactionsApi: the statement of account's calls to the server. It keeps nothing
// between calls; every call sends a new request and nothing is retried or limited in time (the
// caller puts a limit around it).
//
//   const AccountTransactionsResponse statement =
//       co_await StatementTransactionsApi::getAccountTransactions(QStringLiteral("A12"), userId);
//   const QList<AccountSearchResult> hits = co_await StatementTransactionsApi::searchAccounts(term, userId);
//
// The user id sent is the stored one (UserSession::readUserId), with the caller's id as the
// fallback. Failures are failures::Exception with the texts the screen shows after its prefix
// ("User ID not found in saved preferences. Please log in again.", "Please enter an account
// number.", "Server error: HTTP 500\n<body>", the server's "error" or "message" ...), and the
// transport's own failures. Each step, the raw reply included, is written to the debug log.

#include "statements/services/statement_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class StatementTransactionsApi {
public:
    // GET invoice.php?userId=&acno= : the account's header and its rows in statement order. The
    // user id is checked before the account number.
    static QCoro::Task<AccountTransactionsResponse> getAccountTransactions(QString accountNumber, QString userId);

    // GET search_acc.php?userId=&search= : the hits in the server's order. A blank term gives no
    // hits at once, without a request and without reading the user id.
    static QCoro::Task<QList<AccountSearchResult>> searchAccounts(QString searchTerm, QString userId);

    // The stored user id, else the caller's; failures::Exception when neither is at least 1.
    static qint64 _getUserId(const QString &userId);
};
