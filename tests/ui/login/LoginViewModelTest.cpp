/*
 * Checks the login screen's state through health checks, rechecks after failures, network changes
 * and sign-ins. The fixture joins the model to a scripted local server, and tests that need a
 * certain moment or transport error build their own model with another send function or a thread
 * pool. Results are posted back, so a test calls processEvents() for inline work or waitFor() for
 * pool work before it reads the state. Log lines and the server's request list show what the model
 * did or refused to do.
 */
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "platform/http/UrlError.h"
#include "testing/LogCapture.h"
#include "ui/login/LoginTestBed.h"
#include "ui/login/ScriptedHttpServer.h"

namespace kelvora {
namespace {

using testing::processEvents;
using Kind = ui::LoginScreenState::Kind;
using Reply = testing::ScriptedHttpServer::Reply;

const std::string linksBody = R"({"links":{"quick_start":"https://example.com/start","youtube":"https://example.com/yt"}})";

// The model against a local server through the real HTTP client; work runs inline.
class LoginViewModelTest : public ::testing::Test {
protected:
    LoginViewModelTest() {
        auto services = bed.loginServices(
            [this](const HttpRequest& r, std::stop_token stop) { return http.send(r, stop); }, server.url());
        // The notice is read when the callback runs, so a test can set it after the model is
        // built.
        services.maintenanceNotice = [this](std::stop_token) { return notice; };
        model = std::make_unique<ui::LoginViewModel>(std::move(services));
    }

    // The model stands last among the members and so is destroyed first, while the server, client
    // and bed that its callbacks use still exist.
    testing::ScriptedHttpServer server;
    HttpClient http;
    testing::LoginTestBed bed;
    std::optional<std::string> notice;
    std::unique_ptr<ui::LoginViewModel> model;
};

TEST_F(LoginViewModelTest, ReachableServerGivesIdleWithoutAuthorizationOrClientHeaders) {
    server.script({{200, linksBody}});
    model->checkHealth();
    processEvents();
    EXPECT_EQ(model->state(), ui::LoginScreenState::idle());
    // A single request also shows that a good answer from the first endpoint does not lead on to
    // the legacy one.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"GET /api/public/config"}));
    const auto headers = server.headerBlocks().at(0);
    EXPECT_EQ(headers.find("Authorization"), std::string::npos);
    EXPECT_EQ(headers.find("X-Client"), std::string::npos);
    EXPECT_EQ(model->publicConfig().quickStart, "https://example.com/start");
}

TEST_F(LoginViewModelTest, A404SwitchesToTheLegacyEndpointForGood) {
    testing::LogCapture log;
    // The first check uses two replies, the 404 and then the legacy 200. The third reply is left
    // for the second check.
    server.script({{404, ""}, {200, R"({"status":"UP"})"}, {404, ""}});
    model->checkHealth();
    processEvents();
    EXPECT_EQ(model->state(), ui::LoginScreenState::idle());
    EXPECT_TRUE(model->usesLegacyEndpoint());
    EXPECT_TRUE(log.contains("WARN", "LoginViewModel", "Health check: config is 404 — falling back to the legacy endpoint"));
    EXPECT_TRUE(log.contains("INFO", "LoginViewModel",
                             "Health check: response carried no usable public config — keeping cache"));
    // The next check goes straight to the legacy endpoint; its 404 is an unexpected status.
    model->checkHealth();
    processEvents();
    EXPECT_EQ(server.requests(),
              (std::vector<std::string>{"GET /api/public/config", "GET /actuator/health", "GET /actuator/health"}));
    // On the legacy endpoint there is nothing further to fall back to, so a 404 there counts as a
    // failure.
    EXPECT_EQ(model->state().kind, Kind::serverUnavailable);
}

TEST_F(LoginViewModelTest, LinksFromA5xxAreAdoptedAndEqualOnesNotRewritten) {
    testing::LogCapture log;
    // The same links come first with a 503 and then with a 200: the first must be adopted despite
    // the status, the second must cause no write.
    server.script({{503, linksBody}, {200, linksBody}});
    model->checkHealth();
    processEvents();
    EXPECT_EQ(model->state(),
              ui::LoginScreenState::serverUnavailable("The service is temporarily unavailable. Please try again later."));
    EXPECT_EQ(model->publicConfig().youtube, "https://example.com/yt");
    ASSERT_TRUE(bed.defaults.contains("publicConfig.cachedLinks"));
    EXPECT_EQ(log.messages("INFO", "LoginViewModel").size() > 0, true);

    // Removing the key behind the model's back makes a write visible: if the second check stored
    // the equal links, the key would be there again.
    bed.defaults.remove("publicConfig.cachedLinks");
    model->checkHealth();
    processEvents();
    EXPECT_EQ(model->state(), ui::LoginScreenState::idle());
    EXPECT_FALSE(bed.defaults.contains("publicConfig.cachedLinks")); // equal links: no write
    // The log covers both checks, so a count of 1 means that only the first one changed the links.
    std::size_t updates = 0;
    for (const auto& m : log.messages("INFO", "LoginViewModel"))
        if (m.find("Public config updated | links=present") != std::string::npos) ++updates;
    EXPECT_EQ(updates, 1u);
}

TEST_F(LoginViewModelTest, MaintenanceNoticeReplacesTheGenericText) {
    notice = "Back at 06:00 UTC";
    server.script({{502, "down"}});
    model->checkHealth();
    processEvents();
    EXPECT_EQ(model->state(), ui::LoginScreenState::serverUnavailable("Back at 06:00 UTC"));
}

TEST_F(LoginViewModelTest, RecheckComesThirtySecondsAfterAFailureOnlyWhileUnavailableAndOnline) {
    // One reply each for the first check, the recheck after 30 seconds and the check on coming
    // back online.
    server.script({{503, ""}, {503, ""}, {200, "{}"}});
    model->checkHealth();
    processEvents();
    ASSERT_TRUE(model->rechecking());
    // At 29 seconds the count is still 1; one more second reaches 30 and makes it 2.
    bed.ui.clock.advance(std::chrono::seconds(29));
    processEvents();
    EXPECT_EQ(server.requests().size(), 1u);
    bed.ui.clock.advance(std::chrono::seconds(1));
    processEvents();
    EXPECT_EQ(server.requests().size(), 2u); // failed again: the loop stays

    // Offline: the loop ends and the screen says so.
    model->handlePathUpdate(false);
    EXPECT_FALSE(model->rechecking());
    EXPECT_EQ(model->state(), ui::LoginScreenState::serverUnavailable("No internet connection."));
    // Sixty seconds would be enough for two more rechecks, so an unchanged count shows that the
    // loop has ended.
    bed.ui.clock.advance(std::chrono::seconds(60));
    processEvents();
    EXPECT_EQ(server.requests().size(), 2u);

    // Back online: a check at once, which succeeds and ends the rechecks.
    model->handlePathUpdate(true);
    processEvents();
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(model->state(), ui::LoginScreenState::idle());
    EXPECT_FALSE(model->rechecking());
}

TEST_F(LoginViewModelTest, NetworkLostDuringACheckLeavesItChecking) {
    // The check is busy while its answer is posted but not yet applied.
    auto services = bed.loginServices(
        [this](const HttpRequest&, std::stop_token) {
            // Runs inside the request, while the state is checkingServer, so the lost network must
            // not replace that state. The model is looked up at the time of the call and is
            // therefore the one assigned below.
            model->handlePathUpdate(false);
            return HttpResponse{200, {}, "{}"};
        },
        server.url());
    model = std::make_unique<ui::LoginViewModel>(std::move(services));
    model->checkHealth();
    // The request has already returned inline, but its answer waits in the event queue until the
    // next line.
    EXPECT_EQ(model->state().kind, Kind::checkingServer);
    processEvents();
    EXPECT_EQ(model->state(), ui::LoginScreenState::idle());
}

TEST_F(LoginViewModelTest, TransportErrorsTable) {
    struct Case {
        UrlErrorCode code;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {UrlErrorCode::notConnectedToInternet, "No internet connection."},
        {UrlErrorCode::networkConnectionLost, "No internet connection."},
        {UrlErrorCode::timedOut, "The service is temporarily unavailable. Please try again later."},
        {UrlErrorCode::cannotConnectToHost, "The service is temporarily unavailable. Please try again later."},
    };
    for (const auto& c : cases) {
        auto services = bed.loginServices(
            [code = c.code](const HttpRequest&, std::stop_token) -> HttpResponse {
                // Thrown from the send function, where the real client would report that no
                // response came.
                throw UrlError(code, describe(code));
            },
            server.url());
        // A new model for each row, so that no state or running recheck carries over from the row
        // before.
        ui::LoginViewModel m(std::move(services));
        testing::LogCapture log;
        m.checkHealth();
        processEvents();
        EXPECT_EQ(m.state(), ui::LoginScreenState::serverUnavailable(c.expected)) << static_cast<int>(c.code);
        // Offline errors keep the recheck loop going too, unlike a path update that reports no
        // network.
        EXPECT_TRUE(m.rechecking());
        EXPECT_FALSE(log.messages("ERROR", "LoginViewModel").empty());
    }
}

TEST_F(LoginViewModelTest, BusyStatesRefuseSignInAndChecks) {
    testing::LogCapture log;
    // The closed gate holds the provider in mid-sign-in. That needs the pool, since inline work
    // would block the test thread here.
    bed.google.gate.close();
    ui::ThreadPoolExecutor pool(1);
    // Declared after the pool and so destroyed before it: if the test ends early, the gate opens
    // and a held worker can finish before the pool goes.
    testing::OpenAtExit open{bed.google.gate};
    auto services = bed.loginServices(
        [this](const HttpRequest& r, std::stop_token stop) { return http.send(r, stop); }, server.url(), &pool);
    ui::LoginViewModel m(std::move(services));
    m.signIn(AuthProviderKind::google);
    EXPECT_EQ(m.state(), ui::LoginScreenState::signingIn(AuthProviderKind::google));
    // This call and the next two must all be ignored. The empty request list below speaks for the
    // check, the single log line for the second sign-in.
    m.signIn(AuthProviderKind::google);
    m.checkHealth();
    m.dismissFailure();
    EXPECT_EQ(m.state(), ui::LoginScreenState::signingIn(AuthProviderKind::google));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(log.messages("INFO", "LoginViewModel").size(), 1u); // the one start line

    // Cancel is the sign-in's stop request: the coordinator ends signed out, the screen idle.
    m.cancelSignIn();
    // Opened only after the cancel, so the stop request is already in place when the provider goes
    // on.
    bed.google.gate.open();
    EXPECT_TRUE(testing::waitFor([&] { return m.state() == ui::LoginScreenState::idle(); }));
    EXPECT_TRUE(log.contains("INFO", "LoginViewModel", "Sign-in cancellation requested by user"));
    EXPECT_TRUE(log.contains("INFO", "LoginViewModel", "Sign-in cancelled for Google"));
}

TEST_F(LoginViewModelTest, SignInFromAFailureCarriesTheOldStateAndEndsSignedIn) {
    testing::LogCapture log;
    // A failed check first, so that the state before the sign-in is something other than idle and
    // can be recognised in the log line.
    server.script({{500, ""}});
    model->checkHealth();
    processEvents();
    model->signIn(AuthProviderKind::google);
    processEvents();
    // The screen has no signed-in state of its own: it returns to idle, and the success shows in
    // the coordinator.
    EXPECT_EQ(model->state(), ui::LoginScreenState::idle());
    EXPECT_TRUE(log.contains("INFO", "LoginViewModel",
                             "Sign-in start | provider=Google | state_before=serverUnavailable(The service is "
                             "temporarily unavailable. Please try again later.)"));
    EXPECT_TRUE(log.contains("INFO", "LoginViewModel", "Sign-in succeeded for Google"));
    EXPECT_EQ(bed.auth.state().kind, AuthState::Kind::authenticated);
}

TEST_F(LoginViewModelTest, AFailedSignInShowsItsTextUntilDismissed) {
    bed.google.onAuthenticate = []() -> ProviderAuthResult {
        throw AuthFailure::tokenExchangeFailed(AuthProviderKind::google);
    };
    model->signIn(AuthProviderKind::google);
    processEvents();
    ASSERT_EQ(model->state().kind, Kind::failure);
    // Only the presence of a text is checked, not its wording.
    EXPECT_FALSE(model->state().message.empty());
    model->dismissFailure();
    EXPECT_EQ(model->state(), ui::LoginScreenState::idle());
}

// A check whose request never answers until it is stopped.
TEST_F(LoginViewModelTest, ACancelledCheckPutsThePriorStateBackAndANewOneSucceeds) {
    std::mutex mutex;
    // The _any variant is needed for a wait that takes a stop token.
    std::condition_variable_any cv;
    bool answer = false;
    // Declared after the mutex, the condition and the flag, so these still exist while the pool is
    // being destroyed.
    ui::ThreadPoolExecutor pool(1);
    auto services = bed.loginServices(
        [&](const HttpRequest&, std::stop_token stop) -> HttpResponse {
            std::unique_lock lock(mutex);
            // Wakes on the answer, on a stop request or after 10 seconds; the limit keeps a
            // failing test from hanging.
            cv.wait_for(lock, stop, std::chrono::seconds(10), [&] { return answer; });
            if (stop.stop_requested()) throw UrlError(UrlErrorCode::cancelled, "cancelled");
            return HttpResponse{200, {}, "{}"};
        },
        server.url(), &pool);
    ui::LoginViewModel m(std::move(services));
    m.handlePathUpdate(false); // serverUnavailable("No internet connection.") before the check
    // Coming back online starts a check at once, and its request then blocks on the pool thread.
    m.handlePathUpdate(true);
    processEvents();
    ASSERT_EQ(m.state().kind, Kind::checkingServer);
    m.stopMonitoring();
    // Read without draining events: stopping restores the earlier state itself and does not wait
    // for the cancelled request to return.
    EXPECT_EQ(m.state(), ui::LoginScreenState::serverUnavailable("No internet connection."));
    {
        // Set under the lock, so that a waiting thread can't miss the change between testing the
        // flag and going to sleep.
        std::lock_guard lock(mutex);
        answer = true;
    }
    cv.notify_all();
    // The pool has one thread, so this check can run only once the stopped one has left its wait.
    // The late cancellation must not disturb the new result.
    m.checkHealth();
    EXPECT_TRUE(testing::waitFor([&] { return m.state() == ui::LoginScreenState::idle(); }));
}

} // namespace
} // namespace kelvora
