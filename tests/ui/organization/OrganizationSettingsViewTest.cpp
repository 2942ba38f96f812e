/*
 * Runs the organization settings page over its view model, with the fixture supplying the answers
 * to the requests and recording them in calls. PageFixture sets up the signed-in user and the
 * answers, then builds the model and the page, shows it and lets the load finish. The tests click
 * widgets found by object name, or call the model directly, and then compare both sides. Answers
 * arrive in run(), so a check placed before run() sees the waiting state and one placed after it
 * sees the result.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "ui/base/ReduceMotion.h"
#include "ui/organization/InviteMemberSheet.h"
#include "ui/organization/OrganizationFixture.h"
#include "ui/organization/OrganizationSettingsView.h"

namespace kelvora {
namespace {

using testing::findByName;
using testing::invitationRecord;
using testing::memberRecord;
using testing::OrganizationFixture;
using ui::OrganizationSettingsView;
using ui::OrganizationSettingsViewModel;

// The exact text matters: menuOf() builds an object name from it, and the remove dialog is
// expected to show its first 12 characters.
constexpr const char* kOtherUser = "7C29FC40-CA47-1067-B31D-00DD010662DA";
constexpr const char* kOwnerTwo = "9E29FC40-CA47-1067-B31D-00DD010662DA";

// A shown page over a model loaded for the signed-in user in `role`.
struct PageFixture : OrganizationFixture {
    // Declared before view, so it is destroyed after it; the page is constructed over *vm and must
    // not outlive it.
    std::unique_ptr<OrganizationSettingsViewModel> vm;
    std::unique_ptr<OrganizationSettingsView> view;
    // One entry for each call of the open callback, in call order: the invitation id and its
    // email.
    std::vector<std::pair<Uuid, std::optional<std::string>>> opened;

    // An empty role signs the user in without a role. The answers have to be in place before the
    // page is shown and run() delivers them. Changes a test makes afterwards reach the model only
    // through another load.
    explicit PageFixture(std::optional<std::string> role, bool withOpen = true) {
        signIn(std::move(role));
        // Tests rely on this order: members[1] is the other user, and the second owner is last so
        // that pop_back() removes exactly that one.
        membersList.members = {memberRecord(userText, "OWNER"), memberRecord(kOtherUser, "MEMBER"),
                               memberRecord(kOwnerTwo, "OWNER")};
        membersList.members[1].displayName = "Other";
        // One invitation can still be resent and one has expired, so a single page covers both
        // states of the resend button.
        membersList.pendingInvitations = {invitationRecord("wait@x.io"),
                                          invitationRecord("old@x.io", Uuid::generate(), "EXPIRED")};
        MyPendingInvitationResponse invite;
        invite.invitationId = Uuid::generate();
        invite.organizationId = Uuid::generate();
        invite.email = "me@kelvora.local";
        invite.expiresAt = "2030-01-01T00:00:00Z";
        incoming = {invite};
        vm = model();
        OrganizationSettingsView::Options options;
        // Without a callback the page still lists the incoming invitation, but its open button is
        // disabled.
        if (withOpen)
            options.onOpenInvitation = [this](const Uuid& id, const std::optional<std::string>& email) {
                opened.emplace_back(id, email);
            };
        view = std::make_unique<OrganizationSettingsView>(*vm, std::move(options));
        view->resize(900, 700);
        view->show();
        run();
    }
    // The invite sheet on screen, if any (a closed one may wait for its deletion).
    ui::InviteMemberSheet* sheet() const {
        for (auto* sheet : view->findChildren<ui::InviteMemberSheet*>())
            if (sheet->isVisible()) return sheet;
        return nullptr;
    }
    template <class T = QWidget>
    T* find(const QString& name) const {
        return findByName<T>(*view, name);
    }
    // True when the widget exists and neither it nor a parent below the page is hidden. It does
    // not depend on the scroll position. False covers both a hidden widget and one that was never
    // created.
    bool shown(const QString& name) const {
        auto* w = find(name);
        return w && w->isVisibleTo(view.get());
    }
    // Null when the member's row has no menu, which is how tests check that no action is offered.
    // The user text must match the id in the object name letter for letter.
    QToolButton* menuOf(const char* user) const {
        return find<QToolButton>(QStringLiteral("org.settings.member.menu.") + QString::fromLatin1(user));
    }
};

TEST(OrganizationSettingsPageSmokeTest, OwnerSeesEverySectionAndTheOwnerActions) {
    PageFixture f("OWNER");
    EXPECT_TRUE(f.shown("org.settings.info"));
    EXPECT_TRUE(f.shown("org.settings.presets"));
    EXPECT_TRUE(f.shown("org.settings.members.anchor"));
    EXPECT_TRUE(f.shown("org.settings.incoming"));
    EXPECT_TRUE(f.shown("org.settings.dangerZone"));
    EXPECT_TRUE(f.shown("org.settings.invite.button"));
    EXPECT_TRUE(f.shown("org.settings.name.edit"));
    EXPECT_TRUE(f.shown("org.settings.teamPresetEditPolicy.picker"));
    EXPECT_EQ(f.find<QLabel>("org.settings.orgId")->text(), OrganizationFixture::orgText);
    EXPECT_EQ(f.find<QLabel>("org.settings.role")->text(), "Owner");

    // Only the first active owner wears the badge; nobody removes an owner; with a second
    // active owner the own row offers leaving.
    EXPECT_EQ(f.view->findChildren<QLabel*>("org.settings.member.badge").size(), 1);
    ASSERT_TRUE(f.menuOf(kOtherUser));
    EXPECT_EQ(f.menuOf(kOtherUser)->menu()->actions().front()->text(), "Remove from team");
    EXPECT_FALSE(f.menuOf(kOwnerTwo));
    ASSERT_TRUE(f.menuOf(OrganizationFixture::userText));
    EXPECT_EQ(f.menuOf(OrganizationFixture::userText)->menu()->actions().front()->text(), "Leave…");

    for (const auto& invitation : f.vm->pendingInvitations()) {
        const auto id = QString::fromStdString(invitation.id());
        auto* resend = f.find<QPushButton>("org.settings.invitation.resend." + id);
        ASSERT_TRUE(resend);
        EXPECT_EQ(resend->isEnabled(), !invitation.isExpired());
        EXPECT_TRUE(f.find<QPushButton>("org.settings.invitation.revoke." + id)->isEnabled());
    }
    EXPECT_TRUE(testing::layoutProblems(*f.view).empty());
}

TEST(OrganizationSettingsPageSmokeTest, MemberAndNoRoleSeeNoOwnerParts) {
    // The second entry is an empty optional, not a role with an empty name. Each pass builds its
    // own fixture, so nothing carries over between the roles.
    for (const std::optional<std::string>& role : {std::optional<std::string>("MEMBER"), std::optional<std::string>()}) {
        SCOPED_TRACE(role.value_or("no role"));
        PageFixture f(role);
        EXPECT_TRUE(f.shown("org.settings.info"));
        EXPECT_TRUE(f.shown("org.settings.members.anchor"));
        EXPECT_TRUE(f.shown("org.settings.incoming"));
        EXPECT_FALSE(f.shown("org.settings.presets"));
        EXPECT_FALSE(f.shown("org.settings.dangerZone"));
        EXPECT_FALSE(f.shown("org.settings.invite.button"));
        EXPECT_FALSE(f.shown("org.settings.name.edit"));
        EXPECT_FALSE(f.menuOf(kOtherUser));
        EXPECT_FALSE(f.find("org.settings.invitation.resend." +
                            QString::fromStdString(f.vm->pendingInvitations().front().id())));
        // The list of pending invitations stays readable for these users; only the buttons on its
        // rows are missing.
        EXPECT_TRUE(f.shown("org.settings.invitations"));
    }
}

TEST(OrganizationSettingsPageSmokeTest, TheOnlyActiveOwnerHasNoLeaveMenu) {
    PageFixture f("OWNER");
    // Drops the second owner, leaving one OWNER and one MEMBER. The page changes only after
    // loadMembers() and run() have brought in the shorter list.
    f.membersList.members.pop_back();
    f.vm->loadMembers();
    f.run();
    EXPECT_FALSE(f.vm->canLeaveTeam());
    EXPECT_FALSE(f.menuOf(OrganizationFixture::userText));
}

TEST(OrganizationSettingsPageSmokeTest, WithoutLoadingOnAppearNothingIsAskedAndOnlyTheTitleShows) {
    OrganizationFixture f;
    auto vm = f.model();
    // The final false turns off the load that showing the page would otherwise start, so calls is
    // still empty after run().
    OrganizationSettingsView view(*vm, {{}, "org.settings.members.anchor", false});
    testing::showAtDefaultSize(view);
    f.run();
    EXPECT_TRUE(f.calls.empty());
    EXPECT_TRUE(findByName(view, "org.settings.title")->isVisible());
    EXPECT_FALSE(findByName(view, "org.settings.loading")->isVisible());
    EXPECT_FALSE(findByName(view, "org.settings.banner")->isVisible());
    EXPECT_FALSE(findByName(view, "org.settings.info")->isVisible());
}

TEST(OrganizationSettingsPageSmokeTest, AFailedLoadShowsTheBannerWhoseRetryLoadsAgain) {
    OrganizationFixture f;
    // The key is the same text that the request leaves in calls, id included. It is set before the
    // page is shown because showing starts the load.
    f.fail(std::string("getOrganization ") + OrganizationFixture::orgText, "Organization not found.");
    auto vm = f.model();
    OrganizationSettingsView view(*vm, {});
    testing::showAtDefaultSize(view);
    f.run();
    // The members and incoming loads still ran after the failure.
    const std::string org = OrganizationFixture::orgText;
    EXPECT_EQ(f.calls, (std::vector<std::string>{"getOrganization " + org, "getMembers " + org, "myPendingInvitations"}));
    auto* banner = findByName(view, "org.settings.banner");
    ASSERT_TRUE(banner->isVisible());
    // With the failure removed, the same request succeeds when the retry button sends it again.
    f.failures.clear();
    QTest::mouseClick(findByName<QPushButton>(view, "org.settings.banner.retry"), Qt::LeftButton);
    // Checked before run(), while the answer is still outstanding; afterwards the loading widget
    // has given way to the content.
    EXPECT_TRUE(findByName(view, "org.settings.loading")->isVisible());
    f.run();
    EXPECT_TRUE(findByName(view, "org.settings.info")->isVisible());
    EXPECT_FALSE(banner->isVisible());
}

TEST(OrganizationSettingsPageSmokeTest, OpenHandsTheInvitationOverAndIsDisabledWithoutAHost) {
    PageFixture f("MEMBER");
    const auto& invitation = f.incoming.front();
    auto* open = f.find<QPushButton>("org.settings.incoming.open." + QString::fromStdString(invitation.invitationId.toString()));
    ASSERT_TRUE(open);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_EQ(f.opened.size(), 1U);
    EXPECT_EQ(f.opened[0].first, invitation.invitationId);
    EXPECT_EQ(f.opened[0].second, invitation.email);

    // This fixture generates its own invitation ids, so the button name is built from its own
    // incoming list and not from the first page's.
    PageFixture without("MEMBER", false);
    EXPECT_FALSE(without.find<QPushButton>("org.settings.incoming.open." +
                                           QString::fromStdString(without.incoming.front().invitationId.toString()))
                     ->isEnabled());
}

TEST(OrganizationSettingsPageSmokeTest, RemoveDialogNamesTheShortIdAndRemoves) {
    PageFixture f("OWNER");
    // Kept as a separate copy, so the id can still be compared after the removal, whatever has
    // become of the model's list.
    const auto other = f.vm->members()[1];
    f.vm->requestRemoveMember(other);
    // The dialog is already open when requestRemoveMember() returns. It must not block in exec(),
    // or the test would never get to press its button.
    auto* alert = f.view->findChild<QMessageBox*>("org.settings.remove.confirmation");
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->text().contains("(ID: 7C29FC40-CA4…)"));
    f.clearCalls();
    findByName<QPushButton>(*alert, "org.settings.remove.confirm")->click();
    f.run();
    // Looks at the first call only, so requests that follow the removal do not matter here.
    EXPECT_EQ(f.calls.front(), "removeMember " + other.id.toString());
    EXPECT_FALSE(f.vm->showRemoveConfirmation());
    EXPECT_FALSE(f.vm->memberToRemove());
}

TEST(OrganizationSettingsPageSmokeTest, FailureAlertsClearTheirMessageWhenClosed) {
    PageFixture f("OWNER");
    // The record has no id, so the model refuses it at once and the alert is there without a
    // run().
    f.vm->resendInvitation(invitationRecord("x@x.io", std::nullopt));
    auto* alert = f.view->findChild<QMessageBox*>("org.settings.resend.failed");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Cannot resend this invitation.");
    alert->reject(); // Escape
    EXPECT_FALSE(f.vm->resendErrorMessage());
}

TEST(OrganizationSettingsPageSmokeTest, LeaveConfirmationNamesTheTeam) {
    PageFixture f("MEMBER");
    // Setting the flag on the model is enough to open the dialog; no widget is clicked.
    f.vm->setShowLeaveConfirmation(true);
    auto* alert = f.view->findChild<QMessageBox*>("org.settings.leave.confirmation");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "Leave \"Acme\"?");
    // Forgets the requests of the initial load, so that the calls checked below come from leaving.
    f.clearCalls();
    findByName<QPushButton>(*alert, "org.settings.leave.confirm")->click();
    f.run();
    ASSERT_FALSE(f.calls.empty());
    EXPECT_EQ(f.calls.back(), "refreshSession");
    EXPECT_FALSE(f.vm->showLeaveConfirmation());
    EXPECT_FALSE(f.vm->isLeavingTeam());
}

TEST(OrganizationSettingsPageSmokeTest, HighlightBringsTheMembersIntoViewAndOutlinesThem) {
    // The override is static and outlives the fixture, so it is cleared again at the end for the
    // tests that follow.
    ui::ReduceMotion::setOverride(true);
    PageFixture f("OWNER");
    // At 300 pixels the page is taller than its viewport, so the members can only come into view
    // by scrolling. Handling the events lets the new layout settle before the position is read.
    f.view->resize(700, 300);
    testing::processEvents();
    auto* scroll = f.view->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    scroll->verticalScrollBar()->setValue(0);
    f.vm->setHighlightMembers(true);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0); // jumped, no animation
    EXPECT_TRUE(f.find("org.settings.members.highlight")->isVisible());
    // Moves the fixture's clock by exactly the lifetime, so the outline must be gone at that
    // moment and not only later; no real time passes.
    f.clock.advance(OrganizationSettingsViewModel::highlightLifetime);
    EXPECT_FALSE(f.find("org.settings.members.highlight")->isVisible());
    ui::ReduceMotion::setOverride(std::nullopt);
}

TEST(OrganizationSettingsPageSmokeTest, InviteSheetStates) {
    PageFixture f("OWNER");
    QTest::mouseClick(f.find<QPushButton>("org.settings.invite.button"), Qt::LeftButton);
    auto* sheet = f.sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 480);
    EXPECT_GE(sheet->height(), 360);
    auto* editor = findByName<QPlainTextEdit>(*sheet, "org.settings.invite.emails");
    auto* cancel = findByName<QPushButton>(*sheet, "org.settings.invite.cancel");
    auto* submit = findByName<QPushButton>(*sheet, "org.settings.invite.submit");
    auto* error = findByName(*sheet, "org.settings.invite.error");
    ASSERT_TRUE(editor && cancel && submit && error);
    EXPECT_TRUE(editor->font().fixedPitch());

    // A text typed into the editor and the state expected right after it: whether the first three
    // widgets are enabled and whether the error is visible.
    struct Row {
        const char* situation;
        std::string input;
        bool editor;
        bool cancel;
        bool submit;
        bool error;
    };
    // Separators alone make no entry, so submit stays disabled. "nope" counts as an entry and
    // enables it, since addresses are judged only on sending. That row must stay last, because its
    // text is what gets sent below.
    const Row rows[] = {
        {"opened", "", true, true, false, false},
        {"separators only", " ,;\t\n", true, true, false, false},
        {"one entry, even a bad one", "nope", true, true, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.situation);
        editor->setPlainText(QString::fromStdString(r.input));
        EXPECT_EQ(editor->isEnabled(), r.editor);
        EXPECT_EQ(cancel->isEnabled(), r.cancel);
        EXPECT_EQ(submit->isEnabled(), r.submit);
        EXPECT_EQ(error->isVisibleTo(sheet), r.error);
    }

    // Sending: everything disabled until the answer; a failure shows its text and re-enables.
    submit->click();
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(submit->isEnabled());
    f.run();
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_TRUE(submit->isEnabled());
    EXPECT_TRUE(error->isVisibleTo(sheet));
    EXPECT_EQ(f.vm->inviteErrorMessage(), "Invalid email: nope");

    // Escape closes it and drops the error, keeping the text.
    QTest::keyClick(sheet, Qt::Key_Escape);
    testing::processEvents();
    EXPECT_FALSE(f.sheet());
    EXPECT_FALSE(f.vm->showInviteSheet());
    EXPECT_FALSE(f.vm->inviteErrorMessage());
    // The text survives in the model, not in the closed sheet's editor.
    EXPECT_EQ(f.vm->inviteEmailsInput(), "nope");

    // Opened again from the members: empty; a send that goes through closes it.
    QTest::mouseClick(f.find<QPushButton>("org.settings.invite.button"), Qt::LeftButton);
    testing::processEvents();
    // The first sheet may be deleted by now, so the sheet, its editor and the submit button are
    // all looked up afresh; the earlier pointers must not be used.
    sheet = f.sheet();
    ASSERT_TRUE(sheet);
    editor = findByName<QPlainTextEdit>(*sheet, "org.settings.invite.emails");
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    // The answer to the next send: one address accepted, together with its invitation, which then
    // has to appear at the end of the pending list.
    f.batch.acceptedCount = 1;
    f.batch.invitations = {invitationRecord("new@x.io")};
    editor->setPlainText("new@x.io");
    findByName<QPushButton>(*sheet, "org.settings.invite.submit")->click();
    f.run();
    EXPECT_FALSE(f.sheet());
    EXPECT_FALSE(f.vm->showInviteSheet());
    EXPECT_EQ(f.vm->pendingInvitations().back().email, "new@x.io");
}

} // namespace
} // namespace kelvora
