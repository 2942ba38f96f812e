/*
 * Serves framed RPC requests on a Unix socket. One server thread runs the poll loop and alone
 * touches the connections: it reads, decodes frames, answers what the router knows and writes the
 * output queues. Requests the router does not know go to the worker pool; workers and timers do
 * not touch a connection, but leave a reply or an id in a list guarded by the mutex and wake the
 * loop through an eventfd. Stopping closes the listener and lets open connections go on; the
 * destructor ends the loop, then the handlers and timers, then closes the descriptors.
 */
#include "connector/server/ConnectorServer.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "connector/methods/ConnectorBackend.h"
#include "connector/methods/ConnectorCapabilities.h"
#include "connector/methods/ConnectorMethodGuide.h"
#include "connector/protocol/ConnectorRouter.h"
#include "connector/protocol/FrameDecoder.h"
#include "connector/protocol/RPCErrorBody.h"
#include "connector/protocol/RPCRequest.h"
#include "connector/server/ConnectorPairing.h"
#include "connector/server/ConnectorReplyGate.h"
#include "connector/server/ConnectorWorkerPool.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"
#include "support/Scheduler.h"

namespace kelvora {

namespace {

constexpr std::size_t readChunk = 16'384;
constexpr int listenBacklog = 8;
// With its terminator a path of 103 bytes takes 104, within Linux's 108-byte sun_path.
constexpr std::size_t maxSocketPathBytes = 103;

std::string systemText(int error) { return std::generic_category().message(error); }

[[noreturn]] void throwCallFailed(const char* call, int error) {
    throw ConnectorError(std::string(call) + " failed: " + systemText(error));
}

// The client version a hello carries, when it carries one as text.
std::optional<std::string> helloClientVersion(const std::optional<JSONValue>& params) {
    if (!params) return std::nullopt;
    const JSONValue* client = params->member("client");
    if (!client) return std::nullopt;
    const JSONValue* version = client->member("version");
    if (!version || !version->isString()) return std::nullopt;
    return *version->asString();
}

// What a connection's dispatched work shares with the workers.
struct ConnectionWork {
    std::atomic<std::size_t> outstanding{0}; // queued or running
    std::atomic<bool> closed{false};         // work not yet started is dropped
};

// One client, touched only by the server thread. Jobs and timers refer to it by id and share only
// its work record, which can outlive it.
struct ClientConnection {
    std::uint64_t id = 0; // never reused, unlike the descriptor
    int fd = -1;
    FrameDecoder decoder;
    ConnectorSession session;
    std::unique_ptr<ConnectorRouter> router;
    std::shared_ptr<ConnectionWork> work = std::make_shared<ConnectionWork>();
    // Whole frames waiting for the peer; the first one may be partly written.
    std::deque<std::string> output;
    // Bytes of output.front() already sent. queuedBytes counts what is left: frames of 300 and 200
    // bytes with offset 100 give 400.
    std::size_t outputOffset = 0;
    std::size_t queuedBytes = 0;
    // Over the bound: nothing is read, and a timer runs until the queue goes under it again.
    bool full = false;
    // Grows each time the queue fills, so that a timer's late message about an earlier filling can
    // be told from the current one.
    std::uint64_t fullEpisode = 0;
    ScheduledWork stallTimer;
    ScheduledWork helloTimer;
};

// One dispatched request, shared by its work and its time-out.
struct Dispatch {
    std::uint64_t connection = 0;
    std::shared_ptr<ConnectionWork> work;
    // For log lines only: by the time of a reply the number may belong to another connection.
    int fd = -1;
    std::optional<JSONValue> id;
    std::string idText;
    std::string method;
    SteadyTime started;
    ConnectorReplyGate gate;
    std::stop_source stop;
    ScheduledWork timeout;
};

// A finished reply on its way to the server thread, already serialised so that the loop does not
// spend its time on the encoding.
struct PendingReply {
    std::uint64_t connection = 0;
    std::optional<JSONValue> id;
    std::string body;
    std::string method;
    std::string idText;
    SteadyTime started;
    bool isError = false;
};

} // namespace

struct ConnectorServer::Impl {
    explicit Impl(ConnectorServerOptions o)
        : options(std::move(o)), clock(options.clock ? *options.clock : Clock::system()),
          socketPath(options.socketPath.empty() ? connectorSocketURL() : options.socketPath) {
        if (!options.appInfo) options.appInfo = [] { return ConnectorAppInfo::current(); };
    }

    ConnectorServerOptions options;
    Clock& clock;
    std::filesystem::path socketPath;
    AppLogger log{"ConnectorConnection"};

    // Owned by the server thread once it runs.
    int listenFd = -1;
    int wakeFd = -1;
    std::map<std::uint64_t, std::unique_ptr<ClientConnection>> connections;
    std::uint64_t nextConnectionId = 1;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool listening = false;      // guarded by mutex
    bool stopRequested = false;  // guarded by mutex
    bool shutdown = false;       // guarded by mutex
    std::deque<PendingReply> replies; // guarded by mutex
    std::vector<std::pair<std::uint64_t, std::uint64_t>> stalled; // connection, episode; guarded by mutex
    std::vector<std::uint64_t> helloDue; // connections whose hello time is up; guarded by mutex
    std::size_t totalQueuedBytes = 0;    // over every connection's output queue
    // A copy of totalQueuedBytes that other threads may read; the total itself belongs to the
    // server thread.
    std::atomic<std::size_t> queuedBytesSeen{0};
    int spareFd = -1; // given up to accept, and close, one connection when out of descriptors
    bool acceptPaused = false;
    std::map<std::uint64_t, std::stop_source> inflight; // guarded by mutex
    std::uint64_t nextJob = 1;   // guarded by mutex
    std::atomic<std::size_t> connectionCount{0};
    std::atomic<bool> loopEnded{false};

    std::unique_ptr<ConnectorWorkerPool> pool;
    std::unique_ptr<Scheduler> scheduler;
    std::jthread loop;

    // Adds one to the eventfd counter. Several wakes before the loop reads it merge into one,
    // which is enough because the loop then empties each list. A write that fails on a full
    // counter can be ignored: the descriptor is already readable.
    void wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }

    void start();
    void stop();
    void finish();
    void run();
    void accept();
    void read(std::uint64_t id);
    // Handles the complete frames buffered, while the output queue has room. False when the
    // connection was closed.
    bool processInput(ClientConnection& c, std::size_t* frames = nullptr);
    bool handleBody(ClientConnection& c, const std::string& body);
    bool flush(std::uint64_t id);
    void updateFull(ClientConnection& c);
    void closeStalled();
    void closeWithoutHello();
    // The frame to queue for a finished reply: the reply itself, or a short refusal when the
    // connection's or the server's output budget has no room for it.
    std::string admitReply(ClientConnection& c, const PendingReply& r);
    void countQueued(ClientConnection& c, std::size_t added, std::size_t removed);
    // Sends what is queued as far as the peer takes it without waiting, then closes.
    void closeAfterReplies(ClientConnection& c);
    void dispatch(ClientConnection& c, RPCRequest request);
    void close(std::uint64_t id);
    void writeEnvelope(ClientConnection& c, const JSONValue& envelope);
    std::size_t queueFrame(ClientConnection& c, std::string frame);
    void drainReplies();
    void postCallback(const std::function<void(const std::string&)>& callback, std::string text);
    void finishDispatch(const std::shared_ptr<Dispatch>& d, const JSONValue& envelope, bool isError);
};

void ConnectorServer::Impl::start() {
    ensurePrivateFolder(socketPath.parent_path(), socketFolderAccess(socketPath.parent_path()));
    std::error_code ignored;
    std::filesystem::remove(socketPath, ignored); // a socket left by an earlier run

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throwCallFailed("socket", errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath.string();
    // Checked before the copy, which would otherwise run past sun_path.
    if (path.size() > maxSocketPathBytes) {
        ::close(fd);
        throw ConnectorError("socket path too long");
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int err = errno;
        ::close(fd);
        throwCallFailed("bind", err);
    }
    // The 0700 folder keeps others out until this point.
    ::chmod(path.c_str(), 0600);
    if (::listen(fd, listenBacklog) != 0) {
        const int err = errno;
        ::close(fd);
        throwCallFailed("listen", err);
    }
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        const int err = errno;
        ::close(fd);
        throwCallFailed("eventfd", err);
    }
    listenFd = fd;
    // Failure is tolerated: without the spare, accept falls back to pausing.
    spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    pool = std::make_unique<ConnectorWorkerPool>(options.workers);
    scheduler = std::make_unique<Scheduler>(clock);
    {
        // Set before the thread starts: run ends at once when it finds neither a listener nor a
        // connection. The pool and the scheduler must also exist by then, since accept and
        // dispatch use them.
        std::lock_guard lock(mutex);
        listening = true;
    }
    loop = std::jthread([this] { run(); });
}

// Returns once the loop has closed the listener; connections already open are still served, and
// the loop ends when the last one goes. It must not be called on the server thread, which would
// wait for itself. A second call, or one before start, finds listening false and returns at once.
void ConnectorServer::Impl::stop() {
    std::unique_lock lock(mutex);
    if (!listening) return;
    stopRequested = true;
    wake();
    changed.wait(lock, [this] { return !listening; });
}

// The loop goes first: it closes the connections and marks their work closed, so dispatched jobs
// still queued return without calling the backend. Running handlers are then asked to stop and
// waited for, however long they take. The pool, the scheduler and wakeFd are released in that
// order because a finishing handler cancels its time-out, and both handlers and time-outs may
// write to wakeFd. Without a start there is no thread to join and nothing to release.
void ConnectorServer::Impl::finish() {
    if (loop.joinable()) {
        {
            std::lock_guard lock(mutex);
            shutdown = true;
        }
        wake();
        loop.join();
    }
    {
        std::lock_guard lock(mutex);
        for (auto& [job, stop] : inflight) stop.request_stop();
    }
    pool.reset();      // waits for the running handlers
    scheduler.reset(); // drops the pending time-outs
    if (listenFd >= 0) ::close(listenFd);
    listenFd = -1;
    if (wakeFd >= 0) ::close(wakeFd);
    wakeFd = -1;
    if (spareFd >= 0) ::close(spareFd);
    spareFd = -1;
}

void ConnectorServer::Impl::run() {
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> ids;
    // Each round settles stop and shutdown, builds the poll set afresh, takes in what other
    // threads left, accepts, then serves the connections and sends. Connections are looked up
    // again by id at each step because an earlier step may have closed them.
    while (true) {
        {
            std::unique_lock lock(mutex);
            if (shutdown) break;
            if (stopRequested && listenFd >= 0) {
                ::close(listenFd);
                listenFd = -1;
                listening = false;
                changed.notify_all();
            }
            if (!listening && connections.empty()) break;
        }
        fds.clear();
        ids.clear();
        fds.push_back({wakeFd, POLLIN, 0});
        // fds[1] is the listener only when polling is true; connections start at firstConnection,
        // 1 or 2, in the same order as ids. The pause lasts one round: the flag is cleared here,
        // so the listener is back in the next set.
        const bool polling = listenFd >= 0 && !acceptPaused;
        if (polling) fds.push_back({listenFd, POLLIN, 0});
        acceptPaused = false;
        const std::size_t firstConnection = fds.size();
        for (const auto& [id, c] : connections) {
            short events = 0;
            // A full connection is not read, so its client's data backs up in the socket. poll
            // reports errors and hang-ups even when no events are asked for.
            if (!c->full) events |= POLLIN;
            if (!c->output.empty()) events |= POLLOUT;
            fds.push_back({c->fd, events, 0});
            ids.push_back(id);
        }
        // Out of descriptors without a spare one: listen again after a short pause, never spin.
        const int timeoutMs = listenFd >= 0 && !polling ? 100 : -1;
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
            if (errno == EINTR) continue;
            log.error("poll failed: " + systemText(errno));
            break;
        }
        if (fds[0].revents & POLLIN) {
            // Reading resets the counter to zero, and it comes before the lists are emptied: an
            // entry added afterwards raises it again and the next poll returns at once. The other
            // order could lose a wake.
            std::uint64_t count = 0;
            [[maybe_unused]] const auto n = ::read(wakeFd, &count, sizeof count);
            drainReplies();
            closeStalled();
            closeWithoutHello();
        }
        if (polling && (fds[1].revents & POLLIN)) accept();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const short revents = fds[firstConnection + i].revents;
            // Writing comes before reading, as it may bring the queue under its bound and let the
            // connection be read in this same round. A full connection whose peer has gone is
            // closed here by the failing send. flush returns false when the connection no longer
            // exists.
            if ((revents & (POLLOUT | POLLERR | POLLHUP)) && !flush(ids[i])) continue;
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                const auto it = connections.find(ids[i]);
                if (it != connections.end() && !it->second->full) read(ids[i]);
            }
        }
        // What this round queued goes out at once where the peer has room.
        ids.clear();
        // Ids are collected first because flush can close a connection, which would invalidate the
        // iterator.
        for (const auto& [id, c] : connections)
            if (!c->output.empty()) ids.push_back(id);
        for (const auto id : ids) flush(id);
    }
    // Ending: nothing is served any more.
    for (auto& [id, c] : connections) {
        c->work->closed = true;
        ::close(c->fd);
    }
    connections.clear();
    connectionCount = 0;
    {
        std::lock_guard lock(mutex);
        if (listenFd >= 0) ::close(listenFd);
        listenFd = -1;
        // Also frees a stop that is still waiting when the loop ends through shutdown or a poll
        // error.
        listening = false;
        changed.notify_all();
    }
    loopEnded = true;
}

void ConnectorServer::Impl::accept() {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        if (errno != EMFILE && errno != ENFILE) return;
        // The waiting client would keep the listener readable: take it with the spare
        // descriptor and close it, so that it learns at once and the loop does not spin.
        if (spareFd >= 0) {
            ::close(spareFd);
            const int taken = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (taken >= 0) ::close(taken);
            // Closing the taken client has freed a descriptor, so the spare can usually be had
            // back; if something else in the process takes it first, accepting pauses for a round.
            spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
        if (spareFd < 0) acceptPaused = true;
        log.warning("connection refused — out of file descriptors");
        return;
    }
    if (connections.size() >= options.maxConnections) {
        log.warning("connection refused — " + std::to_string(connections.size()) + " connections open, fd=" +
                    std::to_string(fd));
        ::close(fd);
        return;
    }

    auto c = std::make_unique<ClientConnection>();
    c->id = nextConnectionId++;
    c->fd = fd;
    c->session.capturedOrg = options.org;
    c->session.orgProvider = options.orgProvider;
    c->session.tokenVerifier = options.tokenVerifier;
    // Before the hello only small frames are allowed; processInput raises the limit once the
    // session is authenticated.
    c->decoder.setLimit(options.unauthenticatedFrameBytes);
    c->router = std::make_unique<ConnectorRouter>(c->session, options.grantedScopes, options.appInfo(),
                                                  [] { return connectorCapabilities(); },
                                                  [] { return bricksDescribe(); },
                                                  [] { return connectorMethodsDescribe(); });
    log.info("connection opened — fd=" + std::to_string(fd));
    const std::uint64_t id = c->id;
    // The timer carries the id, not a pointer, since the connection may be gone when it fires. The
    // hello does not cancel it: closeWithoutHello checks the session instead.
    c->helloTimer = scheduler->after(options.helloTimeout, [this, id] {
        {
            std::lock_guard lock(mutex);
            helloDue.push_back(id);
        }
        wake();
    });
    connections.emplace(c->id, std::move(c));
    connectionCount = connections.size();
}

// Ends a connection and gives its unsent bytes back to the server's total. Jobs not yet started
// are dropped through work->closed; running ones finish, and drainReplies discards their replies.
// The connection is destroyed here, so references to it are dead once this returns.
void ConnectorServer::Impl::close(std::uint64_t id) {
    const auto it = connections.find(id);
    if (it == connections.end()) return;
    it->second->work->closed = true;
    it->second->stallTimer.cancel();
    it->second->helloTimer.cancel();
    countQueued(*it->second, 0, it->second->queuedBytes);
    ::close(it->second->fd);
    connections.erase(it);
    connectionCount = connections.size();
}

void ConnectorServer::Impl::read(std::uint64_t id) {
    const auto it = connections.find(id);
    if (it == connections.end()) return;
    ClientConnection& c = *it->second;
    char buffer[readChunk];
    // One chunk per round, so that each client gets its turn; poll reports again what is left in
    // the socket.
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
        std::string line = "connection closed — fd=" + std::to_string(c.fd) + ", read=" + std::to_string(n);
        line += n == 0 ? " (peer EOF)" : " errno=" + std::to_string(errno);
        log.info(line);
        close(id);
        return;
    }
    c.decoder.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    // Copied now: processInput may destroy c.
    const int fd = c.fd;
    std::size_t frames = 0;
    processInput(c, &frames);
    log.debug("read " + std::to_string(n) + " byte(s) → " + std::to_string(frames) + " frame(s) — fd=" +
              std::to_string(fd));
}

bool ConnectorServer::Impl::processInput(ClientConnection& c, std::size_t* frames) {
    // A peer that does not read its replies gets nothing more handled until it does.
    while (c.queuedBytes <= options.maxQueuedOutputBytes) {
        // The bound is tested between frames, so one reply may carry the queue past it; frames
        // left over stay in the decoder until flush makes room. No body means either that more
        // bytes are needed or that the stream is corrupt, and isCorrupt tells the two apart below.
        auto body = c.decoder.next();
        if (!body) break;
        if (frames) ++*frames;
        if (!handleBody(c, *body)) return false; // the connection is closed
        // A hello is small; what may follow it need not be.
        if (c.session.isAuthenticated) c.decoder.setLimit(FrameDecoder::maxFrameBytes);
    }
    if (c.decoder.isCorrupt()) {
        log.warning("connection dropped — malformed/desynced frame, fd=" + std::to_string(c.fd));
        closeAfterReplies(c);
        return false;
    }
    updateFull(c);
    return true;
}

// Answers one request. The router is asked first, on the server thread; methodNotFound from it is
// the sign to hand the request to the backend, when there is one. A dispatched reply can therefore
// arrive after the replies to later requests, and the id is what matches them. False is returned
// only for a body that cannot be decoded, and c is already destroyed then.
bool ConnectorServer::Impl::handleBody(ClientConnection& c, const std::string& body) {
    auto request = RPCRequest::decode(body);
    if (!request) {
        writeEnvelope(c, errorEnvelope(std::nullopt, ConnectorErrorCode::parseError, "parse error"));
        log.warning("connection dropped — undecodable request body (" + std::to_string(body.size()) +
                    " bytes), fd=" + std::to_string(c.fd));
        closeAfterReplies(c);
        return false;
    }
    log.debug("request " + request->method + " id=" + describeRequestId(request->id) + " — " +
              std::to_string(body.size()) + " byte body, fd=" + std::to_string(c.fd));
    postCallback(options.onActivity, request->method);
    try {
        JSONValue result = c.router->route(request->method, request->params);
        if (request->id) writeEnvelope(c, resultEnvelope(request->id, std::move(result)));
        // Reached only when route did not throw, so a refused hello reports no version.
        if (request->method == "connector.hello")
            if (auto version = helloClientVersion(request->params)) postCallback(options.onClientHello, *version);
    } catch (const RPCErrorBody& e) {
        if (e.code() == ConnectorErrorCode::methodNotFound && options.backend) {
            dispatch(c, std::move(*request));
        } else if (request->id) {
            writeEnvelope(c, errorEnvelope(request->id, e.code(), e.message(), e.data()));
        }
    } catch (const std::exception& e) {
        if (request->id) writeEnvelope(c, errorEnvelope(request->id, ConnectorErrorCode::internalError, e.what()));
    }
    return true;
}

void ConnectorServer::Impl::postCallback(const std::function<void(const std::string&)>& callback, std::string text) {
    if (!callback) return;
    // Runs on a worker with its own copies, so a slow callback does not hold up the loop and the
    // connection may close meanwhile.
    pool->post([callback, text = std::move(text)] { callback(text); });
}

void ConnectorServer::Impl::dispatch(ClientConnection& c, RPCRequest request) {
    if (!c.session.isAuthenticated) {
        if (request.id)
            writeEnvelope(c, errorEnvelope(request.id, ConnectorErrorCode::notAuthenticated, "send connector.hello first"));
        return;
    }
    // Only the server thread raises the count, so the check here and the increase below cannot
    // overshoot; workers only lower it. With a limit of 4, a request that finds 4 outstanding is
    // refused.
    const std::size_t limit = options.maxOutstandingPerConnection;
    if (c.work->outstanding >= limit) {
        // Bounded work per connection: a request is told, a notification dropped.
        if (request.id)
            writeEnvelope(c, errorEnvelope(request.id, ConnectorErrorCode::busy,
                                           "too many requests in progress — at most " + std::to_string(limit) +
                                               " per connection"));
        else
            log.debug("notification " + request.method + " dropped — " + std::to_string(limit) +
                      " requests in progress, fd=" + std::to_string(c.fd));
        return;
    }
    ++c.work->outstanding;
    auto backend = options.backend;
    ConnectorProtocol::ScopeSet scopes = c.session.scopes;
    const bool isNotification = !request.id;

    auto d = std::make_shared<Dispatch>();
    d->connection = c.id;
    d->work = c.work;
    d->fd = c.fd;
    d->id = request.id;
    d->idText = describeRequestId(request.id);
    d->method = request.method;
    d->started = clock.steadyNow();
    const Duration timeLimit = std::max(Duration::zero(), options.requestTimeout);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeLimit).count();
    // The timer holds the request weakly, so that it does not keep alive one that has ended.
    std::weak_ptr<Dispatch> weak = d;
    // Counted from arrival: a request waiting for a free worker uses up its time too.
    d->timeout = scheduler->after(timeLimit, [this, weak, seconds, isNotification] {
        auto d = weak.lock();
        // Claimed before the stop is requested: a handler that returns because of the stop then
        // finds the reply taken, and the client gets the time-out error.
        if (!d || !d->gate.claim()) return;
        d->stop.request_stop();
        if (isNotification) {
            log.warning("backend notification " + d->method + " exceeded " + std::to_string(seconds) +
                        "s — stopped, fd=" + std::to_string(d->fd));
            return;
        }
        log.warning("backend method " + d->method + " exceeded " + std::to_string(seconds) +
                    "s — replied timeout; connection kept alive, fd=" + std::to_string(d->fd));
        finishDispatch(d,
                       errorEnvelope(d->id, ConnectorErrorCode::timedOut,
                                     "method " + d->method + " timed out after " + std::to_string(seconds) + "s"),
                       true);
    });
    std::uint64_t serial;
    {
        // Registered before the job is posted, so that the job cannot end before its entry exists
        // and leave the entry behind.
        std::lock_guard lock(mutex);
        serial = nextJob++;
        inflight.emplace(serial, d->stop);
    }
    pool->post(c.id, [this, d, serial, backend, scopes, isNotification, params = std::move(request.params)] {
        // Releases the connection's slot however the work ends.
        struct Done {
            Impl* impl;
            const std::shared_ptr<Dispatch>& d;
            std::uint64_t serial;
            // A timed-out request keeps its slot until its handler really returns, so the limit
            // bounds running work and not just unanswered requests.
            ~Done() {
                --d->work->outstanding;
                std::lock_guard lock(impl->mutex);
                impl->inflight.erase(serial);
            }
        } done{this, d, serial};
        // Timed out while waiting for a worker, or its connection has gone.
        if (d->stop.stop_requested() || d->work->closed) {
            d->timeout.cancel();
            return;
        }
        std::optional<JSONValue> envelope;
        bool isError = true;
        try {
            envelope = resultEnvelope(d->id, backend->handle(d->method, params, scopes, d->stop.get_token()));
            isError = false;
        } catch (const RPCErrorBody& e) {
            envelope = errorEnvelope(d->id, e.code(), e.message(), e.data());
        } catch (const CancellationError& e) {
            // With the stop requested, either the time-out has the reply or the server is ending,
            // so none is made here.
            if (!d->stop.stop_requested())
                envelope = errorEnvelope(d->id, ConnectorErrorCode::internalError, e.what());
        } catch (const std::exception& e) {
            envelope = errorEnvelope(d->id, ConnectorErrorCode::internalError, e.what());
        } catch (...) {
            envelope = errorEnvelope(d->id, ConnectorErrorCode::internalError, "unknown error");
        }
        d->timeout.cancel();
        if (isNotification) return; // no reply, whatever the outcome
        if (envelope && d->gate.claim()) finishDispatch(d, *envelope, isError);
    });
}

// Called only after the gate was claimed, from a worker or the time-out. It hands over a finished
// body and wakes the loop; the server thread does the queueing and sending.
void ConnectorServer::Impl::finishDispatch(const std::shared_ptr<Dispatch>& d, const JSONValue& envelope,
                                           bool isError) {
    auto body = envelope.serialized();
    if (!body) {
        // A result JSON cannot carry (a number that is not finite): still exactly one reply.
        body = errorEnvelope(d->id, ConnectorErrorCode::internalError, "result could not be encoded").serialized();
        isError = true;
    }
    {
        std::lock_guard lock(mutex);
        replies.push_back(PendingReply{d->connection, d->id, body.value_or(""), d->method, d->idText, d->started, isError});
    }
    wake();
}

void ConnectorServer::Impl::drainReplies() {
    std::deque<PendingReply> ready;
    {
        std::lock_guard lock(mutex);
        ready.swap(replies);
    }
    for (auto& r : ready) {
        const auto it = connections.find(r.connection);
        if (it == connections.end()) continue; // closed meanwhile: its descriptor may belong to another now
        ClientConnection& c = *it->second;
        const std::size_t bytes = queueFrame(c, admitReply(c, r));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock.elapsedSince(r.started)).count();
        log.info("reply " + r.method + " id=" + r.idText + (r.isError ? " error" : " ok") + " in " +
                 std::to_string(ms) + "ms — " + std::to_string(bytes) + "B, fd=" + std::to_string(c.fd));
    }
}

void ConnectorServer::Impl::writeEnvelope(ClientConnection& c, const JSONValue& envelope) {
    if (auto body = envelope.serialized()) queueFrame(c, encodeFrame(*body));
}

std::size_t ConnectorServer::Impl::queueFrame(ClientConnection& c, std::string frame) {
    const std::size_t size = frame.size();
    countQueued(c, size, 0);
    c.output.push_back(std::move(frame));
    return size;
}

// Keeps the connection's count, the server's total and its atomic copy in step. Adding before
// subtracting keeps the unsigned values from wrapping on the way.
void ConnectorServer::Impl::countQueued(ClientConnection& c, std::size_t added, std::size_t removed) {
    c.queuedBytes = c.queuedBytes + added - removed;
    totalQueuedBytes = totalQueuedBytes + added - removed;
    queuedBytesSeen = totalQueuedBytes;
}

// An oversized reply still passes the connection's bound when nothing waits for this client: with
// a bound of 1000, 5000 bytes pass an empty queue, while 1000 bytes behind 1 waiting byte are
// refused. The server-wide bound has no such exception. The refusal carries the request's id, so
// the client still gets an answer it can match.
std::string ConnectorServer::Impl::admitReply(ClientConnection& c, const PendingReply& r) {
    const std::size_t size = r.body.size();
    std::string refusal;
    if (c.queuedBytes > 0 && c.queuedBytes + size > options.maxReplyBytesPerConnection)
        refusal = "reply of " + std::to_string(size) + " bytes refused — " + std::to_string(c.queuedBytes) +
                  " bytes already wait for this client";
    else if (totalQueuedBytes + size > options.maxTotalQueuedOutputBytes)
        refusal = "reply of " + std::to_string(size) + " bytes refused — " + std::to_string(totalQueuedBytes) +
                  " bytes already wait for the connector's clients";
    if (refusal.empty()) return encodeFrame(r.body);
    log.warning(refusal + ", method " + r.method + " id=" + r.idText + ", fd=" + std::to_string(c.fd));
    const auto body = errorEnvelope(r.id, ConnectorErrorCode::busy, refusal).serialized();
    return encodeFrame(body.value_or(""));
}

// Sends until the queue is empty or the peer's buffer is full; a partial send moves outputOffset,
// and the frame resumes there next time. When this takes the connection back under the bound,
// buffered frames are handled at once, for poll would not report bytes already read into the
// decoder. False means the connection is gone and references to it must not be used.
bool ConnectorServer::Impl::flush(std::uint64_t id) {
    const auto it = connections.find(id);
    if (it == connections.end()) return false;
    ClientConnection& c = *it->second;
    const bool wasFull = c.full;
    while (!c.output.empty()) {
        const std::string& front = c.output.front();
        const ssize_t n = ::send(c.fd, front.data() + c.outputOffset, front.size() - c.outputOffset,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            // The rest of a frame cannot follow: the stream would go out of step.
            log.warning("connection dropped — write failed (errno=" + std::to_string(errno) + "), " +
                        std::to_string(c.queuedBytes) + " bytes unsent, fd=" + std::to_string(c.fd));
            close(id);
            return false;
        }
        c.outputOffset += static_cast<std::size_t>(n);
        countQueued(c, 0, static_cast<std::size_t>(n));
        if (c.outputOffset == front.size()) {
            c.output.pop_front();
            c.outputOffset = 0;
        }
    }
    updateFull(c);
    // Room again: the frames that waited in the decoder go on.
    if (wasFull && !c.full) return processInput(c);
    return true;
}

// Full means strictly over the bound: with 1000, 1000 queued bytes are not full and 1001 are. Only
// a change of state acts: filling starts the stall timer and draining cancels it, so a slow peer
// that gets under the bound in time is kept.
void ConnectorServer::Impl::updateFull(ClientConnection& c) {
    const bool over = c.queuedBytes > options.maxQueuedOutputBytes;
    if (over == c.full) return;
    c.full = over;
    if (!over) {
        c.stallTimer.cancel();
        return;
    }
    log.debug("output queue full — " + std::to_string(c.queuedBytes) + " bytes waiting, reading paused, fd=" +
              std::to_string(c.fd));
    const std::uint64_t episode = ++c.fullEpisode;
    const std::uint64_t id = c.id;
    c.stallTimer = scheduler->after(options.stalledOutputTimeout, [this, id, episode] {
        {
            std::lock_guard lock(mutex);
            stalled.emplace_back(id, episode);
        }
        wake();
    });
}

void ConnectorServer::Impl::closeAfterReplies(ClientConnection& c) {
    for (const auto& frame : c.output) {
        std::string_view rest(frame);
        // Only the first frame can be partly sent, so the offset is used once and then zeroed.
        rest.remove_prefix(c.outputOffset);
        c.outputOffset = 0;
        while (!rest.empty()) {
            const ssize_t n = ::send(c.fd, rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        // Stops at the first frame the peer did not take whole; a later frame would land in the
        // middle of it.
        if (!rest.empty()) break;
    }
    close(c.id);
}

void ConnectorServer::Impl::closeStalled() {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> due;
    {
        std::lock_guard lock(mutex);
        due.swap(stalled);
    }
    for (const auto& [id, episode] : due) {
        const auto it = connections.find(id);
        // The timer may have fired just as the queue drained. An entry for episode 3 is ignored
        // when the connection is no longer full or is already in episode 4.
        if (it == connections.end() || !it->second->full || it->second->fullEpisode != episode) continue;
        log.warning("connection dropped — peer not reading, " + std::to_string(it->second->queuedBytes) +
                    " bytes queued, fd=" + std::to_string(it->second->fd));
        close(id);
    }
}

void ConnectorServer::Impl::closeWithoutHello() {
    std::vector<std::uint64_t> due;
    {
        std::lock_guard lock(mutex);
        due.swap(helloDue);
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options.helloTimeout).count();
    for (const auto id : due) {
        const auto it = connections.find(id);
        // The hello may have come in time, or the connection closed, before this ran.
        if (it == connections.end() || it->second->session.isAuthenticated) continue;
        log.warning("connection dropped — no hello within " + std::to_string(seconds) + "s, fd=" +
                    std::to_string(it->second->fd));
        close(id);
    }
}

ConnectorServer::ConnectorServer(ConnectorServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

ConnectorServer::~ConnectorServer() { impl_->finish(); }

void ConnectorServer::start() {
    // The loop thread stays joinable until the destructor joins it, so a server runs only once,
    // even after stop. A start that threw before the thread began does not trip this check.
    if (impl_->loop.joinable()) throw ConnectorError("the server was started before");
    impl_->start();
}

void ConnectorServer::stop() { impl_->stop(); }

bool ConnectorServer::isListening() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->listening;
}

// True before start and once the loop has ended; after stop it turns true when the last connection
// has closed.
bool ConnectorServer::isIdle() const { return impl_->loopEnded || !impl_->loop.joinable(); }

std::size_t ConnectorServer::connectionCount() const { return impl_->connectionCount; }

std::size_t ConnectorServer::queuedOutputBytes() const { return impl_->queuedBytesSeen; }

const std::filesystem::path& ConnectorServer::socketPath() const { return impl_->socketPath; }

} // namespace kelvora
