/*
 * Serves scripted HTTP replies from one background thread, one connection at a time. The
 * constructor opens the listening socket and starts serve(), which reads a request up to the end
 * of its headers, records it, takes the next reply, writes it and closes the connection. The
 * script and the records are shared with the test's thread under one mutex, so they can be set and
 * read while the server runs.
 */
#include "ui/login/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvora::testing {

ScriptedHttpServer::ScriptedHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    // addr still holds port 0 here; the port that bind picked has to be read back.
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, since serve() uses the listener at once.
    thread_ = std::thread([this] { serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    // The flag is set before the shutdown, so that a poll woken by it finds the loop condition
    // already false.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    // Joined before the close, so the thread cannot poll a descriptor number that has been
    // released and perhaps reused.
    thread_.join();
    ::close(listener_);
}

void ScriptedHttpServer::script(std::vector<Reply> replies) {
    std::lock_guard lock(mutex_);
    // Replaces replies not yet served instead of adding to them; the recorded requests stay.
    replies_.assign(replies.begin(), replies.end());
}

std::vector<std::string> ScriptedHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> ScriptedHttpServer::headerBlocks() const {
    std::lock_guard lock(mutex_);
    return headers_;
}

void ScriptedHttpServer::serve() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The 100 ms limit brings the loop back to check stopping_ even when nobody connects.
        if (::poll(&p, 1, 100) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::string request;
        char buffer[4096];
        // The headers may arrive in several reads; the blank line marks their end.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 5000) <= 0) break;
            const auto n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        Reply reply{500, ""};
        {
            std::lock_guard lock(mutex_);
            const auto lineEnd = request.find("\r\n");
            auto line = request.substr(0, lineEnd);
            // Cuts the protocol version at the last space: "GET /a HTTP/1.1" is recorded as "GET
            // /a".
            requests_.push_back(line.substr(0, line.rfind(' ')));
            headers_.push_back(request.substr(lineEnd + 2));
            if (!replies_.empty()) {
                reply = replies_.front();
                replies_.pop_front();
            }
        }
        const std::string answer = "HTTP/1.1 " + std::to_string(reply.status) +
                                   " Scripted\r\nContent-Type: application/json\r\nContent-Length: " +
                                   std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        std::size_t sent = 0;
        while (sent < answer.size()) {
            // write may take fewer bytes than offered, so the loop goes on from where it stopped.
            const auto n = ::write(client, answer.data() + sent, answer.size() - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(client);
    }
}

} // namespace kelvora::testing
