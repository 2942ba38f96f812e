#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvora::testing {

// An HTTP/1.1 server on 127.0.0.1 at a port the system chooses, answering each request with
// the next scripted reply (a 500 once the script is empty) and closing the connection.
// Records the request lines and headers.
class ScriptedHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    ScriptedHttpServer();
    ~ScriptedHttpServer();

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void script(std::vector<Reply> replies);
    // "GET /api/public/config", one per request served.
    std::vector<std::string> requests() const;
    // The raw header block of each request served.
    std::vector<std::string> headerBlocks() const;

private:
    void serve();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::deque<Reply> replies_;
    std::vector<std::string> requests_;
    std::vector<std::string> headers_;
    std::thread thread_;
};

} // namespace kelvora::testing
