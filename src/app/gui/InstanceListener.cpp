/*
 * Accepts second starts on the adopted socket, reads one launch line from each and passes it on
 * after parsing. `acceptPending` enters a connection in `open_` with its time-out, and `drop` is
 * the one method that erases it. A connection can end by its line, an over-long line, the peer
 * hanging up or the time-out; whichever comes later finds no entry in `open_` and does nothing
 * more to the socket.
 */
#include "app/gui/InstanceListener.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include "app/instance/SingleInstanceGuard.h"

namespace kelvora {

InstanceListener::InstanceListener(int listeningSocket, LaunchHandler onLaunch, Clock& clock, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), onLaunch_(std::move(onLaunch)), scheduler_(clock) {
    if (!server_->listen(static_cast<qintptr>(listeningSocket))) {
        logger_.warning("Cannot accept second starts: " + server_->errorString().toStdString());
        ::close(listeningSocket);
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &InstanceListener::acceptPending);
}

InstanceListener::~InstanceListener() {
    for (auto& [socket, timeout] : open_) timeout.cancel();
}

bool InstanceListener::isListening() const { return server_->isListening(); }

void InstanceListener::acceptPending() {
    // One signal can stand for several waiting connections, so the loop runs until none is left.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!SingleInstanceGuard::peerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
            logger_.warning("Refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (open_.size() >= maxConnections) {
            logger_.warning("Refused a connection — " + std::to_string(open_.size()) + " second starts connected");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto reader = std::make_shared<LaunchLineReader>();
        QPointer<QLocalSocket> guarded(socket);
        open_[socket] = scheduler_.after(lineTimeout, [this, guarded] {
            // Moves the work to this object's thread, where `open_` and the sockets are used;
            // `guarded` turns null if the socket is deleted before the queued call runs.
            QMetaObject::invokeMethod(this, [this, guarded] {
                if (!guarded) return;
                logger_.warning("Closed a second start that sent no line within 2 s");
                drop(guarded);
            }, Qt::QueuedConnection);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] { readFrom(socket, reader); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, reader] {
            // Picks up a line whose bytes arrived just before the peer closed.
            if (open_.count(socket)) readFrom(socket, reader);
            drop(socket);
        });
        // Bytes that came before `readyRead` was connected may raise no further signal, so they
        // are read now.
        readFrom(socket, reader);
    }
}

void InstanceListener::drop(QLocalSocket* socket) {
    const auto it = open_.find(socket);
    if (it == open_.end()) return;
    it->second.cancel();
    open_.erase(it);
    // Detached before `abort`, whose `disconnected` signal would otherwise call back into this
    // method.
    socket->disconnect(this);
    socket->abort();
    // Deletion is deferred because this can run inside one of the socket's own signals.
    socket->deleteLater();
}

void InstanceListener::readFrom(QLocalSocket* socket, const std::shared_ptr<LaunchLineReader>& reader) {
    if (!open_.count(socket)) return;
    const QByteArray bytes = socket->readAll();
    const auto droppedBefore = reader->droppedLines();
    const auto lines = reader->append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (reader->droppedLines() != droppedBefore) {
        logger_.warning("Dropped a launch line longer than 8 KiB");
        drop(socket);
        return;
    }
    // No full line yet; the connection's reads share one reader, so a later read can complete it.
    if (lines.empty()) return;
    // One line per second start: whatever follows it is not read.
    drop(socket);
    const auto launch = ForwardedLaunch::parseLine(lines.front());
    if (!launch) {
        logger_.warning("Dropped a malformed launch line");
        return;
    }
    if (onLaunch_) onLaunch_(*launch);
    return;
}

} // namespace kelvora
