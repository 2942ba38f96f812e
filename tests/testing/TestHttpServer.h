#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace kelvora::testing {

// A cpp-httplib server on 127.0.0.1 with a port chosen by the system, plain or TLS. Register
// handlers on server() (include <httplib.h> in the test), then start(). Stopped and joined
// on destruction.
class TestHttpServer {
public:
    TestHttpServer();
    // TLS with this certificate chain and key (PEM files).
    TestHttpServer(const std::filesystem::path& certificate, const std::filesystem::path& key);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    httplib::Server& server() { return *server_; }
    // Binds and starts serving; returns once the server accepts connections.
    void start();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by `path`.
    std::string url(std::string_view path = "") const;

private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
};

// A bare TCP server on 127.0.0.1 (port chosen by the system) that hands each accepted
// connection to `handler` on its own thread: for resets, stalls and broken answers. The
// handler's stop token is requested when the server goes away; a stalling handler waits on it.
class RawSocketServer {
public:
    using Handler = std::function<void(int fd, std::stop_token stop)>;
    explicit RawSocketServer(Handler handler);
    ~RawSocketServer();
    RawSocketServer(const RawSocketServer&) = delete;
    RawSocketServer& operator=(const RawSocketServer&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view path = "/") const;

    // Reads until the end of the request's header block (or the peer closes).
    static std::string readRequestHead(int fd);
    static void writeAll(int fd, std::string_view data);
    // Closes with a TCP reset instead of an orderly close.
    static void resetConnection(int fd);
    // Blocks until `stop` is requested.
    static void waitForStop(std::stop_token stop);
    // A handler: reads the request, then answers 200 with a long body one byte every 100 ms
    // until the client goes (each byte resets an inactivity limit).
    static void dripAnswer(int fd, std::stop_token stop);

private:
    struct State;
    std::shared_ptr<State> state_;
    int port_ = 0;
    std::jthread thread_;
};

// A port on 127.0.0.1 on which nothing listens (bound once by the system, then closed).
int unusedLoopbackPort();

} // namespace kelvora::testing
