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

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "connector/methods/ConnectorBackend.h"
#include "connector/methods/ConnectorCapabilities.h"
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

struct ClientConnection {
    std::uint64_t id = 0; // never reused, unlike the descriptor
    int fd = -1;
    FrameDecoder decoder;
    ConnectorSession session;
    std::unique_ptr<ConnectorRouter> router;
};

// One dispatched request with an id, shared by its work and its time-out.
struct Dispatch {
    std::uint64_t connection = 0;
    int fd = -1;
    std::optional<JSONValue> id;
    std::string idText;
    std::string method;
    SteadyTime started;
    ConnectorReplyGate gate;
    std::stop_source stop;
    ScheduledWork timeout;
};

struct PendingReply {
    std::uint64_t connection = 0;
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
    std::map<std::uint64_t, std::stop_source> inflight; // guarded by mutex
    std::uint64_t nextJob = 1;   // guarded by mutex
    std::atomic<std::size_t> connectionCount{0};
    std::atomic<bool> loopEnded{false};

    std::unique_ptr<ConnectorWorkerPool> pool;
    std::unique_ptr<Scheduler> scheduler;
    std::jthread loop;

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
    bool handleBody(ClientConnection& c, const std::string& body);
    void dispatch(ClientConnection& c, RPCRequest request);
    void close(std::uint64_t id);
    void writeEnvelope(ClientConnection& c, const JSONValue& envelope);
    std::size_t writeFrame(ClientConnection& c, const std::string& body);
    void drainReplies();
    void post(std::function<void(std::stop_token)> job);
    void postCallback(const std::function<void(const std::string&)>& callback, std::string text);
    void finishDispatch(const std::shared_ptr<Dispatch>& d, const JSONValue& envelope, bool isError);
};

void ConnectorServer::Impl::start() {
    ensurePrivateFolder(socketPath.parent_path());
    std::error_code ignored;
    std::filesystem::remove(socketPath, ignored); // a socket left by an earlier run

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throwCallFailed("socket", errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath.string();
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
    pool = std::make_unique<ConnectorWorkerPool>(options.workers);
    scheduler = std::make_unique<Scheduler>(clock);
    {
        std::lock_guard lock(mutex);
        listening = true;
    }
    loop = std::jthread([this] { run(); });
}

void ConnectorServer::Impl::stop() {
    std::unique_lock lock(mutex);
    if (!listening) return;
    stopRequested = true;
    wake();
    changed.wait(lock, [this] { return !listening; });
}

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
}

void ConnectorServer::Impl::run() {
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> ids;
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
        if (listenFd >= 0) fds.push_back({listenFd, POLLIN, 0});
        const std::size_t firstConnection = fds.size();
        for (const auto& [id, c] : connections) {
            fds.push_back({c->fd, POLLIN, 0});
            ids.push_back(id);
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            log.error("poll failed: " + systemText(errno));
            break;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto n = ::read(wakeFd, &count, sizeof count);
            drainReplies();
        }
        if (listenFd >= 0 && firstConnection == 2 && (fds[1].revents & POLLIN)) accept();
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (fds[firstConnection + i].revents & (POLLIN | POLLHUP | POLLERR)) read(ids[i]);
    }
    // Ending: nothing is served any more.
    for (auto& [id, c] : connections) ::close(c->fd);
    connections.clear();
    connectionCount = 0;
    {
        std::lock_guard lock(mutex);
        if (listenFd >= 0) ::close(listenFd);
        listenFd = -1;
        listening = false;
        changed.notify_all();
    }
    loopEnded = true;
}

void ConnectorServer::Impl::accept() {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // A stalled peer holds the server thread for at most this long per write.
    const timeval sendTimeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);

    auto c = std::make_unique<ClientConnection>();
    c->id = nextConnectionId++;
    c->fd = fd;
    c->session.capturedOrg = options.org;
    c->session.orgProvider = options.orgProvider;
    c->session.tokenVerifier = options.tokenVerifier;
    c->router = std::make_unique<ConnectorRouter>(c->session, options.grantedScopes, options.appInfo(),
                                                  [] { return connectorCapabilities(); },
                                                  [] { return bricksDescribe(); });
    log.info("connection opened — fd=" + std::to_string(fd));
    connections.emplace(c->id, std::move(c));
    connectionCount = connections.size();
}

void ConnectorServer::Impl::close(std::uint64_t id) {
    const auto it = connections.find(id);
    if (it == connections.end()) return;
    ::close(it->second->fd);
    connections.erase(it);
    connectionCount = connections.size();
}

void ConnectorServer::Impl::read(std::uint64_t id) {
    const auto it = connections.find(id);
    if (it == connections.end()) return;
    ClientConnection& c = *it->second;
    char buffer[readChunk];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        std::string line = "connection closed — fd=" + std::to_string(c.fd) + ", read=" + std::to_string(n);
        line += n == 0 ? " (peer EOF)" : " errno=" + std::to_string(errno);
        log.info(line);
        close(id);
        return;
    }
    const auto bodies = c.decoder.append(std::string_view(buffer, static_cast<std::size_t>(n)));
    log.debug("read " + std::to_string(n) + " byte(s) → " + std::to_string(bodies.size()) +
              " frame(s) — fd=" + std::to_string(c.fd));
    for (const auto& body : bodies)
        if (!handleBody(c, body)) return; // the connection is closed
    if (c.decoder.isCorrupt()) {
        log.warning("connection dropped — malformed/desynced frame, fd=" + std::to_string(c.fd));
        close(id);
    }
}

bool ConnectorServer::Impl::handleBody(ClientConnection& c, const std::string& body) {
    auto request = RPCRequest::decode(body);
    if (!request) {
        writeEnvelope(c, errorEnvelope(std::nullopt, ConnectorErrorCode::parseError, "parse error"));
        log.warning("connection dropped — undecodable request body (" + std::to_string(body.size()) +
                    " bytes), fd=" + std::to_string(c.fd));
        close(c.id);
        return false;
    }
    log.debug("request " + request->method + " id=" + describeRequestId(request->id) + " — " +
              std::to_string(body.size()) + " byte body, fd=" + std::to_string(c.fd));
    postCallback(options.onActivity, request->method);
    try {
        JSONValue result = c.router->route(request->method, request->params);
        if (request->id) writeEnvelope(c, resultEnvelope(request->id, std::move(result)));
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

void ConnectorServer::Impl::post(std::function<void(std::stop_token)> job) {
    std::uint64_t serial;
    std::stop_token token;
    {
        std::lock_guard lock(mutex);
        serial = nextJob++;
        token = inflight[serial].get_token();
    }
    pool->post([this, serial, token, job = std::move(job)] {
        try {
            job(token);
        } catch (...) {
        }
        std::lock_guard lock(mutex);
        inflight.erase(serial);
    });
}

void ConnectorServer::Impl::postCallback(const std::function<void(const std::string&)>& callback, std::string text) {
    if (!callback) return;
    pool->post([callback, text = std::move(text)] { callback(text); });
}

void ConnectorServer::Impl::dispatch(ClientConnection& c, RPCRequest request) {
    if (!c.session.isAuthenticated) {
        if (request.id)
            writeEnvelope(c, errorEnvelope(request.id, ConnectorErrorCode::notAuthenticated, "send connector.hello first"));
        return;
    }
    auto backend = options.backend;
    ConnectorProtocol::ScopeSet scopes = c.session.scopes;
    if (!request.id) {
        post([backend, scopes, request = std::move(request)](std::stop_token stop) {
            try {
                backend->handle(request.method, request.params, scopes, stop);
            } catch (...) {
            }
        });
        return;
    }

    auto d = std::make_shared<Dispatch>();
    d->connection = c.id;
    d->fd = c.fd;
    d->id = request.id;
    d->idText = describeRequestId(request.id);
    d->method = request.method;
    d->started = clock.steadyNow();
    const Duration limit = std::max(Duration::zero(), options.requestTimeout);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    std::weak_ptr<Dispatch> weak = d;
    // Counted from arrival: a request waiting for a free worker uses up its time too.
    d->timeout = scheduler->after(limit, [this, weak, seconds] {
        auto d = weak.lock();
        if (!d || !d->gate.claim()) return;
        d->stop.request_stop();
        log.warning("backend method " + d->method + " exceeded " + std::to_string(seconds) +
                    "s — replied timeout; connection kept alive, fd=" + std::to_string(d->fd));
        finishDispatch(d,
                       errorEnvelope(d->id, ConnectorErrorCode::timedOut,
                                     "method " + d->method + " timed out after " + std::to_string(seconds) + "s"),
                       true);
    });
    {
        std::lock_guard lock(mutex);
        inflight.emplace(nextJob++, d->stop);
    }
    pool->post([this, d, backend, scopes, params = std::move(request.params)] {
        if (d->stop.stop_requested()) return; // timed out while waiting for a worker
        std::optional<JSONValue> envelope;
        bool isError = true;
        try {
            envelope = resultEnvelope(d->id, backend->handle(d->method, params, scopes, d->stop.get_token()));
            isError = false;
        } catch (const RPCErrorBody& e) {
            envelope = errorEnvelope(d->id, e.code(), e.message(), e.data());
        } catch (const CancellationError& e) {
            if (!d->stop.stop_requested())
                envelope = errorEnvelope(d->id, ConnectorErrorCode::internalError, e.what());
        } catch (const std::exception& e) {
            envelope = errorEnvelope(d->id, ConnectorErrorCode::internalError, e.what());
        } catch (...) {
            envelope = errorEnvelope(d->id, ConnectorErrorCode::internalError, "unknown error");
        }
        d->timeout.cancel();
        if (envelope && d->gate.claim()) finishDispatch(d, *envelope, isError);
    });
}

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
        for (auto it = inflight.begin(); it != inflight.end(); ++it)
            if (it->second == d->stop) {
                inflight.erase(it);
                break;
            }
        replies.push_back(PendingReply{d->connection, body.value_or(""), d->method, d->idText, d->started, isError});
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
        const std::size_t bytes = writeFrame(c, r.body);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock.elapsedSince(r.started)).count();
        log.info("reply " + r.method + " id=" + r.idText + (r.isError ? " error" : " ok") + " in " +
                 std::to_string(ms) + "ms — " + std::to_string(bytes) + "B, fd=" + std::to_string(c.fd));
    }
}

void ConnectorServer::Impl::writeEnvelope(ClientConnection& c, const JSONValue& envelope) {
    if (auto body = envelope.serialized()) writeFrame(c, *body);
}

std::size_t ConnectorServer::Impl::writeFrame(ClientConnection& c, const std::string& body) {
    const std::string frame = encodeFrame(body);
    const ssize_t n = ::send(c.fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    if (n < 0 || static_cast<std::size_t>(n) < frame.size()) {
        const int err = n < 0 ? errno : 0;
        log.warning("write incomplete " + std::to_string(n) + "/" + std::to_string(frame.size()) +
                    " (errno=" + std::to_string(err) + ") — fd=" + std::to_string(c.fd));
    }
    return frame.size();
}

ConnectorServer::ConnectorServer(ConnectorServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

ConnectorServer::~ConnectorServer() { impl_->finish(); }

void ConnectorServer::start() {
    if (impl_->loop.joinable()) throw ConnectorError("the server was started before");
    impl_->start();
}

void ConnectorServer::stop() { impl_->stop(); }

bool ConnectorServer::isListening() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->listening;
}

bool ConnectorServer::isIdle() const { return impl_->loopEnded || !impl_->loop.joinable(); }

std::size_t ConnectorServer::connectionCount() const { return impl_->connectionCount; }

const std::filesystem::path& ConnectorServer::socketPath() const { return impl_->socketPath; }

} // namespace kelvora
