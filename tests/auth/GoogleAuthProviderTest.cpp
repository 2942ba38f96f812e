#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "auth/GoogleAuthProvider.h"
#include "auth/LoopbackAuthorizationSession.h"
#include "platform/http/HttpClient.h"
#include "platform/http/UrlComponents.h"
#include "testing/LogCapture.h"
#include "testing/TestHttpServer.h"

namespace kelvora {
namespace {

const std::string kState = "STATE_0123456789abcdefghijklmnop"; // 32 characters, as generated

// Sends raw bytes to 127.0.0.1:port and returns the answer's status, or -1 without an answer.
int sendRaw(int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    if (!answer.starts_with("HTTP/1.1 ")) return -1;
    return std::stoi(answer.substr(9, 3));
}

int get(int port, const std::string& target, const std::string& host) {
    return sendRaw(port, "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
}

int portOf(const std::string& redirectURI) { return UrlComponents::parse(redirectURI)->port.value_or(0); }

// A provider whose browser is the test: `deliver` plays what the page would send back.
struct Bed {
    using Deliver = std::function<void(const std::string& url, int port, std::stop_token stop)>;

    ManualClock clock;
    Deliver deliver = [](const std::string&, int, std::stop_token) {};
    int tokenPort = testing::unusedLoopbackPort();
    std::optional<std::string> clientID = std::string("cid.apps.example");

    GoogleAuthProvider provider() {
        GoogleAuthProvider::Options o;
        o.clientID = clientID;
        o.clock = &clock;
        o.stateGenerator = [] { return kState; };
        o.authorizationEndpoint = "https://accounts.example/o/oauth2/v2/auth";
        o.tokenEndpoint = "http://127.0.0.1:" + std::to_string(tokenPort) + "/token";
        o.authorizationSessionFactory = [this]() -> std::unique_ptr<GoogleAuthorizationSessionHandling> {
            return std::make_unique<LoopbackAuthorizationSession>(
                clock, [this](const std::string& url, const std::string& redirect, std::stop_token stop) {
                    deliver(url, portOf(redirect), stop);
                });
        };
        return GoogleAuthProvider(std::move(o));
    }

    std::optional<AuthFailure> attempt(std::stop_token stop = {}) {
        try {
            provider().authenticate(stop);
        } catch (const AuthFailure& f) {
            return f;
        }
        return std::nullopt;
    }
};

std::vector<std::string> lines(const testing::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& m : log.category("GoogleAuthProvider")) {
        const auto close = m.find("] ", m.find("[request_id="));
        out.push_back(m.substr(0, m.find(' ')) + " " + m.substr(close + 2));
    }
    return out;
}

std::vector<std::string> stageNames(const testing::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : lines(log)) {
        const auto start = l.find(' ') + 1;
        out.push_back(l.substr(start, l.find(' ', start) - start));
    }
    return out;
}

std::string lineOf(const testing::LogCapture& log, const std::string& stage, int nth = 0) {
    for (const auto& l : lines(log))
        if (l.find(" " + stage + " |") != std::string::npos && nth-- == 0) return l;
    return {};
}

TEST(GoogleAuthProviderTest, CallbackChecksTakeTheirOrder) {
    struct Row {
        const char* name;
        std::string query;
        int portShift;
        std::string message;
        std::string failureLine;
    };
    const Row rows[] = {
        {"a wrong port wins over everything", "error=access_denied&state=" + kState + "&code=c", 1,
         "Google callback validation failed.", "failure_diagnostic | invalid_redirect_uri=yes"},
        {"access_denied is a cancel", "error=access_denied&state=" + kState + "&code=c", 0,
         "Google sign-in was cancelled.", "failure_diagnostic | oauth_error_present=yes | error=access_denied"},
        {"an error wins over a wrong state", "error=server_error&error_description=Try%20later&state=bad", 0,
         "Google sign-in failed: Try later", "failure_diagnostic | oauth_error_present=yes | error=server_error"},
        {"the error code without a description", "error=server_error", 0, "Google sign-in failed: server_error",
         "failure_diagnostic | oauth_error_present=yes"},
        {"no state", "code=c", 0, "Google callback validation failed.", "failure_diagnostic | missing_state=yes"},
        {"an empty state is a mismatch", "state=&code=c", 0, "Google callback validation failed.",
         "failure_diagnostic | state_mismatch=yes | expected_state_summary=redacted(len=32) | actual_state_summary=<nil>"},
        {"the state before the code", "state=other&code=", 0, "Google callback validation failed.",
         "failure_diagnostic | state_mismatch=yes"},
        {"an empty code is missing", "state=" + kState + "&code=", 0, "Google callback validation failed.",
         "failure_diagnostic | missing_code=yes"},
        {"a repeated name does not stop anything", "state=" + kState + "&state=x&code=", 0,
         "Google callback validation failed.", "failure_diagnostic | missing_code=yes"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        testing::LogCapture log;
        Bed bed;
        // The listener takes only a callback of this sign-in's state on its own address: the
        // others reach the checks here directly.
        const auto items = UrlComponents::parse("http://h/?" + r.query)->queryItems();
        const auto firstState = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.name == "state"; });
        const bool throughListener = r.portShift == 0 && firstState != items.end() && firstState->value == kState;
        if (!throughListener) {
            const std::string redirect = "http://127.0.0.1:5123/oauthredirect";
            const std::string callback =
                "http://127.0.0.1:" + std::to_string(5123 + r.portShift) + "/oauthredirect?" + r.query;
            try {
                bed.provider().validateCallback(callback, kState, redirect, "ID");
                ADD_FAILURE() << "the callback passed";
            } catch (const AuthFailure& f) {
                EXPECT_EQ(f.errorDescription(), r.message);
            }
            const auto all = lines(log);
            ASSERT_FALSE(all.empty());
            EXPECT_TRUE(all.back().starts_with("ERROR " + r.failureLine)) << all.back();
            continue;
        }
        bed.deliver = [&](const std::string&, int port, std::stop_token) {
            EXPECT_EQ(get(port, "/oauthredirect?" + r.query, "127.0.0.1:" + std::to_string(port)), 200);
        };
        const auto failure = bed.attempt();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->errorDescription(), r.message);
        const auto all = lines(log);
        ASSERT_GE(all.size(), 2u);
        EXPECT_TRUE(all[all.size() - 2].starts_with("ERROR " + r.failureLine)) << all[all.size() - 2];
        EXPECT_TRUE(all.back().starts_with("ERROR terminal_outcome | stage_success=no")) << all.back();
        const auto names = stageNames(log);
        EXPECT_EQ(names.back(), "terminal_outcome");
        EXPECT_EQ(std::count(names.begin(), names.end(), "terminal_outcome"), 1);
    }
}

TEST(GoogleAuthProviderTest, AForeignCallbackIsRefusedAndTheSignInGoesOn) {
    Bed bed;
    std::vector<int> statuses;
    bed.deliver = [&](const std::string&, int port, std::stop_token) {
        const std::string host = "127.0.0.1:" + std::to_string(port);
        statuses.push_back(get(port, "/oauthredirect?code=c", host));
        statuses.push_back(get(port, "/oauthredirect?state=forged&code=c", host));
        statuses.push_back(get(port, "/oauthredirect?error=access_denied", host));
        // The right one, with a Host header that names another address: the listener's own
        // address is what the checks see.
        statuses.push_back(get(port, "/oauthredirect?state=" + kState + "&code=c0de", "elsewhere.example:81"));
    };
    const auto failure = bed.attempt();
    EXPECT_EQ(statuses, (std::vector<int>{400, 400, 400, 200}));
    // The callback passed its checks; the token endpoint is not there.
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, AuthFailure::networkFailure(AuthProviderKind::google));
}

TEST(GoogleAuthProviderTest, RedirectPathAndPortAreCheckedExactly) {
    Bed bed;
    const auto provider = bed.provider();
    const std::string redirect = "http://127.0.0.1:5123/oauthredirect";
    const std::string query = "?state=" + kState + "&code=4%2F0abc";
    EXPECT_EQ(provider.validateCallback(redirect + query + "#frag", kState, redirect, "ID"), "4/0abc");
    for (const std::string& bad : {"http://127.0.0.1:5123/" + query, "http://127.0.0.1:5123" + query,
                                  "http://127.0.0.1:5123/oauthredirect/x" + query, "http://127.0.0.1/oauthredirect" + query,
                                  "http://localhost:5123/oauthredirect" + query}) {
        try {
            provider.validateCallback(bad, kState, redirect, "ID");
            ADD_FAILURE() << bad;
        } catch (const AuthFailure& f) {
            EXPECT_EQ(f, AuthFailure::callbackValidationFailed(AuthProviderKind::google)) << bad;
        }
    }
    try {
        provider.validateCallback("http://127.0.0.1:5123/oauth redirect", kState, redirect, "ID");
        ADD_FAILURE();
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f.errorDescription(), "Google sign-in returned an invalid callback URL.");
    }
}

TEST(GoogleAuthProviderTest, ListenerAnswersOnlyTheOneCallback) {
    testing::LogCapture log;
    Bed bed;
    std::string authorizationURL;
    int listenerPort = 0;
    std::vector<int> statuses;
    bed.deliver = [&](const std::string& url, int port, std::stop_token) {
        authorizationURL = url;
        listenerPort = port;
        const std::string host = "127.0.0.1:" + std::to_string(port);
        statuses.push_back(get(port, "/", host));
        statuses.push_back(sendRaw(port, "POST /oauthredirect?state=" + kState + "&code=c HTTP/1.1\r\nHost: " + host +
                                             "\r\nContent-Length: 0\r\n\r\n"));
        statuses.push_back(get(port, "/oauthredirect?state=" + kState + "&code=c0de", host));
        statuses.push_back(get(port, "/oauthredirect?state=" + kState + "&code=again", host));
    };
    const auto failure = bed.attempt();
    EXPECT_EQ(statuses, (std::vector<int>{404, 404, 200, -1}));
    // The callback passed; the token endpoint is not there.
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, AuthFailure::networkFailure(AuthProviderKind::google));
    EXPECT_TRUE(lineOf(log, "token_exchange_transport_failure")
                    .find("network_error_to_google=yes | tls_transport_error=no | error_summary=url_error(code=-1004,"
                          "symbol=cannotConnectToHost)") != std::string::npos)
        << log.dump();
    const auto redirect = "http://127.0.0.1:" + std::to_string(listenerPort) + "/oauthredirect";
    EXPECT_NE(authorizationURL.find("&redirect_uri=" + redirect + "&"), std::string::npos);
    EXPECT_NE(lineOf(log, "oauth_client_configuration").find("redirect_uri=" + redirect + " | callback_scheme=http | "
                                                             "callback_host=127.0.0.1 | callback_port="),
              std::string::npos);
    EXPECT_NE(lineOf(log, "authorization_session_start").find("callback_scheme=http"), std::string::npos);
}

TEST(GoogleAuthProviderTest, TimeOutOnTheClockEndsTheWaitOnce) {
    testing::LogCapture log;
    Bed bed;
    std::promise<int> opened;
    bed.deliver = [&](const std::string&, int port, std::stop_token) { opened.set_value(port); };
    std::atomic<bool> done{false};
    std::optional<AuthFailure> failure;
    std::jthread attempt([&] {
        failure = bed.attempt();
        done = true;
    });
    const int port = opened.get_future().get();
    bed.clock.advance(std::chrono::seconds(179));
    EXPECT_FALSE(done);
    bed.clock.advance(std::chrono::seconds(1));
    attempt.join();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->errorDescription(), "Google sign-in timed out.");
    // A callback after the time-out finds nobody listening.
    EXPECT_EQ(get(port, "/oauthredirect?state=" + kState + "&code=late", "127.0.0.1:" + std::to_string(port)), -1);
    EXPECT_NE(lineOf(log, "authorization_session_failed").find("callback_timeout=yes | session_failed_to_start=no"),
              std::string::npos);
    EXPECT_NE(lineOf(log, "terminal_outcome").find("callback_timeout=yes"), std::string::npos);
    EXPECT_EQ(lineOf(log, "terminal_outcome", 1), "");
}

TEST(GoogleAuthProviderTest, StopWhileWaitingCancelsOnce) {
    testing::LogCapture log;
    Bed bed;
    std::promise<void> opened;
    bed.deliver = [&](const std::string&, int, std::stop_token) { opened.set_value(); };
    std::stop_source stop;
    std::optional<AuthFailure> failure;
    std::jthread attempt([&] { failure = bed.attempt(stop.get_token()); });
    opened.get_future().get();
    stop.request_stop();
    attempt.join();
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, AuthFailure::providerCancelled(AuthProviderKind::google));
    EXPECT_NE(lineOf(log, "authorization_session_failed")
                  .find("callback_timeout=no | session_failed_to_start=no | error_summary=auth_failure(kind=provider_"
                        "cancelled,provider=google)"),
              std::string::npos);
    const auto terminal = lineOf(log, "terminal_outcome");
    EXPECT_NE(terminal.find("user_cancelled_sign_in=yes"), std::string::npos);
    EXPECT_TRUE(std::regex_search(terminal, std::regex("authorization_session_started_timestamp=\\d{4}-\\d\\d-\\d\\dT"
                                                       "\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\| callback_received_timestamp="
                                                       "<nil> \\| token_exchange_started_timestamp=<nil> \\| token_"
                                                       "exchange_completed_timestamp=<nil> \\| id_token_obtained_"
                                                       "timestamp=<nil>")))
        << terminal;
    EXPECT_EQ(lineOf(log, "terminal_outcome", 1), "");
}

TEST(GoogleAuthProviderTest, AnOpenerThatFailsIsAStartFailure) {
    testing::LogCapture log;
    Bed bed;
    bed.deliver = [](const std::string&, int, std::stop_token) { throw std::runtime_error("no browser"); };
    const auto failure = bed.attempt();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->errorDescription(), "Unable to start the Google sign-in session.");
    EXPECT_NE(lineOf(log, "authorization_session_failed").find("session_failed_to_start=yes"), std::string::npos);
    EXPECT_NE(lineOf(log, "terminal_outcome").find("authorization_session_failed_to_start=yes"), std::string::npos);
}

TEST(GoogleAuthProviderTest, MissingClientIdWritesFourLinesWithOneRequestId) {
    testing::LogCapture log;
    Bed bed;
    bed.clientID = "";
    bool opened = false;
    bed.deliver = [&](const std::string&, int, std::stop_token) { opened = true; };
    const auto failure = bed.attempt();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->errorDescription(), GoogleAuthProvider::notConfiguredMessage());
    EXPECT_TRUE(failure->errorDescription().starts_with("Google sign-in is not configured."));
    EXPECT_FALSE(opened);
    EXPECT_EQ(stageNames(log),
              (std::vector<std::string>{"google_stage_start", "runtime_context", "failure_diagnostic", "terminal_outcome"}));
    const auto terminal = lineOf(log, "terminal_outcome");
    EXPECT_NE(terminal.find("authorization_session_started_timestamp=<nil> | callback_received_timestamp=<nil>"),
              std::string::npos);

    // Every line of an attempt carries its one upper-case id; the next attempt has another.
    bed.attempt();
    const std::regex prefix(R"(\[google_sign_in\]\[request_id=([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})\] )");
    std::vector<std::string> ids;
    for (const auto& m : log.category("GoogleAuthProvider")) {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(m, match, prefix)) << m;
        ids.push_back(match[1]);
    }
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ids[0]), 4);
    EXPECT_NE(ids[0], ids[4]);
    EXPECT_TRUE(log.category("GoogleAuthProvider")[2].starts_with("ERROR [google_sign_in]"));
}

} // namespace
} // namespace kelvora
