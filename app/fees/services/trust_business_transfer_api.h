#pragma once

// TrustBusinessTransferApi: the fee transfer endpoint (transfer.php). "list" gives the trust fees
// of one day that have not been moved to business yet; "transfer" moves one of them, named by
// its id. The server does the bookkeeping: only the id, the day and the user id are sent.
//
//   const QList<TrustFee> fees = co_await TrustBusinessTransferApi::getUntransferredFees("20250305", userId);
//   const TransferResult done = co_await TrustBusinessTransferApi::transferFee("20250305", userId, fees[0].id);
//
// Every failure is a failures::AppError whose text the screen shows ("Exception: Server error: 500").

#include "core/net/http_types.h"
#include "core/util/json.h"
#include "core/util/money.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// One untransferred trust fee. Fields carry the names of their JSON keys.
struct TrustFee {
    qint64 id = 0; // 0 when the reply's id did not read as a whole number
    QString acno;
    QString datum; // as the server writes it; shown as received
    QString rdatm;
    QString tyd;
    QString besk;
    QString ref;
    Money bdt;
    Money bcr;
    Money tdt;
    Money tcr;
    QString tipe;
    QString vlae;
    QString kids;
    qint64 transfer = 0;

    // Tolerant: missing or null keys give empty text, 0 or R 0.00; amounts are read from numbers
    // or numeric text (thousands separators allowed; reply_amount::money), anything else is 0 here
    // (getUntransferredFees refuses such a fee).
    static TrustFee fromJson(const ordered_json &map);
    // The fee's amount: the first of bdt, bcr, tdt, tcr that is not zero (sign kept), else zero.
    Money amount() const;
    // An integer as it is; other values read from their trimmed text as a decimal integer;
    // 0 when that fails ("42" -> 42, 42.5 -> 0).
    static qint64 _toInt(const ordered_json &value);
};

// The reply of a transfer.
struct TransferResult {
    qint64 original_id = 0;
    qint64 business_id = 0;
    QString trust_account;
    QString business_account;
    // The amount the server says it moved; none when the reply sends no figure (no key, null,
    // blanks) or one that cannot be read, so that nothing stands in for it as 0.00.
    std::optional<Money> amount;
    qint64 transfer = 0;
    QString trust_kids;
    QString business_kids;

    static TransferResult fromJson(const ordered_json &map);
};

class TrustBusinessTransferApi {
public:
    // date: the day as yyyyMMdd; userId: the screen's user id (the fallback of the stored one).
    // A fee whose amount cannot be read or lies beyond Money::largestTyped() fails the list with
    // failures::FormatError naming it.
    static QCoro::Task<QList<TrustFee>> getUntransferredFees(QString date, QString userId);
    static QCoro::Task<TransferResult> transferFee(QString date, QString userId, qint64 id);

    // The stored user id, else the fallback; failures::Exception "User ID not found. Please log
    // in again." when neither gives one above 0.
    static qint64 _getUserId(const QString &fallbackUserId);
    // Status exactly 200, a JSON object, "success" exactly true; otherwise the failure.
    static ordered_json _decodeResponse(const HttpResponse &response);
};
