/*
 * Tests the login screen and the functions behind its footer. The footer tests pass plain values
 * in and compare the text or address that comes back. The screen tests run a LoginView over a
 * LoginViewModel whose server check is a lambda returning a prepared response, and drive widgets
 * found by object name. Results reach the screen through the event loop, so a test pumps events
 * between an action and what it expects to see.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QPushButton>
#include <QTest>

#include "config/BundleInfo.h"
#include "ui/login/LoginFooter.h"
#include "ui/login/LoginTestBed.h"
#include "ui/login/LoginView.h"

namespace kelvora {
namespace {

using testing::findByName;
using testing::processEvents;

TEST(LoginFooterTest, VersionLabelTable) {
    struct Case {
        nlohmann::json info;
        std::string expected;
    };
    // The rows fix the rules of the label: staging is capitalised to Staging, PRODUCTION is left
    // out, the channel Beta is lowercased, and empty values add nothing. The fourth row holds the
    // build as the number 7, not as a string, and it counts as missing, so a dash takes its place.
    const std::vector<Case> cases = {
        {{{"CFBundleShortVersionString", "1.4.0"}, {"CFBundleVersion", "212"}, {"APP_ENV", "staging"},
          {"APP_CHANNEL", "Beta"}},
         "v1.4.0 (build 212) (Staging) · beta"},
        {{{"CFBundleShortVersionString", "1.4.0"}, {"CFBundleVersion", "212"}, {"APP_ENV", "PRODUCTION"}},
         "v1.4.0 (build 212)"},
        {{{"CFBundleShortVersionString", "2.0"}, {"CFBundleVersion", "7"}, {"APP_ENV", ""}, {"APP_CHANNEL", ""}},
         "v2.0 (build 7)"},
        {{{"CFBundleVersion", 7}, {"APP_ENV", "local"}}, "v– (build –) (Local)"},
        {nlohmann::json::object(), "v– (build –)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::versionLabel(BundleInfo(c.info)), c.expected) << c.info.dump();
}

TEST(LoginFooterTest, ReleaseNotesAndSupportAddresses) {
    // The values are the support address, the web base and the release notes base, in that order.
    const ui::LoginLinks links{"help@kelvora.example", "https://kelvora.example", "https://updates.kelvora.example"};
    EXPECT_EQ(ui::releaseNotesURL(BundleInfo(nlohmann::json({{"CFBundleShortVersionString", "1.2.3"}})), links),
              "https://updates.kelvora.example/linux/release-notes/1.2.3.html");
    EXPECT_FALSE(ui::releaseNotesURL(BundleInfo(nlohmann::json::object()), links));
    EXPECT_EQ(ui::supportURL(links), "mailto:help@kelvora.example");
    // Text that is not a mail address gives no mailto link; the web base is used instead.
    EXPECT_EQ(ui::supportURL({"not an address", "https://kelvora.example", ""}), "https://kelvora.example");
    EXPECT_EQ(ui::legalURL("https://kelvora.example", "terms"), "https://kelvora.example/legal/terms");
}

TEST(LoginFooterTest, LinkRowWithNoLinkAndWithAllFive) {
    EXPECT_EQ(ui::footerLinks({}, "mailto:s@x").size(), 1u);
    PublicAppConfig all;
    all.demoVideo = "https://x/demo";
    all.quickStart = "https://x/start";
    all.youtube = "https://x/yt";
    all.x = "https://x/x";
    all.community = "https://x/chat";
    std::vector<std::string> ids;
    for (const auto& l : ui::footerLinks(all, "mailto:s@x")) ids.push_back(l.id);
    // The row has its own order, not that of the assignments above, and demoVideo takes no place
    // in it although it is set.
    EXPECT_EQ(ids, (std::vector<std::string>{"quickStart", "support", "youtube", "x", "community"}));
}

// The screen over a model whose check answers as the test says.
class LoginViewTest : public ::testing::Test {
protected:
    // The lambda reads status and body when a check runs, not when it is created, so a test can
    // change them after this call and the next check sees the new values.
    void make() {
        model = std::make_unique<ui::LoginViewModel>(bed.loginServices(
            [this](const HttpRequest&, std::stop_token) { return HttpResponse{status, {}, body}; },
            "http://127.0.0.1:9"));
        ui::LoginView::Options options;
        options.webBaseURL = "https://kelvora.example";
        options.bundle = &bundle;
        options.settings = &bed.settings;
        view = std::make_unique<ui::LoginView>(*model, bed.ui.context, options);
    }

    QPushButton* google() { return findByName<QPushButton>(*view, "login.googleButton"); }
    QGroupBox* box() { return findByName<QGroupBox>(*view, "login.statusBox"); }
    // isVisibleTo tells whether the widget would show once the view does, so this works before
    // show() too. The named widget must exist; absence is tested with findByName and nullptr.
    bool shows(const char* name) { return findByName<QWidget>(*view, name)->isVisibleTo(view.get()); }

    // Members are destroyed in reverse order: the view goes first, then the model it was built
    // over, then the bundle and the test bed it was given pointers into.
    testing::LoginTestBed bed;
    BundleInfo bundle{nlohmann::json({{"CFBundleShortVersionString", "1.4.0"},
                                     {"CFBundleVersion", "212"},
                                     {"SUPPORT_EMAIL", "help@kelvora.example"},
                                     {"RELEASE_NOTES_BASE_URL", "https://updates.kelvora.example"}})};
    int status = 200;
    std::string body = "{}";
    std::unique_ptr<ui::LoginViewModel> model;
    std::unique_ptr<ui::LoginView> view;
};

TEST_F(LoginViewTest, AppearingChecksTheServerAndEnablesGoogleOnceItAnswers) {
    make();
    EXPECT_TRUE(google()->isEnabled());
    // Changed before show(), because appearing is what starts the check.
    status = 503;
    view->show();
    processEvents();
    EXPECT_FALSE(google()->isEnabled());
    EXPECT_EQ(box()->title(), "Server Unavailable");
    EXPECT_TRUE(shows("login.retryButton"));
    status = 200;
    QTest::mouseClick(findByName<QPushButton>(*view, "login.retryButton"), Qt::LeftButton);
    processEvents();
    EXPECT_TRUE(google()->isEnabled());
    EXPECT_FALSE(box()->isVisibleTo(view.get()));
}

TEST_F(LoginViewTest, StatusBoxPerState) {
    // The closed gate holds the Google step open, so that the Signing In state lasts while the
    // test looks at it.
    bed.google.gate.close();
    // The sign-in waits at the gate on this worker; on the test's own thread it would block the
    // events the test has to pump.
    ui::ThreadPoolExecutor pool(1);
    // Declared after the pool and so destroyed before it: if an assertion returns early, the gate
    // opens while the pool still exists and a waiting worker can go on.
    testing::OpenAtExit open{bed.google.gate};
    model = std::make_unique<ui::LoginViewModel>(bed.loginServices(
        [](const HttpRequest&, std::stop_token) { return HttpResponse{200, {}, "{}"}; }, "http://127.0.0.1:9", &pool));
    view = std::make_unique<ui::LoginView>(*model, bed.ui.context, ui::LoginView::Options{});
    // Return presses the Google button once the check on appearance has passed.
    view->show();
    ASSERT_TRUE(testing::waitFor([&] { return google()->isEnabled(); }));
    QTest::keyClick(view.get(), Qt::Key_Return);
    processEvents();
    EXPECT_TRUE(testing::waitFor([&] { return box()->title() == "Signing In"; }));
    EXPECT_FALSE(google()->isEnabled());
    EXPECT_EQ(findByName<QLabel>(*view, "login.statusMessage")->text(), "Waiting for Google authentication…");
    EXPECT_TRUE(shows("login.cancelSignInButton"));
    // Escape presses Cancel.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    // Opened after the cancel, so the Google step ends for a sign-in already given up; the box
    // must still go away and the button be usable.
    bed.google.gate.open();
    EXPECT_TRUE(testing::waitFor([&] { return !box()->isVisibleTo(view.get()); }));
    EXPECT_TRUE(google()->isEnabled());
}

TEST_F(LoginViewTest, FailureAndForcedSignOutNotice) {
    make();
    bed.signIn("u1", true);
    bed.auth.handleForcedSignOut(ForcedSignOutReason::expired);
    processEvents();
    EXPECT_EQ(box()->title(), "Signed Out");
    // Dismiss runs after the current event.
    QTest::mouseClick(findByName<QPushButton>(*view, "login.forcedSignOutDismissButton"), Qt::LeftButton);
    EXPECT_EQ(box()->title(), "Signed Out");
    processEvents();
    EXPECT_FALSE(box()->isVisibleTo(view.get()));

    // The failure is thrown inside the Google step and has to reach the screen as a state, with
    // the button left enabled for another try.
    bed.google.onAuthenticate = []() -> ProviderAuthResult {
        throw AuthFailure::tokenExchangeFailed(AuthProviderKind::google);
    };
    QTest::mouseClick(google(), Qt::LeftButton);
    processEvents();
    EXPECT_EQ(box()->title(), "Sign-In Failed");
    EXPECT_TRUE(google()->isEnabled());
    EXPECT_TRUE(shows("login.troubleLink"));
    QTest::mouseClick(findByName<QPushButton>(*view, "login.failureDismissButton"), Qt::LeftButton);
    processEvents();
    EXPECT_FALSE(box()->isVisibleTo(view.get()));
}

TEST_F(LoginViewTest, FooterLinksAndVersionOpenThroughTheDesktop) {
    body = R"({"links":{"quick_start":"https://x/start","youtube":"https://x/yt","x":"https://x/x",)"
           R"("community":"https://x/chat","demo_video":"https://x/demo"}})";
    make();
    // Before the first answer the demo button exists but is hidden, while the YouTube label does
    // not exist yet.
    EXPECT_FALSE(shows("login.demoButton"));
    EXPECT_EQ(findByName<QLabel>(*view, "login.link.youtube"), nullptr);
    view->show();
    processEvents();
    EXPECT_TRUE(shows("login.demoButton"));
    for (const char* id : {"login.link.quickStart", "login.link.support", "login.link.youtube", "login.link.x",
                           "login.link.community"})
        EXPECT_NE(findByName<QLabel>(*view, id), nullptr) << id;
    auto* version = findByName<QLabel>(*view, "login.versionLabel");
    EXPECT_TRUE(version->text().contains("v1.4.0 (build 212)"));
    // Emitting the signal stands in for a click. The address comes from the test, so this shows
    // that it is passed on to the opener, not that the label carries it.
    Q_EMIT version->linkActivated(QStringLiteral("https://updates.kelvora.example/linux/release-notes/1.4.0.html"));
    Q_EMIT findByName<QLabel>(*view, "login.link.support")->linkActivated(QStringLiteral("mailto:help@kelvora.example"));
    EXPECT_EQ(bed.ui.urlOpener.opened,
              (std::vector<std::string>{"https://updates.kelvora.example/linux/release-notes/1.4.0.html",
                                        "mailto:help@kelvora.example"}));
}

TEST_F(LoginViewTest, ChoosingAnotherLanguageStoresItAndAsksForARestart) {
    int relaunches = 0;
    // Built here and not through make(), because relaunch has to be in the options before the view
    // is constructed.
    model = std::make_unique<ui::LoginViewModel>(bed.loginServices(
        [](const HttpRequest&, std::stop_token) { return HttpResponse{200, {}, "{}"}; }, "http://127.0.0.1:9"));
    ui::LoginView::Options options;
    options.bundle = &bundle;
    options.settings = &bed.settings;
    options.relaunch = [&] { ++relaunches; };
    view = std::make_unique<ui::LoginView>(*model, bed.ui.context, options);
    auto* menu = findByName<QToolButton>(*view, "login.languageMenu")->menu();
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 7);
    EXPECT_TRUE(actions[0]->isChecked()); // System

    actions[0]->trigger(); // the language already chosen
    EXPECT_EQ(findByName<QMessageBox>(*view, "login.restartAlert"), nullptr);

    actions[4]->trigger(); // Português (Brasil)
    EXPECT_EQ(bed.defaults.string("settings.appLanguage"), "pt-BR");
    EXPECT_TRUE(actions[4]->isChecked());
    EXPECT_FALSE(actions[0]->isChecked());
    // The alert is found right after trigger() returns, so showing it must not block the caller.
    auto* alert = findByName<QMessageBox>(*view, "login.restartAlert");
    ASSERT_NE(alert, nullptr);
    for (auto* button : alert->buttons())
        if (button->text() == "Restart Now") button->click();
    // One restart in total: neither picking the current language nor storing the new one
    // relaunches by itself.
    EXPECT_EQ(relaunches, 1);
}

TEST_F(LoginViewTest, WrappedTextsKeepEveryLineInAWideWindow) {
    make();
    // The height of a wrapped label depends on its width, so the layout has to run at this size
    // before the labels are measured.
    view->resize(1313, 710);
    view->show();
    processEvents();
    EXPECT_EQ(testing::wrappedLabelProblems(*view), std::vector<std::string>{});
}

} // namespace
} // namespace kelvora
