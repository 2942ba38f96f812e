#include <gtest/gtest.h>

#include <stdexcept>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/login/CreateTeamModel.h"
#include "ui/login/CreateTeamView.h"

namespace kelvora {
namespace {

using ui::CreateTeamModel;

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The creation and refresh scripted by the test, counting calls.
struct CreateTeamFixture {
    testing::HeldExecutor executor;
    std::vector<std::string> posted;
    std::vector<std::string> remembered;
    int refreshes = 0;
    bool listed = true;
    bool refreshLists = false;
    std::optional<std::string> failure;
    bool revoked = false;
    std::optional<std::string> lastName;
    Uuid organizationId = Uuid::generate();

    CreateTeamModel::Services services() {
        CreateTeamModel::Services s;
        s.create = [this](const std::string& name, std::stop_token) {
            posted.push_back(name);
            if (failure) throw std::runtime_error(*failure);
            CreateOrganizationUseCase::Result result;
            result.organization.id = organizationId;
            result.organization.name = name;
            result.membershipListed = listed;
            return result;
        };
        s.refreshMembership = [this](const Uuid& id) {
            EXPECT_EQ(id, organizationId);
            ++refreshes;
            return refreshLists;
        };
        s.accessRevoked = [this] { return revoked; };
        s.lastKnownTeamName = [this] { return lastName; };
        s.onTeamCreated = [this](const std::string& name) { remembered.push_back(name); };
        return s;
    }
    void run() {
        executor.runAll();
        testing::processEvents();
    }
};

TEST(CreateTeamModelTest, AcceptsOneTo255GraphemesAfterTrimming) {
    CreateTeamFixture f;
    CreateTeamModel model(f.services(), f.executor);
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // one emoji
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"", false},
        {" \t\n  ", false},
        {"Q", true},
        {repeat("a", 255), true},
        {"  " + repeat("a", 255) + " \n", true},
        {repeat("a", 256), false},
        {repeat("a", 254) + family, true},
        {repeat("a", 255) + family, false},
        {"  inner  spaces  ", true},
    };
    for (const auto& c : cases) {
        model.setName(c.name);
        EXPECT_EQ(model.canCreate(), c.accepted) << c.name.size();
    }
}

TEST(CreateTeamModelTest, BlankNameStartsNothingAndLogsNothing) {
    CreateTeamFixture f;
    CreateTeamModel model(f.services(), f.executor);
    testing::LogCapture log;
    model.setName("   \n");
    model.create();
    f.run();
    EXPECT_TRUE(f.posted.empty());
    EXPECT_FALSE(model.isCreating());
    EXPECT_TRUE(log.category("CreateTeamViewModel").empty());
}

TEST(CreateTeamModelTest, SuccessPostsTrimmedNameOnceAndStaysBusy) {
    CreateTeamFixture f;
    CreateTeamModel model(f.services(), f.executor);
    testing::LogCapture log;
    model.setName("  QA crew ");
    model.create();
    EXPECT_TRUE(model.isCreating());
    // A second press while it runs, and an edit, change nothing.
    model.create();
    model.setName("Other");
    f.run();
    EXPECT_EQ(f.posted, std::vector<std::string>{"QA crew"});
    EXPECT_EQ(f.remembered, std::vector<std::string>{"QA crew"});
    EXPECT_TRUE(model.isCreating());
    EXPECT_FALSE(model.error());
    EXPECT_FALSE(model.needsSessionRefresh());
    EXPECT_TRUE(log.contains("INFO", "CreateTeamViewModel", "Team 'QA crew' created successfully")) << log.dump();
}

TEST(CreateTeamModelTest, FailureShowsErrorReenablesAndNextAttemptClearsIt) {
    CreateTeamFixture f;
    f.failure = "A team with this name already exists.";
    CreateTeamModel model(f.services(), f.executor);
    testing::LogCapture log;
    model.setName("QA");
    model.create();
    f.run();
    EXPECT_FALSE(model.isCreating());
    EXPECT_EQ(model.error(), f.failure);
    EXPECT_EQ(model.name(), "QA");
    EXPECT_TRUE(model.canCreate());
    EXPECT_TRUE(f.remembered.empty());
    EXPECT_TRUE(log.contains("ERROR", "CreateTeamViewModel", "Failed to create team: " + *f.failure)) << log.dump();

    f.failure.reset();
    model.create();
    EXPECT_FALSE(model.error()); // cleared before the request runs
    EXPECT_TRUE(model.isCreating());
    f.run();
    EXPECT_EQ(f.posted.size(), 2u);
}

TEST(CreateTeamModelTest, UnlistedMembershipShowsNoticeAndTryAgainOnlyRefreshes) {
    CreateTeamFixture f;
    f.listed = false;
    CreateTeamModel model(f.services(), f.executor);
    model.setName("QA");
    model.create();
    f.run();
    EXPECT_TRUE(model.needsSessionRefresh());
    EXPECT_EQ(CreateTeamModel::sessionRefreshNotice(),
              "Your team was created, but your session could not be refreshed.");
    EXPECT_FALSE(model.canCreate());
    model.create();
    f.run();

    model.retrySessionRefresh();
    EXPECT_TRUE(model.isRefreshing());
    model.retrySessionRefresh(); // one at a time
    f.run();
    EXPECT_EQ(f.refreshes, 1);
    EXPECT_FALSE(model.isRefreshing());
    EXPECT_TRUE(model.needsSessionRefresh());

    f.refreshLists = true;
    model.retrySessionRefresh();
    f.run();
    EXPECT_EQ(f.refreshes, 2);
    EXPECT_FALSE(model.needsSessionRefresh());
    EXPECT_EQ(f.posted, std::vector<std::string>{"QA"});
}

TEST(CreateTeamModelTest, AccessRevokedNotice) {
    CreateTeamFixture f;
    CreateTeamModel model(f.services(), f.executor);
    f.lastName = "Alpha";
    EXPECT_FALSE(model.accessRevokedMessage());
    f.revoked = true;
    EXPECT_EQ(model.accessRevokedMessage(),
              "You no longer have access to the team «Alpha». Create a new team or ask its owner for an invitation.");
    f.lastName.reset();
    EXPECT_EQ(model.accessRevokedMessage(),
              "You no longer have access to your team. Create a new team or ask its owner for an invitation.");
}

TEST(CreateTeamViewTest, SmokeButtonFollowsTypingAndIdentityBlock) {
    CreateTeamFixture f;
    CreateTeamModel model(f.services(), f.executor);
    int signOuts = 0;
    ui::CreateTeamView view({nullptr, {}, [&signOuts] { ++signOuts; }});
    view.setModel(&model);
    view.show();
    auto* name = view.findChild<QLineEdit*>(QStringLiteral("CreateTeamView.name"));
    auto* create = view.findChild<QPushButton*>(QStringLiteral("CreateTeamView.create"));
    auto* identity = view.findChild<QWidget*>(QStringLiteral("CreateTeamView.identity"));
    ASSERT_TRUE(name && create && identity);

    EXPECT_FALSE(create->isEnabled());
    QTest::keyClick(name, Qt::Key_Return);
    f.run();
    EXPECT_TRUE(f.posted.empty());
    QTest::keyClicks(name, "Q");
    EXPECT_TRUE(create->isEnabled());

    EXPECT_FALSE(identity->isVisibleTo(&view));
    view.setUser(AuthUser{"u1", "ann@example.com", "Ann"}, AuthProviderKind::apple);
    EXPECT_TRUE(identity->isVisibleTo(&view));
    auto* badge = view.findChild<QLabel*>(QStringLiteral("CreateTeamView.badge"));
    auto* displayName = view.findChild<QLabel*>(QStringLiteral("CreateTeamView.displayName"));
    auto* email = view.findChild<QLabel*>(QStringLiteral("CreateTeamView.email"));
    EXPECT_EQ(badge->text(), QStringLiteral("via Apple"));
    EXPECT_EQ(displayName->text(), QStringLiteral("Ann"));
    view.setUser(AuthUser{"u1", std::nullopt, std::nullopt}, AuthProviderKind::google);
    EXPECT_EQ(badge->text(), QStringLiteral("via Google"));
    EXPECT_FALSE(displayName->isVisibleTo(&view));
    EXPECT_FALSE(email->isVisibleTo(&view));

    // Return and the button start one creation between them.
    QTest::keyClick(name, Qt::Key_Return);
    create->click();
    EXPECT_FALSE(create->isEnabled());
    f.run();
    EXPECT_EQ(f.posted.size(), 1u);

    view.findChild<QPushButton*>(QStringLiteral("CreateTeamView.signOut"))->click();
    EXPECT_EQ(signOuts, 1);
}

TEST(CreateTeamViewTest, ShowsErrorNoticesAndTryAgain) {
    CreateTeamFixture f;
    f.revoked = true;
    f.lastName = "Alpha";
    f.failure = "Offline";
    CreateTeamModel model(f.services(), f.executor);
    ui::CreateTeamView view({});
    view.setModel(&model);
    view.show();
    auto* errorRow = view.findChild<QWidget*>(QStringLiteral("CreateTeamView.errorRow"));
    auto* refreshRow = view.findChild<QWidget*>(QStringLiteral("CreateTeamView.sessionRefresh"));
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("CreateTeamView.accessRevoked"))->isVisibleTo(&view));
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("CreateTeamView.accessRevoked.text"))->text().contains("«Alpha»"));
    EXPECT_FALSE(errorRow->isVisibleTo(&view));

    model.setName("QA");
    model.create();
    f.run();
    EXPECT_TRUE(errorRow->isVisibleTo(&view));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("CreateTeamView.error"))->text(), QStringLiteral("Offline"));

    f.failure.reset();
    f.listed = false;
    model.create();
    EXPECT_FALSE(errorRow->isVisibleTo(&view));
    f.run();
    ASSERT_TRUE(refreshRow->isVisibleTo(&view));
    view.findChild<QPushButton*>(QStringLiteral("CreateTeamView.sessionRefresh.retry"))->click();
    f.run();
    EXPECT_EQ(f.refreshes, 1);
    EXPECT_EQ(f.posted.size(), 2u);
}

} // namespace
} // namespace kelvora
