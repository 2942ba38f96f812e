#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "connector/protocol/ConnectorAppInfo.h"
#include "connector/protocol/ConnectorOrg.h"
#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/ConnectorSession.h"
#include "support/Clock.h"

namespace kelvora {

class ConnectorBackend;

struct ConnectorServerOptions {
    // Where the socket is bound; empty: connectorSocketURL(). Its folder is made 0700.
    std::filesystem::path socketPath;
    ConnectorOrg org;                        // current when the server started
    ConnectorOrgProvider orgProvider;        // current now
    ConnectorProtocol::ScopeSet grantedScopes;
    std::shared_ptr<ConnectorBackend> backend; // none: only the router's methods exist
    // Called on a worker, never on the server thread.
    std::function<void(const std::string& version)> onClientHello;
    std::function<void(const std::string& method)> onActivity;
    Duration requestTimeout = std::chrono::seconds(30);
    ConnectorTokenVerifier tokenVerifier;    // checks the hello's token
    std::function<ConnectorAppInfo()> appInfo; // empty: ConnectorAppInfo::current
    Clock* clock = nullptr;                  // measures the time-outs; the system clock when null
    std::size_t workers = 4;                 // dispatched requests running at once
    std::size_t maxConnections = 64;         // more are closed as soon as accepted
    // Dispatched requests of one connection queued or running; beyond it requests are refused
    // and notifications dropped.
    std::size_t maxOutstandingPerConnection = 32;
    // Replies waiting for a peer that does not read: over this nothing more is read from it,
    // and when it stays over for stalledOutputTimeout the connection is closed.
    std::size_t maxQueuedOutputBytes = 1024 * 1024;
    Duration stalledOutputTimeout = std::chrono::seconds(30);
    // Finished replies queued for one connection: past it (and when something already waits)
    // a reply is replaced by a short error, so requests in flight cannot pile up output.
    std::size_t maxReplyBytesPerConnection = 16 * 1024 * 1024;
    // Bytes waiting over all connections: a reply that would pass it is refused the same way.
    std::size_t maxTotalQueuedOutputBytes = 64 * 1024 * 1024;
    // A connection that has not completed a hello by then is closed.
    Duration helloTimeout = std::chrono::seconds(5);
    // The largest frame before a successful hello (which is small).
    std::size_t unauthenticatedFrameBytes = 64 * 1024;
};

// The connector's Unix-socket server. One thread polls the listening socket, every
// connection and a wake-up descriptor: it accepts, reads, cuts frames, routes and queues
// every reply. No peer can hold that thread: sockets are non-blocking and each connection's
// replies wait in its own queue, written whole as the peer takes them. Dispatched requests
// run on a bounded pool of workers, each with its own stop source and a time-out on the
// injected clock; exactly one reply leaves for each (the handler's or the time-out's),
// through a queue back to the server thread, and only to the connection that asked: a
// reply for a closed connection is dropped, and so is its work not yet started.
class ConnectorServer {
public:
    explicit ConnectorServer(ConnectorServerOptions options);
    // Closes every connection, asks running handlers to stop and waits for them.
    ~ConnectorServer();
    ConnectorServer(const ConnectorServer&) = delete;
    ConnectorServer& operator=(const ConnectorServer&) = delete;

    // Binds and listens; throws ConnectorError ("socket path too long", "<call> failed: ...").
    void start();
    // Closes only the listening socket: open connections go on being served.
    void stop();

    bool isListening() const;
    // Stopped, and every connection has closed: nothing is served any more.
    bool isIdle() const;
    std::size_t connectionCount() const;
    // Reply bytes waiting for their peers, over all connections.
    std::size_t queuedOutputBytes() const;
    const std::filesystem::path& socketPath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kelvora
