#pragma once

// The registration's requests and how their replies are read: a verification code sent to the
// firm's e-mail address and checked (send_email_code.php, confirm_email_code.php, each within
// signin::limits().emailCode), and the registration completed with the new PIN
// (complete_registration.php, within signin::limits().registration).

#include "core/prefs/firm_profile.h"
#include "core/util/json.h"
#include "signin/services/registration_details.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace registration_api {

// The firm's details as registered (trimmed).
FirmProfile firmOf(const RegistrationDetails &details);

// Has a code sent to the address. Throws "Exception: " and the reply's "message" (or fallback)
// when the status is not 200 or "success" is not true; "Exception: Invalid server response." for
// JSON that is not an object; the decoder's error for a body that is not JSON; or the transport's.
QCoro::Task<void> requestCode(QString address, QString fallback);
// Checks the code; fails like requestCode, with "Invalid or expired confirmation code." as the
// fallback, also when "verified" is not true.
QCoro::Task<void> confirmCode(QString address, QString code);

// The registered account.
struct Registered {
    qint64 userId = 0;
    QString email;    // the reply's address when it gives one, else the one sent; lower-case
    QString database; // the firm's accounting database
    ordered_json reply;
};

// Sends the firm's details, the address and the PIN. Throws "Exception: " and the reason: a body
// that is not a JSON object (with the status), a refused status or "success" (the reply's
// "message", else "Registration failed. Please try again."), no user id or an invalid one, no
// database name; or the transport's own failure.
QCoro::Task<Registered> complete(RegistrationDetails details, QString pin);

} // namespace registration_api
