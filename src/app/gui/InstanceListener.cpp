#include "app/gui/InstanceListener.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

#include "app/instance/SingleInstanceGuard.h"

namespace kelvora {

InstanceListener::InstanceListener(int listeningSocket, LaunchHandler onLaunch, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), onLaunch_(std::move(onLaunch)) {
    if (!server_->listen(static_cast<qintptr>(listeningSocket))) {
        logger_.warning("Cannot accept second starts: " + server_->errorString().toStdString());
        ::close(listeningSocket);
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &InstanceListener::acceptPending);
}

InstanceListener::~InstanceListener() = default;

bool InstanceListener::isListening() const { return server_->isListening(); }

void InstanceListener::acceptPending() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!SingleInstanceGuard::peerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
            logger_.warning("Refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto reader = std::make_shared<LaunchLineReader>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] { readFrom(socket, reader); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, reader] {
            readFrom(socket, reader);
            socket->deleteLater();
        });
        readFrom(socket, reader);
    }
}

void InstanceListener::readFrom(QLocalSocket* socket, const std::shared_ptr<LaunchLineReader>& reader) {
    const QByteArray bytes = socket->readAll();
    const auto droppedBefore = reader->droppedLines();
    const auto lines = reader->append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (reader->droppedLines() != droppedBefore) logger_.warning("Dropped a launch line longer than 8 KiB");
    for (const auto& line : lines) {
        const auto launch = ForwardedLaunch::parseLine(line);
        if (!launch) {
            logger_.warning("Dropped a malformed launch line");
            continue;
        }
        if (onLaunch_) onLaunch_(*launch);
    }
}

} // namespace kelvora
