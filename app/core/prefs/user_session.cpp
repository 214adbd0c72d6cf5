/*
 * Keeps the signed-in user's id and firm name in two process-wide variables and decides which id
 * and firm name a page uses. rememberApiUser records the id from a reply and drops the firm name
 * whenever the id changes, so a firm name never outlives its user. firmName prefers that
 * remembered name unless the page names a different user. readUserId looks in the store first,
 * then at the fallback, then at the remembered id.
 */
#include "core/prefs/user_session.h"

#include "core/net/api_call.h"
#include "core/prefs/preferences.h"
#include "core/util/debug_log.h"
#include "core/util/wire_keys.h"

namespace UserSession {

bool debugLawFirmEnabled = false;

namespace {
std::optional<qint64> g_userId;
QString g_firmName;

// Ids of 0 or below count as no id, so a zero or negative value never stands for a user.
std::optional<qint64> atLeastOne(std::optional<qint64> id)
{
    if (id && *id >= 1)
        return id;
    return std::nullopt;
}
} // namespace

Preferences *preferences()
{
    return Preferences::open();
}

std::optional<qint64> parseUserId(const ordered_json &value)
{
    return atLeastOne(json::toInt(value));
}

std::optional<qint64> readUserId(Preferences *store, const ordered_json &fallbackUserId)
{
    if (store) {
        // userId is tried before user_id; a value that is unparsable or below 1 under either key
        // is skipped rather than returned.
        for (const char *key : {wire::userId, wire::user_id}) {
            if (auto id = parseUserId(store->value(QString::fromLatin1(key))))
                return id;
        }
    }
    if (auto id = parseUserId(fallbackUserId))
        return id;
    return g_userId;
}

QCoro::Task<qint64> requireUserId(ordered_json fallbackUserId)
{
    co_return api::requireUser(
        json::toText(fallbackUserId),
        {QStringLiteral("User ID not available. Please log in again."), api::Rules::Kind::State});
}

void rememberApiUser(const ordered_json &userId, const std::optional<QString> &lawFirm)
{
    if (auto id = parseUserId(userId)) {
        // A different id drops the old firm name before any new one is set below; a missing or
        // invalid id changes neither value.
        if (id != g_userId)
            g_firmName.clear();
        g_userId = id;
    }
    const QString firm = lawFirm.value_or(QString()).trimmed();
    // A blank or all-space firm name keeps the remembered one.
    if (!firm.isEmpty())
        g_firmName = firm;
}

QString firmName(const std::optional<QString> &lawFirm, const QString &callerTag, const ordered_json &userId)
{
    const auto id = parseUserId(userId);
    QString result;
    // With id 7 and firm "A" remembered, a page for user 7 or for no user gets "A", and a page for
    // user 8 gets its own trimmed name.
    if (!g_firmName.isEmpty() && (!id || id == g_userId))
        result = g_firmName;
    else
        result = lawFirm.value_or(QString()).trimmed();
    if (debugLawFirmEnabled)
        debug_log::line(QStringLiteral("[LAW_FIRM] %1 -> \"%2\"").arg(callerTag, result));
    return result;
}

QString firstLawFirm(const QList<std::optional<QString>> &candidates)
{
    for (const auto &c : candidates) {
        // Candidates are tried in order; null and blank ones are skipped, and the first other one
        // comes back trimmed, else an empty text.
        if (c && !c->trimmed().isEmpty())
            return c->trimmed();
    }
    return {};
}

void clear()
{
    g_userId.reset();
    g_firmName.clear();
}

std::optional<qint64> rememberedUserId()
{
    return g_userId;
}
QString rememberedFirmName()
{
    return g_firmName;
}

} // namespace UserSession
