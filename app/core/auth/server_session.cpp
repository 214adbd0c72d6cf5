/*
 * Holds the process-wide server session, a token and its user id, in memory and mirrors it as JSON
 * under kStoreKey in the platform secure store. load reads the store once per process; accept and
 * clear replace or drop the session and then write or remove the stored entry. Each accept, clear
 * or reset raises m_generation, and a load whose read ends after such a call discards what it
 * read. m_loading and the loadFinished signal make a second load call wait for the first read.
 */
#include "core/auth/server_session.h"

#include "core/platform/platform.h"
#include "core/util/debug_log.h"
#include "core/util/settings.h"
#include "core/util/time_limit.h"
#include "core/util/wire_keys.h"

#include <QCoro/QCoroSignal>

// Defaults to 10 s; the timeout failure message below reports it in milliseconds.
std::chrono::milliseconds ServerSession::loadTimeLimit{10000};

ServerSession &ServerSession::instance()
{
    // Allocated once and never deleted, so the instance lives until the process ends and is never
    // destroyed at exit.
    static ServerSession *session = new ServerSession();
    return *session;
}

bool ServerSession::validToken(const std::optional<QString> &token)
{
    if (!token)
        return false;
    const QString prefix = Settings::get().tokenPrefix;
    // An empty prefix rejects every token. The length must be exactly the prefix plus 43, so with
    // a two-character prefix "p_" a valid token has 45 characters.
    if (prefix.isEmpty() || !token->startsWith(prefix) || token->size() != prefix.size() + 43)
        return false;
    for (int i = prefix.size(); i < token->size(); ++i) {
        const QChar c = token->at(i);
        const bool ok =
            (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        if (!ok)
            return false;
    }
    return true;
}

QCoro::Task<void> ServerSession::load()
{
    if (m_loaded) {
        // A second caller during the first read waits for it, so it never sends a request
        // without the session that is about to be loaded.
        if (m_loading)
            co_await qCoro(this, &ServerSession::loadFinished);
        co_return;
    }
    // Both flags are set before the first suspension, so any load call made during the read takes
    // the branch above.
    m_loaded = true;
    m_loading = true;
    // Remembered so that an accept or clear made during the read makes the read's result be
    // ignored.
    const quint64 generation = m_generation;
    try {
        // A keyring waiting on an unlock prompt nobody answers would hold start-up and every
        // request: the read gets a time limit, and running out counts as no stored session.
        const std::optional<QString> stored = co_await time_limit::within(
            platform::secureStore().read(QString::fromLatin1(kStoreKey)), loadTimeLimit,
            QStringLiteral("The secure key store did not answer within %1 ms.").arg(loadTimeLimit.count()));
        if (stored && generation == m_generation) {
            const auto object = json::parse(*stored);
            if (object && object->is_object()) {
                const auto id = json::toInt(json::memberText(*object, wire::user_id));
                const ordered_json &tokenValue = json::member(*object, wire::auth_token);
                std::optional<QString> token;
                if (!tokenValue.is_null())
                    token = json::toText(tokenValue);
                // All three are needed before anything is set: a user id of at least 1, a token
                // that is present, and a token in the right form. Otherwise the session stays
                // empty.
                if (id && *id >= 1 && validToken(token)) {
                    debug_log::keepSecret(*token);
                    m_token = token;
                    m_userId = id;
                }
            }
        }
    } catch (const failures::TimeoutFailure &timeout) {
        debug_log::line(timeout.message() + QStringLiteral(" No stored session is used."));
    } catch (...) {
        // An unreadable store leaves the session empty.
    }
    // Every failure is caught above, so waiting callers are always released here.
    m_loading = false;
    emit loadFinished();
}

QCoro::Task<bool> ServerSession::accept(ordered_json reply)
{
    const ordered_json &tokenValue = json::member(reply, wire::auth_token);
    std::optional<QString> token;
    if (!tokenValue.is_null())
        token = json::toText(tokenValue);
    // Takes the first id that is not null, in the order userId, user_id, id. A reply that carries
    // a valid token but no id is refused.
    ordered_json idValue = json::member(reply, wire::userId);
    if (idValue.is_null())
        idValue = json::member(reply, wire::user_id);
    if (idValue.is_null())
        idValue = json::member(reply, "id");
    const auto id = json::toInt(json::toText(idValue));
    if (!validToken(token) || !id || *id < 1)
        co_return false;
    debug_log::keepSecret(*token);

    m_loaded = true;
    // Makes a load whose read is still running drop its result. m_loaded also stops a later load
    // from reading the store over this session.
    ++m_generation;
    m_token = token;
    m_userId = id;
    // Memory is updated and changed is emitted before the write. A failed write still returns
    // true, and the session then lasts only for this process.
    emit changed();

    ordered_json stored = ordered_json::object();
    stored[wire::auth_token] = token->toStdString();
    stored[wire::user_id] = *id;
    try {
        co_await platform::secureStore().write(QString::fromLatin1(kStoreKey), json::dump(stored));
    } catch (...) {
        debug_log::line(QStringLiteral("Server session is available in memory; secure persistence failed."));
    }
    co_return true;
}

QCoro::Task<void> ServerSession::clear()
{
    m_loaded = true;
    // Same ordering as accept: a running load is invalidated, memory is emptied and listeners are
    // told before the stored entry is removed.
    ++m_generation;
    m_token.reset();
    m_userId.reset();
    emit changed();
    try {
        co_await platform::secureStore().remove(QString::fromLatin1(kStoreKey));
    } catch (...) {
        // The in-memory session is empty all the same.
    }
}

// Leaves the secure store as it is. The generation is still raised, so a load that is mid-read
// discards what it reads.
void ServerSession::resetForTests()
{
    m_loaded = false;
    m_loading = false;
    ++m_generation;
    m_token.reset();
    m_userId.reset();
}
