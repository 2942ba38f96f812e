/*
 * Drives sign-in from real widget clicks to a backend running in the test process, and follows
 * progress by the name of the page that the root view shows. An AppStart is one launch; the
 * fixture's home folder, defaults, settings and keychain outlive it, so a second launch finds what
 * the first one stored. Sign-in finishes asynchronously, so the tests wait for a page by name
 * before they touch its widgets. Both the container and the backend read the backend's clock,
 * which keeps token times comparable.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "BackendHarness.h"
#include "app/DIContainer.h"
#include "app/gui/LoginRootWiring.h"
#include "app/gui/WorkspaceServicesFromContainer.h"
#include "auth/AuthCoordinator.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "platform/keychain/KeychainStore.h"
#include "support/FileUtil.h"
#include "support/Uuid.h"
#include "support/UserDefaults.h"
#include "testing/ScopedEnv.h"
#include "ui/FakeDesktopServices.h"
#include "ui/UiTestSupport.h"
#include "ui/base/UiContext.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/base/WorkExecutor.h"
#include "ui/login/LoginRootView.h"

namespace kelvora {
namespace {

using backend::testing::BackendHarness;
using testing::findByName;
using testing::waitFor;

// Shared limit of the waits in this file. A wait that runs into it fails its assertion, which then
// prints describe().
constexpr std::chrono::seconds bound{20};

// The private Secret Service of the test bed when there is one (scripts/test), else memory;
// every entry of this test under a service name of its own, so parallel tests never meet.
class ScopedKeychain final : public KeychainStore {
public:
    ScopedKeychain() {
        // Only the presence of the variable counts: an empty value also selects the Secret Service
        // store.
        if (std::getenv("KELVORA_TEST_KEYRING")) inner_ = std::make_unique<SecretServiceKeychainStore>();
        else inner_ = std::make_unique<InMemoryKeychainStore>();
    }
    // Goes to inner_ directly because written_ already holds scoped names; remove() would add the
    // suffix a second time. An entry written twice, or already removed by the application, is
    // simply removed again here.
    ~ScopedKeychain() override {
        for (const auto& [service, account] : written_) inner_->remove(service, account);
    }
    std::optional<std::string> read(const std::string& service, const std::string& account) override {
        return inner_->read(scoped(service), account);
    }
    void write(const std::string& service, const std::string& account, const std::string& secret) override {
        // Noted before the write, so that an entry is still cleaned up if the store throws part
        // way.
        written_.emplace_back(scoped(service), account);
        inner_->write(scoped(service), account, secret);
    }
    bool remove(const std::string& service, const std::string& account) override {
        return inner_->remove(scoped(service), account);
    }

private:
    // A service "svc" becomes "svc.e2e-" followed by the tag. read, write and remove must all pass
    // through here, or an entry written under one name would be looked up under another.
    std::string scoped(const std::string& service) const { return service + ".e2e-" + tag_; }
    std::unique_ptr<KeychainStore> inner_;
    // Made once per object, so two launches that share this keychain see the same entries, while
    // another test's keychain does not.
    std::string tag_ = Uuid::generate().toLowerString();
    std::vector<std::pair<std::string, std::string>> written_;
};

// One start of the application in a home: the real container in local mode against the
// in-process backend, its UI context and the main window's root.
struct AppStart {
    // The container receives pointers to the arguments, so backend, defaults, settings and
    // keychain must outlive this object. The members are then built in order of need: container,
    // context, view model factory, root.
    AppStart(BackendHarness& backend, UserDefaults& defaults, AppSettings& settings, KeychainStore& keychain) {
        AppEnvironment env;
        env.environment = AppMode::local;
        env.bundleID = "com.kelvora.mac";
        env.displayName = "Kelvora";
        env.apiBaseURL = backend.server().url();
        env.webBaseURL = "https://kelvora.example";
        env.googleClientID = "kelvora-local.apps.googleusercontent.com";
        // Authorization and token exchange both go to the in-process server, so the sign-in needs
        // no outside network.
        env.googleAuthorizationEndpoint = backend.server().url() + "/dev/oauth/authorize";
        env.googleTokenEndpoint = backend.server().url() + "/dev/oauth/token";
        env.allowsAuthTestHarness = true;
        env.enableRealBackendAuth = true;
        // Puts the session into the keychain passed in, which is what lets a later launch restore
        // it.
        env.sessionStoreMode = SessionStoreMode::keychain;
        DIContainer::Options options;
        options.process = ProcessInfo{{"kelvora"}, {}};
        options.defaults = &defaults;
        options.settings = &settings;
        options.signals = &signals;
        options.keychain = &keychain;
        options.clock = &backend.clock(); // the backend's tokens are stamped on its clock
        AppRuntime runtime;
        runtime.mode = AppMode::local;
        container = std::make_unique<DIContainer>(runtime, env, options);
        panelDirectories = std::make_unique<PanelDirectoryStore>(defaults, [] { return std::filesystem::path(); });
        context = std::make_unique<ui::UiContext>(
            uiServices(*container), ui::UiContext::Desktop{clipboard, urlOpener, revealer, panels, *panelDirectories},
            executor, *container->scheduler);
        factory = std::make_unique<ui::ViewModelFactory>(*context, workspaceServices(*container), runtime, nullptr);
        root = std::make_unique<ui::LoginRootView>(
            loginRootDependencies(*container, *context, contentViews(*factory)));
        // The stack is looked up once and captured. It belongs to the root's widget tree, so the
        // connection ends with the root.
        auto* stack = findByName<QStackedWidget>(*root, "LoginRootView.pages");
        // Records page switches made from here on; the page that is already current when the
        // connection is made is not in the list.
        QObject::connect(stack, &QStackedWidget::currentChanged, [this, stack](int) {
            pagesSeen.push_back(stack->currentWidget()->objectName().toStdString());
        });
        root->show();
    }
    // The root must go before the members do. pagesSeen is declared after root and would otherwise
    // be destroyed first, while a page switch during teardown could still append to it. Events
    // left in the queue are then handled while the context, executor and container still exist.
    ~AppStart() {
        root.reset();
        testing::processEvents();
    }

    // The object name identifies the page, so renaming a page widget breaks the waits that compare
    // against it.
    std::string page() const { return root->currentPage()->objectName().toStdString(); }
    // What a failed wait prints: the page and the login screen's status.
    std::string describe() const {
        // findChild gives null when there is no such label, and the message then shows an empty
        // status.
        auto* status = root->findChild<QLabel*>(QStringLiteral("login.statusMessage"));
        return "page " + page() + ", status \"" + (status ? status->text().toStdString() : "") + "\"";
    }
    QPushButton* google() { return findByName<QPushButton>(*root, "login.googleButton"); }

    // Declared before the container, which holds a pointer to it, so that it is destroyed after
    // it.
    AppSignals signals;
    std::unique_ptr<DIContainer> container;
    // Declared before the context, which is built on it, so the context is destroyed first.
    ui::ThreadPoolExecutor executor{2};
    testing::FakeClipboard clipboard;
    testing::FakeUrlOpener urlOpener;
    testing::FakeFileRevealer revealer;
    testing::FakeFilePanels panels;
    std::unique_ptr<PanelDirectoryStore> panelDirectories;
    std::unique_ptr<ui::UiContext> context;
    std::unique_ptr<ui::ViewModelFactory> factory;
    std::unique_ptr<ui::LoginRootView> root;
    std::vector<std::string> pagesSeen;
};

// The members are set up in order: the temporary folder, the XDG variables that point into it,
// then the defaults file and the settings on top. Teardown runs the other way, so the folder goes
// last.
class SignInRoadE2ETest : public ::testing::Test {
protected:
    void signInWithGoogle(AppStart& app) {
        // Waits for the button as well as the page, since Qt ignores a click on a disabled button.
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its next
        // wait.
        ASSERT_TRUE(waitFor([&] { return app.page() == "LoginView" && app.google()->isEnabled(); }, bound))
            << app.describe();
        QTest::mouseClick(app.google(), Qt::LeftButton);
    }

    TempDir home;
    testing::ScopedEnv data{"XDG_DATA_HOME", (home / "data").string()};
    testing::ScopedEnv cache{"XDG_CACHE_HOME", (home / "cache").string()};
    testing::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").string()};
    testing::ScopedEnv runtimeFolder{"XDG_RUNTIME_DIR", (home / "run").string()};
    UserDefaults defaults{home / "UserDefaults.json"};
    AppSettings settings{defaults};
    ScopedKeychain keychain;
};

TEST_F(SignInRoadE2ETest, OneClickSignsInAndASecondStartRestoresFromTheKeyring) {
    // Outlives both launches, so the second one meets the same server state and the same clock.
    BackendHarness backend;
    {
        // The inner scope ends the first launch completely before the second begins. What carries
        // over is the backend and the fixture's stored state, not objects in memory.
        AppStart app(backend, defaults, settings, keychain);
        signInWithGoogle(app);
        ASSERT_TRUE(waitFor([&] { return app.page() == "ContentView"; }, bound)) << app.describe();
        for (const char* row : {"testSessions", "testCases", "testSuites", "applications", "testFileInfos", "presets",
                                "bricks", "organizationSettings", "claudeConnector"})
            EXPECT_NE(app.root->findChild<QWidget*>(QString("sidebar.row.") + row), nullptr) << row;
        // Searched by text over the whole window, so the check does not depend on where the label
        // sits.
        const auto labels = app.root->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Mode: Local"; }));
        EXPECT_EQ(app.container->authCoordinator->state().kind, AuthState::Kind::authenticated);
        EXPECT_FALSE(app.container->authCoordinator->state().session->memberships.empty());
    }
    // No click follows: reaching the main content from here is possible only with the stored
    // session.
    AppStart again(backend, defaults, settings, keychain);
    ASSERT_TRUE(waitFor([&] { return again.page() == "ContentView"; }, bound)) << again.describe();
    // Reaching the content is not enough. A detour over the login screen would also end there, so
    // the recorded switches are checked as well.
    for (const auto& page : again.pagesSeen) EXPECT_NE(page, "LoginView");
}

TEST_F(SignInRoadE2ETest, WithoutATeamTheCreateTeamScreenLeadsToTheMainContent) {
    // The account starts without a membership, which sends the sign-in to the team form instead of
    // the main content.
    BackendHarness backend([](backend::BackendOptions& o) { o.noTeam = true; });
    AppStart app(backend, defaults, settings, keychain);
    signInWithGoogle(app);
    ASSERT_TRUE(waitFor([&] { return app.page() == "CreateTeamView"; }, bound)) << app.describe();
    // Signing out from there leads back to the login screen; signing in again to the same form.
    QTest::mouseClick(findByName<QPushButton>(*app.root, "CreateTeamView.signOut"), Qt::LeftButton);
    // The confirmation may not exist yet right after the click, so the wait looks it up again and
    // keeps the pointer it finds. The assignment inside the lambda is intended: a null result
    // means keep waiting.
    QPushButton* confirm = nullptr;
    ASSERT_TRUE(waitFor([&] { return (confirm = app.root->findChild<QPushButton*>("SignOutConfirmation.confirm")); },
                        bound))
        << app.describe();
    confirm->click();
    ASSERT_TRUE(waitFor([&] { return app.page() == "LoginView"; }, bound)) << app.describe();
    signInWithGoogle(app);
    ASSERT_TRUE(waitFor([&] { return app.page() == "CreateTeamView"; }, bound)) << app.describe();
    // Looked up after the second sign-in, so the pointer belongs to the form now shown and not to
    // one from before the sign-out.
    auto* name = findByName<QLineEdit>(*app.root, "CreateTeamView.name");
    // Typed key by key, so the form reacts as it would to a user.
    QTest::keyClicks(name, "Release QA");
    auto* create = findByName<QPushButton>(*app.root, "CreateTeamView.create");
    // Checked first because a click on a disabled button does nothing, and the test would then
    // fail only after the full wait below.
    ASSERT_TRUE(create->isEnabled());
    QTest::mouseClick(create, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return app.page() == "ContentView"; }, bound)) << app.describe();
    const auto session = app.container->authCoordinator->state().session;
    ASSERT_TRUE(session);
    // The account had no team before, so the single membership is the one just created.
    EXPECT_EQ(session->memberships.size(), 1u);
}

} // namespace
} // namespace kelvora
