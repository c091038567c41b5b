/*
 * Accepts connections on a free loopback port and answers each request from a map of paths to
 * contents, then closes the connection. All of it happens in Qt signals, so the thread that owns
 * the server must run its event loop.
 */
#pragma once

#include "core/Text.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <map>

namespace kv {

// Serves `files`, by path, on loopback while the event loop runs.
class WebServer {
public:
    WebServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { answer(*socket); });
        });
    }

    QString address() const { return u"http://127.0.0.1:%1"_s.arg(server_.serverPort()); }

    std::map<QByteArray, QByteArray> files;
    bool sendsLength = true;

private:
    void answer(QTcpSocket& socket) {
        // Peeking leaves the bytes in place, so a request that arrives in pieces is looked at
        // again, whole, on the next readyRead.
        if (!socket.peek(socket.bytesAvailable()).contains("\r\n\r\n"))
            return;
        // "GET /a HTTP/1.1" split at spaces has "/a" at index 1, so keys need their leading slash.
        const auto file = files.find(socket.readAll().split(' ').value(1));
        const QByteArray body = file == files.end() ? "" : file->second;
        socket.write(file == files.end() ? "HTTP/1.0 404 Not Found" : "HTTP/1.0 200 OK");
        // Without a length, only the closing of the connection tells the client where the body
        // ends.
        if (sendsLength)
            socket.write("\r\nContent-Length: " + QByteArray::number(body.size()));
        socket.write("\r\n\r\n" + body);
        socket.disconnectFromHost();
    }

    QTcpServer server_;
};

} // namespace kv
