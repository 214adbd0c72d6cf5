#pragma once

#include "core/util/failures.h"
#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>

// The failure of the server sign-in and of the session client. Its text is the message alone.
class ServerFailure : public failures::AppError {
public:
    ServerFailure(QString message, QString code, int status)
        : failures::AppError(std::move(message)), m_code(std::move(code)), m_status(status)
    {
    }
    const QString &code() const { return m_code; }
    int status() const { return m_status; }

private:
    QString m_code;
    int m_status;
};

// Turns a successful sign-in into a server session.
namespace ServerAuth {

// Takes the session from the sign-in reply when it carries one for userId; otherwise verifies
// the PIN at verify_pin.php, whose reply must carry it. Throws ServerFailure.
QCoro::Task<void> establishWithPin(QString pin, ordered_json signInReply, qint64 userId);
QCoro::Task<ordered_json> authenticatePin(QString pin, qint64 userId);
QCoro::Task<bool> _acceptForUser(ordered_json reply, qint64 userId);

// Exactly five digits.
bool validPin(const QString &pin);

// The time limit of the PIN verification (tests shorten it).
extern std::chrono::milliseconds pinTimeout;

} // namespace ServerAuth

// The client of the authenticated session endpoints under "<api base>/billing/".
namespace SessionApi {

extern std::chrono::milliseconds requestTimeout; // 40 s

QString endpoint(const QString &file);
QCoro::Task<ordered_json> post(QString file, ordered_json body = ordered_json::object(),
                               std::chrono::milliseconds limit = requestTimeout);
// Revokes the session at the server; the local session is cleared whatever the answer.
// waitAtMost shortens the request's time limit (the PIN screen waits 15 s at most).
QCoro::Task<void> logout(std::optional<std::chrono::milliseconds> waitAtMost = std::nullopt);

} // namespace SessionApi
