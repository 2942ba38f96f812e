/*
 * Tests the view model of a live session and the log tail it reads through. The model combines a
 * stored record and script, step states from a tracker, the stop initiator from a bridge or the
 * run's metadata file, and timed reads of the log. Tests advance a fake clock to cause ticks and
 * call settle() so that their results arrive. With the held executor, background work waits for
 * runAll(), which lets a test fix the order in which a read, a tick and a stop meet. The tail
 * tests drive the reads by hand with a cursor that carries the position and the next entry id.
 */
#include "ui/livesession/SessionDriverViewModel.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QSignalSpy>

#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/TestCase.h"
#include "domain/script/ScriptStep.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "logs/RunLogEvent.h"
#include "persistence/ModelStore.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "report/ExecutionMetadataBuilder.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/livesession/LiveLogEntryListModel.h"
#include "ui/livesession/SessionStepListModel.h"

namespace kelvora::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SessionDriverFixture : public ::testing::Test {
protected:
    testing::TestUiContext desk;
    ModelStore store{desk.home.path() / "default.store"};
    TestCaseRepository testCases{store};
    TestSessionRepository sessions{store, desk.clock};
    testing::HeldExecutor held;
    // Built from desk and held, so it has to stay declared after both. A model given this context
    // does its background work only when the test calls held.runAll().
    UiContext heldContext{UiServices{},
                          {desk.clipboard, desk.urlOpener, desk.fileRevealer, desk.filePanels, desk.panelDirectories},
                          held, desk.scheduler};
    fs::path folder = desk.home.path() / "session";

    // No script and an empty script differ: std::nullopt leaves the session without a test case,
    // while "" stores a case whose script is empty. The first gives no step rows, the second the
    // preflight row.
    TestSession makeSession(std::optional<std::string> script, TestSessionStatus status = TestSessionStatus::running) {
        TestSession s(Uuid::generate(), Platform::android, "Demo", "demo.apk", Uuid::generate(), Uuid::generate(), status,
                      desk.clock.now());
        if (script) {
            TestCase testCase(Uuid::generate(), "Case", "", *script, std::nullopt, "Demo", desk.clock.now());
            testCases.insert(testCase);
            s.testCaseId = testCase.id;
        }
        // The record is stored before it is returned, and the caller gets a copy. Fields changed
        // on that copy reach a model built from it, but reach the store only through save().
        sessions.insert(s);
        return s;
    }
    std::unique_ptr<SessionDriverViewModel> model(const TestSession& s, UiContext* context = nullptr) {
        return std::make_unique<SessionDriverViewModel>(s, context ? *context : desk.context, &testCases, &sessions);
    }
    // Findings of "Label 0", "Label 1", ... behind the preflight step the model adds.
    static std::string script(int steps) {
        std::vector<ScriptStep> list;
        for (int i = 0; i < steps; ++i) {
            ScriptStep step(BrickType::findLabel, i);
            step.targetText = "Label " + std::to_string(i);
            list.push_back(step);
        }
        return *ScriptStep::encodeSteps(list);
    }
    void settle() {
        // A result handled in one round can post the next piece of work, so several rounds are
        // run.
        for (int i = 0; i < 4; ++i) testing::processEvents();
    }
};

using SessionDriverViewModelTest = SessionDriverFixture;

TEST_F(SessionDriverViewModelTest, StepRowsComeFromTheStoredScript) {
    // No test case id: nothing at all.
    auto none = model(makeSession(std::nullopt));
    none->loadSteps();
    EXPECT_TRUE(none->steps().empty());
    EXPECT_TRUE(none->modeSpans().empty());

    // An empty script and an undecodable one: the preflight row alone, pending.
    for (const char* text : {"", "[", "not json"}) {
        // A script that cannot be decoded counts as an empty one; loadSteps() still succeeds.
        auto m = model(makeSession(std::string(text)));
        m->loadSteps();
        ASSERT_EQ(m->steps().size(), 1u) << text;
        EXPECT_EQ(m->steps()[0].brickType, BrickType::preflight);
        EXPECT_EQ(m->steps()[0].state.kind(), StepExecutionState::Kind::pending);
    }

    auto m = model(makeSession(script(2)));
    m->loadSteps();
    ASSERT_EQ(m->steps().size(), 3u);
    // The preflight row takes index 0 and shifts the script by one, so script step 0, "Label 0",
    // is row 1.
    EXPECT_EQ(m->steps()[1].index, 1);
    EXPECT_EQ(m->steps()[1].title, displayName(BrickType::findLabel));
    EXPECT_EQ(m->steps()[1].subtitle, "«Label 0»");
    EXPECT_EQ(m->stepsModel()->index(2).data(SessionStepListModel::SubtitleRole).toString(), "«Label 1»");
}

TEST_F(SessionDriverViewModelTest, TheTrackerMovesOnlyTheRowsWhoseStateChanged) {
    auto m = model(makeSession(script(3)));
    m->loadSteps();
    StepProgressTracker tracker;
    tracker.setStepStates({StepExecutionState::succeeded(), StepExecutionState::running()});
    // The spy is attached after loadSteps(), so it counts changes made by the tracker alone.
    QSignalSpy changed(m->stepsModel(), &QAbstractItemModel::dataChanged);
    m->syncFromTracker(tracker);
    // Four rows, two states: rows 0 and 1 leave pending and signal once each, and rows 2 and 3 are
    // not touched.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(m->steps()[3].state.kind(), StepExecutionState::Kind::pending) << "rows beyond the tracker stay";
    changed.clear();
    m->syncFromTracker(tracker);
    EXPECT_EQ(changed.count(), 0) << "an unchanged tick signals nothing";
    tracker.setStepStates({StepExecutionState::succeeded(), StepExecutionState::succeeded(), StepExecutionState::running()});
    m->syncFromTracker(tracker);
    // Row 0 was succeeded already. Row 1 goes from running to succeeded and row 2 from pending to
    // running, so those two signal, in row order.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.at(1).at(0).toModelIndex().row(), 2);

    // More states than rows: the extra ones are ignored.
    std::vector<StepExecutionState> many(9, StepExecutionState::failed("x"));
    tracker.setStepStates(many);
    m->syncFromTracker(tracker);
    EXPECT_EQ(m->steps().size(), 4u);
    // Nine failed states meet four rows. The number comes from the last row, index 3, and not from
    // the ninth state.
    EXPECT_EQ(m->lastFailedStepNumber(), 4);
}

TEST_F(SessionDriverViewModelTest, StatusTextAndToneFollowTheRecordTheStepsAndTheInitiator) {
    // Builds a stopped session and applies one tracker tick to it. The steps argument counts the
    // preflight row, so the stored script is one step shorter.
    const auto stoppedAt = [&](std::optional<bool> succeeded, std::vector<StepExecutionState> states,
                               std::optional<std::int64_t> current, int steps) {
        auto s = makeSession(script(steps - 1), TestSessionStatus::stopped);
        s.scriptSucceeded = succeeded;
        auto m = model(s);
        m->loadSteps();
        StepProgressTracker tracker;
        tracker.setStepStates(std::move(states));
        tracker.setCurrentStepIndex(current);
        m->syncFromTracker(tracker);
        return m;
    };
    using S = StepExecutionState;
    // The failed state sits at index 2, which is step 3, and the tracker points at index 4, which
    // is step 5. The text names both because they differ.
    auto failedAt3 = stoppedAt(false, {S::succeeded(), S::succeeded(), S::failed("no")}, 4, 6);
    EXPECT_EQ(failedAt3->statusText().toStdString(), "Failed at step 3 · stopped at 5");
    EXPECT_EQ(failedAt3->statusTone(), StatusTone::failed);
    EXPECT_EQ(stoppedAt(false, {}, std::nullopt, 3)->statusText().toStdString(), "Failed");

    // Index 2 of seven rows gives "step 3 of 7". The initiator is not known yet; it comes from the
    // bridge below.
    auto skipped = stoppedAt(std::nullopt, {}, 2, 7);
    const auto bridge = std::make_shared<SessionControlBridge>(desk.clock);
    bridge->stopInitiator.set(StopInitiator::skip);
    // The entry goes into the process-wide registry, which outlives the test. It has to be there
    // when attachToRun() looks, and it is removed directly afterwards so that other tests do not
    // find it.
    SessionControlRegistry::shared().registerBridge(skipped->session().id, bridge);
    skipped->attachToRun();
    SessionControlRegistry::shared().unregister(skipped->session().id);
    EXPECT_EQ(skipped->statusText().toStdString(), "Skipped by you at step 3 of 7") << "the bridge is kept once found";
    EXPECT_EQ(skipped->statusTone(), StatusTone::other);

    // No rows: the short text even with a step number.
    auto s = makeSession(std::nullopt, TestSessionStatus::stopped);
    auto noRows = model(s);
    StepProgressTracker tracker;
    // Index 1 would read as step 2, but of no rows, so the step part is left out. With no bridge
    // and no metadata the text says "Stopped by you".
    tracker.setCurrentStepIndex(1);
    noRows->syncFromTracker(tracker);
    EXPECT_EQ(noRows->statusText().toStdString(), "Stopped by you");

    struct Case {
        TestSessionStatus status;
        std::optional<bool> succeeded;
        const char* text;
        StatusTone tone;
    };
    // A completed session has one text and three tones, taken from whether the script succeeded,
    // failed or left no result. For an interrupted one, success does not change the tone.
    for (const auto& c : {Case{TestSessionStatus::created, std::nullopt, "Ready", StatusTone::neutral},
                          Case{TestSessionStatus::running, std::nullopt, "Running…", StatusTone::running},
                          Case{TestSessionStatus::completed, true, "Finished", StatusTone::passed},
                          Case{TestSessionStatus::completed, false, "Finished", StatusTone::failed},
                          Case{TestSessionStatus::completed, std::nullopt, "Finished", StatusTone::neutral},
                          Case{TestSessionStatus::interrupted, true, "Interrupted", StatusTone::other}}) {
        auto session = makeSession(std::nullopt, c.status);
        session.scriptSucceeded = c.succeeded;
        auto m = model(session);
        EXPECT_EQ(m->statusText().toStdString(), c.text);
        EXPECT_EQ(m->statusTone(), c.tone);
    }
}

TEST_F(SessionDriverViewModelTest, TheStopInitiatorIsReadFromTheLastStoppedTraceEntryOnce) {
    // Writes a metadata file with one stopped entry for each name given, in that order. Opening
    // the stream truncates the file, so each call replaces the trace before it.
    const auto write = [&](std::vector<std::optional<std::string>> stoppedBy) {
        std::vector<BrickTraceEntry> trace;
        for (auto& by : stoppedBy) {
            BrickTraceEntry entry;
            entry.brickType = "findLabel";
            entry.stopped = true;
            entry.stoppedBy = by;
            trace.push_back(entry);
        }
        fs::create_directories(folder);
        std::ofstream(folder / "execution_metadata.json")
            << ExecutionMetadataBuilder::encode(ExecutionMetadataBuilder::build(Uuid::generate(), desk.clock.now(), {}, trace));
    };
    write({"operator", "connector"});
    EXPECT_EQ(SessionDriverViewModel::stopInitiatorFromExecutionMetadata(folder.string()), StopInitiator::connector);
    // The last stopped entry decides even when its name is unknown: there is no falling back to
    // the valid "connector" before it.
    write({"connector", "somebody"});
    EXPECT_EQ(SessionDriverViewModel::stopInitiatorFromExecutionMetadata(folder.string()), std::nullopt);
    EXPECT_EQ(SessionDriverViewModel::stopInitiatorFromExecutionMetadata(std::nullopt), std::nullopt);
    EXPECT_EQ(SessionDriverViewModel::stopInitiatorFromExecutionMetadata((folder / "missing").string()), std::nullopt);

    write({"connector"});
    auto s = makeSession(std::nullopt, TestSessionStatus::stopped);
    s.logFolderPath = folder.string();
    auto m = model(s);
    EXPECT_EQ(m->statusText().toStdString(), "Stopped from Claude");
    // The status text above has already caused the one read, so rewriting the file must not change
    // the answer of this model.
    write({"skip"});
    EXPECT_EQ(m->effectiveStopInitiator(), StopInitiator::connector) << "read at most once per model";
}

TEST_F(SessionDriverViewModelTest, TheRecordIsReadAgainWhileItRunsAndALogPathThatAppearsIsTailed) {
    auto s = makeSession(std::nullopt, TestSessionStatus::created);
    auto m = model(s);
    m->start();
    settle();
    EXPECT_EQ(m->statusText().toStdString(), "Ready");
    // The record has no log path yet, so there is nothing to tail.
    EXPECT_FALSE(m->logSource());

    // The run starts and gets its log later.
    fs::create_directories(folder);
    const auto log = folder / "session.log";
    std::ofstream(log) << "[2026-01-01 10:00:00.000] {OK} started\n";
    // The changes go to the store and not to the model, which has to notice them by reading the
    // record again on a later tick.
    sessions.updateLogPaths(s.id, folder.string(), log.string());
    sessions.updateStatus(s.id, TestSessionStatus::running);
    desk.clock.advance(500ms);
    settle();
    EXPECT_EQ(m->statusText().toStdString(), "Running…");
    // The tick before brought the new status and the log path. One more is given for the tail to
    // read from that path, so the entry is checked only after the second advance.
    desk.clock.advance(500ms);
    settle();
    ASSERT_EQ(m->logEntries()->rowCount(), 1);
    EXPECT_EQ(m->logEntries()->entries().front().message, "started");
    // The "{OK}" mark turns into the level and is cut from the message.
    EXPECT_EQ(m->logEntries()->entries().front().level, LogEntryLevel::ok);

    sessions.updateStatus(s.id, TestSessionStatus::completed);
    desk.clock.advance(500ms);
    settle();
    EXPECT_EQ(m->statusText().toStdString(), "Finished");
    m->stop();
}

TEST_F(SessionDriverViewModelTest, AStoppedRecordReadBeforeTheNextTrackerTickNamesTheStepStopPressedIn) {
    // Stop pressed in step 6 of 8: step 6 succeeded, the tracker points at step 7, which never
    // starts; the run then finishes its steps and writes its record.
    auto s = makeSession(script(7));
    auto tracker = std::make_shared<StepProgressTracker>();
    tracker->setStepStates(std::vector<StepExecutionState>(8, StepExecutionState::pending()));
    // Steps 1 to 6 are the indexes 0 to 5. With the last of them succeeded the tracker points at
    // index 6, which is still pending.
    for (int i = 0; i < 6; ++i) {
        tracker->markRunning(i);
        tracker->markSucceeded(i);
    }
    StepProgressRegistry::shared().registerTracker(tracker, s.id);
    auto m = model(s, &heldContext);
    m->start(); // its first record read is held
    // One tick lets the model take over the tracker's states and index while the record is still
    // held back.
    desk.clock.advance(SessionDriverViewModel::trackerInterval);
    settle();
    ASSERT_EQ(m->currentStepIndex(), 6);

    // This comes after the model's last tick, so the model goes on showing index 6 and has not
    // seen the steps finished.
    tracker->finishRemainingSteps();
    sessions.updateStatus(s.id, TestSessionStatus::stopped);
    held.runAll(); // the record arrives with no tracker tick after it
    settle();
    // Index 6 taken as it stands would read "step 7". That step did not start, so the text goes
    // back to the one in which stop was pressed.
    EXPECT_EQ(m->statusText().toStdString(), "Stopped by you at step 6 of 8");
    m->stop();
}

TEST_F(SessionDriverViewModelTest, OneTailReadInFlightAndALateOneIsDroppedAfterStop) {
    fs::create_directories(folder);
    const auto log = folder / "session.log";
    std::ofstream(log) << "[t] one\n";
    auto s = makeSession(std::nullopt);
    s.logFilePath = log.string();
    // makeSession() stored the record before the log path was set. Saving it again keeps the store
    // in line with the copy handed to the model, which reads the record again while the session
    // runs.
    sessions.save(s);
    auto m = model(s, &heldContext);
    m->start();
    // start() issues the first read itself, without waiting for a tick.
    EXPECT_TRUE(m->isLogReadInFlight());
    desk.clock.advance(500ms);
    // Had the tick started another read, two jobs would be waiting here.
    EXPECT_EQ(held.held.size(), 1u) << "a tick meeting a read in flight is skipped";
    held.runAll();
    settle();
    EXPECT_EQ(m->logEntries()->rowCount(), 1);

    desk.clock.advance(500ms);
    ASSERT_EQ(held.held.size(), 1u);
    // The line is added before the held read runs, so that read would find it. Without new text
    // the unchanged row count would not show that its result was dropped.
    std::ofstream(log, std::ios::app) << "[t] two\n";
    m->stop();
    held.runAll();
    settle();
    EXPECT_EQ(m->logEntries()->rowCount(), 1) << "the late read is dropped";
}

class LiveLogTailTest : public SessionDriverFixture {
protected:
    // Reads until nothing more comes, as the ticks would.
    static LiveLogRead readOnce(LiveLogCursor& cursor, const fs::path& log) {
        auto read = LiveLogTail::read(cursor, log.string(), "en");
        // The read returns the new position instead of moving the caller's cursor. Without this
        // assignment the next read would start at the same offset and give the same ids again.
        cursor = read.cursor;
        return read;
    }
};

TEST_F(LiveLogTailTest, AsWrittenLinesBecomeEntriesAndTheListKeepsTheNewest) {
    fs::create_directories(folder);
    const auto log = folder / "session.log";
    {
        // The enclosing block closes the stream, which flushes the lines to disk before the first
        // read.
        std::ofstream out(log);
        for (int i = 0; i < 1000; ++i) out << "[2026-01-01 10:00:00.000] line " << i << "\n";
    }
    LiveLogEntryListModel list;
    // Starts at byte offset 0 with 0 as the next entry id.
    LiveLogCursor cursor{LiveLogTail::chooseSource(log.string()), 0, 0};
    list.apply(readOnce(cursor, log));
    ASSERT_EQ(list.rowCount(), 300);
    // Ids are given to all 1000 lines, 0 to 999, and the list keeps the newest 300. The first one
    // left is 1000 - 300 = 700.
    EXPECT_EQ(list.entries().front().id, 700);
    EXPECT_EQ(list.entries().back().id, 999);

    // A shorter file starts over from id 0.
    std::ofstream(log) << "[t] fresh\n";
    // The new file is 10 bytes long, far below the cursor's offset, which is how the restart is
    // noticed. The old rows are dropped, not added to, since their ids would clash with the new
    // ones.
    list.apply(readOnce(cursor, log));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.entries().front().id, 0);

    struct Case {
        const char* line;
        std::optional<LogEntry> entry;
    };
    using O = SessionLogService::LogOrigin;
    // The level and origin marks may come in either order, and without a level mark the level is
    // info. A line with only blanks after its stamp, or with no bracket at all, gives no entry.
    for (const auto& c : {Case{"[ts] {ERR} {MCP} boom", LogEntry{0, "ts", "boom", LogEntryLevel::error, O::mcp}},
                          Case{"[ts] {MCP} {ERR} boom", LogEntry{0, "ts", "boom", LogEntryLevel::error, O::mcp}},
                          Case{"[ts] {MCP} tap", LogEntry{0, "ts", "tap", LogEntryLevel::info, O::mcp}},
                          Case{"[ts]   ", std::nullopt}, Case{"no bracket", std::nullopt}}) {
        // Reset for each case, because the expected entries all carry id 0.
        std::int64_t next = 0;
        EXPECT_EQ(LiveLogTail::parseLogLine(c.line, next), c.entry) << c.line;
        EXPECT_EQ(next, c.entry ? 1 : 0) << "only an entry uses an id";
    }
}

TEST_F(LiveLogTailTest, ABacklogComesAMebibyteATime) {
    fs::create_directories(folder);
    const auto log = folder / "session.log";
    // Four characters of lead, 1019 of filling and the line feed make 1024 bytes.
    const std::string line = "[t] " + std::string(1019, 'x') + "\n"; // 1 KiB
    {
        std::ofstream out(log);
        for (int i = 0; i < 3 * 1024; ++i) out << line;
    }
    LiveLogCursor cursor{LiveLogTail::chooseSource(log.string()), 0, 0};
    for (int read = 1; read <= 3; ++read) {
        readOnce(cursor, log);
        // The line length divides the byte budget evenly, so a read ends exactly at a line feed
        // and the offset is a whole multiple. With other lengths the partial line at the end would
        // be left for the next read.
        EXPECT_EQ(cursor.offset, static_cast<std::uint64_t>(read) * LiveLogTail::byteBudget);
    }
    // Three reads took the whole 3 MiB, so the fourth has nothing to give.
    EXPECT_TRUE(readOnce(cursor, log).entries.empty());
}

TEST_F(LiveLogTailTest, TheSidecarGivesWholeEventsWithTheirLeads) {
    fs::create_directories(folder);
    const auto log = folder / "session.log";
    // Only the plain log exists at this point, so the source is "as written". The sidecar created
    // below changes the choice.
    std::ofstream(log) << "";
    const auto sidecar = RunLogRenderer::sidecarURL(log);
    ASSERT_EQ(sidecar.kind, RunLogRenderer::Source::Kind::asWritten) << "no sidecar yet";
    const auto sidecarPath = folder / "session.events.jsonl";
    // Builds one sidecar line. jsonLine() ends it with a line feed, which the partial event below
    // has cut off.
    const auto event = [&](std::optional<std::string> prefix, std::optional<std::int64_t> step, std::string text) {
        RunLogEvent e;
        e.ts = desk.clock.now();
        e.prefix = std::move(prefix);
        e.step = step;
        e.text = RunText::verbatim(std::move(text));
        return *e.jsonLine();
    };
    std::string full = event("PAUSE —", std::nullopt, "operator requested pause") + event(std::nullopt, 4, "tap") +
                       event(std::nullopt, std::nullopt, "plain");
    const std::string partial = event(std::nullopt, 5, "later");
    std::ofstream(sidecarPath) << full << partial.substr(0, partial.size() - 1);
    // The source is chosen once, here, and kept in the cursor, so this must come after the sidecar
    // has been written.
    LiveLogCursor cursor{LiveLogTail::chooseSource(log.string()), 0, 0};
    ASSERT_EQ(cursor.source->kind, RunLogRenderer::Source::Kind::structured);
    auto read = readOnce(cursor, log);
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[0].message, "PAUSE — operator requested pause");
    // A step number becomes a bracketed lead and a prefix is put in front of the text with a
    // space; an event with neither shows its text alone.
    EXPECT_EQ(read.entries[1].message, "[4] tap");
    EXPECT_EQ(read.entries[2].message, "plain");
    // The offset stops behind the third event, although the bytes of the fourth are already in the
    // file. Moving past them would lose that event once it is completed.
    EXPECT_EQ(cursor.offset, full.size()) << "the partial line waits for its line feed";
    std::ofstream(sidecarPath, std::ios::app) << "\n";
    read = readOnce(cursor, log);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].message, "[5] later");
    // Ids run on across reads: the first read used 0 to 2, so this entry gets 3.
    EXPECT_EQ(read.entries[0].id, 3);
}

TEST_F(LiveLogTailTest, AnOversizedSidecarLineIsPassedAndTheEventsAfterItAppear) {
    fs::create_directories(folder);
    const auto log = folder / "session.log";
    std::ofstream(log) << "";
    RunLogEvent normal;
    normal.ts = desk.clock.now();
    normal.text = RunText::verbatim("after");
    // 1,572,864 bytes are one and a half times 1 MiB, so the line does not fit into one read's
    // budget. A tail that waited for its line feed from the same offset would stand still for
    // good.
    std::ofstream(folder / "session.events.jsonl") << std::string(1'572'864, 'x') << "\n" << *normal.jsonLine();
    LiveLogCursor cursor{LiveLogTail::chooseSource(log.string()), 0, 0};
    std::vector<std::string> messages;
    // Passing the long line takes more than one read, so the messages are gathered over three.
    for (int read = 0; read < 3; ++read)
        for (const auto& entry : readOnce(cursor, log).entries) messages.push_back(entry.message);
    // The long line leaves no trace either: no fragment of it turns up as an entry.
    EXPECT_EQ(messages, std::vector<std::string>{"after"});
}

TEST_F(SessionDriverViewModelTest, TheBridgeComesFromTheRegistryTheRunRegisteredIn) {
    // The composition root keeps a registry of its own; the process-wide one holds nothing then.
    SessionControlRegistry own;
    UiServices services;
    services.sessionControlRegistry = &own;
    UiContext context{services,
                      {desk.clipboard, desk.urlOpener, desk.fileRevealer, desk.filePanels, desk.panelDirectories},
                      held, desk.scheduler};
    const auto s = makeSession(script(1));
    const auto bridge = std::make_shared<SessionControlBridge>(desk.clock);
    // Registered in the local registry alone, so finding it shows that the lookup goes through the
    // context's services.
    own.registerBridge(s.id, bridge);
    auto m = model(s, &context);
    m->attachToRun();
    // The same shared object is expected, not an equal one, since the stop initiator is read from
    // the bridge the run itself uses.
    EXPECT_EQ(m->controlBridge(), bridge);
    own.unregister(s.id);
}

} // namespace
} // namespace kelvora::ui
