/*
 * Copies each GET, POST, PATCH or DELETE request into a list and replies with the status and body
 * scripted last. One mutex guards both, as the server handles requests on other threads while the
 * test reads the list or changes the script.
 */
#include "testing/RecordingHttpServer.h"

#include <cctype>

#include <httplib.h>

namespace kelvora::testing {

// The name must come in lower case: "content-type" can match, "Content-Type" finds nothing.
std::optional<std::string> RecordingHttpServer::Request::header(const std::string& lowerName) const {
    const auto it = headers.find(lowerName);
    if (it == headers.end()) return std::nullopt;
    return it->second;
}

RecordingHttpServer::RecordingHttpServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Request r{req.method, req.path, {}, req.body};
        for (const auto& [name, value] : req.headers) {
            std::string lower = name;
            for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // A repeated header keeps its first value, since emplace leaves an existing key alone.
            r.headers.emplace(lower, value);
        }
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(r));
        res.status = status_;
        if (!body_.empty()) res.set_content(body_, "application/json");
    };
    // The routes are in place before start(), so the first request already finds its handler.
    server_.server().Get(".*", handler);
    server_.server().Post(".*", handler);
    server_.server().Patch(".*", handler);
    server_.server().Delete(".*", handler);
    server_.start();
}

void RecordingHttpServer::answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
}

std::vector<RecordingHttpServer::Request> RecordingHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace kelvora::testing
