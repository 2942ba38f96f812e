/*
 * Runs two kinds of loopback servers for tests: an HTTP or HTTPS one on cpp-httplib, and a raw
 * socket one whose handler controls the bytes sent. Each serves from a background thread that its
 * destructor stops and joins. The raw server's accept thread starts one more thread per connection
 * and keeps them in a shared state, which the destructor empties after accepting has ended. The
 * static helpers are building blocks for raw handlers.
 */
#include "testing/TestHttpServer.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

namespace kelvora::testing {

TestHttpServer::TestHttpServer() : server_(std::make_unique<httplib::Server>()) {}

// A certificate or key that cannot be loaded fails here rather than at a client's first
// connection.
TestHttpServer::TestHttpServer(const std::filesystem::path& certificate, const std::filesystem::path& key)
    : server_(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str())), tls_(true) {
    if (!server_->is_valid()) throw std::runtime_error("TLS test server could not load its certificate");
}

TestHttpServer::~TestHttpServer() {
    server_->stop();
    // The thread is not joinable if start() was never called or threw before creating it.
    if (thread_.joinable()) thread_.join();
}

void TestHttpServer::start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server could not bind");
    // The socket listens from here on: connections wait in its queue until the loop runs.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the loop runs would be lost; the loop starts at once.
    while (!server_->is_running()) std::this_thread::yield();
}

std::string TestHttpServer::url(std::string_view path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

struct RawSocketServer::State {
    int listenFd = -1;
    std::mutex mutex;
    std::vector<std::jthread> connections;
};

namespace {

// Returns the listening descriptor, which the caller must close, and sets port to the one the
// system picked.
int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0)
        throw std::runtime_error("raw test server could not listen");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

RawSocketServer::RawSocketServer(Handler handler) : state_(std::make_shared<State>()) {
    state_->listenFd = listenOnLoopback(port_);
    thread_ = std::jthread([state = state_, handler = std::move(handler)](std::stop_token stop) {
        for (;;) {
            const int fd = ::accept4(state->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            // A connection accepted while the server is stopping is closed without reaching the
            // handler.
            if (fd < 0 || stop.stop_requested()) {
                if (fd >= 0) ::close(fd);
                return;
            }
            std::lock_guard lock(state->mutex);
            // The handler gets the accept thread's stop token, not that of its own jthread, so one
            // stop request reaches every connection. The descriptor is closed here, so a handler
            // must not close it itself.
            state->connections.emplace_back([handler, fd, stop] {
                handler(fd, stop);
                ::close(fd);
            });
        }
    });
}

RawSocketServer::~RawSocketServer() {
    thread_.request_stop();
    // Wakes the blocked accept.
    ::shutdown(state_->listenFd, SHUT_RDWR);
    // After this join no connection can be added, so the swap below catches them all.
    thread_.join();
    ::close(state_->listenFd);
    std::vector<std::jthread> connections;
    {
        std::lock_guard lock(state_->mutex);
        // Clearing the list joins the threads, which is done after the lock is released. A handler
        // that ignores its stop token keeps the destructor waiting.
        connections.swap(state_->connections);
    }
    connections.clear(); // the handlers saw the stop request of the accept thread's token
}

std::string RawSocketServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string RawSocketServer::readRequestHead(int fd) {
    std::string head;
    char buffer[1024];
    // The blank line may arrive split over several reads, so the whole text is searched each time.
    // Body bytes received along with the head stay in the result, and an early close returns what
    // came so far.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    return head;
}

void RawSocketServer::writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // send may take only a part, so the rest is tried again. MSG_NOSIGNAL turns a vanished
        // client into an error instead of a SIGPIPE that would end the test process.
        const auto n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void RawSocketServer::resetConnection(int fd) {
    // Lingering for zero seconds makes the later close send a reset. Nothing is closed here: that
    // happens when the handler returns.
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

void RawSocketServer::waitForStop(std::stop_token stop) {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    // The predicate is always false, so only the stop request ends the wait.
    cv.wait(lock, stop, [] { return false; });
}

void RawSocketServer::dripAnswer(int fd, std::stop_token stop) {
    readRequestHead(fd);
    // At about ten bytes a second the announced 100000 bytes would take more than two and a half
    // hours, so a client sees a body that keeps coming but does not finish.
    writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    while (!stop.stop_requested()) {
        if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1) return;
        cv.wait_for(lock, stop, std::chrono::milliseconds(100), [] { return false; });
    }
}

int unusedLoopbackPort() {
    int port = 0;
    const int fd = listenOnLoopback(port);
    ::close(fd);
    return port;
}

} // namespace kelvora::testing
