#pragma once

// The cashbook report services: one page of the trust or business cashbook from the server.
// Each has one operation, getReport, and keeps nothing between calls.
//
//   CashbookFilters filters;
//   filters.bank = QStringLiteral("N2");
//   auto loading = TrustCashbookApi::getReport(userId, QStringLiteral("20250301"), QStringLiteral("20250331"),
//                                              1, 50, filters);
//   const TrustCashbookReport report = co_await std::move(loading);
//
// The twins differ in their endpoint, one header, their failure texts and log lines, and how
// strictly they check the reply; CashbookBook holds those differences. Failures are
// failures::Exception with the texts the screens show ("User ID not found. Please log in
// again.", "Failed to load Trust Cashbook. HTTP 500", the server's "error" ...), the JSON
// reader's FormatError and the readers' TypeError, and the transport's own failures. Neither
// service sets a time limit or retries.

#include "cashbooks/services/cashbook_records.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

// The filters of a report request. An empty text sends no filter; the amounts are sent as the
// user typed them (trimmed by the caller).
struct CashbookFilters {
    QString bank;
    QString account;
    bool nilBalance = false;
    QString lowestAmount;
    QString highestAmount;
    bool operator==(const CashbookFilters &) const = default;
};

// The period and the filters a report was asked for.
struct CashbookQuery {
    QDate startDate;
    QDate endDate;
    CashbookFilters filters;
    bool operator==(const CashbookQuery &) const = default;
};

// What differs between the trust and the business cashbook service.
struct CashbookBook {
    enum class Kind { trust, business };
    Kind kind = Kind::trust;
    QString endpoint;     // "tcas_drevanti.php"
    QString title;        // "Trust Cashbook"
    bool acceptJson;      // sends "Accept: application/json"
    bool strictReply;     // a reply that is not an object fails with its own text, not a type error
    bool messageFallback; // "message" stands in for a missing "error"
    bool logsUrlFirst;    // the URL line comes before the user id line
    // The debug lines' beginnings; each is followed by its value.
    QString logUrl, logUserId, logStatus, logResponse;
    QString logFailure; // every failure is logged with it; empty: failures are not logged
    // The PDF's header words (" - TRUST CASHBOOK ") and the start of its file name.
    QString pdfHeaderWords, pdfFilePrefix;

    static const CashbookBook &trust();
    static const CashbookBook &business();
};

namespace cashbook_api {

// The query keys in their order (optional filters only when not empty), for that user id.
QList<QPair<QString, QString>> query(qint64 userId, const QString &startDate, const QString &endDate, int page,
                                     int limit, const CashbookFilters &filters);

// One page of the book's report. startDate and endDate are yyyyMMdd texts, sent unchanged;
// userId is only the fallback of the stored user id.
QCoro::Task<CashbookReport> getReport(CashbookBook book, QString userId, QString startDate, QString endDate, int page,
                                      int limit, CashbookFilters filters = {});

// yyyyMMdd, the form the services take.
QString databaseDate(QDate date);

} // namespace cashbook_api

class TrustCashbookApi {
public:
    static QCoro::Task<TrustCashbookReport> getReport(QString userId, QString startDate, QString endDate, int page,
                                                      int limit, CashbookFilters filters = {});
};

class BusinessCashbookApi {
public:
    static QCoro::Task<BusinessCashbookReport> getReport(QString userId, QString startDate, QString endDate, int page,
                                                         int limit, CashbookFilters filters = {});
};
