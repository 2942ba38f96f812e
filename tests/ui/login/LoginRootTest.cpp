/*
 * Checks which login screen belongs to each auth state, and that the root model and view follow
 * it. The tests go from routeFor() alone, through LoginRootModel, to LoginRootView with a factory
 * that records its calls. They sign in and out through LoginTestBed, drain posted events and then
 * read the routing, the stored defaults or the object name of the page. A pending invitation can
 * be held in the handler's memory and as a stored copy in the defaults, and the two are set and
 * checked separately.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include "config/AppState.h"
#include "ui/login/CreateTeamModel.h"
#include "ui/login/LoginRootView.h"
#include "ui/login/LoginRoute.h"
#include "ui/login/LoginTestBed.h"

namespace kelvora {
namespace {

using testing::LoginTestBed;
using testing::processEvents;
using ui::LoginRoute;
using Pending = InvitationDeepLinkHandler::PendingInvitation;

constexpr const char* firstInvitation = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
constexpr const char* secondInvitation = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// Having a team means having a membership: clearing the list gives the same signed-in user without
// one.
AuthState signedIn(bool withTeam) {
    auto session = testing::testSession("u1", "a", TimePoint{});
    if (!withTeam) session.memberships.clear();
    return AuthState::authenticated(session);
}

TEST(LoginRouteTest, EveryStateWithAndWithoutInvitationAndTeam) {
    const Pending invitation{Uuid::fromString(firstInvitation), std::nullopt};
    // One row per auth state, with the route expected when no invitation is pending and when one
    // is. The two differ only for a signed-in user without a team, who goes from createTeam to
    // acceptInvitation.
    struct Case {
        const char* name;
        AuthState state;
        LoginRoute withoutInvitation;
        LoginRoute withInvitation;
    };
    const std::vector<Case> cases = {
        {"idle", AuthState::idle(), LoginRoute::loading, LoginRoute::loading},
        {"restoring", AuthState::restoringSession(), LoginRoute::loading, LoginRoute::loading},
        {"refreshing", AuthState::refreshingSession(), LoginRoute::loading, LoginRoute::loading},
        {"provider", AuthState::providerAuthenticating(AuthProviderKind::google), LoginRoute::login, LoginRoute::login},
        {"backend", AuthState::backendAuthenticating(AuthProviderKind::google), LoginRoute::login, LoginRoute::login},
        {"signedOut", AuthState::signedOut(), LoginRoute::login, LoginRoute::login},
        {"failure", AuthState::failed(AuthFailure::notAuthenticated()), LoginRoute::login, LoginRoute::login},
        {"no team", signedIn(false), LoginRoute::createTeam, LoginRoute::acceptInvitation},
        {"team", signedIn(true), LoginRoute::main, LoginRoute::main},
    };
    for (const auto& c : cases) {
        const auto without = ui::routeFor(c.state, std::nullopt);
        EXPECT_EQ(without.route, c.withoutInvitation) << c.name;
        EXPECT_FALSE(without.invitationSheet) << c.name;
        // For "team" this gives main plus a sheet, and for "no team" acceptInvitation without a
        // sheet, so the invitation is never shown twice.
        const auto with = ui::routeFor(c.state, invitation);
        EXPECT_EQ(with.route, c.withInvitation) << c.name;
        // The invitation is a sheet over every screen but its own.
        EXPECT_EQ(with.invitationSheet.has_value(), c.withInvitation != LoginRoute::acceptInvitation) << c.name;
    }
}

class LoginRootModelTest : public ::testing::Test {
protected:
    LoginTestBed bed;
    // Declared after the bed because its services point into the bed: members are destroyed in
    // reverse order, so the model goes first.
    ui::LoginRootModel model{bed.rootServices()};
};

TEST_F(LoginRootModelTest, BootstrapsOnceAndRefreshesOnEachActivation) {
    bed.store.save(testing::testSession("u1", "a", bed.ui.clock.now()));
    model.start();
    // The repeated start must do nothing; the single refresh counted below proves it.
    model.start();
    // The startup refresh has to finish before the count is read, or the comparison after the
    // activation would start from the wrong number.
    bed.auth.waitForStartupRefresh();
    processEvents();
    EXPECT_EQ(model.routing().route, LoginRoute::main);
    const int afterStartup = bed.api.refreshCalls;
    EXPECT_EQ(afterStartup, 1);
    bed.ui.clock.advance(std::chrono::hours(2));
    bed.signals.didBecomeActive.emit();
    processEvents();
    EXPECT_EQ(bed.api.refreshCalls, afterStartup + 1);
}

TEST_F(LoginRootModelTest, FetchAfterSignInAdoptsTheFirstInvitationAndStoresIt) {
    // Two invitations are offered so that the test can tell that the first in the list is taken.
    bed.onFetch = [] {
        return std::vector{testing::pendingInvitation(firstInvitation, "a@example.com"),
                           testing::pendingInvitation(secondInvitation, "b@example.com")};
    };
    // Signing in without a team is what triggers the fetch. The helper drains events, so the
    // answer has been applied when it returns.
    bed.signIn("u1", false);
    EXPECT_EQ(bed.fetchCalls, 1);
    const Pending expected{Uuid::fromString(firstInvitation), "a@example.com"};
    EXPECT_EQ(bed.invitations.pendingInvitation(), expected);
    EXPECT_EQ(model.routing().route, LoginRoute::acceptInvitation);
    // A new handler over the same defaults knows nothing of the first one's memory, so it can find
    // the invitation only in the stored copy.
    EXPECT_EQ(InvitationDeepLinkHandler(bed.defaults).pendingInvitation(), expected);
}

TEST_F(LoginRootModelTest, ALinkArrivingDuringTheFetchWins) {
    const Pending link{Uuid::fromString(secondInvitation), std::nullopt};
    // The link is set from inside the fetch, so it arrives after the request has begun and before
    // its answer is applied.
    bed.onFetch = [&] {
        bed.invitations.setPendingInvitation(link);
        return std::vector{testing::pendingInvitation(firstInvitation, "a@example.com")};
    };
    bed.signIn("u1", false);
    EXPECT_EQ(bed.invitations.pendingInvitation(), link);
    // Setting a pending invitation does not store it, and the fetched one that lost must not be
    // stored either.
    EXPECT_FALSE(bed.defaults.contains(InvitationDeepLinkHandler::storageKey));
}

TEST_F(LoginRootModelTest, AUserWithATeamSendsNoRequestAndSeesTheInvitationAsASheet) {
    bed.signIn("u1", true);
    EXPECT_EQ(bed.fetchCalls, 0);
    const Pending link{Uuid::fromString(firstInvitation), std::nullopt};
    bed.invitations.setPendingInvitation(link);
    EXPECT_EQ(model.routing().route, LoginRoute::main);
    EXPECT_EQ(model.routing().invitationSheet, link);
}

TEST_F(LoginRootModelTest, SuspendKeepsTheStoredCopyDismissRemovesItAndRefreshes) {
    const Pending link{Uuid::fromString(firstInvitation), "t@example.com"};
    bed.invitations.setPendingInvitation(link);
    // Memory and stored copy are filled by separate calls; the test needs both to show that
    // suspending clears only the first.
    bed.invitations.persist(link);
    model.suspendInvitationUntilSignIn();
    EXPECT_FALSE(bed.invitations.pendingInvitation());
    EXPECT_TRUE(bed.defaults.contains(InvitationDeepLinkHandler::storageKey));

    // The next sign-in restores it from the stored copy, as the whole screen without a team.
    bed.signIn("u1", false);
    EXPECT_EQ(bed.invitations.pendingInvitation(), link);
    EXPECT_EQ(model.routing().route, LoginRoute::acceptInvitation);

    // Counted from here, so that refreshes made earlier do not matter; dismissing must add exactly
    // one.
    const int refreshes = bed.api.refreshCalls;
    model.dismissInvitation();
    processEvents();
    EXPECT_FALSE(bed.invitations.pendingInvitation());
    EXPECT_FALSE(bed.defaults.contains(InvitationDeepLinkHandler::storageKey));
    EXPECT_EQ(bed.api.refreshCalls, refreshes + 1);
    EXPECT_EQ(model.routing().route, LoginRoute::createTeam);
}

TEST_F(LoginRootModelTest, OneCreateTeamFormPerSignedInUser) {
    bed.signIn("u1", false);
    auto* form = model.createTeamModel();
    ASSERT_NE(form, nullptr);
    form->setName("Typed so far");
    // A refreshed session of the same user keeps the form and what was typed.
    bed.auth.silentRefresh(true);
    processEvents();
    // The same pointer means that the form was kept, not rebuilt and filled in again.
    EXPECT_EQ(model.createTeamModel(), form);
    EXPECT_EQ(model.createTeamModel()->name(), "Typed so far");

    bed.auth.signOut();
    processEvents();
    // Without a signed-in user there is no form, so callers must allow for null. The next user
    // then starts with an empty name instead of the text typed by u1.
    EXPECT_EQ(model.createTeamModel(), nullptr);
    bed.signIn("u2", false);
    ASSERT_NE(model.createTeamModel(), nullptr);
    EXPECT_EQ(model.createTeamModel()->name(), "");
}

// The root's main content through a factory that records what it was told.
class LoginRootViewTest : public ::testing::Test {
protected:
    // Keeps the factory calls in order, each with its user id or token where it has one, so one
    // comparison covers both sequence and content.
    struct Recorder {
        std::vector<std::string> events;
        int made = 0;
    };

    std::unique_ptr<ui::LoginRootView> makeView() {
        ui::MainContentFactory factory;
        factory.make = [this](const AuthSession& session, QWidget* parent) {
            ++recorder.made;
            recorder.events.push_back("make " + session.user.id);
            // The parent owns the widget, as usual in Qt. The object name set below is what page()
            // reports.
            auto* w = new QWidget(parent);
            w->setObjectName(QStringLiteral("ContentView"));
            return w;
        };
        factory.appear = [this](QWidget*) { recorder.events.push_back("appear"); };
        factory.disappear = [this](QWidget*) { recorder.events.push_back("disappear"); };
        factory.updateSession = [this](QWidget*, const AuthSession& s) {
            recorder.events.push_back("update " + s.accessToken);
        };
        // Answers each request with an empty JSON object and ignores its address, so the login
        // page needs no server.
        auto send = [](const HttpRequest&, std::stop_token) { return HttpResponse{200, {}, "{}"}; };
        ui::LoginRootView::Dependencies d{bed.ui.context, bed.rootServices(),
                                          bed.loginServices(send, "http://127.0.0.1:9"), {}, &appState,
                                          std::move(factory)};
        d.acceptInvitation.resolveInvitation = [this](const Uuid&, std::stop_token) {
            ++lookups;
            return PublicInvitationResponse{"PENDING", "Acme", "invited@kelvora.local", "2030-01-01T00:00:00Z"};
        };
        d.acceptInvitation.authState = [this] { return bed.auth.state(); };
        return std::make_unique<ui::LoginRootView>(std::move(d));
    }

    QString page(ui::LoginRootView& view) { return view.currentPage()->objectName(); }

    LoginTestBed bed;
    AppState appState;
    Recorder recorder;
    int lookups = 0;
};

TEST_F(LoginRootViewTest, MainContentLivesWhileTheSameUserIsSignedIn) {
    auto view = makeView();
    view->show();
    processEvents();
    EXPECT_EQ(page(*view), "LoginView"); // nothing stored: signed out after the restore

    bed.signIn("u1", true);
    EXPECT_EQ(page(*view), "ContentView");
    // The whole list is compared, so an extra update or a second appear would fail here. The
    // content is made before it is told to appear.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"make u1", "appear"}));

    bed.auth.silentRefresh(true);
    processEvents();
    // Stops the test here if the event is missing, since the next line reads index 2.
    ASSERT_EQ(recorder.events.size(), 3u);
    // A result of 0 from rfind() with position 0 means that the text starts with "update "; the
    // token after it is left open.
    EXPECT_EQ(recorder.events[2].rfind("update ", 0), 0u);
    EXPECT_EQ(recorder.made, 1);

    bed.auth.signOut();
    processEvents();
    EXPECT_EQ(recorder.events.back(), "disappear");
    EXPECT_EQ(page(*view), "LoginView");
    EXPECT_EQ(view->mainContent(), nullptr);

    bed.signIn("u2", true);
    EXPECT_EQ(recorder.made, 2);
    EXPECT_EQ(recorder.events.back(), "appear");
}

TEST_F(LoginRootViewTest, CreateTeamPageKeepsWhatWasTypedAndNoticesCoverEverything) {
    auto view = makeView();
    view->show();
    processEvents();
    bed.signIn("u1", false);
    EXPECT_EQ(page(*view), "CreateTeamView");
    auto* name = testing::findByName<QLineEdit>(*view, "CreateTeamView.name");
    auto* create = testing::findByName<QPushButton>(*view, "CreateTeamView.create");
    ASSERT_TRUE(name && create);
    EXPECT_FALSE(create->isEnabled());
    name->setText("QA crew");
    // setText() does not emit textEdited, so the signal is sent by hand to reach the model as
    // typing would.
    Q_EMIT name->textEdited(name->text());
    // Redrawn after a refreshed session, the same form keeps the name.
    bed.auth.silentRefresh(true);
    processEvents();
    view->render();
    EXPECT_EQ(name->text(), "QA crew");
    EXPECT_EQ(view->model().createTeamModel()->name(), "QA crew");

    // The notice takes the place of the page even though a user is signed in and has a form open.
    appState.reportChannelClosed("beta", std::string("The beta has ended."));
    processEvents();
    EXPECT_EQ(page(*view), "login.appNotice");
    EXPECT_EQ(testing::findByName<QLabel>(*view, "notice.explanation")->text(), "The beta has ended.");
    // A user without a team never gets main content, so the factory was not called.
    EXPECT_EQ(recorder.made, 0);
}

TEST_F(LoginRootViewTest, ThePendingInvitationGetsItsScreenAsAPageOrASheet) {
    auto view = makeView();
    view->show();
    processEvents();
    const Pending invitation{Uuid::fromString(firstInvitation), "invited@kelvora.local"};
    bed.signIn("u1", false);
    // The stored copy is written as well, because closing the screen clears only the pending one
    // and the check after it reads the defaults.
    bed.invitations.persist(invitation);
    bed.invitations.setPendingInvitation(invitation);
    processEvents();
    // Without a team it is the whole page; the session has no address, so it asks to sign in.
    EXPECT_EQ(page(*view), "LoginRootView.invitation");
    auto* screen = testing::findByName(*view, "AcceptInvitationView");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isVisible());
    // Exactly one lookup: showing the page must not resolve the invitation twice.
    EXPECT_EQ(lookups, 1);
    auto* close = testing::findByName<QPushButton>(*screen, "AcceptInvitationView.close");
    ASSERT_TRUE(close);
    close->click();
    processEvents();
    // Kept for after the next sign-in.
    EXPECT_EQ(page(*view), "CreateTeamView");
    EXPECT_EQ(InvitationDeepLinkHandler(bed.defaults).pendingInvitation(), invitation);

    // With a team it is a sheet over the main content, which its Close ends.
    bed.auth.signOut();
    processEvents();
    bed.signIn("u2", true);
    bed.invitations.setPendingInvitation(invitation);
    processEvents();
    // A sheet leaves the page beneath it in place, unlike the case without a team above.
    EXPECT_EQ(page(*view), "ContentView");
    // The sheet ended is deleted later: a guarded pointer, not a dangling one.
    QPointer<QDialog> sheet;
    // Sheets ended earlier may still be children while they wait for deletion, so only a visible
    // one is taken.
    for (auto* d : view->findChildren<QDialog*>("login.invitationSheet"))
        if (d->isVisible()) sheet = d;
    ASSERT_TRUE(sheet);
    testing::findByName<QPushButton>(*sheet, "AcceptInvitationView.close")->click();
    processEvents();
    // Deletion may or may not have happened by now, so a null pointer and a hidden dialog both
    // count as closed.
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    EXPECT_FALSE(bed.invitations.pendingInvitation());
}

} // namespace
} // namespace kelvora
