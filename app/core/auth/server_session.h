#pragma once

#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

// The server session of the signed-in user: the token the backend issued and the user id it
// belongs to. One per process; persisted in the secure key store only.
class ServerSession : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kStoreKey = "kestova_server_session_v1";

    static ServerSession &instance();

    bool loaded() const { return m_loaded; }
    const std::optional<QString> &token() const { return m_token; }
    std::optional<qint64> userId() const { return m_userId; }

    // Reads the stored session once per process. Never fails. A key store that does not answer
    // within loadTimeLimit (an unlock prompt nobody answers) counts as no stored session.
    QCoro::Task<void> load();
    static std::chrono::milliseconds loadTimeLimit;
    // Takes the session from a sign-in reply; false (and no change) without a valid token and
    // a user id of at least 1.
    QCoro::Task<bool> accept(ordered_json reply);
    // Forgets the session and deletes the stored entry. Never fails.
    QCoro::Task<void> clear();

    // The fixed prefix followed by exactly 43 characters of A-Z a-z 0-9 _ -.
    static bool validToken(const std::optional<QString> &token);

    // Back to the state at process start (tests).
    void resetForTests();

signals:
    void changed();
    void loadFinished();

private:
    ServerSession() = default;

    bool m_loaded = false;
    bool m_loading = false;
    quint64 m_generation = 0; // raised by accept and clear, so a slower load cannot undo them
    std::optional<QString> m_token;
    std::optional<qint64> m_userId;
};
