// The HTTP client of the application: Qt Network behind core/net/http_engine.h.

#include "core/net/http_engine.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Errors below 200 (network, TLS, proxy) and 300-399 (protocol) are the client's own; the others
// only mirror the HTTP status, which the caller judges. Qt reports a plain HTTP 400 as a
// protocol error (ProtocolInvalidOperationError): with a status it is a reply.
bool isClientFailure(QNetworkReply::NetworkError error)
{
    const int code = error;
    const bool protocolError = code >= 300 && code < 400 && error != QNetworkReply::ProtocolInvalidOperationError;
    return (code > 0 && code < 200) || protocolError;
}

http::HttpReply replyOf(QNetworkReply &reply)
{
    http::HttpReply out;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        out.status = status.toInt();
    out.clientFailure = isClientFailure(reply.error());
    out.errorText = reply.errorString();
    out.reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    out.headers = reply.rawHeaderPairs();
    out.body = reply.readAll();
    out.url = reply.url();
    return out;
}

class QtExchange;

// The clients and exchanges of the program, so that they end with the application object, while
// it still exists, instead of outliving it with their network threads: a request whose waiter is
// never resumed (the program ended under it) is never ended by anyone else, and a client whose
// deletion was still pending when the event loop stopped is never deleted. Such a thread that
// outlives the application can fire a timer into it while the program exits.
//
// Never destroyed: the exchanges listed, and their waiters, stay reachable to the end, as they
// were while their clients were alive, so a leak check at exit reports only real leaks.
class Clients {
public:
    static Clients &get()
    {
        static auto *clients = new Clients;
        return *clients;
    }

    void add(QtExchange *exchange, QNetworkAccessManager *manager)
    {
        QObject::connect(manager, &QObject::destroyed, [this, manager] {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_managers.erase(manager);
        });
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_exchanges[exchange] = QThread::currentThread();
        m_managers[manager] = QThread::currentThread();
        if (!m_closeRegistered && QCoreApplication::instance()) {
            // Called as the application object goes, once: added again for the next one.
            qAddPostRoutine(&Clients::closeAll);
            m_closeRegistered = true;
        }
    }

    void remove(QtExchange *exchange)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_exchanges.erase(exchange);
    }

private:
    static void closeAll();

    std::mutex m_mutex;
    // Each with the thread it lives on.
    std::unordered_map<QtExchange *, QThread *> m_exchanges;
    std::unordered_map<QNetworkAccessManager *, QThread *> m_managers;
    bool m_closeRegistered = false;
};

class QtExchange final : public http::HttpExchange {
public:
    QtExchange(const http::HttpAttempt &attempt, http::HttpEvents events)
        : m_finished(std::move(events.finished)), m_manager(new QNetworkAccessManager)
    {
        // A client of its own per request.
        Clients::get().add(this, m_manager);

        QNetworkRequest request(attempt.url);
        for (const auto &[name, value] : attempt.headers)
            request.setRawHeader(name, value);
        // Redirects are the caller's to judge, never the client's: it would carry the body and
        // the headers (a PIN, a password, a token) to whatever host the server names.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        m_reply = attempt.body ? m_manager->sendCustomRequest(request, attempt.method, *attempt.body)
                               : m_manager->sendCustomRequest(request, attempt.method);

        QNetworkReply *reply = m_reply;
        if (events.headersArrived) {
            m_headers =
                QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                                 [reply, headersArrived = std::move(events.headersArrived)] {
                                     headersArrived(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
                                 });
        }
        m_done = QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            // The callback may end this exchange: nothing of it is used after the call.
            const std::function<void(http::HttpReply)> finished = std::exchange(m_finished, {});
            if (finished)
                finished(replyOf(*reply));
        });
    }

    ~QtExchange() override
    {
        silence();
        // Later, not now: this may run inside the reply's own signal. The reply goes with it.
        if (m_manager)
            m_manager->deleteLater();
        Clients::get().remove(this);
    }

    // No callback from now on, and the request aborted if it is still running.
    void silence()
    {
        QObject::disconnect(m_headers);
        QObject::disconnect(m_done);
        if (m_reply && !m_reply->isFinished())
            m_reply->abort();
    }

private:
    std::function<void(http::HttpReply)> m_finished;
    QPointer<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_headers;
    QMetaObject::Connection m_done;
};

void Clients::closeAll()
{
    Clients &clients = get();
    // The application's thread's only: a client is used and ended on the thread that made it.
    QThread *const here = QThread::currentThread();
    std::vector<QtExchange *> exchanges;
    std::vector<QNetworkAccessManager *> managers;
    {
        const std::lock_guard<std::mutex> lock(clients.m_mutex);
        for (const auto &[exchange, thread] : clients.m_exchanges)
            if (thread == here)
                exchanges.push_back(exchange);
        for (const auto &[manager, thread] : clients.m_managers)
            if (thread == here)
                managers.push_back(manager);
        clients.m_closeRegistered = false;
    }
    for (QtExchange *exchange : exchanges)
        exchange->silence();
    for (QNetworkAccessManager *manager : managers)
        delete manager; // stops and waits for its network thread
}

class QtHttpEngine final : public http::HttpEngine {
public:
    std::unique_ptr<http::HttpExchange> start(http::HttpAttempt attempt, http::HttpEvents events) const override
    {
        return std::make_unique<QtExchange>(attempt, std::move(events));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT const http::HttpEngine *kestova_http_engine(int version)
{
    static const QtHttpEngine engine;
    return version == http::kHttpEngineVersion ? &engine : nullptr;
}
