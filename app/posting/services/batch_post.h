#pragma once

// The batch post of a posting, reversal or fee screen: the whole queue in one request
// {"userId": <int>, "<listKey>": [entries...]} to the screen's endpoint, and the reply read as
// the screens report it.
//
//   posting::BatchRules rules = ...;                     // endpoint, list key, texts (per screen)
//   try {
//       auto posting = posting::postBatch(rules, queue, userId, openedOn);
//       const posting::BatchResult r = co_await std::move(posting);
//       show(posting::successMessage(rules, r));         // "2 receipt(s) posted successfully. ..."
//   } catch (const std::exception &e) {
//       show(posting::failureMessage(rules, failures::displayText(e)));  // "Posting failed after 0 ..."
//   }

#include "posting/services/posting_entry.h"

#include "core/net/http_types.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

namespace posting {

struct BatchRules {
    QString endpoint;                  // "insert_transactions_drevanti.php"
    QString listKey;                   // "receipts" or "cheques"
    EntryForm form = EntryForm::Plain; // the entries' JSON form
    QString emptyQueueText;            // "There are no receipts to post."
    // Where the user id comes from: the preferences (then the screen's id, then the id
    // remembered at sign-in), failing with "Exception: " + missingUserIdText; or, with
    // requireUserId, UserSession::requireUserId ("Bad state: User ID not available. ...").
    QString missingUserIdText; // "User ID not found. Please log in again."
    bool requireUserId = false;
    QString successText; // " receipt(s) posted successfully. Total: R "
    QString failureUnit; // " receipt(s):"
    // The invalid-JSON text: "PHP did not return valid JSON.\n\nHTTP Status: ..." with double line
    // breaks, or single ones.
    bool singleBreaksInJsonText = false;
    // The reply's "count": any JSON number (its whole part), or only an integer.
    bool integerCountOnly = false;
    QString logTitle;      // "POSTING BUSINESS RECEIPTS"
    int bannerLength = 48; // the "=" line of the debug log
};

struct BatchResult {
    qint64 count = 0; // the reply's "count", else the number of entries sent
    QString total;    // the reply's "totalAmount" as text, else the queue's sum with two decimals
};

// The request body, compact: {"userId": id, listKey: [...]}.
ordered_json batchBody(const BatchRules &rules, qint64 userId, const QList<Entry> &entries, QDate openedOn);

// Reads a reply: the result, or failures::Exception with the message the screens show.
BatchResult readReply(const BatchRules &rules, const HttpResponse &response, const QList<Entry> &entries);

// Looks up the user id, sends the queue and reads the reply. Fails with failures::Exception
// (the message of the reply's check), failures::StateError (requireUserId) or the transport's
// own failure. Has no time limit.
QCoro::Task<BatchResult> postBatch(BatchRules rules, QList<Entry> entries, QString fallbackUserId, QDate openedOn);

// "<count><successText><total>".
QString successMessage(const BatchRules &rules, const BatchResult &result);
// "Posting failed after 0<failureUnit>\n<failure's display text>".
QString failureMessage(const BatchRules &rules, const QString &failureText);

} // namespace posting
