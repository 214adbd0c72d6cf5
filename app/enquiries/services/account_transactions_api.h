#pragma once

// The account enquiry service: the postings of one client account over a period, from
// account_transactions.php. It keeps nothing between calls, sets no time limit and never
// repeats a call.
//
//   auto loading = AccountTransactionsApi::getAccount(QStringLiteral("P100"), QStringLiteral("20170305"),
//                                                     QStringLiteral("20250305"), userId);
//   const AccountEnquiryReport report = co_await std::move(loading);
//
// Failures (display text "Exception: " and the message unless said otherwise):
//   "User ID not found in saved preferences. Please log in again."   nothing sent
//   "Please enter an account number."                                 nothing sent
//   "Server error: HTTP <status>\n<body>"                             a status outside 200..299
//   "The server returned invalid JSON.\nResponse: <body>"
//   "Invalid account enquiry response format."                        JSON that is not an object
//   the reply's "error", else its "message", else "Unable to load account."   "success" not true
//   "TypeError: ..."                                                  a part of the reply of the wrong kind
//   the transport's own failure, unchanged.
// The body is read as text in the character set the reply names (UTF-8 for JSON naming none).

#include "enquiries/services/account_transaction.h"

#include <QCoro/QCoroTask>
#include <QString>

class AccountTransactionsApi {
public:
    // startDate and endDate are yyyyMMdd texts, sent unchanged; userId is only the fallback of
    // the stored user id.
    static QCoro::Task<AccountEnquiryReport> getAccount(QString accountNumber, QString startDate, QString endDate,
                                                        QString userId);
};
