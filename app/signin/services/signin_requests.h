#pragma once

// What the sign-in, registration and reset requests share: their time limits, the JSON and form
// POSTs within them, and the reading of a reply's text and JSON. The requests of each page live
// beside this file (login_api, pin_check_api, registration_api, pin_reset_api, reset_api,
// profile_api); the pages only show what they answer.

#include "core/net/http_types.h"
#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <exception>

namespace signin {

// Time limits of the pages (tests shorten them).
struct Limits {
    std::chrono::milliseconds signIn{60'000};        // each request of the e-mail and Google sign-in
    std::chrono::milliseconds passwordReset{60'000}; // each request of the reset pages
    std::chrono::milliseconds emailCode{30'000};     // e-mail verification requests
    std::chrono::milliseconds registration{30'000};  // completing the registration
    std::chrono::milliseconds pinCheck{20'000};      // the PIN screen's own check
    std::chrono::milliseconds pinReset{20'000};      // resetting the PIN
    std::chrono::milliseconds profileLoad{20'000};
    std::chrono::milliseconds profileSave{25'000};
    std::chrono::milliseconds logoutWait{15'000}; // the PIN screen's sign-out
    int confirmDelayMs = 250;                     // before comparing a new PIN
};
Limits &limits();

// The sign-in pages' time-limited requests (api::send): a JSON POST to <api base>/<file> with
// "Content-Type: application/json; charset=UTF-8" and "Accept: application/json", and a form POST.
QCoro::Task<HttpResponse> postJson(QString file, ordered_json body, std::chrono::milliseconds limit);
// POSTs the fields as a URL-encoded form, the road of app_http::post, with the time limit
// around it (failures::TimeoutFailure when it runs out).
QCoro::Task<HttpResponse> postForm(QUrl address, FormFields fields, std::chrono::milliseconds limit);

// The body as text in its declared character set: UTF-8 for JSON without one, Latin-1 for
// any other type without one.
QString bodyText(const HttpResponse &response);
// Decodes JSON; throws failures::FormatError (json::decode) when it is not JSON.
ordered_json decodeJson(const QString &text);
ordered_json decodeJson(const QByteArray &bytes);

// The type of a failure for the debug log (never its text, which may quote what was sent).
QString failureType(std::exception_ptr failure);

} // namespace signin
