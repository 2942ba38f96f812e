#include "TcpFaultProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kelvora::testing {

namespace {
void resetAndClose(int fd) {
    linger l{1, 0}; // closing with a zero linger sends RST
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Finds where, in a stream of one HTTP message, the body's Nth byte passes.
class BodyCut {
public:
    explicit BodyCut(std::uint64_t bodyBytes) : limit_(bodyBytes) {}
    // How many bytes of this chunk may pass before the cut, or -1 when all of them may.
    ssize_t allowance(const char* data, ssize_t n) {
        ssize_t i = 0;
        if (!inBody_) {
            for (; i < n && !inBody_; ++i) {
                tail_ = (tail_ << 8) | static_cast<unsigned char>(data[i]);
                inBody_ = (tail_ & 0xFFFFFFFFu) == 0x0D0A0D0Au;
            }
            if (!inBody_) return -1;
        }
        const auto available = static_cast<std::uint64_t>(n - i);
        if (body_ + available < limit_) {
            body_ += available;
            return -1;
        }
        return i + static_cast<ssize_t>(limit_ - body_);
    }

private:
    std::uint64_t limit_;
    std::uint64_t body_ = 0;
    std::uint32_t tail_ = 0;
    bool inBody_ = false;
};

// Waits until `fd` is readable or the proxy stops; false when stopping.
bool waitReadable(int fd, int wake) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    return (fds[1].revents & POLLIN) == 0;
}
} // namespace

TcpFaultProxy::TcpFaultProxy(std::string targetHost, std::uint16_t targetPort)
    : targetHost_(std::move(targetHost)), targetPort_(targetPort) {
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) throw std::runtime_error("eventfd failed");
    openListener();
    acceptor_ = std::thread([this] { acceptLoop(); });
}

TcpFaultProxy::~TcpFaultProxy() {
    stop();
    ::close(wake_);
}

void TcpFaultProxy::openListener() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr = loopback(port_);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("the proxy cannot listen on 127.0.0.1:" + std::to_string(port_));
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listener_ = fd;
}

void TcpFaultProxy::closeListener() {
    const int fd = listener_.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR); // wakes the accept loop's poll
        ::close(fd);
    }
}

void TcpFaultProxy::setBodyReset(Mode mode, std::uint64_t bodyBytes, int count) {
    {
        std::lock_guard lock(mutex_);
        bodyBytes_ = bodyBytes;
    }
    setMode(mode, count);
}

void TcpFaultProxy::setMode(Mode mode, int count) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
    remaining_ = count;
    if (mode == Mode::refuse) {
        closeListener();
    } else if (listener_ < 0) {
        openListener();
    }
}

void TcpFaultProxy::stop() {
    if (stopping_.exchange(true)) return;
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    if (acceptor_.joinable()) acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        closeListener();
    }
    for (auto& t : workers_) t.join();
    workers_.clear();
}

void TcpFaultProxy::acceptLoop() {
    while (!stopping_) {
        const int fd = listener_;
        if (fd < 0) {
            // Refusing: wait for the next mode or the stop.
            pollfd w{wake_, POLLIN, 0};
            ::poll(&w, 1, 5);
            continue;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(fds, 2, 50) <= 0 || (fds[1].revents & POLLIN)) continue;
        const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Mode mode = Mode::pass;
        {
            std::lock_guard lock(mutex_);
            if (remaining_ > 0 && mode_ != Mode::pass) {
                mode = mode_;
                if (--remaining_ == 0) mode_ = Mode::pass;
                ++faulted_;
            }
            ++connections_;
            workers_.emplace_back([this, client, mode, bytes = bodyBytes_] { serve(client, mode, bytes); });
        }
    }
}

void TcpFaultProxy::serve(int client, Mode mode, std::uint64_t bodyBytes) {
    if (mode == Mode::resetBeforeRequest) {
        waitReadable(client, wake_);
        resetAndClose(client);
        return;
    }
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target = loopback(targetPort_);
    ::inet_pton(AF_INET, targetHost_.c_str(), &target.sin_addr);
    if (::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(server);
        resetAndClose(client);
        return;
    }
    char buffer[16384];
    BodyCut requestCut(bodyBytes);
    BodyCut responseCut(bodyBytes);
    // Passes the bytes before the cut, then resets the client (and the server when asked).
    auto cutAt = [&](int to, ssize_t keep, bool resetServer) {
        if (keep > 0) ::send(to, buffer, static_cast<size_t>(keep), MSG_NOSIGNAL);
        resetAndClose(client);
        if (resetServer) resetAndClose(server);
        else ::close(server);
    };
    while (true) {
        pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) continue;
        if (fds[2].revents & POLLIN) break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            if (mode == Mode::resetInRequestBody)
                if (const ssize_t keep = requestCut.allowance(buffer, n); keep >= 0) return cutAt(server, keep, true);
            if (::send(server, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            if (mode == Mode::resetAfterCommit) {
                // The server has answered, so its work is done: the client never hears of it.
                resetAndClose(client);
                ::close(server);
                return;
            }
            if (mode == Mode::resetInResponseBody)
                if (const ssize_t keep = responseCut.allowance(buffer, n); keep >= 0) return cutAt(client, keep, false);
            if (mode == Mode::replyAfterTimeout) {
                // Held until the client gives up; then it is too late to deliver.
                ++heldReplies_;
                waitReadable(client, wake_);
                break;
            }
            if (::send(client, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
        }
    }
    ::close(server);
    ::close(client);
}

} // namespace kelvora::testing
