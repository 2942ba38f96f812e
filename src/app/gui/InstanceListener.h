#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include <QObject>

#include "app/instance/ForwardedLaunch.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Scheduler.h"

class QLocalServer;
class QLocalSocket;

namespace kelvora {

// The primary instance's end of the single-instance socket, on the UI thread: takes over the
// socket the guard listens on, accepts only peers of this user and hands every well-formed
// launch line to `onLaunch`. Over-long and malformed lines are dropped; the server goes on.
// A second start says one line: a connection is closed after its first line or after
// `lineTimeout` on `clock`, and no more than `maxConnections` are held at once.
class InstanceListener : public QObject {
public:
    using LaunchHandler = std::function<void(const ForwardedLaunch&)>;

    static constexpr std::size_t maxConnections = 4;
    static constexpr Duration lineTimeout = std::chrono::seconds(2);

    // Owns `listeningSocket` from here on.
    InstanceListener(int listeningSocket, LaunchHandler onLaunch, Clock& clock = Clock::system(),
                     QObject* parent = nullptr);
    ~InstanceListener() override;

    bool isListening() const;
    std::size_t connectionCount() const { return open_.size(); }

private:
    void acceptPending();
    // Closes the connection once its line has been read.
    void readFrom(QLocalSocket* socket, const std::shared_ptr<LaunchLineReader>& reader);
    void drop(QLocalSocket* socket);

    QLocalServer* server_;
    LaunchHandler onLaunch_;
    Scheduler scheduler_;
    std::map<QLocalSocket*, ScheduledWork> open_; // each open connection and its time-out
    AppLogger logger_{"SingleInstanceGuard"};
};

} // namespace kelvora
