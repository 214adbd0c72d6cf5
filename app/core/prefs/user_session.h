#pragma once

#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class Preferences;

// Which user is signed in and which firm name a page shows. Process-wide memory only; the
// preferences store is written by the pages that own its keys.
namespace UserSession {

// The preferences store, or nullptr when it cannot be opened (callers treat that as a store
// without values).
Preferences *preferences();

// An integer is taken unchanged; anything else is read from its trimmed text. Below 1: none.
std::optional<qint64> parseUserId(const ordered_json &value);

// "userId", then "user_id", then the fallback, then the remembered id.
std::optional<qint64> readUserId(Preferences *store, const ordered_json &fallbackUserId = nullptr);

// readUserId on the open store; failures::StateError "User ID not available. Please log in
// again." when there is none.
QCoro::Task<qint64> requireUserId(ordered_json fallbackUserId);

void rememberApiUser(const ordered_json &userId, const std::optional<QString> &lawFirm = std::nullopt);

// The remembered firm name when the page belongs to the remembered user (or names none);
// otherwise the page's own firm name, trimmed.
QString firmName(const std::optional<QString> &lawFirm, const QString &callerTag, const ordered_json &userId);

QString firstLawFirm(const QList<std::optional<QString>> &candidates);

void clear();

std::optional<qint64> rememberedUserId();
QString rememberedFirmName();

// Diagnostic lines about the firm-name choice; changes no result.
extern bool debugLawFirmEnabled;

} // namespace UserSession
