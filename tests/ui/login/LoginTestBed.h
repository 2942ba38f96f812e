/*
 * Joins the auth, invitation and login services over fakes, so that a test can drive the login
 * models and views through one object. The fields are built in the order they stand and later ones
 * take earlier ones, as the coordinator takes both providers, the API, the store, the settings and
 * the clock, so they can't be reordered freely.
 */
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "auth/AppleAuthProvider.h"
#include "auth/AuthCoordinator.h"
#include "auth/SessionStore.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "config/InvitationDeepLinkHandler.h"
#include "organization/OrganizationRecords.h"
#include "support/UserDefaults.h"
#include "testing/AuthFakes.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/login/LoginRootModel.h"
#include "ui/login/LoginViewModel.h"

namespace kelvora::testing {

// A real auth coordinator over a fake provider and backend, the invitation handler over
// in-memory defaults, and a scripted list of pending invitations, on a UI context of fakes.
struct LoginTestBed {
    TestUiContext ui;
    UserDefaults defaults;
    AppSettings settings{defaults};
    FakeAuthProvider google{AuthProviderKind::google};
    AppleAuthProvider apple{defaults};
    FakeAuthApiClient api{ui.clock};
    InMemorySessionStore store;
    AuthCoordinator auth{AuthCoordinator::Services{google, apple, api, store, settings, ui.clock}};
    InvitationDeepLinkHandler invitations{defaults};
    AppSignals signals;
    // Atomic because the fetch runs through an executor, which may use another thread.
    std::atomic<int> fetchCalls{0};
    std::function<std::vector<MyPendingInvitationResponse>()> onFetch;

    // The result holds a pointer to the signals and a callback that captures the bed, so the bed
    // must outlive any model built from it.
    ui::LoginRootModel::Services rootServices() {
        ui::LoginRootModel::Services s{auth, invitations, ui.executor};
        s.signals = &signals;
        s.fetchPendingInvitations = [this](std::stop_token) {
            ++fetchCalls;
            // Calling an empty std::function throws, so an unset script is answered with an empty
            // list.
            return onFetch ? onFetch() : std::vector<MyPendingInvitationResponse>{};
        };
        return s;
    }

    ui::LoginViewModel::Services loginServices(
        std::function<HttpResponse(const HttpRequest&, std::stop_token)> send, const std::string& apiBaseURL,
        ui::WorkExecutor* executor = nullptr) {
        // Null selects the bed's own executor; tests that watch a state in mid-operation pass a
        // thread pool.
        return ui::LoginViewModel::Services{auth,    std::move(send), defaults, apiBaseURL, nullptr, {},
                                            executor ? *executor : ui.executor, ui.scheduler};
    }

    // Signs in through the coordinator as `user`, with a team or without.
    void signIn(const std::string& user, bool withTeam) {
        // Captured by value, because the exchange stays installed after this call returns and
        // `user` is only a reference.
        api.onExchange = [this, user, withTeam](const ProviderAuthResult&) {
            auto session = testSession(user, "signin", ui.clock.now());
            if (!withTeam) session.memberships.clear();
            return session;
        };
        auth.signIn(AuthProviderKind::google);
        processEvents();
    }
};

// The second id is new on each call, so two results with the same arguments are not equal.
inline MyPendingInvitationResponse pendingInvitation(const char* id, const char* email) {
    return MyPendingInvitationResponse{Uuid::fromString(id), Uuid::generate(), email, "2030-01-01T00:00:00Z"};
}

} // namespace kelvora::testing
