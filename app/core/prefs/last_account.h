#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// The last client account each user picked, kept in memory for synchronous reads and in the
// preferences store across runs.
class LastAccount : public QObject {
    Q_OBJECT
public:
    static LastAccount &changes();

    // Raised by one each time a remembered account differs from the cached one.
    qint64 value() const { return m_changes; }

    // The account trimmed, cached at once and written to the store unless the store already holds
    // it (an empty account removes the entry).
    static QCoro::Task<void> remember(QString userId, QString account);
    static QCoro::Task<QString> read(QString userId);
    static QString current(const QString &userId);
    static QCoro::Task<void> clear(QString userId);

    // "last_client_account_<id>"; empty for a blank id.
    static QString keyFor(const QString &userId);
    // Empties the cache and the counter (tests).
    static void resetForTests();

signals:
    void changed(qint64 value);

private:
    LastAccount() = default;
    qint64 m_changes = 0;
};
