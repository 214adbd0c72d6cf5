#include "core/prefs/last_account.h"

#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"

#include <QHash>

// The preferences store is written synchronously on the UI thread, so writes for one key
// reach the file in the order they were made without a queue of pending writes.

namespace {
QHash<QString, QString> &cache()
{
    static QHash<QString, QString> c;
    return c;
}
} // namespace

LastAccount &LastAccount::changes()
{
    static LastAccount *instance = new LastAccount();
    return *instance;
}

QString LastAccount::keyFor(const QString &userId)
{
    const QString id = userId.trimmed();
    return id.isEmpty() ? QString() : QStringLiteral("last_client_account_") + id;
}

QCoro::Task<void> LastAccount::remember(QString userId, QString account)
{
    const QString key = keyFor(userId);
    if (key.isEmpty())
        co_return;
    account = account.trimmed();
    const auto it = cache().constFind(key);
    const bool differs = it == cache().constEnd() || *it != account;
    cache().insert(key, account);
    if (differs) {
        LastAccount &c = changes();
        ++c.m_changes;
        emit c.changed(c.m_changes);
    }
    // A write that would leave the store as it is, is left out: each write is a locked, synced file
    // write on the UI thread, and a screen remembers its account again on every reload.
    if (Preferences *store = UserSession::preferences()) {
        if (account.isEmpty()) {
            if (store->contains(key))
                store->remove(key);
        } else if (store->value(key) != ordered_json(account.toStdString())) {
            store->setString(key, account);
        }
    }
    co_return;
}

QCoro::Task<QString> LastAccount::read(QString userId)
{
    const QString key = keyFor(userId);
    if (key.isEmpty())
        co_return QString();
    if (cache().contains(key))
        co_return cache().value(key);
    QString stored;
    if (Preferences *store = UserSession::preferences()) {
        const ordered_json value = store->value(key);
        if (value.is_string())
            stored = QString::fromStdString(value.get<std::string>());
    }
    cache().insert(key, stored);
    co_return stored;
}

QString LastAccount::current(const QString &userId)
{
    const QString key = keyFor(userId);
    return key.isEmpty() ? QString() : cache().value(key);
}

QCoro::Task<void> LastAccount::clear(QString userId)
{
    co_await remember(userId, QString());
}

void LastAccount::resetForTests()
{
    cache().clear();
    changes().m_changes = 0;
}
