/*
 * Checks how upload states turn into icons, texts and requests, and how the popovers built on them
 * react to clicks and keys. Pure functions are tested with tables of input and expected output,
 * and widgets are then shown and driven by object name. Upload, skip and trim callbacks receive a
 * function to call when the work is done, and the tests hold on to it to keep a popover busy or
 * call it at once to end the work. Times come from fixed points or a fake clock, so countdowns and
 * ages are exact.
 */
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support/Clock.h"
#include "support/Scheduler.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/upload/ManualUploadActionView.h"
#include "ui/upload/ServerUnavailablePopover.h"
#include "ui/upload/SyncActionRequest.h"
#include "ui/upload/UploadDecisionPopover.h"
#include "ui/upload/UploadStatusIndicator.h"

namespace kelvora::ui {
namespace {

using Case = SessionUploadIconState::Case;
using testing::findByName;

TEST(UploadStatusIndicatorTest, EachStateHasItsSymbolTintAndHelpText) {
    using Tint = UploadIndicatorLook::Tint;
    struct Row {
        SessionUploadIconState state;
        std::string symbol;
        Tint tint;
        QString help;
    };
    // The two failed rows expect the same help with and without an error text, so the error itself
    // does not show in it. The two waiting rows likewise do not depend on whether a time is known.
    for (const auto& row : std::vector<Row>{
             {SessionUploadIconState::partial(2, 5), "exclamationmark.icloud", Tint::orange,
              "Uploaded 2 of 5 artifacts. Click to retry the rest."},
             {SessionUploadIconState::failed(""), "exclamationmark.icloud.fill", Tint::red, "Upload failed. Click to retry."},
             {SessionUploadIconState::failed("quota"), "exclamationmark.icloud.fill", Tint::red,
              "Upload failed. Click to retry."},
             {SessionUploadIconState::waitingForServer(TimePoint{}), "arrow.clockwise.icloud", Tint::orange,
              "Server is unavailable. Artifacts are saved locally and will upload automatically. Click for details."},
             {SessionUploadIconState::waitingForServer(std::nullopt), "arrow.clockwise.icloud", Tint::orange,
              "Server is unavailable. Artifacts are saved locally and will upload automatically. Click for details."},
             {SessionUploadIconState::of(Case::localOnly), "icloud.slash", Tint::secondary,
              "Kept on this Mac. Click for details."},
             {SessionUploadIconState::of(Case::locked), "lock.icloud", Tint::orange,
              "Sign in to upload artifacts to your team."},
             {SessionUploadIconState::of(Case::awaitingDecision), "exclamationmark.circle", Tint::yellow,
              "Some artifacts exceed the size limit. Click to choose an action."},
             {SessionUploadIconState::of(Case::inaccessible), "nosign", Tint::red,
              "You no longer have access to upload to this organization."},
             {SessionUploadIconState::of(Case::uploaded), "checkmark.icloud", Tint::green,
              "All artifacts uploaded to the cloud."},
             {SessionUploadIconState::of(Case::waitingForEntity), "clock.badge.questionmark", Tint::orange,
              "Waiting for the test case to reach the server — the upload will resume on its own."}}) {
        // Some rows share a symbol, so the trace narrows a failure down without always naming a
        // single row.
        SCOPED_TRACE(row.symbol);
        const auto look = UploadStatusIndicator::look(row.state);
        // None of the states in the table spin. Only uploading does, which is checked further
        // down.
        EXPECT_FALSE(look.spinner);
        EXPECT_EQ(look.symbol, row.symbol);
        EXPECT_EQ(look.tint, row.tint);
        EXPECT_EQ(UploadStatusIndicator::helpText(row.state), row.help);
    }
    // The count is the uploaded number over the total.
    EXPECT_EQ(UploadStatusIndicator::look(SessionUploadIconState::partial(2, 5)).countText, "2/5");
    // A known fraction, a finished one and an unknown one all look alike: even at 1.0 the state is
    // still uploading, so the spinner stays.
    for (const auto progress : {std::optional<double>(0.4), std::optional<double>(1.0), std::optional<double>()}) {
        const auto look = UploadStatusIndicator::look(SessionUploadIconState::uploading(progress));
        EXPECT_TRUE(look.spinner);
        EXPECT_EQ(UploadStatusIndicator::helpText(SessionUploadIconState::uploading(progress)),
                  "Uploading artifacts to the cloud…");
    }
    // A default state means nothing to show, so both the look and the help are empty.
    EXPECT_TRUE(UploadStatusIndicator::look({}).isEmpty());
    EXPECT_EQ(UploadStatusIndicator::helpText({}), "");
}

TEST(UploadStatusIndicatorTest, SmokeTheWidgetShowsTheCountOnlyForAPartialUpload) {
    UploadStatusIndicator indicator;
    indicator.setState(SessionUploadIconState::partial(1, 3));
    testing::showAtDefaultSize(indicator);
    auto* count = findByName<QLabel>(indicator, "uploadStatusIndicator.count");
    ASSERT_TRUE(count);
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), "1/3");
    EXPECT_EQ(indicator.toolTip(), "Uploaded 1 of 3 artifacts. Click to retry the rest.");
    // The same widget goes back to the empty state. Its labels are hidden, not deleted, so the
    // count pointer found earlier remains usable.
    indicator.setState({});
    EXPECT_FALSE(count->isVisible());
    EXPECT_FALSE(findByName(indicator, "uploadStatusIndicator.symbol")->isVisible());
    // The tooltip has to be cleared as well, or the text of the partial upload would remain on an
    // empty indicator.
    EXPECT_TRUE(indicator.toolTip().isEmpty());
}

TEST(SyncActionRequestTest, TheIconStateDecidesWhatAClickAsksFor) {
    const auto session = Uuid::generate();
    const std::vector<OversizedArtifactInfo> logcat{{Uuid::generate(), ArtifactKind::logcat, 60'000'000}};
    struct Row {
        SessionUploadIconState state;
        // The text saved with the session about why it stayed local. In this table it is filled in
        // only for local-only rows.
        std::optional<std::string> storedReason;
        // Empty means that a click asks for nothing.
        std::optional<SyncActionRequest::Kind> kind;
        // Compared only for manual uploads, so rows of other kinds can leave it out.
        LocalOnlyReason reason = LocalOnlyReason::notQueued;
    };
    using K = SyncActionRequest::Kind;
    // Partial and failed states ask for a retry. For local-only sessions the stored text picks the
    // reason: two known texts have their own, any other non-empty text gives draftScript, and an
    // empty or missing one gives notQueued.
    for (const auto& row : std::vector<Row>{
             {SessionUploadIconState::partial(1, 2), std::nullopt, K::manualUpload, LocalOnlyReason::retry},
             {SessionUploadIconState::failed("x"), std::nullopt, K::manualUpload, LocalOnlyReason::retry},
             {SessionUploadIconState::waitingForServer(std::nullopt), std::nullopt, K::serverStatus},
             {SessionUploadIconState::of(Case::localOnly), "auto-upload disabled", K::manualUpload,
              LocalOnlyReason::settingsOff},
             {SessionUploadIconState::of(Case::localOnly), "standalone session", K::manualUpload,
              LocalOnlyReason::standaloneSession},
             {SessionUploadIconState::of(Case::localOnly), "something else", K::manualUpload,
              LocalOnlyReason::draftScript},
             {SessionUploadIconState::of(Case::localOnly), "", K::manualUpload, LocalOnlyReason::notQueued},
             {SessionUploadIconState::of(Case::localOnly), std::nullopt, K::manualUpload, LocalOnlyReason::notQueued},
             {SessionUploadIconState::of(Case::awaitingDecision), std::nullopt, K::decision},
             {SessionUploadIconState::uploading(), std::nullopt, std::nullopt},
             {SessionUploadIconState{}, std::nullopt, std::nullopt},
             {SessionUploadIconState::of(Case::uploaded), std::nullopt, std::nullopt},
             {SessionUploadIconState::of(Case::locked), std::nullopt, std::nullopt},
             {SessionUploadIconState::of(Case::inaccessible), std::nullopt, std::nullopt},
             {SessionUploadIconState::of(Case::waitingForEntity), std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(static_cast<int>(row.state.kind));
        // The reason and the oversized files are passed as functions, so they can be looked up
        // when a state needs them.
        const auto request = SyncActionRequest::make(
            session, row.state, [&] { return row.storedReason; }, [&] { return logcat; });
        // Stops the test on a mismatch, because the expected kind is dereferenced below.
        ASSERT_EQ(request.has_value(), row.kind.has_value());
        if (!request) continue;
        EXPECT_EQ(request->kind, *row.kind);
        EXPECT_EQ(request->sessionId, session);
        if (request->kind == K::manualUpload) {
            EXPECT_EQ(request->reason, row.reason);
        }
        if (request->kind == K::decision) {
            EXPECT_EQ(request->oversizedArtifacts, logcat);
        }
    }
    const auto state = SessionUploadIconState::of(Case::awaitingDecision);
    // No reason lookup is given here, so a state awaiting a decision must produce its request
    // without one.
    const auto a = SyncActionRequest::make(session, state, {}, [&] { return logcat; });
    const auto b = SyncActionRequest::make(session, state, {}, [&] { return logcat; });
    // Each request gets its own id even when built from equal input. sameAction leaves the id out,
    // so the two still count as the same action.
    EXPECT_NE(a->id, b->id);
    EXPECT_TRUE(a->sameAction(*b));
}

TEST(ManualUploadActionViewTest, ReasonsPickTheTextsAndNothingToUploadOffersOnlyOk) {
    const TimePoint now{};
    // These four reasons share one title. Only a retry is worded differently.
    for (const auto reason : {LocalOnlyReason::settingsOff, LocalOnlyReason::standaloneSession,
                              LocalOnlyReason::draftScript, LocalOnlyReason::notQueued}) {
        EXPECT_EQ(ManualUploadActionView::title(reason), "Upload to cloud?");
    }
    EXPECT_EQ(ManualUploadActionView::title(LocalOnlyReason::retry), "Retry upload?");
    EXPECT_EQ(ManualUploadActionView::explanation(LocalOnlyReason::retry),
              "The previous upload didn't finish. Try uploading the remaining artifacts again.");

    int uploads = 0;
    int cancels = 0;
    // With nothing to upload, the view offers a single button to close it, and neither callback
    // should run by itself.
    ManualUploadActionView none(Uuid::generate(), LocalOnlyReason::noArtifacts, [&](auto) { ++uploads; },
                                [&] { ++cancels; }, std::nullopt, now);
    testing::showAtDefaultSize(none);
    EXPECT_EQ(findByName<QLabel>(none, "manualUpload.title")->text(), "Nothing to upload");
    EXPECT_EQ(findByName<QLabel>(none, "manualUpload.explanation")->text(), "This session left no artifacts to upload.");
    EXPECT_TRUE(findByName(none, "manualUpload.ok"));
    // The upload button and the divider are not created for this reason, so the lookups give null.
    EXPECT_FALSE(findByName(none, "manualUpload.upload"));
    EXPECT_FALSE(findByName(none, "manualUpload.divider"));
    // Called directly because there is no button to click. The view must refuse by itself, so the
    // upload count stays at zero.
    none.upload();
    // Escape takes the cancel route, which is the one call counted below.
    QTest::keyClick(&none, Qt::Key_Escape);
    EXPECT_EQ(uploads, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(testing::layoutProblems(none).empty());
}

TEST(ManualUploadActionViewTest, TheFailureBlockShowsTheLastErrorAndTheServerHintOnlyWithIt) {
    // A fixed present, far enough from the epoch to subtract minutes from, makes the age in the
    // text exact.
    const TimePoint now = TimePoint{} + std::chrono::hours(1000);
    struct Row {
        UploadFailureDetail detail;
        QString attempt;
        QString error;
        // Whether the server hint is expected, which is the case only when a last error is known.
        bool hint;
    };
    // Without a last error the summary takes its place, and without a time the heading names no
    // age. With both, the error replaces the summary and an attempt five minutes before now reads
    // as 5 minutes ago. The %@ must come out unchanged, since the error is plain text and not a
    // format.
    for (const auto& row : std::vector<Row>{
             {{"2 of 5 failed", std::nullopt, std::nullopt}, "Last attempt failed:", "2 of 5 failed", false},
             {{"2 of 5 failed", "HTTP 500: bucket %@ missing", now - std::chrono::minutes(5)},
              "Last attempt failed 5 minutes ago:", "HTTP 500: bucket %@ missing", true}}) {
        ManualUploadActionView view(Uuid::generate(), LocalOnlyReason::retry, [](auto) {}, [] {}, row.detail, now);
        EXPECT_EQ(findByName<QLabel>(view, "manualUpload.lastAttempt")->text(), row.attempt);
        EXPECT_EQ(findByName<QLabel>(view, "manualUpload.error")->text(), row.error);
        // The hint is left out of the view altogether when it does not apply, so its absence shows
        // as null.
        EXPECT_EQ(findByName(view, "manualUpload.serverHint") != nullptr, row.hint);
        EXPECT_TRUE(findByName(view, "manualUpload.divider"));
    }
}

TEST(ManualUploadActionViewTest, ReturnStartsOneUploadUntilTheHostSaysItReturned) {
    // Collects the completion functions without calling them, so an upload stays in progress until
    // the test ends it.
    std::vector<std::function<void()>> running;
    int cancels = 0;
    ManualUploadActionView view(Uuid::generate(), LocalOnlyReason::settingsOff,
                                [&](std::function<void()> finished) { running.push_back(std::move(finished)); },
                                [&] { ++cancels; }, std::nullopt, TimePoint{});
    testing::showAtDefaultSize(view);
    auto* upload = findByName<QPushButton>(view, "manualUpload.upload");
    // Return sent to the view itself starts the upload, without the button being clicked.
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_TRUE(view.inProgress());
    EXPECT_FALSE(upload->isEnabled());
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(running.size(), 1u) << "a second Return while uploading does nothing";
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1) << "Cancel stays live during an upload";
    // Reports that the upload has returned. Only this call clears the busy state and enables the
    // button again.
    running.front()();
    EXPECT_FALSE(view.inProgress());
    EXPECT_TRUE(upload->isEnabled());
}

TEST(ServerUnavailablePopoverTest, TheCountdownRoundsHalvesAwayFromZero) {
    const TimePoint now = TimePoint{} + std::chrono::hours(10);
    using std::chrono::milliseconds;
    struct Row {
        // Whether there is a status source at all. Without one, the online flag and the next time
        // are not used.
        bool source;
        bool online;
        std::optional<TimePoint> next;
        QString text;
    };
    // The cases are ranked: no source first, then online, then a missing time, then the countdown.
    // The rest is rounded to whole seconds: 400 ms gives 0 and reads as now, 500 ms gives 1, and
    // 12,600 ms gives 13. A time already past also reads as now.
    for (const auto& row : std::vector<Row>{
             {false, false, now + milliseconds(5000), "Checking the server periodically…"},
             {true, true, now + milliseconds(5000), "Server is back — uploading shortly."},
             {true, false, std::nullopt, "Checking the server periodically…"},
             {true, false, now + milliseconds(400), "Checking the server now…"},
             {true, false, now + milliseconds(500), "Next check in ~1s."},
             {true, false, now - milliseconds(3000), "Checking the server now…"},
             {true, false, now + milliseconds(12'600), "Next check in ~13s."}}) {
        EXPECT_EQ(ServerUnavailablePopover::nextCheckText(row.source, row.online, row.next, now), row.text);
    }
    EXPECT_EQ(ServerUnavailablePopover::connectionText(std::nullopt), "No connection to the server right now.");
    // Only the beginning is compared, so the format of the time that follows is left open.
    EXPECT_TRUE(ServerUnavailablePopover::connectionText(now).startsWith("No connection to the server since "));
}

TEST(ServerUnavailablePopoverTest, SmokeCheckNowRunsOnceAtATimeAndTheLineFollowsTheClock) {
    testing::TestUiContext desk;
    int checks = 0;
    // Copied into the source below, so the due time stays put while the clock moves towards it.
    const auto next = desk.clock.now() + std::chrono::seconds(3);
    ServerStatusSource source{[] { return false; }, [] { return std::nullopt; }, [next] { return next; },
                              [&](std::stop_token) { ++checks; }};
    int closes = 0;
    ServerUnavailablePopover popover(source, [&] { ++closes; }, desk.executor, desk.scheduler);
    testing::showAtDefaultSize(popover);
    auto* line = findByName<QLabel>(popover, "serverUnavailable.nextCheck");
    EXPECT_EQ(line->text(), "Next check in ~3s.");
    // One second of the three has passed, so two remain. The line must update without any call to
    // the popover.
    desk.clock.advance(std::chrono::seconds(1));
    testing::processEvents();
    EXPECT_EQ(line->text(), "Next check in ~2s.");

    popover.checkNow();
    // The check stays open until its answer comes through the event loop, so the button is
    // disabled and the second call below is dropped.
    EXPECT_TRUE(popover.isChecking());
    EXPECT_FALSE(findByName<QPushButton>(popover, "serverUnavailable.checkNow")->isEnabled());
    popover.checkNow();
    testing::processEvents();
    // Two calls led to one check, and once the events have run the popover accepts a new one.
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(popover.isChecking());
    EXPECT_TRUE(findByName<QPushButton>(popover, "serverUnavailable.checkNow")->isEnabled());
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(testing::layoutProblems(popover).empty());

    // Without a source there is nothing to ask, so the button starts out disabled and the text
    // names no time.
    ServerUnavailablePopover without(std::nullopt, [] {}, desk.executor, desk.scheduler);
    EXPECT_FALSE(findByName<QPushButton>(without, "serverUnavailable.checkNow")->isEnabled());
    EXPECT_EQ(findByName<QLabel>(without, "serverUnavailable.connection")->text(),
              "No connection to the server right now.");
}

TEST(UploadDecisionPopoverTest, ReturnSkipsTrimDefaultsToTheLast25MegabytesAndASecondReturnWaits) {
    // Sizes are shown in decimal megabytes: 60,000,000 bytes divided by 1,000,000 gives 60.0.
    EXPECT_EQ(UploadDecisionPopover::artifactLine({Uuid::generate(), ArtifactKind::logcat, 60'000'000}),
              "Logcat (60.0 MB) exceeds the 50 MB limit");
    int skips = 0;
    // Counts both ways of cancelling: the cancel choice once applied, and Escape.
    int cancels = 0;
    std::vector<TrimLogcatUseCase::Strategy> trims;
    // Holds the completion of the skip, which keeps the popover busy until the test calls it.
    std::function<void()> pending;
    UploadDecisionPopover popover(
        Uuid::generate(), {{Uuid::generate(), ArtifactKind::logcat, 60'000'000}},
        [&](std::function<void()> finished) {
            ++skips;
            pending = std::move(finished);
        },
        [&](const TrimLogcatUseCase::Strategy& strategy, std::function<void()> finished) {
            trims.push_back(strategy);
            // Completes before the callback has returned, so the popover must cope with an
            // immediate answer.
            finished();
        },
        [](std::function<void()> finished) { finished(); }, [&] { ++cancels; });
    testing::showAtDefaultSize(popover);
    // The trim options stay hidden until trimming is chosen.
    EXPECT_FALSE(findByName(popover, "uploadDecision.strategies")->isVisible());
    // Skipping is the choice preselected on opening. The first Return applies it, and the second
    // falls into the busy period and is ignored.
    QTest::keyClick(&popover, Qt::Key_Return);
    QTest::keyClick(&popover, Qt::Key_Return);
    EXPECT_EQ(skips, 1);
    EXPECT_TRUE(popover.inProgress());
    EXPECT_FALSE(findByName<QPushButton>(popover, "uploadDecision.apply")->isEnabled());
    // Ends the skip, after which other choices can be applied to the same popover.
    pending();
    EXPECT_FALSE(popover.inProgress());

    findByName<QRadioButton>(popover, "uploadDecision.trim")->click();
    EXPECT_TRUE(findByName(popover, "uploadDecision.strategies")->isVisible());
    findByName<QPushButton>(popover, "uploadDecision.apply")->click();
    ASSERT_EQ(trims.size(), 1u);
    // Applied without touching the strategy buttons, so this is the default: the last 25,000,000
    // bytes.
    EXPECT_EQ(trims[0], TrimLogcatUseCase::Strategy::keepLast(25'000'000));
    findByName<QRadioButton>(popover, "uploadDecision.keepFirst")->click();
    // Moves to another choice and back, to show that the strategy is remembered while its options
    // are not in use.
    findByName<QRadioButton>(popover, "uploadDecision.export")->click();
    findByName<QRadioButton>(popover, "uploadDecision.trim")->click(); // the earlier pick stays
    popover.apply();
    EXPECT_EQ(trims.back(), TrimLogcatUseCase::Strategy::keepFirst(25'000'000));

    // Choosing this does nothing yet. The callback runs once the choice is applied.
    findByName<QRadioButton>(popover, "uploadDecision.cancelChoice")->click();
    popover.apply();
    EXPECT_EQ(cancels, 1);
    QTest::keyClick(&popover, Qt::Key_Escape);
    // Escape cancels directly, whatever is selected, which brings the count to two.
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(testing::layoutProblems(popover).empty());
}

} // namespace
} // namespace kelvora::ui
