#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvora::testing {

// A TCP proxy on 127.0.0.1 in front of a server, which breaks connections on request:
// refuse them, reset one before the server sees its request, reset one after the server
// answered (so the change is committed but the answer lost), or hold the answer until the
// client gives up (a reply after the client's time-out).
class TcpFaultProxy {
public:
    enum class Mode {
        pass,
        refuse,             // nothing listens: connections are refused until another mode is set
        resetBeforeRequest, // the request reaches no server; the client sees a reset
        resetAfterCommit,   // the server answers; the client sees a reset instead of the answer
        replyAfterTimeout,  // the answer is held until the client closes the connection
        resetInRequestBody,  // after N bytes of the request's body both sides see a reset
        resetInResponseBody, // after N bytes of the answer's body the client sees a reset
    };

    TcpFaultProxy(std::string targetHost, std::uint16_t targetPort);
    ~TcpFaultProxy();
    TcpFaultProxy(const TcpFaultProxy&) = delete;
    TcpFaultProxy& operator=(const TcpFaultProxy&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The next `count` connections get `mode`, later ones pass. `refuse` lasts until the next call.
    void setMode(Mode mode, int count = 1);
    // resetInRequestBody or resetInResponseBody after `bodyBytes` bytes of the first body.
    void setBodyReset(Mode mode, std::uint64_t bodyBytes, int count = 1);
    // Connections accepted so far, and how many of them were given a fault.
    int connections() const { return connections_; }
    int faulted() const { return faulted_; }
    // Answers held by replyAfterTimeout once the server sent them: its work was done by then.
    int heldReplies() const { return heldReplies_; }
    void stop();

private:
    void openListener();
    void closeListener();
    void acceptLoop();
    void serve(int client, Mode mode, std::uint64_t bodyBytes);

    std::string targetHost_;
    std::uint16_t targetPort_;
    std::uint16_t port_ = 0;
    int wake_ = -1; // eventfd: written once to stop every loop
    std::atomic<int> listener_{-1};
    std::atomic<int> connections_{0};
    std::atomic<int> faulted_{0};
    std::atomic<int> heldReplies_{0};
    std::atomic<bool> stopping_{false};

    std::mutex mutex_;
    Mode mode_ = Mode::pass;
    int remaining_ = 0;
    std::uint64_t bodyBytes_ = 0;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

} // namespace kelvora::testing
