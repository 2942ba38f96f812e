#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kelvora {

// A one-shot HTTP listener on 127.0.0.1 for an OAuth redirect. It binds a port the system
// picks at construction; once started it answers every request on its own thread. The first
// GET whose path is exactly the expected one and that the acceptor takes is handed to the
// callback, answered with a fixed page that echoes nothing, and the listener closes at once.
// A GET of that path the acceptor refuses (another process guessing at the callback) gets a
// 400, any other request a 404, and the wait goes on. Idle connections (a browser's
// speculative ones) never hold it up.
class LoopbackRedirectListener {
public:
    struct Request {
        std::string target; // the request target as sent: path and query
        std::string host;   // the Host header, empty when missing
    };
    using Callback = std::function<void(const Request&)>;
    using Acceptor = std::function<bool(const Request&)>;

    // Throws std::system_error when no port can be bound.
    explicit LoopbackRedirectListener(std::string path);
    ~LoopbackRedirectListener(); // closes and joins
    LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
    LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

    int port() const { return port_; }
    // Starts serving; `callback` runs on the listener's thread, at most once. Without an
    // acceptor every GET of the path is taken.
    void start(Callback callback, Acceptor accept = {});
    // Stops serving and closes every socket; safe to call more than once.
    void close();

    // The largest request head read; a longer one gets 431 and is closed.
    static constexpr std::size_t maxRequestHeadBytes = 16 * 1024;

private:
    void serve(std::stop_token stop);

    std::string path_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    int port_ = 0;
    Callback callback_;
    Acceptor accept_;
    std::mutex closeMutex_;
    std::jthread thread_;
};

} // namespace kelvora
