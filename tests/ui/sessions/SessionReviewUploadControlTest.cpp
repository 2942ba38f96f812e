/*
 * Checks how uploads are started from a session review: a control tied to one session passes
 * decisions, exports and manual uploads to the sessions model, and a sheet built on that control
 * ends its request once the upload returns. Recording lambdas replace the model's dependencies, so
 * the tests can count icon state computations and compare the calls made. Work is posted, so a
 * test settles after an action before reading its result. The last test covers the factory that
 * hands out the model and reuses one instance.
 */
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "sessions/SessionTimerService.h"
#include "ui/UiTestSupport.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/main/MainWindowTestSupport.h"
#include "ui/sessions/SessionReviewUploadControl.h"
#include "ui/sessions/SessionsModelBed.h"
#include "ui/upload/ManualUploadActionView.h"

namespace kelvora::ui {
namespace {

using Case = SessionUploadIconState::Case;

class SessionReviewUploadControlTest : public ::testing::Test, protected testing::SessionsModelBed {};

using testing::settle;

TEST_F(SessionReviewUploadControlTest, DecisionsRecomputeTheStateAndAnExportLeavesItAlone) {
    const auto session = addSession(TestSessionStatus::completed);
    // The lambdas below capture these locals by reference, so they are declared before the model
    // and outlive it.
    std::vector<std::string> calls;
    int computes = 0;
    auto model = make([&](TestSessionsViewModel::Dependencies& d) {
        d.computeIconState = [&](const Uuid&) {
            ++computes;
            return SessionUploadIconState::of(Case::awaitingDecision);
        };
        // The manual flag is folded into the recorded text, so one string comparison covers both
        // the decision and the way it was started.
        d.enqueue = [&](const Uuid&, bool manual, std::vector<BrickTraceEntry>, const UploadDecision& decision) {
            calls.push_back(decision.description() + (manual ? " manual" : ""));
        };
        d.exportArchive = [&](const Uuid&, const std::string& path) { calls.push_back("export " + path); };
        d.uploadManually = [&](const Uuid&) { calls.push_back("manual"); };
    });
    model->loadSessions();
    settle();
    auto control = SessionReviewUploadControl::make(session.id, *model);
    EXPECT_EQ(control.state().kind, Case::awaitingDecision);
    EXPECT_EQ(control.tooltip(), "Some artifacts exceed the size limit. Click to choose an action.");
    EXPECT_EQ(control.makeRequest()->kind, SyncActionRequest::Kind::decision);
    EXPECT_EQ(control.failureDetail(), std::nullopt);

    int finished = 0;
    const auto done = [&] { ++finished; };
    // Loading and reading the state may already have computed it, so the count restarts here and
    // the figures below belong to the actions alone.
    computes = 0;
    control.applyDecisionSkipLogcat(done);
    settle();
    EXPECT_EQ(computes, 1);
    control.applyDecisionTrim(TrimLogcatUseCase::Strategy::keepFirst(25'000'000), done);
    settle();
    EXPECT_EQ(computes, 2);
    control.applyDecisionExport("/tmp/out.zip", done);
    settle();
    EXPECT_EQ(computes, 2) << "an export leaves the state as it was";
    control.triggerManualUpload(done);
    settle();
    EXPECT_EQ(computes, 3);
    // The export reports completion too, so four actions give four callbacks although only three
    // of them recompute the state.
    EXPECT_EQ(finished, 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"skipLogcat manual", "trimLogcat(keepFirst(bytes: 25000000)) manual",
                                               "export /tmp/out.zip", "manual"}));

    // Once the model is gone nothing is asked of it.
    model.reset();
    EXPECT_EQ(control.state().kind, Case::none);
    EXPECT_EQ(control.tooltip(), "");
    EXPECT_FALSE(control.makeRequest());
    control.triggerManualUpload(done);
    // The callback runs even without a model, and at once, with no settling: the count goes from 4
    // to 5, so a caller waiting for completion is not left hanging.
    EXPECT_EQ(finished, 5);
}

TEST_F(SessionReviewUploadControlTest, SmokeTheSheetClosesAndClearsTheRequestWhenTheUploadReturns) {
    const auto session = addSession(TestSessionStatus::completed);
    int uploads = 0;
    auto model = make([&](TestSessionsViewModel::Dependencies& d) {
        // A failed state is one where clicking the icon raises a request and the sheet offers the
        // manual upload prompt used below.
        d.computeIconState = [&](const Uuid&) { return SessionUploadIconState::failed("x"); };
        d.uploadManually = [&](const Uuid&) { ++uploads; };
    });
    model->loadSessions();
    settle();
    model->handleSyncIconClick(session.id);
    ASSERT_TRUE(model->activeSyncAction());
    // Declared after the model and so destroyed before it, which means a sheet parented to this
    // window is gone before the model its callback refers to.
    QWidget host;
    host.resize(600, 400);
    host.show();
    auto* sheet = makeSyncActionSheet(*model->activeSyncAction(), SessionReviewUploadControl::make(session.id, *model),
                                      [&] { model->setActiveSyncAction(std::nullopt); }, {}, desk.executor,
                                      desk.scheduler, &host);
    sheet->open();
    settle();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    auto* prompt = sheet->findChild<ManualUploadActionView*>();
    ASSERT_TRUE(prompt);
    prompt->upload();
    settle();
    EXPECT_EQ(uploads, 1);
    EXPECT_FALSE(model->activeSyncAction());
}

class SessionsModelFactoryTest : public ::testing::Test, protected testing::MainWindowFixture {};

TEST_F(SessionsModelFactoryTest, ASecondRequestReturnsTheSameModelWithItsMonitorsRestarted) {
    // Declared before the factories so that it outlives them: the model built from it reads the
    // bed's store through a captured pointer.
    testing::SessionsModelBed bed;
    int builds = 0;
    workspace.makeTestSessionsViewModel = [&](WorkExecutor&, Scheduler&) {
        ++builds;
        return bed.make();
    };
    ViewModelFactory factory(*context, workspace, localRuntime(), nullptr);
    auto* first = factory.makeTestSessionsViewModel();
    ASSERT_TRUE(first);
    EXPECT_EQ(bed.coordinator->monitoringStarts, 1);
    first->cleanup();
    // Handing back the same object is not enough after a cleanup. Its monitoring has to start
    // again, which takes the count from 1 to 2 on the same fake coordinator, and its timer must be
    // running.
    auto* second = factory.makeTestSessionsViewModel();
    EXPECT_EQ(first, second);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(bed.coordinator->monitoringStarts, 2);
    EXPECT_TRUE(second->timerService().isRunning());

    // With no builder set, the factory must return null instead of calling the empty function,
    // which would throw. A new factory is used because the first one already holds a model.
    workspace.makeTestSessionsViewModel = {};
    ViewModelFactory without(*context, workspace, localRuntime(), nullptr);
    EXPECT_EQ(without.makeTestSessionsViewModel(), nullptr);
}

} // namespace
} // namespace kelvora::ui
