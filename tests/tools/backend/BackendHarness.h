#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "BackendServer.h"
#include "support/Clock.h"
#include "support/FileUtil.h"

namespace kelvora::backend::testing {

struct HttpReply {
    int status = -1; // -1: no HTTP answer (refused, reset, timed out)
    std::string body;
    std::map<std::string, std::string> headers;
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
    std::string header(const std::string& name) const;
};

struct HttpCall {
    std::string method = "GET";
    std::string path; // with its query, starting with "/"
    std::string body;
    std::map<std::string, std::string> headers;
    std::string contentType = "application/json";
    int port = 0;                // 0: the harness's server
    int readTimeoutMs = 10000;
};

// An in-process backend over a temporary data folder and a manual clock, with a small HTTP
// client that talks to it over 127.0.0.1.
class BackendHarness {
public:
    explicit BackendHarness(std::function<void(BackendOptions&)> configure = {});
    ~BackendHarness();

    BackendServer& server() { return *server_; }
    ManualClock& clock() { return clock_; }
    const std::filesystem::path& dataFolder() const { return data_.path(); }
    // Stops and starts the server again over the same data folder.
    void restart();

    HttpReply call(const HttpCall& call);
    HttpReply get(const std::string& path, const std::string& token = {});
    HttpReply send(const std::string& method, const std::string& path, const nlohmann::json& body,
                   const std::string& token = {});

    // A user of a seeded team with a signed-in session.
    struct Member {
        std::string userId;
        std::string orgId;
        std::string accessToken;
        std::string refreshToken;
    };
    Member seedMember(const std::string& email = "member@kelvora.local");
    Member signIn(const std::string& userId, const std::string& orgId);

private:
    TempDir data_;
    ManualClock clock_;
    BackendOptions options_;
    std::unique_ptr<BackendServer> server_;
};

// The ID token the development identity provider issues through its two endpoints (of the
// harness's server, or of the one on `port`).
std::string devIdToken(BackendHarness& backend, const std::string& loginHint = {}, int port = 0);
// PKCE pieces: a verifier and its S256 challenge.
std::pair<std::string, std::string> pkcePair();

} // namespace kelvora::backend::testing
