#pragma once
// A small HTTP server on 127.0.0.1 for the tests, answering from its own thread so that code
// which blocks the test's thread (the address check) can still be answered.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>

struct TestResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/html; charset=utf-8";
    QMap<QByteArray, QByteArray> headers;
    int delayMs = 0;     // wait before answering
    bool never = false;  // keep the connection open and never answer
    bool drop = false;   // close the connection without an answer
    bool noLength = false;  // no Content-Length header: the body ends with the connection
    qint64 streamBytes = 0;  // a body of this many bytes, written as the client reads it (instead of `body`)
};

class TestServer {
public:
    explicit TestServer(std::function<TestResponse(const QString& path)> routes);
    ~TestServer();
    quint16 port() const { return port_; }
    QString url(const QString& path) const;
    // The bodies of the requests received so far (posted forms), in order.
    QList<QByteArray> bodies() const;
    // The most connections that were open at one time.
    int peakConnections() const;

private:
    QThread thread_;
    std::shared_ptr<struct ReceivedBodies> bodies_;
    quint16 port_ = 0;
};

// A port on which nothing listens.
quint16 ClosedPort();
