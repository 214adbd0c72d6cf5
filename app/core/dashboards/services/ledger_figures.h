#pragma once

// The figures of the trust and business dashboards: one amount read from the server as at a
// date (the cashbook figure or the balance). The dashboard screen shows what fetch() gives, or
// the failure's text.
//
//   const LedgerFigureSource source{QStringLiteral("total_cashbook.php"), QStringLiteral("end_date"),
//                                   QStringLiteral("opening_balance"), ...};
//   const Money figure = co_await ledger_figures::fetch(source, userId, QStringLiteral("20250304"));

#include "core/util/json.h"
#include "core/util/money.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// Where one figure is read, under which query and reply keys, and its texts.
struct LedgerFigureSource {
    QString endpoint;      // "total_cashbook.php"
    QString dateKey;       // "end_date" or "edate"
    QString replyKey;      // "opening_balance" or "balance"
    QString logPrefix;     // "CASHBOOK" or "BALANCES"
    QString invalidFormat; // "Invalid cashbook response format."
    QString unableText;    // "Unable to load cashbook."
};

namespace ledger_figures {

// A figure as the server gives it: a JSON number or a plain decimal text ("1234.5", "-12.50").
// Text with thousands separators, other values and absurd sizes are not a readable figure.
std::optional<Money> readFigure(const ordered_json &value);

// GET <endpoint>?userId=<id>&<dateKey>=<date> (date as yyyyMMdd) and the figure under replyKey.
// Fails with "Exception: " and the reason: no user id, a refused status or reply (the reply's
// "error", then "message", then unableText), a reply without the figure or with one that is
// not a number; FormatException for a body that is not JSON; or the transport's own failure.
QCoro::Task<Money> fetch(LedgerFigureSource source, QString fallbackUserId, QString date);

} // namespace ledger_figures
