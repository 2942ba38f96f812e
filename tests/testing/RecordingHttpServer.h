#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/TestHttpServer.h"

namespace kelvora::testing {

// A plain HTTP server on 127.0.0.1 that records every request and answers each with the
// scripted status and body (200 and an empty body unless told otherwise).
class RecordingHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers; // names lower-cased
        std::string body;
        std::optional<std::string> header(const std::string& lowerName) const;
    };

    RecordingHttpServer();

    void answer(int status, std::string body = {});
    std::vector<Request> requests() const;
    std::string url(std::string_view path = "") const { return server_.url(path); }

private:
    TestHttpServer server_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    int status_ = 200;
    std::string body_;
};

} // namespace kelvora::testing
