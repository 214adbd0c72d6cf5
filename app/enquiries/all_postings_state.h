#pragma once

// All postings' data and rules, without widgets: the selected period, the rows of the last load
// with the period they belong to, the transaction list configured for all postings, the loading
// flag, the failure text and the request counter that keeps stale replies out.
//
//   AllPostingsState state(userId, app_clock::today());
//   connect(&state, &AllPostingsState::changed, this, &Screen::refresh);
//   ui::launch(state.load());          // the rows are gone until the reply counts
//
// Only the latest load counts: each load takes a new counter value and a reply whose value is no
// longer current, or that comes after the owner went, is dropped. A reply that holds only part
// of the period is refused with its own text and shows no row.

#include "enquiries/services/all_postings_api.h"
#include "enquiries/services/transaction_list.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AllPostingsState : public QObject {
    Q_OBJECT
public:
    AllPostingsState(QString userId, QDate today, QObject *parent = nullptr);

    const QString &userId() const { return m_userId; }
    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    void setRange(QDate start, QDate end);

    transaction_list::TransactionList &list() { return m_list; }
    const transaction_list::TransactionList &list() const { return m_list; }
    // Each change of a view setting goes through here, so the screen redraws once.
    void changeView(const std::function<void(transaction_list::TransactionList &)> &change);

    bool isLoading() const { return m_loading; }
    // The last load's failure, without its "Exception: ".
    const std::optional<QString> &error() const { return m_error; }
    // "Showing n of m postings  ·  period" (the loaded period, else the selected one).
    QString statusText() const;

    QCoro::Task<void> load();
    // A reply on its way is dropped (the screen closes).
    void abandon() { ++m_counter; }

    AllPostingsApi &api() { return m_api; }

signals:
    void changed();

private:
    QString m_userId;
    QDate m_start;
    QDate m_end;
    QDate m_loadedStart;
    QDate m_loadedEnd;
    transaction_list::TransactionList m_list;
    AllPostingsApi m_api;
    bool m_loading = false;
    std::optional<QString> m_error;
    quint64 m_counter = 0;
};
