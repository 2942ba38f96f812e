/*
 * Listens on an IPv4 loopback socket and runs one poll loop on a background thread until a wanted
 * GET arrives or someone stops it. The constructor opens the sockets, start launches serve, and
 * serve collects each connection's bytes until a full head can be parsed, judged and answered.
 * close wakes the loop through an eventfd and joins the thread. The listening descriptor is
 * shared: serve owns it while the thread runs, and close touches it only when no thread is left to
 * join.
 */
#include "platform/http/LoopbackRedirectListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <system_error>
#include <vector>

#include "support/Text.h"

namespace kelvora {

namespace {

constexpr std::string_view kClosePage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Kelvora</title></head>"
    "<body><p>Sign-in received. You can close this tab and return to Kelvora.</p></body></html>\n";

std::string response(std::string_view status, std::string_view contentType, std::string_view body) {
    std::string r = "HTTP/1.1 ";
    r += status;
    r += "\r\nContent-Type: ";
    r += contentType;
    r += "\r\nContent-Length: " + std::to_string(body.size());
    r += "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    r += body;
    return r;
}

// Best effort: the answer is a courtesy to the browser, the callback matters.
void writeAll(int fd, std::string_view data) {
    // send may take only part of the data, so the sent prefix is cut off and the rest goes round
    // again. The sockets are non-blocking, hence the wait for room first; a peer that gives none
    // within 1000 ms loses the rest of the answer, so it can't stall the single serving thread for
    // good.
    while (!data.empty()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0) return;
        // Without MSG_NOSIGNAL, writing to a connection the browser has already closed would raise
        // SIGPIPE, which by default ends the process.
        const auto n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

struct ParsedHead {
    std::string method;
    std::string target;
    std::string host;
};

ParsedHead parseHead(std::string_view head) {
    ParsedHead parsed;
    const auto lines = text::split(head, '\n', false);
    if (lines.empty()) return parsed;
    // Splitting at "\n" leaves the "\r" of each line ending in place, so the trim is needed here
    // and for the Host value.
    const std::string firstLine = text::trimWhitespaceAndNewlines(lines[0]);
    const auto requestLine = text::split(firstLine, ' ', true);
    // A request line without exactly three pieces leaves method and target empty, which serve then
    // answers with 404.
    if (requestLine.size() == 3) {
        parsed.method = std::string(requestLine[0]);
        parsed.target = std::string(requestLine[1]);
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto colon = lines[i].find(':');
        if (colon == std::string_view::npos) continue;
        if (text::lowercased(lines[i].substr(0, colon)) == "host")
            parsed.host = text::trimWhitespaceAndNewlines(lines[i].substr(colon + 1));
    }
    return parsed;
}

} // namespace

LoopbackRedirectListener::LoopbackRedirectListener(std::string path) : path_(std::move(path)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname below reads the choice back, in network byte
    // order. Since listen is also done here, a browser may connect before start and wait in the
    // queue.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Saved first because close may overwrite errno. The descriptor is closed by hand since a
        // destructor doesn't run for an object whose constructor throws.
        const int error = errno;
        ::close(listenFd_);
        throw std::system_error(error, std::generic_category(), "bind 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        const int error = errno;
        ::close(listenFd_);
        throw std::system_error(error, std::generic_category(), "eventfd");
    }
}

LoopbackRedirectListener::~LoopbackRedirectListener() {
    // Joins the thread before wakeFd_ goes, because serve polls that descriptor until it returns.
    close();
    ::close(wakeFd_);
}

void LoopbackRedirectListener::start(Callback callback, Acceptor accept) {
    // Both functions are stored before the thread exists, so serve can read them without a lock.
    callback_ = std::move(callback);
    accept_ = std::move(accept);
    thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
}

void LoopbackRedirectListener::close() {
    std::lock_guard lock(closeMutex_);
    if (thread_.joinable()) {
        thread_.request_stop();
        // The stop token alone can't interrupt a poll without a time-out; this write makes wakeFd_
        // readable. Nothing reads the counter back, so a wake-up sent before serve reaches poll
        // isn't lost.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof(one));
        // The callback and the acceptor run on the listener's own thread and may call close; a
        // thread joining itself would fail, so the join is left to a later call from outside.
        if (thread_.get_id() != std::this_thread::get_id()) thread_.join();
    }
    if (listenFd_ >= 0 && !thread_.joinable()) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

void LoopbackRedirectListener::serve(std::stop_token stop) {
    std::map<int, std::string> connections; // fd -> bytes of the head read so far
    auto drop = [&](int fd) {
        ::close(fd);
        connections.erase(fd);
    };
    bool done = false;
    while (!done && !stop.stop_requested()) {
        // Rebuilt each round with fixed places: 0 is the wake-up, 1 the listening socket, clients
        // from 2 on. A connection accepted in this round is first polled in the next one.
        std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        for (const auto& entry : connections) fds.push_back({entry.first, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) break;
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) connections.emplace(fd, std::string());
        }
        for (std::size_t i = 2; i < fds.size() && !done; ++i) {
            // Any event leads to recv, hang-ups and errors included, so a dead connection is
            // noticed and dropped there.
            if (fds[i].revents == 0) continue;
            const int fd = fds[i].fd;
            auto& buffer = connections[fd];
            char chunk[4096];
            const auto n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {
                drop(fd);
                continue;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
            // The whole buffer is searched, since the blank line ending the head may be split over
            // two reads.
            const auto end = buffer.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (buffer.size() > maxRequestHeadBytes) {
                    writeAll(fd, response("431 Request Header Fields Too Large", "text/plain; charset=utf-8", ""));
                    drop(fd);
                }
                continue;
            }
            const auto head = parseHead(std::string_view(buffer).substr(0, end));
            // "/cb?code=1" gives the path "/cb"; without a "?" the position is npos and the whole
            // target is the path. The comparison is on the text as sent, with no percent-decoding.
            const auto query = head.target.find('?');
            const std::string path = head.target.substr(0, query);
            if (head.method != "GET" || path != path_) {
                writeAll(fd, response("404 Not Found", "text/plain; charset=utf-8", "Not found.\n"));
                drop(fd);
                continue;
            }
            // Holds its own copies of the strings, so it stays valid for the callback after drop
            // has erased the buffer.
            const Request request{head.target, head.host};
            if (accept_ && !accept_(request)) {
                writeAll(fd, response("400 Bad Request", "text/plain; charset=utf-8",
                                      "This answer does not belong to the sign-in in progress.\n"));
                drop(fd);
                continue;
            }
            writeAll(fd, response("200 OK", "text/html; charset=utf-8", kClosePage));
            drop(fd);
            done = true;
            // Closed before the callback runs: no second request is ever served.
            ::close(listenFd_);
            listenFd_ = -1;
            if (callback_) callback_(request);
        }
    }
    // Connections still open at this point, such as idle ones, are closed without an answer.
    for (const auto& entry : connections) ::close(entry.first);
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

} // namespace kelvora
