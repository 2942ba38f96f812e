/*
 * Covers the actions of a review window: the export gate, the toolbar buttons and the ways a
 * window closes. The fixture supplies callbacks that append to one events list, so a test can
 * check both what ran and in which order. The first tests talk to SessionReviewViewModel or build
 * a ReviewToolbar over it, while the last two open real windows through ReviewWindowCoordinator.
 * The deviceHeld flag plays the running device: the services read it at each call, and stopping
 * clears it.
 */
#include "ui/review/ReviewToolbar.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "artifacts/export/SessionExportImportHandler.h"
#include "testing/LogCapture.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/review/ReviewTestSupport.h"
#include "ui/review/ReviewWindowCoordinator.h"
#include "ui/review/SessionReviewViewModel.h"

namespace kelvora::ui {
namespace {

using testing::findByName;
using Choice = SessionReviewViewModel::ExportGateChoice;

// A review whose device the test holds or releases; stops and exports recorded in order.
class ReviewActionsFixture : public ::testing::Test {
protected:
    testing::TestUiContext desk;
    TestSession session = testing::reviewedSession();
    bool deviceHeld = false;
    std::vector<std::string> events;

    // The callbacks capture the fixture and not the flag's value, so a test can change deviceHeld
    // after the model is built and the next query sees it.
    SessionReviewServices services() {
        SessionReviewServices s;
        s.isDeviceHeld = [this](const Uuid&) { return deviceHeld; };
        s.stopDevice = [this](const Uuid&) {
            if (!deviceHeld) return; // the run ended meanwhile: nothing to stop
            events.push_back("OPERATOR STOP");
            // Clearing the flag makes the stop visible to later isDeviceHeld calls, so the model
            // can find the device gone afterwards.
            deviceHeld = false;
        };
        return s;
    }
    ReviewActions actions() {
        ReviewActions a;
        a.onExport = [this](SessionExportFormat format) {
            events.push_back(format == SessionExportFormat::zipArchive ? "export zip" : "export folder");
        };
        a.onRerun = [this] { events.push_back("rerun"); };
        a.onShare = [this] { events.push_back("share"); };
        a.onToggleArchive = [this] { events.push_back("toggle"); };
        return a;
    }
    // The session is read when this is called, so tests change its status or hidden flag first and
    // build the model afterwards.
    std::unique_ptr<SessionReviewViewModel> model(ReviewActions a) {
        return std::make_unique<SessionReviewViewModel>(
            SessionReviewInputs{session, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, std::move(a)},
            services(), desk.executor, desk.scheduler);
    }
    std::unique_ptr<SessionReviewViewModel> model() { return model(actions()); }
};

TEST_F(ReviewActionsFixture, TheExportGateStandsOnlyWhileARunHoldsTheDevice) {
    testing::LogCapture log;
    auto vm = model();
    vm->requestExport(SessionExportFormat::zipArchive);
    // With the device free the export runs within the request itself and leaves no format waiting.
    EXPECT_EQ(events, std::vector<std::string>{"export zip"});
    EXPECT_FALSE(vm->pendingExportFormat());
    EXPECT_TRUE(log.contains("INFO", "TestSessionDetailView",
                             "🖱️ User tapped 'Export → zip' in session detail — session=" + session.id.toString()));

    events.clear();
    deviceHeld = true;
    vm->requestExport(SessionExportFormat::folder);
    EXPECT_TRUE(events.empty());
    // With the device held the request just parks its format. The export needs a choice at the
    // gate.
    EXPECT_EQ(vm->pendingExportFormat(), SessionExportFormat::folder);
    // The first choice takes the waiting format with it. The two that follow have nothing to act
    // on, so the list holds a single export and no "OPERATOR STOP", although the last choice asks
    // for a stop.
    vm->chooseExportGate(Choice::exportAsIs);
    vm->chooseExportGate(Choice::exportAsIs); // a second activation finds nothing waiting
    vm->chooseExportGate(Choice::stopDeviceAndExport);
    EXPECT_EQ(events, std::vector<std::string>{"export folder"});
    // The message is counted as well: two activations of the choice leave one line in the log.
    EXPECT_EQ(std::ranges::count(log.messages("INFO", "TestSessionDetailView"),
                                 "🖱️ Export gate: user chose 'Export As Is' — session=" + session.id.toString()),
              1);

    events.clear();
    // The device is still held, since exporting as is does not stop it, so this request waits at
    // the gate again. Cancelling drops the format without an export.
    vm->requestExport(SessionExportFormat::zipArchive);
    vm->chooseExportGate(Choice::cancel);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(vm->pendingExportFormat());
}

TEST_F(ReviewActionsFixture, StopDeviceAndExportStopsFirstAndExportsOnceEvenWhenTheRunHasEnded) {
    auto vm = model();
    deviceHeld = true;
    vm->requestExport(SessionExportFormat::folder);
    vm->chooseExportGate(Choice::stopDeviceAndExport);
    testing::processEvents();
    // The order is the point here: the device stops before the export starts.
    EXPECT_EQ(events, (std::vector<std::string>{"OPERATOR STOP", "export folder"}));
    EXPECT_FALSE(vm->deviceAlive());
    EXPECT_FALSE(vm->isStoppingDevice());

    events.clear();
    deviceHeld = true;
    vm->requestExport(SessionExportFormat::zipArchive);
    deviceHeld = false; // the run let the device go while the dialog was open
    // The choice still calls for a stop, but stopDevice finds the device free and records nothing.
    // The export must follow all the same, so "export zip" is the sole event.
    vm->chooseExportGate(Choice::stopDeviceAndExport);
    testing::processEvents();
    EXPECT_EQ(events, std::vector<std::string>{"export zip"});
}

TEST_F(ReviewActionsFixture, ShareAndExportOnlyForAFinishedSession) {
    struct Case {
        TestSessionStatus status;
        bool finished;
    };
    for (const auto& c : std::vector<Case>{{TestSessionStatus::created, false},
                                           {TestSessionStatus::running, false},
                                           {TestSessionStatus::completed, true},
                                           {TestSessionStatus::stopped, true},
                                           {TestSessionStatus::interrupted, true}}) {
        // The session keeps its status as raw text, so the enum value is converted before it is
        // stored.
        session.statusRaw = std::string(toRaw(c.status));
        auto vm = model();
        ReviewToolbar toolbar(*vm, desk.context);
        EXPECT_TRUE(findByName(toolbar, "review.toolbar.rerun"));
        EXPECT_TRUE(findByName(toolbar, "review.toolbar.archiveMenu"));
        EXPECT_TRUE(findByName(toolbar, "review.toolbar.close"));
        // For an unfinished session the buttons are absent and not merely disabled, hence the test
        // for a null pointer.
        EXPECT_EQ(findByName(toolbar, "review.toolbar.share") != nullptr, c.finished) << session.statusRaw;
        EXPECT_EQ(findByName(toolbar, "review.toolbar.export") != nullptr, c.finished) << session.statusRaw;
    }
    auto a = actions();
    // A reason keeps the share button in place but disables it, and the reason becomes its
    // tooltip.
    a.shareDisabledReason = "Only the owner can share";
    auto vm = model(a);
    ReviewToolbar toolbar(*vm, desk.context);
    auto* share = findByName<QPushButton>(toolbar, "review.toolbar.share");
    EXPECT_FALSE(share->isEnabled());
    EXPECT_EQ(share->toolTip(), "Only the owner can share");
    // The session still has the interrupted status from the last case and counts as finished, so
    // the export button is missing here because there is no callback behind it.
    auto none = model(ReviewActions{});
    ReviewToolbar bare(*none, desk.context);
    EXPECT_FALSE(findByName(bare, "review.toolbar.rerun"));
    EXPECT_FALSE(findByName(bare, "review.toolbar.export"));
    EXPECT_FALSE(findByName(bare, "review.toolbar.archiveMenu"));
}

TEST_F(ReviewActionsFixture, ArchiveOrRestoreFollowsTheUserAndTheHiddenFlag) {
    const Uuid me = Uuid::generate();
    const Uuid other = Uuid::generate();
    struct Case {
        std::optional<Uuid> user;
        bool hidden;
        std::string item;
    };
    session.setArchivedByUserIds({me});
    // Restore is offered when the session is hidden or when the current user is among those who
    // archived it. With the archive list {me}, the user me gets Restore on a visible session,
    // while other gets Archive until the hidden flag is set. Without a user the flag alone
    // decides.
    for (const auto& c : std::vector<Case>{{me, false, "Restore"},
                                           {other, false, "Archive"},
                                           {other, true, "Restore"},
                                           {std::nullopt, false, "Archive"},
                                           {std::nullopt, true, "Restore"}}) {
        session.isHidden = c.hidden;
        auto a = actions();
        a.currentUserId = c.user;
        auto vm = model(a);
        ReviewToolbar toolbar(*vm, desk.context);
        auto* menu = findByName<QMenu>(toolbar, "review.toolbar.archiveItems");
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text().toStdString(), c.item) << c.hidden;
        // Both labels lead to the same callback, so five cases add five "toggle" events whatever
        // the item says.
        menu->actions().front()->trigger();
    }
    EXPECT_EQ(std::ranges::count(events, "toggle"), 5);
}

TEST_F(ReviewActionsFixture, TheUploadItemFollowsTheState) {
    using C = SessionUploadIconState::Case;
    struct Case {
        SessionUploadIconState state;
        bool button;
        bool indicator;
    };
    // Button and indicator exclude each other: failed and localOnly give something to click,
    // uploaded and locked just show a state, and none shows neither.
    const std::vector<Case> cases{{SessionUploadIconState::failed("offline"), true, false},
                                  {SessionUploadIconState::of(C::localOnly), true, false},
                                  {SessionUploadIconState::of(C::uploaded), false, true},
                                  {SessionUploadIconState::of(C::locked), false, true},
                                  {SessionUploadIconState::of(C::none), false, false}};
    for (const auto& c : cases) {
        auto a = actions();
        // Starts at 0 for each case. It is declared ahead of the model and the toolbar, whose
        // callback refers to it, so it outlives them.
        int requests = 0;
        a.uploadControl = SessionReviewUploadControl{};
        a.uploadControl->state = [state = c.state] { return state; };
        a.uploadControl->tooltip = [] { return QString("Kept on this computer"); };
        a.uploadControl->makeRequest = [&requests]() -> std::optional<SyncActionRequest> {
            ++requests;
            return std::nullopt; // no sheet opens
        };
        auto vm = model(a);
        ReviewToolbar toolbar(*vm, desk.context);
        auto* button = findByName<QPushButton>(toolbar, "review.toolbar.upload");
        EXPECT_EQ(button != nullptr, c.button) << static_cast<int>(c.state.kind);
        EXPECT_EQ(findByName(toolbar, "review.toolbar.uploadState") != nullptr, c.indicator);
        if (button) {
            EXPECT_EQ(button->toolTip(), "Kept on this computer");
            button->click();
            // One click asks for a request once, even when the answer is empty.
            EXPECT_EQ(requests, 1);
        }
    }
}

TEST_F(ReviewActionsFixture, CloseRerunAndEscapeCloseTheirOwnWindow) {
    testing::LogCapture log;
    ReviewWindowCoordinator coordinator(desk.context, services());
    coordinator.actions.onRerun = [this](const Uuid&) { events.push_back("rerun"); };
    // Both windows get inputs for the same session, and each call to open is expected to give a
    // window of its own.
    const auto inputs = [this] {
        return SessionReviewInputs{session, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr};
    };
    QWidget* first = coordinator.open(inputs());
    QWidget* second = coordinator.open(inputs());
    second->activateWindow(); // another window is the active one
    // The click goes to the window that is not active. Closing whichever window is active would
    // take the second one, so the check below expects exactly the second to remain.
    findByName<QPushButton>(*first, "review.toolbar.rerun")->click();
    testing::processEvents();
    EXPECT_EQ(ReviewWindowCoordinator::openWindows(), std::vector<QWidget*>{second});
    EXPECT_EQ(events, std::vector<std::string>{"rerun"});

    // The window is shown before the key press is sent to it.
    testing::showAtDefaultSize(*second);
    QTest::keyClick(second, Qt::Key_Escape);
    testing::processEvents();
    EXPECT_TRUE(ReviewWindowCoordinator::openWindows().empty());
    EXPECT_TRUE(log.contains("INFO", "TestSessionDetailView", "🖱️ User tapped 'Close' in session detail"));
}

TEST_F(ReviewActionsFixture, TheGateDialogOfTheWindowExportsOnce) {
    ReviewWindowCoordinator coordinator(desk.context, services());
    coordinator.actions.onExport = [this](const TestSession&, SessionExportFormat) { events.push_back("export"); };
    // The export button exists for finished sessions only, and the gate needs a held device, so
    // both are set before the window opens.
    session.statusRaw = "completed";
    deviceHeld = true;
    QWidget* window = coordinator.open(
        SessionReviewInputs{session, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr});
    testing::showAtDefaultSize(*window);
    auto* exportButton = findByName<QToolButton>(*window, "review.toolbar.export");
    ASSERT_TRUE(exportButton);
    // Takes the second entry of the menu. Its format does not matter here, because the callback
    // records a plain "export".
    exportButton->menu()->actions().at(1)->trigger();
    testing::processEvents();
    // The dialog is looked up after trigger() has returned, so it has to open without blocking. A
    // dialog running its own event loop would keep the test from getting here.
    auto* gate = findByName<QMessageBox>(*window, "review.exportGate");
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->windowTitle(), "Logcat is still being written");
    findByName<QPushButton>(*gate, "review.exportGate.asIs")->click();
    testing::processEvents();
    EXPECT_EQ(events, std::vector<std::string>{"export"});
    // Exporting as is leaves the device held, so the banner about it stays visible.
    EXPECT_TRUE(findByName(*window, "review.deviceBanner")->isVisible());
    // Closed while the coordinator and the fixture still exist. The list of open windows is
    // reached without a coordinator object, so a window left open could show up in another test.
    window->close();
    testing::processEvents();
}

} // namespace
} // namespace kelvora::ui
