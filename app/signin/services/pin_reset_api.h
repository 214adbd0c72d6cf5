#pragma once

// The PIN reset's request (resetpin.php, within signin::limits().pinReset): the address, the new
// PIN and the reset code, and the reading of its reply.

#include "core/util/failures.h"
#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace pin_reset_api {

// A refusal the confirmation page shows as it stands (the entry is kept).
class Refused : public failures::AppError {
public:
    using failures::AppError::AppError;
};

// The account whose PIN was reset.
struct Reset {
    qint64 userId = 0;
    QString email; // the reply's address when it gives one, else the one sent; lower-case
    ordered_json reply;
};

// Sends {"email", "password": the new PIN, "code"}. Throws Refused with the text to show for a
// body that is not a JSON object, a refused status or "success" (the reply's "message", else
// "Registration failed. Please try again.") and a reply without a valid user id; anything else
// (the transport's failures) as it came.
QCoro::Task<Reset> resetPin(QString email, QString pin, QString code);

} // namespace pin_reset_api
