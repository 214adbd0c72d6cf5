#pragma once

#include "core/util/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QSslSocket;

// A loopback HTTPS backend for tests. It is installed as the application's HTTP proxy, so
// requests to any host name (app.kestova.test, www.app.kestova.test, ...) reach it: it answers
// CONNECT, then speaks TLS with a test-only certificate that the client is told to trust.
// Every request is recorded; replies are scripted per path, with delays, redirects, a server
// that never answers and a connection closed mid-reply. The replies written are counted, so a
// test that shows that nothing happens waits for the fact (the late reply went out) instead of
// a fixed time:
//
//   QTRY_COMPARE(env.server().repliesWritten(QStringLiteral("/api/clients.php")), 2);
//   QTRY_VERIFY(!screen->isSearching());   // and the screen settled
//   QCOMPARE(...);                          // then what must not have changed
class FixtureServer : public QTcpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QString connectHost; // from CONNECT (the host the client meant)
        int connectPort = 0;
        QString path;
        QByteArray rawQuery;                          // as sent, still percent-encoded
        QList<QPair<QByteArray, QByteArray>> headers; // names as sent
        QByteArray body;

        QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
        bool hasHeader(const QByteArray &name) const;
        QString query(const QString &name) const;          // decoded value ("+" is a blank)
        QList<QPair<QString, QString>> queryItems() const; // decoded, in order
        ordered_json json() const;                         // null when the body is not JSON
    };

    struct Reply {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int delayMs = 0;
        // Written only when the test calls releaseHeld(): a test that acts while a request runs
        // holds its reply instead of racing a delay.
        bool held = false;
        bool neverAnswer = false;
        bool closeMidReply = false;

        static Reply json(const ordered_json &value, int status = 200);
        static Reply text(const QByteArray &body, int status = 200, const QByteArray &contentType = "text/plain");
        static Reply redirect(int status, const QByteArray &location);
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit FixtureServer(QObject *parent = nullptr);
    ~FixtureServer() override;

    // Makes this server the application proxy and trusts its certificate.
    void install();
    // The test-only certificate the server presents (and the client trusts), and its key.
    static QSslCertificate certificate();
    static QSslKey privateKey();

    // The reply for every request to the path (any method), until replaced.
    void route(const QString &path, const Reply &reply);
    // Successive replies for the path; the last one repeats.
    void routeSequence(const QString &path, const QList<Reply> &replies);
    // Called for paths without a route; the default answers 404.
    void setHandler(Handler handler);

    QList<Request> requests;
    QList<Request> requestsTo(const QString &path) const;
    void reset();

    // Writes the held replies (Reply::held), in the order their requests came; how many waited.
    int releaseHeld();
    int heldReplies() const { return int(m_held.size()); }

    // The replies written to the end and their connections closed (a reply cut off mid-way, or
    // one never answered, does not count), in all or to one path.
    int repliesWritten() const { return int(m_written.size()); }
    int repliesWritten(const QString &path) const { return int(m_written.count(path)); }
    // The requests to the path whose connections have closed, with their reply written or not (the
    // client gave up first): the fact to wait for when either way is right.
    int exchangesEnded(const QString &path) const { return int(m_ended.count(path)); }

signals:
    // A reply to the path has been written and its connection closed.
    void replyWritten(const QString &path);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Connection;
    void onReadable(Connection *c);
    void respond(Connection *c, const Request &request);
    Reply replyFor(const Request &request);

    QHash<QString, QList<Reply>> m_routes;
    QStringList m_written;
    QStringList m_ended;
    QList<std::function<void()>> m_held;
    Handler m_handler;
    QList<Connection *> m_connections;
};
