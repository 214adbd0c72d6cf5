#pragma once

#include "core/clients/client.h"
#include "core/net/api_call.h"
#include "core/net/http_types.h"

#include <QCoro/QCoroTask>
#include <optional>

// The firm's client accounts on the server: search (clients.php) and create or update
// (client_save.php). Keeps no state. Every failure is a failures::AppError with a message.
class ClientApi {
public:
    static QCoro::Task<ClientPage> getClients(QString fallbackUserId, int limit, int page, QString search,
                                              QString sort = QStringLiteral("id"),
                                              QString direction = QStringLiteral("desc"));

    // Returns the saved record: the client with the server's id and account number.
    static QCoro::Task<Client> saveClient(Client client, QString fallbackUserId,
                                          QString accountPrefix = QStringLiteral("P"),
                                          std::optional<QString> fileCategory = std::nullopt);

    // The signed-in user id (> 0) or failures::Exception "User ID not found. Please log in again.".
    // The diary service looks its user id up the same way.
    static QCoro::Task<qint64> _getUserId(QString fallbackUserId);

    // The body as a JSON object, or a failure saying why it is not one.
    static ordered_json _decodeResponse(const HttpResponse &response);

private:
    static api::Rules _rules(const QString &rejected);
};
