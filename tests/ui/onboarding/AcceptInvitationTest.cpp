#include <gtest/gtest.h>

#include <stdexcept>

#include <QLabel>
#include <QPushButton>

#include "organization/OrganizationApiError.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/login/AcceptInvitationView.h"
#include "ui/login/AcceptInvitationViewModel.h"

namespace kelvora {
namespace {

using ui::AcceptInvitationView;
using ui::AcceptInvitationViewModel;
using State = AcceptInvitationViewModel::State;
using E = OrganizationApiError;

// The lookup, the acceptance and the sign-in state, scripted by the test.
struct InvitationFixture {
    testing::HeldExecutor executor;
    PublicInvitationResponse lookup{"PENDING", "Acme", "Invited@Kelvora.local", "2030-01-01T00:00:00Z"};
    std::exception_ptr lookupFailure;
    std::exception_ptr acceptFailure;
    AuthState state;
    std::vector<std::string> joined;
    int accepts = 0;
    const Uuid invitationId = Uuid::generate();

    InvitationFixture() { signIn("invited@kelvora.local"); }
    void signIn(std::optional<std::string> email) {
        AuthSession session;
        session.user = {"u1", std::move(email), std::nullopt};
        state = AuthState::authenticated(session);
    }
    AcceptInvitationViewModel::Services services() {
        AcceptInvitationViewModel::Services s;
        s.resolveInvitation = [this](const Uuid& id, std::stop_token) {
            EXPECT_EQ(id, invitationId);
            if (lookupFailure) std::rethrow_exception(lookupFailure);
            return lookup;
        };
        s.acceptInvitation = [this](const Uuid&, std::stop_token) {
            ++accepts;
            if (acceptFailure) std::rethrow_exception(acceptFailure);
            return AcceptInvitationResponse{Uuid::fromString("0F8FAD5B-D9CB-469F-A165-70867728950E"), "Acme", "MEMBER",
                                            Uuid::generate()};
        };
        s.authState = [this] { return state; };
        return s;
    }
    std::unique_ptr<AcceptInvitationViewModel> model() {
        return std::make_unique<AcceptInvitationViewModel>(
            invitationId, "invited@kelvora.local", services(), executor,
            [this](const std::string& name) { joined.push_back(name); });
    }
    void run() {
        for (int i = 0; i < 3; ++i) {
            executor.runAll();
            testing::processEvents();
        }
    }
};

TEST(AcceptInvitationModelTest, LoadChecksTheAccountBeforeTheStatus) {
    struct Case {
        const char* name;
        std::optional<std::string> signedInEmail; // none: signed in without an address
        bool signedOut;
        std::string invited;
        std::string status;
        State expected;
    };
    const Case cases[] = {
        {"case differs", "INVITED@kelvora.LOCAL", false, "Invited@Kelvora.local", "PENDING",
         State::resolved({"Acme", "Invited@Kelvora.local", "PENDING"})},
        {"trailing space", "invited@kelvora.local", false, "invited@kelvora.local ", "PENDING",
         State::emailMismatch("invited@kelvora.local ")},
        {"no address on the session", std::nullopt, false, "invited@kelvora.local", "PENDING",
         State::notSignedIn("invited@kelvora.local")},
        {"signed out, expired", "x@y.io", true, "invited@kelvora.local", "EXPIRED",
         State::notSignedIn("invited@kelvora.local")},
        {"lower-case status", "invited@kelvora.local", false, "invited@kelvora.local", "pending",
         State::error("Unknown invitation status.")},
        {"accepted", "invited@kelvora.local", false, "invited@kelvora.local", "ACCEPTED",
         State::error("This invitation has already been accepted.")},
        {"expired", "invited@kelvora.local", false, "invited@kelvora.local", "EXPIRED",
         State::error("This invitation has expired. Ask your organization owner to send a new one.")},
        {"canceled", "invited@kelvora.local", false, "invited@kelvora.local", "CANCELED",
         State::error("This invitation has been canceled.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InvitationFixture f;
        f.signIn(c.signedInEmail);
        if (c.signedOut) f.state = AuthState::refreshingSession();
        f.lookup.email = c.invited;
        f.lookup.status = c.status;
        auto model = f.model();
        model->load();
        EXPECT_EQ(model->state(), State::loading());
        f.run();
        EXPECT_EQ(model->state(), c.expected);
    }
}

TEST(AcceptInvitationModelTest, ALookupFailureKeepsItsDetailInTheLogAndNoAddressIsLoggedInClear) {
    InvitationFixture f;
    testing::LogCapture log;
    f.lookupFailure = std::make_exception_ptr(E::serverError(503));
    auto model = f.model();
    model->load();
    f.run();
    EXPECT_EQ(model->state(), State::error("Couldn't load invitation details. Check your connection and try again."));
    EXPECT_TRUE(log.contains("ERROR", "AcceptInvitation",
                             "Failed to load invitation: Server error (503). Please try again later."));

    // The mismatch and signed-out lines name the addresses masked.
    f.lookupFailure = nullptr;
    f.signIn("someone.else@kelvora.local");
    model->load();
    f.run();
    f.state = AuthState::signedOut();
    model->load();
    f.run();
    EXPECT_TRUE(log.contains("WARN", "AcceptInvitation",
                             "Invitation email mismatch: invited=***@Kelvora.local signed-in=***@kelvora.local"))
        << log.dump();
    EXPECT_TRUE(log.contains("INFO", "AcceptInvitation", "Invitation deep-link arrived while signed-out: invited=***@Kelvora.local"))
        << log.dump();
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("Invited@"), std::string::npos) << line;
        EXPECT_EQ(line.find("someone.else@"), std::string::npos) << line;
    }
}

TEST(AcceptInvitationModelTest, AcceptJoinsOnceAfterTheStateIsAccepted) {
    InvitationFixture f;
    testing::LogCapture log;
    AcceptInvitationViewModel* shown = nullptr;
    std::vector<std::optional<State>> stateWhenJoined;
    auto model = std::make_unique<AcceptInvitationViewModel>(f.invitationId, std::nullopt, f.services(), f.executor,
                                                             [&](const std::string& name) {
                                                                 f.joined.push_back(name);
                                                                 stateWhenJoined.push_back(shown->state());
                                                             });
    shown = model.get();
    model->load();
    f.run();
    std::vector<State> seen;
    auto connection = model->changed.connect([&] { seen.push_back(model->state()); });
    model->accept();
    model->accept(); // while accepting: nothing more is sent
    f.run();
    EXPECT_EQ(f.accepts, 1);
    EXPECT_EQ(model->state(), State::accepted("Acme"));
    EXPECT_EQ(f.joined, std::vector<std::string>{"Acme"});
    EXPECT_EQ(stateWhenJoined, std::vector<std::optional<State>>{State::accepted("Acme")});
    EXPECT_EQ(seen, (std::vector<State>{State::accepting(), State::accepted("Acme")}));
    EXPECT_TRUE(log.contains("INFO", "AcceptInvitation", "Invitation accepted: orgId=0F8FAD5B-D9CB-469F-A165-70867728950E"));
}

TEST(AcceptInvitationModelTest, AnAcceptanceUnderWayStillJoinsWhenTheScreenIsGone) {
    InvitationFixture f;
    auto model = f.model();
    model->load();
    f.run();
    model->accept();
    model.reset();
    f.run();
    EXPECT_EQ(f.joined, std::vector<std::string>{"Acme"});
}

TEST(AcceptInvitationModelTest, RefusedAcceptancesMapToTheirStates) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool resolvedFirst;
        State expected;
        std::string logLine; // empty: none of the model's own
    };
    const Case cases[] = {
        {"validation", std::make_exception_ptr(E::validationError("This invitation was canceled.")), true,
         State::error("This invitation was canceled."), ""},
        {"conflict", std::make_exception_ptr(E::conflict("This invitation has already been accepted.")), true,
         State::error("This invitation has already been accepted."), ""},
        {"503", std::make_exception_ptr(E::serverError(503)), true,
         State::error("Server error (503). Please try again later."), ""},
        {"in another org, both names", std::make_exception_ptr(E::alreadyInAnotherOrg("Other Co")), true,
         State::alreadyInAnotherOrg("Other Co", "Acme"),
         "INFO Accept invitation rejected: user already in another org (Other Co)"},
        {"in another org, not resolved", std::make_exception_ptr(E::alreadyInAnotherOrg("Other Co")), false,
         State::alreadyInAnotherOrg("Other Co", std::nullopt), ""},
        {"in another org, no name", std::make_exception_ptr(E::alreadyInAnotherOrg(std::nullopt)), true,
         State::alreadyInAnotherOrg(std::nullopt, "Acme"),
         "INFO Accept invitation rejected: user already in another org (unknown)"},
        {"session gone", std::make_exception_ptr(E::notAuthenticated()), true,
         State::error("Sign in to accept this invitation, then click the email link again."),
         "WARN Session disappeared between resolve and accept"},
        {"not found", std::make_exception_ptr(E::notFound()), true,
         State::error("This invitation no longer exists. Ask your organization owner to send a new one."), ""},
        {"expired", std::make_exception_ptr(E::invitationExpired()), true,
         State::error("This invitation has expired. Ask your organization owner to send a new one."), ""},
        {"mismatch", std::make_exception_ptr(E::invitationEmailMismatch()), true,
         State::error("This invitation was sent to a different email address. Sign in with the correct account and "
                      "try again."),
         ""},
        {"rate limited", std::make_exception_ptr(E::rateLimited()), true,
         State::error("Too many attempts. Please wait a moment and try again."), ""},
        {"forbidden", std::make_exception_ptr(E::forbidden()), true,
         State::error("Couldn't accept the invitation: You don't have permission to perform this action."),
         "ERROR Failed to accept invitation: You don't have permission to perform this action."},
        {"transport", std::make_exception_ptr(std::runtime_error("connection reset")), true,
         State::error("Couldn't accept the invitation: connection reset"),
         "ERROR Failed to accept invitation: connection reset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InvitationFixture f;
        testing::LogCapture log;
        f.acceptFailure = c.error;
        auto model = f.model();
        if (c.resolvedFirst) {
            model->load();
            f.run();
        }
        model->accept();
        f.run();
        EXPECT_EQ(model->state(), c.expected);
        EXPECT_TRUE(f.joined.empty());
        if (!c.logLine.empty()) {
            const auto space = c.logLine.find(' ');
            EXPECT_TRUE(log.contains(c.logLine.substr(0, space), "AcceptInvitation", c.logLine.substr(space + 1)))
                << log.dump();
        }
    }
}

// A shown screen over a model put into one state.
struct ScreenFixture : InvitationFixture {
    std::unique_ptr<AcceptInvitationView> view;
    int dismissed = 0;
    int suspended = 0;
    ScreenFixture() {
        view = std::make_unique<AcceptInvitationView>(model(), AcceptInvitationView::Callbacks{
                                                                   [this] { ++dismissed; }, [this] { ++suspended; }});
    }
    void show() {
        testing::showAtDefaultSize(*view);
        run();
    }
    QPushButton* button(const char* name) const {
        for (auto* b : view->findChildren<QPushButton*>(QString::fromLatin1(name)))
            if (b->isVisible()) return b;
        return nullptr;
    }
    QString shownText(const char* name) const {
        for (auto* l : view->findChildren<QLabel*>(QString::fromLatin1(name)))
            if (l->isVisible()) return l->text();
        return {};
    }
};

TEST(AcceptInvitationScreenSmokeTest, EachPanelsButtonsReachTheirCallbacks) {
    {
        ScreenFixture f;
        f.show();
        EXPECT_EQ(f.view->width(), 480);
        EXPECT_EQ(f.shownText("AcceptInvitationView.organization"), "Acme");
        EXPECT_TRUE(testing::layoutProblems(*f.view).empty());
        EXPECT_EQ(testing::wrappedLabelProblems(*f.view), std::vector<std::string>{});
        f.button("AcceptInvitationView.decline")->click();
        EXPECT_EQ(f.dismissed, 1);
        EXPECT_EQ(f.accepts, 0); // declining sends nothing
        f.button("AcceptInvitationView.accept")->click();
        f.run();
        EXPECT_EQ(f.shownText("AcceptInvitationView.title"), "You've joined Acme");
        f.button("AcceptInvitationView.continue")->click();
        EXPECT_EQ(f.dismissed, 2);
    }
    const struct {
        const char* name;
        std::function<void(ScreenFixture&)> arrange;
        const char* title;
        bool suspends;
    } panels[] = {
        {"wrong account", [](ScreenFixture& f) { f.signIn("other@kelvora.local"); }, "Wrong account", false},
        {"signed out", [](ScreenFixture& f) { f.state = AuthState::signedOut(); }, "Sign in to accept", true},
        {"load failure",
         [](ScreenFixture& f) { f.lookupFailure = std::make_exception_ptr(std::runtime_error("offline")); },
         "Couldn't accept invitation", false},
    };
    for (const auto& p : panels) {
        SCOPED_TRACE(p.name);
        ScreenFixture f;
        p.arrange(f);
        f.show();
        EXPECT_EQ(f.shownText("AcceptInvitationView.title"), p.title);
        EXPECT_TRUE(testing::layoutProblems(*f.view).empty());
        ASSERT_TRUE(f.button("AcceptInvitationView.close"));
        f.button("AcceptInvitationView.close")->click();
        EXPECT_EQ(f.suspended, p.suspends ? 1 : 0);
        EXPECT_EQ(f.dismissed, p.suspends ? 0 : 1);
    }
}

TEST(AcceptInvitationScreenSmokeTest, AlreadyInAnotherTeamExplainsWithTheNamesItHas) {
    const struct {
        std::optional<std::string> current;
        bool resolvedFirst;
        QString text;
    } cases[] = {
        {"Other Co", true, "You're a member of \"Other Co\". Leave or delete it before joining \"Acme\"."},
        {"Other Co", false, "You're a member of \"Other Co\". Leave or delete it before accepting a new invitation."},
        {"", true, "You're already a member of another team. Leave or delete it before accepting a new invitation."},
    };
    for (const auto& c : cases) {
        ScreenFixture f;
        f.acceptFailure = std::make_exception_ptr(E::alreadyInAnotherOrg(c.current));
        if (c.resolvedFirst) f.show();
        else testing::showAtDefaultSize(*f.view);
        if (!c.resolvedFirst) f.executor.held.clear(); // the load never answers
        f.view->model().accept();
        f.run();
        EXPECT_EQ(f.shownText("AcceptInvitationView.explanation"), c.text);
        EXPECT_EQ(testing::wrappedLabelProblems(*f.view), std::vector<std::string>{});
        f.button("AcceptInvitationView.close")->click();
        EXPECT_EQ(f.dismissed, 1);
    }
}

} // namespace
} // namespace kelvora
