#pragma once

#include <functional>
#include <memory>

#include <QObject>

#include "app/instance/ForwardedLaunch.h"
#include "support/AppLogger.h"

class QLocalServer;
class QLocalSocket;

namespace kelvora {

// The primary instance's end of the single-instance socket, on the UI thread: takes over the
// socket the guard listens on, accepts only peers of this user and hands every well-formed
// launch line to `onLaunch`. Over-long and malformed lines are dropped; the server goes on.
class InstanceListener : public QObject {
public:
    using LaunchHandler = std::function<void(const ForwardedLaunch&)>;

    // Owns `listeningSocket` from here on.
    InstanceListener(int listeningSocket, LaunchHandler onLaunch, QObject* parent = nullptr);
    ~InstanceListener() override;

    bool isListening() const;

private:
    void acceptPending();
    void readFrom(QLocalSocket* socket, const std::shared_ptr<LaunchLineReader>& reader);

    QLocalServer* server_;
    LaunchHandler onLaunch_;
    AppLogger logger_{"SingleInstanceGuard"};
};

} // namespace kelvora
