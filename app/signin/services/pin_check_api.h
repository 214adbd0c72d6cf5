#pragma once

// The PIN screen's own check of the PIN (verify_pin.php): a plain request without the session's
// headers, within signin::limits().pinCheck, and the reading of its reply into either the text
// the screen shows or the accepted reply.
//
//   const pin_check_api::PinCheck check = co_await pin_check_api::verify(userId, pin);
//   if (check.refusal) showError(*check.refusal); else ... check.reply, check.userId

#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace pin_check_api {

struct PinCheck {
    // What the screen shows when the PIN was not accepted (or the check failed).
    std::optional<QString> refusal;
    ordered_json reply = ordered_json::object(); // the accepted reply
    QString userId;                              // its "user_id" or "userId" as text, else the id sent
};

// POSTs {"user_id": userId, "pin": pin}. Never throws: a time-out, a failed connection, a 401 or
// 429, a body that is not a JSON object, a status other than 200 and a "success" that is not
// true, 1, "1" or "true" (any case) each give their refusal, the reply's "message" first where
// it has one.
QCoro::Task<PinCheck> verify(QString userId, QString pin);

} // namespace pin_check_api
