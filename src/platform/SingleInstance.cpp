/*
 * Both paths sit in the runtime folder, or the temp folder when there is none. acquire takes the
 * lock first, then listens on the socket. Each incoming connection is closed at once and turned
 * into showRequested. A second copy, whose acquire fails, calls askRunningCopyToShow, which only
 * connects.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
QString runtimeFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}
}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent) {
    const QString dir = runtimeFolder();
    lockPath_ = dir + u'/' + name + QStringLiteral(".lock");
    serverPath_ = dir + u'/' + name + QStringLiteral(".sock");
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

bool SingleInstance::acquire() {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone, never by age
    // A timeout of 0 tries once and returns at once.
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverPath_);  // we hold the lock, so any socket left is stale
    // If listening fails, acquire still reports success: this copy runs, but later starts cannot
    // bring it forward.
    if (server_->listen(serverPath_)) {
        connect(server_.get(), &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = server_->nextPendingConnection()) {
                s->disconnectFromServer();
                s->deleteLater();
            }
            emit showRequested();
        });
    }
    return true;
}

void SingleInstance::askRunningCopyToShow() const {
    QLocalSocket socket;
    socket.connectToServer(serverPath_);
    // The connection itself is the request; nothing is sent. The socket is dropped after at most
    // 500 ms.
    socket.waitForConnected(500);
}
