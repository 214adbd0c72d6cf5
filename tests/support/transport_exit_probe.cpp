// A request still waiting when the application ends: its client (and the client's network
// thread) must end with the application, not outlive it. A thread that outlives it can fire a
// timer into the application object that is gone, which crashes the program while it exits.
// Exits 0 when no network thread is left once the application object is destroyed, 1 when one
// is, 2 when the check could not be made.

#include "core/net/session_transport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Threads of this process whose name starts with the network client's ("QNetworkAccessManager
// thread", cut to the 15 characters the system keeps).
int networkThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccess"))
            ++count;
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    auto *application = new QCoreApplication(argc, argv);
    auto *server = new QTcpServer;
    if (!server->listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen\n");
        return 2;
    }
    // The server reads the request and never answers.
    bool asked = false;
    QObject::connect(server, &QTcpServer::newConnection, server, [server, &asked] {
        while (QTcpSocket *socket = server->nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&asked] { asked = true; });
    });

    {
        // Dropped unawaited: the request's coroutine waits for ever, as a screen's does when
        // the program ends under it.
        QUrl address;
        address.setScheme(QStringLiteral("http"));
        address.setHost(QStringLiteral("127.0.0.1"));
        address.setPort(server->serverPort());
        address.setPath(QStringLiteral("/never.php"));
        QCoro::Task<HttpResponse> request = session_transport::plainRequest(QStringLiteral("GET"), address, {});
    }
    const QDeadlineTimer deadline(30000);
    while (!asked && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!asked) {
        std::fprintf(stderr, "the request never reached the server\n");
        return 2;
    }
    if (networkThreads() == 0) {
        std::fprintf(stderr, "no network thread while the request runs: nothing is checked\n");
        return 2;
    }

    delete server;
    delete application;
    // A client's thread is stopped and waited for as the client goes; the system may list it a
    // moment longer. One that outlives the application never goes.
    const QDeadlineTimer settled(5000);
    int left = networkThreads();
    while (left > 0 && !settled.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = networkThreads();
    }
    std::fprintf(stderr, "network threads left after the application: %d\n", left);
    return left == 0 ? 0 : 1;
}
