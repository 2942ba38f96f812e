/*
 * Covers sharing a session with team members, first at the model and then through the real sheet.
 * The fixture's fake backend writes recipients into one stored session, and the model reads that
 * session back after a change, so the tests follow the whole round from toggle to shown state. A
 * held executor is used where the moment between request and answer matters; the other tests use
 * the desk's executor and just process events. Failures are injected by making an operation throw.
 */
#include "ui/review/ShareTestSessionSheet.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/AppError.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/review/ReviewTestSupport.h"
#include "ui/review/ShareTestSessionViewModel.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// Each call makes new ids, so two members built with the same arguments are still different
// people. Pass std::nullopt for the name or email to get a member without one, since leaving the
// argument out gives Ada's values.
OrganizationMemberResponse member(std::string status, std::optional<std::string> name = "Ada",
                                  std::optional<std::string> email = "ada@example.com", std::string role = "member") {
    OrganizationMemberResponse m;
    m.id = Uuid::generate();
    m.userId = Uuid::generate();
    m.status = std::move(status);
    m.displayName = std::move(name);
    m.email = std::move(email);
    m.role = std::move(role);
    return m;
}

// A store of one session whose recipients the fake backend writes, as the use case does.
class ShareFixture : public ::testing::Test {
protected:
    testing::TestUiContext desk;
    // Keeps submitted work queued until runAll, which lets a test look at the model while a
    // request is still pending.
    testing::HeldExecutor held;
    TestSession stored = testing::reviewedSession();
    std::vector<OrganizationMemberResponse> answer;
    // When set, the next share throws a validation error with this text. It is read when the
    // operation runs, so it can be set after the model exists.
    std::optional<std::string> failShare;

    // Each operation ignores its first id, since there is just one session and one set of members.
    // That is why model() can pass a random id.
    ShareTestSessionViewModel::Operations operations() {
        ShareTestSessionViewModel::Operations o;
        o.loadMembers = [this](const Uuid&, std::stop_token) { return answer; };
        o.share = [this](const Uuid&, const Uuid& who, std::stop_token) {
            // Thrown before the recipients are touched, so a failed share leaves the stored list
            // as it was.
            if (failShare) throw AppError::validation(*failShare);
            auto ids = stored.sharedRecipientIds();
            ids.push_back(who);
            stored.setSharedRecipientIds(ids);
        };
        o.unshare = [this](const Uuid&, const Uuid& who, std::stop_token) {
            auto ids = stored.sharedRecipientIds();
            std::erase(ids, who);
            stored.setSharedRecipientIds(ids);
        };
        // Returns the session as it stands after share or unshare has written to it, which is how
        // a toggle's outcome gets back to the model.
        o.fetchSession = [this](const Uuid&) -> std::optional<TestSession> { return stored; };
        return o;
    }
    // Hands over stored as it is at this call, so a test that needs other recipients or another
    // owner edits stored first.
    std::unique_ptr<ShareTestSessionViewModel> model(std::optional<Uuid> me, WorkExecutor& executor) {
        return std::make_unique<ShareTestSessionViewModel>(stored, Uuid::generate(), me, operations(), executor);
    }
};

TEST_F(ShareFixture, OnlyActiveMembersOtherThanTheOwnerAndMe) {
    const auto owner = member("active");
    const auto me = member("active");
    const auto shouting = member("ACTIVE");
    const auto invited = member("invited");
    const std::vector<OrganizationMemberResponse> all{owner, me, shouting, invited};
    struct Case {
        std::optional<std::string> ownerId;
        std::optional<Uuid> currentUser;
        std::size_t kept;
    };
    // The invited member drops out in every row, and "ACTIVE" stays because the status is matched
    // without regard to case. Row one also removes owner and me, leaving 1. In row two the
    // unreadable owner id matches nobody, so owner and shouting remain. Row three has no current
    // user, so me and shouting remain. Row four excludes neither and keeps 3.
    for (const auto& c : std::vector<Case>{{owner.userId.toString(), me.userId, 1},
                                           {"not-a-uuid", me.userId, 2},
                                           {owner.userId.toString(), std::nullopt, 2},
                                           {std::nullopt, std::nullopt, 3}})
        EXPECT_EQ(ShareTestSessionViewModel::shareable(all, c.ownerId, c.currentUser).size(), c.kept);

    testing::LogCapture log;
    stored.ownerID = owner.userId.toString();
    // Both members are active, but one is the owner and the other the current user, so an answer
    // of two ends as an empty list. The log line has to carry both numbers, 0 and 2.
    answer = {owner, me};
    auto vm = model(me.userId, desk.executor);
    vm->loadOrgMembers();
    testing::processEvents();
    EXPECT_TRUE(vm->members().empty());
    EXPECT_FALSE(vm->isLoading());
    EXPECT_TRUE(log.contains("INFO", "ShareTestSessionVM", "loadOrgMembers — 0 active member(s) (filtered from 2)"));
}

TEST_F(ShareFixture, RowTextsAndTheStatusLine) {
    struct Case {
        OrganizationMemberResponse m;
        std::string primary;
        std::optional<std::string> secondary;
    };
    const auto bare = member("active", std::nullopt, std::nullopt);
    // The primary text falls from name to email to user id. An email used as the primary text is
    // not repeated below it, and an empty email counts as none.
    for (const auto& c : std::vector<Case>{{member("active"), "Ada", "ada@example.com"},
                                           {member("active", std::nullopt), "ada@example.com", std::nullopt},
                                           {member("active", "Ada", ""), "Ada", std::nullopt},
                                           {bare, bare.userId.toString(), std::nullopt}}) {
        EXPECT_EQ(ShareTestSessionViewModel::primaryName(c.m).toStdString(), c.primary);
        const auto second = ShareTestSessionViewModel::secondaryName(c.m);
        // Turns the optional QString into an optional std::string so that a missing text and an
        // empty one stay distinct in the comparison.
        EXPECT_EQ(second ? std::optional(second->toStdString()) : std::nullopt, c.secondary);
    }
    // Every word gets one leading capital, whatever its case was before.
    EXPECT_EQ(ShareTestSessionViewModel::roleBadge("team ADMIN"), "Team Admin");

    // A new model for each check, because the recipients it starts with are those in stored at
    // construction.
    EXPECT_EQ(model(std::nullopt, desk.executor)->statusText(), "Not shared yet");
    // No members are loaded here, so the count has to come from the stored ids and not from
    // matching them to the list.
    stored.setSharedRecipientIds({Uuid::generate()}); // a former member, no longer listed
    EXPECT_EQ(model(std::nullopt, desk.executor)->statusText(), "Shared with 1 person");
    stored.setSharedRecipientIds({Uuid::generate(), Uuid::generate()});
    EXPECT_EQ(model(std::nullopt, desk.executor)->statusText(), "Shared with 2 people");
}

TEST_F(ShareFixture, ToggleSharesOnceAtATimeAndTakesTheStoredList) {
    const auto ada = member("active");
    // Uses the held executor so that the first toggle is still unanswered when the second arrives.
    auto vm = model(std::nullopt, held);
    vm->toggle(ada);
    vm->toggle(ada); // still pending: ignored
    EXPECT_EQ(held.held.size(), 1u);
    // The recipient is marked pending as soon as toggle is called, before any work has run. This
    // mark is what makes the second toggle a no-op.
    EXPECT_TRUE(vm->pendingRecipientIds().contains(ada.userId));
    held.runAll();
    testing::processEvents();
    EXPECT_TRUE(vm->sharedRecipientIds().contains(ada.userId));
    EXPECT_TRUE(vm->pendingRecipientIds().empty());
    // Ada is now a recipient, so the same call takes the unshare path. It is accepted because the
    // pending mark was cleared when the first request ended.
    vm->toggle(ada);
    held.runAll();
    testing::processEvents();
    EXPECT_FALSE(vm->sharedRecipientIds().contains(ada.userId));
}

TEST_F(ShareFixture, FailuresShowInTheBanner) {
    testing::LogCapture log;
    // A copy of the working operations with one replaced. The model is built directly below
    // because the fixture's model() takes its operations from operations() unchanged.
    auto failing = operations();
    failing.loadMembers = [](const Uuid&, std::stop_token) -> std::vector<OrganizationMemberResponse> {
        throw AppError::validation("Invalid request.");
    };
    ShareTestSessionViewModel loading(stored, Uuid::generate(), std::nullopt, failing, desk.executor);
    loading.loadOrgMembers();
    testing::processEvents();
    ASSERT_TRUE(loading.errorMessage());
    // A failed load puts its own prefix before the error's text; a failed toggle, further down,
    // shows the error's text alone.
    EXPECT_EQ(loading.errorMessage()->toStdString(), "Failed to load team members: Validation Error: Invalid request.");
    EXPECT_TRUE(log.mentions("ShareTestSessionVM", "loadOrgMembers failed: "));

    failShare = "You can't share a session with yourself.";
    const auto ada = member("active");
    auto vm = model(std::nullopt, desk.executor);
    vm->toggle(ada);
    testing::processEvents();
    EXPECT_EQ(vm->errorMessage()->toStdString(), "Validation Error: You can't share a session with yourself.");
    EXPECT_FALSE(vm->sharedRecipientIds().contains(ada.userId));
    // The pending mark has to go on failure too, or the row could not be toggled again.
    EXPECT_TRUE(vm->pendingRecipientIds().empty());
    EXPECT_TRUE(log.mentions("ShareTestSessionVM", "toggle failed for " + ada.userId.toString() + ": "));
    vm->clearError();
    EXPECT_FALSE(vm->errorMessage());
}

TEST_F(ShareFixture, SheetSmokeLoadsTogglesAndClosesOnReturn) {
    const auto ada = member("active");
    // Bo has no email and another role, so the layout check below also covers a row with less
    // text.
    answer = {ada, member("active", "Bo", std::nullopt, "admin")};
    QWidget parent;
    // The sheet takes over the model, and the parent on the stack deletes the sheet at the end of
    // the test if it still exists.
    auto* sheet = new ShareTestSessionSheet(model(std::nullopt, desk.executor), &parent);
    testing::showAtDefaultSize(*sheet);
    testing::processEvents();
    EXPECT_GE(sheet->width(), ShareTestSessionSheet::minimumWidth);
    EXPECT_GE(sheet->height(), ShareTestSessionSheet::minimumHeight);
    EXPECT_EQ(findByName<QLabel>(*sheet, "share.status")->text(), "Not shared yet");
    // Rows are named after the member's user id, not the id of the membership.
    auto* row = findByName<QPushButton>(*sheet, "share.row." + QString::fromStdString(ada.userId.toString()));
    ASSERT_TRUE(row);
    row->click();
    testing::processEvents();
    EXPECT_EQ(findByName<QLabel>(*sheet, "share.status")->text(), "Shared with 1 person");
    EXPECT_TRUE(testing::layoutProblems(*sheet).empty());
    // Sent to the sheet itself, so this checks the sheet's own handling of Return and not a click
    // on a button.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
} // namespace kelvora::ui
