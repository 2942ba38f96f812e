#include <cstdlib>

#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthCoordinator.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "backend/HTTPInterceptionError.h"
#include "config/AppSettings.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "platform/http/HttpClient.h"
#include "platform/keychain/KeychainStore.h"
#include "support/DecodingError.h"
#include "support/UserDefaults.h"
#include "telemetry/EventsApiClient.h"
#include "testing/AppLog.h"
#include "testing/AuthFakes.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using backend::Fault;
using backend::testing::BackendHarness;
using backend::testing::devIdToken;
using Mode = testing::TcpFaultProxy::Mode;

// The backend answers the next POST to `path` with this status and body, without running it.
Fault answer(const std::string& path, int status, const std::string& body = {}) {
    Fault f;
    f.method = "POST";
    f.path = path;
    f.status = status;
    f.body = body;
    return f;
}

std::unique_ptr<KeychainStore> makeKeychain() {
    if (std::getenv("KELVORA_TEST_KEYRING")) return std::make_unique<SecretServiceKeychainStore>();
    return std::make_unique<InMemoryKeychainStore>();
}

// The application's auth objects wired as the composition root wires them, over the local
// backend behind a fault proxy.
struct App {
    App(BackendHarness& backend, testing::TcpFaultProxy& proxy, KeychainStore& keychain, const std::string& service)
        : client(proxy.url(), http, environment(), backend.clock()),
          store(keychain, service, "backendSession"),
          interceptor(client, store, backend.clock()),
          coordinator(AuthCoordinator::Services{google, apple, client, store, settings, backend.clock(),
                                                [this](const AuthSession& s) { return interceptor.refresh(s); }, {},
                                                "E2E box"}) {
        interceptor.setOnForcedSignOut([this](ForcedSignOutReason r) { coordinator.handleForcedSignOut(r); });
        interceptor.setOnSessionRefreshed([this](const AuthSession& s) { coordinator.adoptRefreshedSession(s); });
        interceptor.setOnBackendUnreachable([this](const std::string& text) {
            std::lock_guard lock(mutex);
            unreachable.push_back(text);
        });
    }
    static AppEnvironment environment() {
        AppEnvironment e;
        e.channel = "stable";
        return e;
    }

    HttpClient http;
    UserDefaults defaults;
    AppSettings settings{defaults};
    testing::FakeAuthProvider google{AuthProviderKind::google};
    AppleAuthProvider apple{defaults};
    BackendAuthApiClient client;
    KeychainSessionStore store;
    AuthenticatedRequestInterceptor interceptor;
    AuthCoordinator coordinator;
    std::mutex mutex;
    std::vector<std::string> unreachable;
};

class AuthE2ETest : public ::testing::Test {
protected:
    void TearDown() override { keychain->remove(service, "backendSession"); }

    std::unique_ptr<App> app() { return std::make_unique<App>(backend, proxy, *keychain, service); }
    AuthSession signIn(App& a) {
        const auto idToken = devIdToken(backend);
        a.google.onAuthenticate = [idToken] {
            return ProviderAuthResult{AuthProviderKind::google, idToken, {}, {}, {}, {}, {}, {}, {}, {}};
        };
        a.coordinator.signIn(AuthProviderKind::google);
        const auto state = a.coordinator.state();
        EXPECT_EQ(state.kind, AuthState::Kind::authenticated) << (state.failure ? state.failure->what() : "");
        issued.push_back(idToken);
        if (state.session) {
            issued.push_back(state.session->accessToken);
            issued.push_back(state.session->refreshToken);
        }
        return state.session.value_or(AuthSession{});
    }
    void remember(const AuthSession& s) {
        issued.push_back(s.accessToken);
        issued.push_back(s.refreshToken);
    }

    BackendHarness backend;
    testing::TcpFaultProxy proxy{"127.0.0.1", backend.server().port()};
    std::unique_ptr<KeychainStore> keychain = makeKeychain();
    const std::string service = "com.kelvora.auth.e2e-" + Uuid::generate().toString();
    std::vector<std::string> issued;
};

TEST_F(AuthE2ETest, SignInRestoreRefreshRotationAndLogout) {
    const auto logMark = testing::appLogText().size();
    auto first = app();
    const auto session = signIn(*first);
    EXPECT_FALSE(session.memberships.empty());
    EXPECT_EQ(first->store.load(), session);

    // A restart: a new process restores the session from the keychain and refreshes it.
    first.reset();
    backend.clock().advance(std::chrono::seconds(10));
    auto second = app();
    second->coordinator.bootstrap();
    EXPECT_EQ(second->coordinator.state().kind, AuthState::Kind::authenticated);
    second->coordinator.waitForStartupRefresh();
    const auto restored = *second->coordinator.state().session;
    remember(restored);
    EXPECT_EQ(restored.user, session.user);
    EXPECT_NE(restored.refreshToken, session.refreshToken); // rotated
    EXPECT_EQ(second->store.load(), restored);

    // The rotated-out token is refused without ending the session.
    EXPECT_THROW(second->client.refresh(session.refreshToken, session), AuthFailure);
    second->coordinator.refreshSession();
    const auto refreshed = *second->coordinator.state().session;
    remember(refreshed);
    EXPECT_NE(refreshed.refreshToken, restored.refreshToken);

    second->coordinator.signOut();
    EXPECT_EQ(second->coordinator.state(), AuthState::signedOut());
    EXPECT_EQ(second->store.load(), std::nullopt);
    EXPECT_THROW(second->client.refresh(refreshed.refreshToken, refreshed), AuthFailure); // logged out

    const auto log = testing::appLogText().substr(logMark);
    EXPECT_NE(log.find("REQUEST POST " + proxy.url() + "/api/v1/auth/refresh"), std::string::npos);
    EXPECT_NE(log.find("\"refreshToken\":\"***\""), std::string::npos);
    // Personal values are masked as well.
    EXPECT_NE(log.find("\"email\":\"***\""), std::string::npos);
    ASSERT_TRUE(session.user.email.has_value());
    EXPECT_EQ(log.find(*session.user.email), std::string::npos);
    for (const auto& token : issued) {
        ASSERT_FALSE(token.empty());
        EXPECT_EQ(log.find(token), std::string::npos) << "a token reached the log";
    }
}

TEST_F(AuthE2ETest, BackendRejectionsForceSignOutWithTheirNotice) {
    const struct {
        const char* name;
        std::function<void(const std::string& userId)> reject;
        AuthFailure failure;
        std::string notice;
    } rows[] = {
        {"revoked", [&](const std::string& user) { backend.server().revokeSessions(user); },
         AuthFailure::sessionRevoked(), "Your session was ended on the server. Please sign in again."},
        {"expired", [&](const std::string&) { backend.server().expireRefreshTokens(); }, AuthFailure::sessionExpired(),
         "Your session expired and could not be renewed, so you were signed out. Please sign in again."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto a = app();
        const auto session = signIn(*a);
        row.reject(session.user.id);
        try {
            a->interceptor.refreshAfterUnauthorized(session);
            FAIL();
        } catch (const AuthFailure& f) {
            EXPECT_EQ(f, row.failure);
        }
        EXPECT_EQ(a->coordinator.state(), AuthState::signedOut());
        EXPECT_EQ(a->coordinator.forcedSignOutNotice(), row.notice);
        EXPECT_EQ(a->store.load(), std::nullopt);
    }
}

TEST_F(AuthE2ETest, TransientTroubleKeepsTheSessionAndTellsTheMonitor) {
    auto a = app();
    const auto session = signIn(*a);
    backend.server().faults().add(answer("api/v1/auth/refresh", 503));
    EXPECT_THROW(a->interceptor.refreshAfterUnauthorized(session), AuthFailure);
    proxy.setMode(Mode::resetBeforeRequest);
    try {
        a->interceptor.refreshAfterUnauthorized(session);
        FAIL();
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f.kind(), AuthFailure::Case::networkUnavailable) << f.what();
    }
    EXPECT_EQ(a->store.load(), session);
    EXPECT_EQ(a->coordinator.state(), AuthState::authenticated(session));
    ASSERT_EQ(a->unreachable.size(), 2u);
    EXPECT_EQ(a->unreachable[0], "auth refresh: " + AuthFailure::backendUnavailable(503).errorDescription());
    EXPECT_EQ(a->unreachable[1].rfind("auth refresh: ", 0), 0u);
}

// What the auth client makes of the backend's answers to a refresh and an exchange.
TEST_F(AuthE2ETest, ClientFailureTable) {
    auto a = app();
    const auto session = signIn(*a);
    const auto code = [](const std::string& c) { return R"({"errorCode":")" + c + R"("})"; };
    const std::string upgrade =
        R"({"error":"upgrade_required","min_version":40,"latest_version":42,"channel":"stable","download_url":"https://kelvora.app/download"})";
    const struct {
        int status;
        std::string body;
        std::optional<AuthFailure> refresh; // nothing: the 426 refusal
        std::optional<AuthFailure> exchange;
    } rows[] = {
        {401, code("TOKEN_INVALID"), AuthFailure::sessionRevoked(), AuthFailure::backendExchangeFailed(AuthProviderKind::google)},
        {401, code("token_invalid"), AuthFailure::sessionExpired(), AuthFailure::backendExchangeFailed(AuthProviderKind::google)},
        {401, "", AuthFailure::sessionExpired(), AuthFailure::backendExchangeFailed(AuthProviderKind::google)},
        {403, code("FORBIDDEN"), AuthFailure::notAuthenticated(), AuthFailure::backendExchangeFailed(AuthProviderKind::google)},
        {400, code("VALIDATION_ERROR"), AuthFailure::operationFailed("Backend returned HTTP 400."),
         AuthFailure::operationFailed("Backend returned HTTP 400.")},
        {503, "", AuthFailure::backendUnavailable(503), AuthFailure::backendUnavailable(503)},
        {200, R"({"accessToken":"a","refreshToken":"r"})", AuthFailure::sessionExpired(),
         AuthFailure::backendExchangeFailed(AuthProviderKind::google)},
        {426, upgrade, std::nullopt, std::nullopt},
    };
    const ProviderAuthResult google{AuthProviderKind::google, "id", {}, {}, {}, {}, {}, {}, {}, {}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.status) + " " + row.body);
        backend.server().faults().add(answer("api/v1/auth/refresh", row.status, row.body));
        backend.server().faults().add(answer("api/v1/auth/google", row.status, row.body));
        try {
            a->client.refresh(session.refreshToken, session);
            ADD_FAILURE();
        } catch (const AuthFailure& f) {
            EXPECT_EQ(std::optional(f), row.refresh) << f.what();
        } catch (const HTTPInterceptionError&) {
            EXPECT_FALSE(row.refresh);
        }
        try {
            a->client.exchange(google, "E2E box");
            ADD_FAILURE();
        } catch (const AuthFailure& f) {
            EXPECT_EQ(std::optional(f), row.exchange) << f.what();
        } catch (const HTTPInterceptionError&) {
            EXPECT_FALSE(row.exchange);
        }
    }
    std::stop_source stop;
    stop.request_stop();
    try {
        a->client.refresh(session.refreshToken, session, stop.get_token());
        FAIL();
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f.kind(), AuthFailure::Case::operationFailed);
        EXPECT_EQ(f.message().rfind("Network error: ", 0), 0u) << f.message();
    }
    // Each of these left the session alone, in the store and in the state.
    EXPECT_EQ(a->store.load(), session);
}

TEST_F(AuthE2ETest, EventsIngest) {
    auto a = app();
    const auto session = signIn(*a);
    EventsApiClient events(proxy.url(), a->interceptor, a->store, App::environment(), a->http, backend.clock());
    EventDTO dto;
    dto.eventUid = Uuid::generate();
    dto.sessionUid = Uuid::generate();
    dto.eventType = "feature_used";
    dto.payloadJson = R"({"feature_name":"team_sync"})";
    dto.occurredAt = "2025-03-07T14:05:09.250Z";
    dto.channel = "stable";
    EXPECT_NO_THROW(events.requireSession());
    EXPECT_EQ(events.ingest({dto}).accepted, 1);

    const struct {
        int status;
        std::string body;
        std::optional<EventsApiError> error; // nothing: a decoding error
    } rows[] = {
        {429, "", EventsApiError::rateLimited()},
        {401, "", EventsApiError::notAuthenticated()},
        {205, "", EventsApiError::serverError(205)},
        {204, "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        backend.server().faults().add(answer("api/events", row.status, row.body));
        testing::LogCapture log;
        try {
            events.ingest({dto});
            ADD_FAILURE();
        } catch (const EventsApiError& e) {
            EXPECT_EQ(std::optional(e), row.error);
        } catch (const DecodingError&) {
            EXPECT_FALSE(row.error);
        }
        EXPECT_EQ(log.contains("ERROR", "EventsApiClient", "Events ingest failed: 205 — "), row.status == 205);
    }
    EXPECT_EQ(a->store.load(), session);

    // 61 s left: the stored token goes out; 60 s left: refreshed first.
    for (const auto& [left, refreshes] : {std::pair{61, false}, std::pair{60, true}}) {
        const auto stored = *a->store.load();
        backend.clock().set(stored.expiresAt() - std::chrono::seconds(left));
        backend.server().clearJournal();
        EXPECT_NO_THROW(events.ingest({dto}));
        bool refreshed = false;
        for (const auto& entry : backend.server().journal()) refreshed |= entry.path.find("auth/refresh") != std::string::npos;
        EXPECT_EQ(refreshed, refreshes);
    }
    a->store.clear();
    EXPECT_THROW(events.requireSession(), EventsApiError);
}

} // namespace
} // namespace kelvora
