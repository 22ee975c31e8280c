/*
 * Runs a minimal HTTP/1.1 server whose listening socket and connections all live on the object's
 * own thread. The constructor starts that thread, creates the QTcpServer there through a queued
 * call and blocks on a semaphore until the port is known. Each connection waits for the whole
 * header and any Content-Length body, and records that body under a mutex in ReceivedBodies, which
 * the test's thread also reads. It asks the routes callback for a TestResponse by request path
 * and, after delayMs, answers with a fixed or streamed body, drops the connection, or never
 * answers. The destructor stops the thread's event loop and waits for it.
 */
#include "TestServer.h"

#include <QHostAddress>
#include <QMutex>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// Shared through shared_ptr between the TestServer and the lambdas on the server thread; every
// read and write takes the mutex. `open` rises for each accepted socket and falls when it is
// destroyed, and `peak` keeps the highest value it reached.
struct ReceivedBodies {
    QMutex mutex;
    QList<QByteArray> list;
    int open = 0;
    int peak = 0;
};

namespace {

// Reason phrase for the status line; any status not listed gets the word "Status".
QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

TestServer::TestServer(std::function<TestResponse(const QString&)> routes) : bodies_(std::make_shared<ReceivedBodies>()) {
    QSemaphore ready;
    auto bodies = bodies_;
    thread_.start();
    // The anchor has no parent and is moved to the worker thread, so the server made as its child,
    // and the lambdas connected with it as context, run there.
    auto* anchor = new QObject;
    anchor->moveToThread(&thread_);
    // `ready` is a local captured by reference; this works because the constructor waits on
    // acquire until the lambda has released it.
    QMetaObject::invokeMethod(anchor, [this, routes, &ready, anchor, bodies] {
        auto* server = new QTcpServer(anchor);
        // Port 0 lets the system choose a free port. port_ is set before release, so port() and
        // url() are valid once the constructor returns.
        server->listen(QHostAddress::LocalHost, 0);
        port_ = server->serverPort();
        QObject::connect(server, &QTcpServer::newConnection, server, [server, routes, bodies] {
            // One newConnection signal may stand for several sockets, so all pending ones are
            // taken.
            while (QTcpSocket* socket = server->nextPendingConnection()) {
                {
                    QMutexLocker lock(&bodies->mutex);
                    bodies->peak = std::max(bodies->peak, ++bodies->open);
                }
                QObject::connect(socket, &QObject::destroyed, server, [bodies] {
                    QMutexLocker lock(&bodies->mutex);
                    --bodies->open;
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, routes, bodies] {
                    // Once a request has been handled, later readyRead signals on the same socket
                    // are ignored.
                    if (socket->property("answered").toBool()) return;
                    // peek leaves the bytes in the socket, so each readyRead sees the whole
                    // request so far rather than only the new part.
                    const QByteArray request = socket->peek(socket->bytesAvailable());
                    const qsizetype headEnd = request.indexOf("\r\n\r\n");
                    if (headEnd < 0) return;
                    qsizetype length = 0;
                    for (const QByteArray& line : request.left(headEnd).split('\n'))
                        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
                    // For example, a header block ending at offset 100 with Content-Length 20
                    // needs 100 + 4 + 20 = 124 bytes before it is answered.
                    if (request.size() < headEnd + 4 + length) return;  // the body is still coming
                    socket->setProperty("answered", true);
                    {
                        QMutexLocker lock(&bodies->mutex);
                        bodies->list << request.mid(headEnd + 4, length);
                    }
                    // The path is the second word of the request line, or "/" when the line has no
                    // second word.
                    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
                    const QString path = first.size() > 1 ? QString::fromUtf8(first[1]) : QStringLiteral("/");
                    const TestResponse r = routes(path);
                    // The socket stays open with no reply until the client gives up.
                    if (r.never) return;
                    if (r.drop) {
                        QTimer::singleShot(r.delayMs, socket, [socket] { socket->disconnectFromHost(); });
                        return;
                    }
                    const qint64 bodyLength = r.streamBytes > 0 ? r.streamBytes : r.body.size();
                    QByteArray answer = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
                    answer += "Content-Type: " + r.contentType + "\r\n";
                    // Without the header the client can only find the body's end when the
                    // connection closes.
                    if (!r.noLength) answer += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n";
                    answer += "Connection: close\r\n";
                    for (auto it = r.headers.begin(); it != r.headers.end(); ++it) answer += it.key() + ": " + it.value() + "\r\n";
                    answer += "\r\n";
                    if (r.streamBytes > 0) {
                        // Written in pieces as the client takes them, so a large body needs little memory.
                        auto left = std::make_shared<qint64>(r.streamBytes);
                        auto more = [socket, left] {
                            static const QByteArray piece(64 * 1024, 'x');
                            // Tops up the socket's buffer in 64 KiB pieces until 256 KiB are
                            // waiting or nothing is left.
                            while (*left > 0 && socket->bytesToWrite() < 256 * 1024) {
                                const qint64 n = std::min<qint64>(*left, piece.size());
                                socket->write(piece.constData(), n);
                                *left -= n;
                            }
                            // -1 marks the body as finished, so later bytesWritten signals neither
                            // write nor disconnect again.
                            if (*left == 0) {
                                *left = -1;
                                socket->disconnectFromHost();
                            }
                        };
                        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
                        QTimer::singleShot(r.delayMs, socket, [socket, answer, more] {
                            socket->write(answer);
                            more();
                        });
                        return;
                    }
                    answer += r.body;
                    QTimer::singleShot(r.delayMs, socket, [socket, answer] {
                        socket->write(answer);
                        socket->disconnectFromHost();
                    });
                });
            }
        });
        ready.release();
    });
    ready.acquire();
}

TestServer::~TestServer() {
    thread_.quit();
    thread_.wait();
}

QList<QByteArray> TestServer::bodies() const {
    QMutexLocker lock(&bodies_->mutex);
    return bodies_->list;
}

int TestServer::peakConnections() const {
    QMutexLocker lock(&bodies_->mutex);
    return bodies_->peak;
}

QString TestServer::url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }

// Binds a free local port and closes it at once, so nothing listens there afterwards unless
// another program takes it.
quint16 ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
