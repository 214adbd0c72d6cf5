#pragma once

// The firm profile editor's requests and how their replies are read: the profile read from the
// server (user_detail.php, within signin::limits().profileLoad) and the changes saved with the
// PIN (update_user_profile.php, within signin::limits().profileSave).

#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

namespace profile_api {

// The user's details as the server holds them. The reply is decoded before its status is
// judged: a body that is not JSON fails with the decoder's error, JSON of another kind with
// "Exception: Invalid response from server.", a refused status or "success" with the reply's
// "message" or "Unable to retrieve user details.", and details of another user ("id", else
// "userId") with "Exception: Incorrect user details returned.". Remembers the user and the
// firm name the reply gives.
QCoro::Task<ordered_json> load(qint64 userId);

// Sends {"userId", "pin", then each (key, value) in order}. Fails like load, with "Invalid
// server response." and "Unable to save changes.". On success (also when the page has closed)
// remembers the firm name (the reply's "law_firm", else lawFirmSent) and writes to the
// preferences store each sent key the reply returns and its "law_firm".
QCoro::Task<ordered_json> save(qint64 userId, QString pin, QList<QPair<QString, QString>> fields, QString lawFirmSent);

} // namespace profile_api
