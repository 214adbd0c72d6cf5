/*
 * Implements the loopback proxy and HTTPS backend used by tests. incomingConnection wraps each
 * accepted socket in a QSslSocket and a Connection record. onReadable buffers bytes until a whole
 * header and body have arrived, answers CONNECT by switching that socket to server-side TLS, and
 * otherwise parses the request, appends it to requests and hands it to respond. replyFor picks the
 * reply from the path's route list, then the handler, then a 404 JSON default. respond writes the
 * reply at once, after a delay, or keeps it for releaseHeld, while m_written and m_ended count
 * finished exchanges per path.
 */
#include "fixture_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <QUrlQuery>
#include <utility>

#ifndef KESTOVA_TEST_CERT_DIR
#error KESTOVA_TEST_CERT_DIR must be defined
#endif

namespace {
// A file that cannot be opened stops the whole test process through qFatal, so a missing
// certificate or key fails loudly instead of yielding an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// KESTOVA_TEST_CERT_DIR is relative to the folder of the test programs.
QString certFile(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(KESTOVA_TEST_CERT_DIR "/") + name);
}

// Reason phrase for the status line; a code not listed, such as 418, is written as "HTTP/1.1 418
// Status".
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}
} // namespace

// Both the certificate and the key are read from disk again on every call, which happens once per
// accepted connection.
QSslCertificate FixtureServer::certificate()
{
    return QSslCertificate(readFile(certFile(QStringLiteral("fixture.crt"))), QSsl::Pem);
}

QSslKey FixtureServer::privateKey()
{
    return QSslKey(readFile(certFile(QStringLiteral("fixture.key"))), QSsl::Rsa, QSsl::Pem);
}

// Parse state of one client socket. socket is a QPointer, so it turns null once the socket is
// deleted after disconnecting. The host and port seen on CONNECT stay with the connection and are
// stamped on every request it carries.
struct FixtureServer::Connection {
    QPointer<QSslSocket> socket;
    QByteArray buffer;
    bool tunnelled = false;
    QString connectHost;
    int connectPort = 0;
    bool answered = false;
};

// Returns the first header whose name matches; later headers of the same name are ignored.
QByteArray FixtureServer::Request::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool FixtureServer::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "+" is replaced before percent-decoding so an encoded "%2B" survives as a plus. For example
// "a=1+2&b%2B" gives ("a", "1 2") and ("b+", ""), because a part without "=" gets an empty value.
QList<QPair<QString, QString>> FixtureServer::Request::queryItems() const
{
    QList<QPair<QString, QString>> out;
    if (rawQuery.isEmpty())
        return out;
    for (const QByteArray &part : rawQuery.split('&')) {
        const int eq = part.indexOf('=');
        // As the server reads a query: "+" is a blank, "%2B" a plus sign.
        const QByteArray name = QByteArray(eq < 0 ? part : part.left(eq)).replace('+', ' ');
        const QByteArray value = QByteArray(eq < 0 ? QByteArray() : part.mid(eq + 1)).replace('+', ' ');
        out.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return out;
}

// An absent name and a name with an empty value both come back as an empty string.
QString FixtureServer::Request::query(const QString &name) const
{
    for (const auto &[k, v] : queryItems())
        if (k == name)
            return v;
    return {};
}

ordered_json FixtureServer::Request::json() const
{
    auto parsed = json::parse(body);
    return parsed ? *parsed : ordered_json();
}

FixtureServer::Reply FixtureServer::Reply::json(const ordered_json &value, int status)
{
    Reply r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json"}};
    r.body = QByteArray::fromStdString(value.dump());
    return r;
}

FixtureServer::Reply FixtureServer::Reply::text(const QByteArray &body, int status, const QByteArray &contentType)
{
    Reply r;
    r.status = status;
    r.headers = {{"Content-Type", contentType}};
    r.body = body;
    return r;
}

// A redirect has no body; send still adds "Content-Length: 0".
FixtureServer::Reply FixtureServer::Reply::redirect(int status, const QByteArray &location)
{
    Reply r;
    r.status = status;
    r.headers = {{"Location", location}};
    return r;
}

FixtureServer::FixtureServer(QObject *parent) : QTcpServer(parent)
{
    // Port 0 lets the system choose a free loopback port, which serverPort() then reports.
    if (!listen(QHostAddress::LocalHost, 0))
        qFatal("fixture server cannot listen");
}

FixtureServer::~FixtureServer()
{
    for (Connection *c : m_connections) {
        if (c->socket)
            c->socket->abort();
        delete c;
    }
    // Resets the process-wide proxy so later network code does not go to a port nobody listens on.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void FixtureServer::install()
{
    // Replaces the proxy for the whole process; the CA is added to the existing default
    // configuration, keeping the CAs already trusted.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), serverPort()));
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.addCaCertificate(certificate());
    QSslConfiguration::setDefaultConfiguration(conf);
}

void FixtureServer::route(const QString &path, const Reply &reply)
{
    // A one-element list, which replyFor never shortens, so this reply repeats for every request.
    m_routes[path] = {reply};
}

void FixtureServer::routeSequence(const QString &path, const QList<Reply> &replies)
{
    // An empty list behaves as no route: replyFor skips it and falls through to the handler.
    m_routes[path] = replies;
}

void FixtureServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

QList<FixtureServer::Request> FixtureServer::requestsTo(const QString &path) const
{
    QList<Request> out;
    for (const Request &r : requests)
        if (r.path == path)
            out << r;
    return out;
}

void FixtureServer::reset()
{
    requests.clear();
    m_written.clear();
    m_ended.clear();
    // Held replies are dropped without being sent, and open connections are left as they are.
    m_held.clear();
    m_routes.clear();
    m_handler = nullptr;
}

void FixtureServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QSslSocket(this);
    // If the descriptor cannot be adopted, the connection is dropped.
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    // The certificate and key must be set before startServerEncryption, which runs later on
    // CONNECT.
    socket->setLocalCertificate(certificate());
    socket->setPrivateKey(privateKey());
    auto *c = new Connection;
    c->socket = socket;
    // Connection records are freed only in the destructor; the QPointer guards any use after the
    // socket has gone.
    m_connections << c;
    connect(socket, &QSslSocket::readyRead, this, [this, c] { onReadable(c); });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::sslErrors, socket, [socket](const QList<QSslError> &) { socket->ignoreSslErrors(); });
}

void FixtureServer::onReadable(Connection *c)
{
    if (!c->socket)
        return;
    c->buffer += c->socket->readAll();
    // Called on every readyRead; until the blank line ending the headers arrives, the bytes just
    // accumulate.
    const int headerEnd = c->buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = c->buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');

    // CONNECT is honoured only before a tunnel exists. A target "app.kestova.test:443" gives host
    // "app.kestova.test" and port 443.
    if (!c->tunnelled && requestLine.value(0) == "CONNECT") {
        const QByteArray target = requestLine.value(1);
        const int colon = target.lastIndexOf(':');
        c->connectHost = QString::fromLatin1(target.left(colon));
        c->connectPort = target.mid(colon + 1).toInt();
        c->buffer.remove(0, headerEnd + 4);
        c->tunnelled = true;
        // The 200 goes out in plain text, then TLS starts; later reads are the decrypted requests
        // inside the tunnel.
        c->socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
        c->socket->startServerEncryption();
        return;
    }

    Request request;
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 contentLength = 0;
    // Header lines start after the request line. trimmed removes the "\r" left by splitting on
    // "\n", and lines with no name before a colon are skipped.
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // Waits for the whole body: with the headers ending at offset 100 and Content-Length 20, 124
    // bytes must be buffered.
    if (c->buffer.size() < headerEnd + 4 + contentLength)
        return;
    request.method = requestLine.value(0);
    QByteArray target = requestLine.value(1);
    if (!c->tunnelled) {
        // A plain-HTTP request through the proxy carries the absolute address.
        const QUrl absolute = QUrl::fromEncoded(target);
        c->connectHost = absolute.host();
        c->connectPort = absolute.port(80);
        target = absolute.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    }
    const int q = target.indexOf('?');
    // The path is percent-decoded for route lookup, while the query is kept raw for
    // Request::queryItems.
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(q < 0 ? target : target.left(q)));
    request.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
    request.headers = headers;
    request.body = c->buffer.mid(headerEnd + 4, contentLength);
    request.connectHost = c->connectHost;
    request.connectPort = c->connectPort;
    // Drops only the consumed request, so bytes already received after it stay buffered.
    c->buffer.remove(0, headerEnd + 4 + contentLength);
    requests << request;
    respond(c, request);
}

FixtureServer::Reply FixtureServer::replyFor(const Request &request)
{
    auto it = m_routes.find(request.path);
    if (it != m_routes.end() && !it->isEmpty()) {
        // The first reply is removed only while more than one is left, so a sequence [A, B]
        // answers A, then B for every later request.
        Reply r = it->first();
        if (it->size() > 1)
            it->removeFirst();
        return r;
    }
    if (m_handler)
        return m_handler(request);
    return Reply::json({{"success", false}, {"message", "no route"}}, 404);
}

void FixtureServer::respond(Connection *c, const Request &request)
{
    const Reply reply = replyFor(request);
    // A never-answered request leaves its connection open and is counted in neither m_written nor
    // m_ended.
    if (reply.neverAnswer)
        return;
    QPointer<QSslSocket> socket = c->socket;
    QPointer<FixtureServer> self(this);
    const QString path = request.path;
    if (socket) {
        // Counts the exchange as ended whenever the client's connection closes, whether or not the
        // reply went out. A socket that is already closed is counted at once, since disconnected
        // will not fire again.
        QObject::connect(socket, &QSslSocket::disconnected, this, [this, path] { m_ended << path; });
        if (socket->state() == QAbstractSocket::UnconnectedState)
            m_ended << path;
    }
    // Holds the socket and the server through QPointers, so a delayed or held send whose client
    // has already gone does nothing.
    auto send = [socket, reply, self, path] {
        if (!socket)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
        for (const auto &[k, v] : reply.headers)
            out += k + ": " + v + "\r\n";
        if (reply.closeMidReply) {
            // Announces 1000 bytes more than the body, writes half of it, then aborts 20 ms later,
            // so the client sees a truncated reply; it is never counted as written.
            out += "Content-Length: " + QByteArray::number(reply.body.size() + 1000) + "\r\n\r\n";
            out += reply.body.left(reply.body.size() / 2);
            socket->write(out);
            socket->flush();
            QTimer::singleShot(20, socket, [socket] {
                if (socket)
                    socket->abort();
            });
            return;
        }
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += reply.body;
        socket->write(out);
        // Written when every byte has gone out and the connection is closed.
        QObject::connect(socket, &QSslSocket::disconnected, self, [self, path] {
            self->m_written << path;
            emit self->replyWritten(path);
        });
        // disconnectFromHost closes only after pending bytes are written; the disconnected handler
        // above then records the reply as written.
        socket->disconnectFromHost();
    };
    if (reply.held)
        m_held << send;
    else if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}

int FixtureServer::releaseHeld()
{
    // m_held is emptied before any send runs, and the count returned is the number that were
    // waiting.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const std::function<void()> &send : held)
        send();
    return int(held.size());
}
