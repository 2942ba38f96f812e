/*
 * Turns a test session and its run into what a live window shows: step rows, a log tail, a status
 * line and a tone. start() loads the rows, then two repeating ticks feed them: one copies step
 * states from the run's tracker, the other reads the log and the session record in the background.
 * The generation key and the in-flight flag keep at most one current read, and both ticks emit
 * statusChanged when something moved. The status text is computed on demand from the record, the
 * rows and the stop initiator.
 */
#include "ui/livesession/SessionDriverViewModel.h"

#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/TestCase.h"
#include "domain/script/ScriptStep.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "report/ExecutionMetadataBuilder.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/base/UiServices.h"
#include "ui/livesession/LiveLogEntryListModel.h"
#include "ui/livesession/SessionStepListModel.h"

namespace kelvora::ui {

namespace {

// pollLog starts its reads under this key, and startLogPolling and stop invalidate the same key;
// with differing strings a stale read would no longer be dropped.
constexpr const char* tailReadKind = "liveSession.tail";

bool isLive(TestSessionStatus status) {
    return status == TestSessionStatus::created || status == TestSessionStatus::running;
}

} // namespace

// Either repository may be null: without testCases the script counts as empty, without sessions
// the record is not re-read. Both are borrowed, and since background reads use sessions, it must
// outlive a read in flight. Nothing is loaded or polled before start().
SessionDriverViewModel::SessionDriverViewModel(TestSession session, UiContext& context,
                                               const TestCaseRepositoryProtocol* testCases,
                                               const TestSessionRepositoryProtocol* sessions, QObject* parent)
    : QObject(parent),
      session_(std::move(session)),
      context_(context),
      testCases_(testCases),
      sessions_(sessions),
      steps_(new SessionStepListModel(this)),
      logEntries_(new LiveLogEntryListModel(this)),
      viewLocale_(context.services().settings),
      timer_(this, context.scheduler()),
      poster_(this) {}

SessionDriverViewModel::~SessionDriverViewModel() = default;

const std::vector<ExecutableStep>& SessionDriverViewModel::steps() const { return steps_->steps(); }

void SessionDriverViewModel::start() {
    running_ = true;
    // Rows come first because syncFromTracker only updates rows that exist.
    loadSteps();
    startLogPolling();
    attachToRun();
    trackerTick_.cancel();
    trackerTick_ = timer_.every(trackerInterval, [this] { refreshFromTracker(); });
}

void SessionDriverViewModel::stop() {
    running_ = false;
    polling_ = false;
    logTick_.cancel();
    trackerTick_.cancel();
    // A read still in flight lands on a later generation: dropped.
    generations_.invalidate(tailReadKind);
    // The dropped read will not clear this flag, so isLogReadInFlight() would stay true after the
    // stop.
    tailInFlight_ = false;
}

// Rebuilds the rows as pending from the stored script. A session without a test case id keeps its
// present rows and emits nothing; a failed fetch or an undecodable script goes on with an empty
// one.
void SessionDriverViewModel::loadSteps() {
    if (!session_.testCaseId) return;
    std::vector<ScriptStep> script;
    std::optional<TestCase> testCase;
    if (testCases_) {
        try {
            testCase = testCases_->fetch(*session_.testCaseId);
        } catch (const std::exception&) {
            testCase.reset(); // shown as an empty script
        }
    }
    if (testCase) {
        const auto decoded = ScriptStep::parseScript(testCase->testScript);
        if (decoded.status == ScriptDecodeResult::Status::decoded) script = decoded.steps;
    }
    // Done before rows and spans are built, so that both count positions in the same list.
    script = ScriptStep::ensurePreflightFirst(std::move(script));
    std::vector<ExecutableStep> rows;
    rows.reserve(script.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        const auto& step = script[i];
        rows.push_back({step.id, static_cast<std::int64_t>(i), step.brickType, displayName(step.brickType),
                        step.stepSubtitle(), StepExecutionState::pending()});
    }
    steps_->replace(std::move(rows));
    modeSpans_ = ModeSpan::spans(script);
    Q_EMIT stepsReplaced();
    Q_EMIT statusChanged();
}

// Looks up only what is still missing, so each tracker tick can retry until the run has
// registered. The shared pointers keep the found objects alive here after the registry lets go of
// them.
void SessionDriverViewModel::attachToRun() {
    if (!tracker_) tracker_ = StepProgressRegistry::shared().tracker(session_.id);
    // The bridge is where the run registered it: the composition root's registry.
    auto* controls = context_.services().sessionControlRegistry;
    if (!bridge_) bridge_ = (controls ? *controls : SessionControlRegistry::shared()).bridge(session_.id);
}

void SessionDriverViewModel::refreshFromTracker() {
    attachToRun();
    if (tracker_) syncFromTracker(*tracker_);
}

// States and rows are matched by index up to the shorter list: with 5 rows and 3 states, the last
// two rows stay as they are.
void SessionDriverViewModel::syncFromTracker(const StepProgressTracker& tracker) {
    const auto states = tracker.stepStates();
    bool changed = false;
    const std::size_t n = std::min(states.size(), steps_->steps().size());
    // Only rows whose state moved are signalled.
    for (std::size_t i = 0; i < n; ++i) changed = steps_->setState(i, states[i]) || changed;
    const auto current = tracker.currentStepIndex();
    if (current != currentStepIndex_) {
        currentStepIndex_ = current;
        changed = true;
        Q_EMIT currentStepIndexChanged();
    }
    auto label = tracker.phaseLabel();
    if (label != phaseLabel_) {
        phaseLabel_ = std::move(label);
        changed = true;
    }
    if (changed) Q_EMIT statusChanged();
}

// A second call while polling does nothing. After stop() it starts over, and the list and the
// cursor are reset together so that they agree.
void SessionDriverViewModel::startLogPolling() {
    if (polling_) return;
    polling_ = true;
    generations_.invalidate(tailReadKind);
    tailInFlight_ = false;
    logEntries_->clear();
    cursor_ = LiveLogCursor{LiveLogTail::chooseSource(session_.logFilePath), 0, 0};
    pollLog();
    logTick_ = timer_.every(logInterval, [this] { pollLog(); });
}

void SessionDriverViewModel::pollLog() {
    if (!polling_ || tailInFlight_) return;
    tailInFlight_ = true;
    // The record is re-read while it can still change, and once after it turned final.
    const bool live = isLive(session_.status());
    const bool reread = sessions_ && (live || !sessionFinalRead_);
    // Marked when the read is issued, not when it returns, so a fetch that throws is not repeated
    // for a final record.
    if (reread && !live) sessionFinalRead_ = true;
    // Read here and moved into the job: the job captures copies and no this, so it touches no
    // member from the executor's side.
    std::string locale = viewLocale_.locale();
    struct Result {
        LiveLogRead read;
        std::optional<TestSession> session;
    };
    backgroundCall(
        context_.executor(), poster_, generations_, tailReadKind,
        [cursor = cursor_, path = session_.logFilePath, locale = std::move(locale), sessions = reread ? sessions_ : nullptr,
         id = session_.id]() {
            Result result;
            if (sessions) {
                try {
                    result.session = sessions->fetch(id);
                } catch (const std::exception&) {
                    result.session.reset(); // kept as it was
                }
            }
            result.read = LiveLogTail::read(cursor, path, locale);
            return result;
        },
        [this](Result result) {
            tailInFlight_ = false;
            // Copied before the next line moves result.read away.
            cursor_ = result.read.cursor;
            logEntries_->apply(std::move(result.read));
            // An unchanged record is ignored, which avoids a statusChanged on every poll.
            if (result.session && !(*result.session == session_)) {
                const bool wasLive = isLive(session_.status());
                session_ = std::move(*result.session); // a vanished record keeps the last value
                if (wasLive && !isLive(session_.status())) {
                    // If this poll sees running turn to stopped, the next one reads the record
                    // again and sets the flag, and the one after that reads only the log.
                    sessionFinalRead_ = false; // one more read after the turn
                    // The run finishes its steps before its record, so the steps are final now:
                    // the stopped text must not name a step the next tick would take back.
                    refreshFromTracker();
                }
                Q_EMIT statusChanged();
            }
        },
        [this](const WorkError&) { tailInFlight_ = false; });
}

// Counts from 1. The tracker's current index wins; without one, the last row that left pending
// counts, so finished, failed, pending gives 2.
std::optional<std::int64_t> SessionDriverViewModel::reachedStepNumber() const {
    if (currentStepIndex_) return *currentStepIndex_ + 1;
    const auto& rows = steps_->steps();
    for (std::size_t i = rows.size(); i-- > 0;)
        if (rows[i].state.kind() != StepExecutionState::Kind::pending) return static_cast<std::int64_t>(i) + 1;
    return std::nullopt;
}

std::optional<std::int64_t> SessionDriverViewModel::lastFailedStepNumber() const {
    const auto& rows = steps_->steps();
    for (std::size_t i = rows.size(); i-- > 0;)
        if (rows[i].state.kind() == StepExecutionState::Kind::failed) return static_cast<std::int64_t>(i) + 1;
    return std::nullopt;
}

bool SessionDriverViewModel::hasLiveDevice() const {
    return bridge_ && (bridge_->serial.get().has_value() || bridge_->simulatorUDID.get().has_value());
}

std::optional<StopInitiator> SessionDriverViewModel::stopInitiatorFromExecutionMetadata(
    const std::optional<std::string>& logFolder) {
    if (!logFolder) return std::nullopt;
    std::optional<ExecutionMetadataBuilder::Document> document;
    try {
        document = ExecutionMetadataBuilder::read(*logFolder);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!document) return std::nullopt;
    // Walks from the newest entry back. The first stopped entry that names an initiator decides,
    // even if its value is unknown; stopped entries without one are passed over.
    for (auto it = document->brickTrace.rbegin(); it != document->brickTrace.rend(); ++it) {
        if (it->stopped && it->stoppedBy) return fromRaw<StopInitiator>(*it->stoppedBy);
    }
    return std::nullopt;
}

// A live bridge outranks the metadata file. Without a bridge the file is read once and the outcome
// is kept, even an empty one, so repeated status refreshes do not go back to disk. With no answer
// the stop is put down to the operator.
StopInitiator SessionDriverViewModel::effectiveStopInitiator() {
    if (bridge_) return bridge_->stopInitiator.get();
    if (!didReadPersistedStopInitiator_) {
        didReadPersistedStopInitiator_ = true;
        persistedStopInitiator_ = stopInitiatorFromExecutionMetadata(session_.logFolderPath);
    }
    return persistedStopInitiator_.value_or(StopInitiator::operator_);
}

QString SessionDriverViewModel::statusText() {
    switch (session_.status()) {
    case TestSessionStatus::created:
        return localized("Ready");
    case TestSessionStatus::running:
        return phaseLabel_ ? QString::fromStdString(*phaseLabel_) : localized("Running…");
    case TestSessionStatus::completed:
        return localized("Finished");
    case TestSessionStatus::interrupted:
        return localized("Interrupted");
    case TestSessionStatus::stopped:
        break;
    }
    // True only for a stored false; a missing verdict falls through to the texts that name who
    // stopped the run.
    if (session_.scriptSucceeded == false) {
        const auto failed = lastFailedStepNumber();
        if (!failed) return localized("Failed");
        // With row 2 failed and current index 4 this reads "Failed at step 3 · stopped at 5".
        // Without a reached step the failed one is used twice.
        return localized("Failed at step %lld · stopped at %lld", {*failed, reachedStepNumber().value_or(*failed)});
    }
    const auto reached = reachedStepNumber();
    const auto rows = static_cast<std::int64_t>(steps_->steps().size());
    const bool numbered = reached && rows > 0;
    switch (effectiveStopInitiator()) {
    case StopInitiator::connector:
        return numbered ? localized("Stopped from Claude at step %lld of %lld", {*reached, rows})
                        : localized("Stopped from Claude");
    case StopInitiator::skip:
        return numbered ? localized("Skipped by you at step %lld of %lld", {*reached, rows}) : localized("Skipped by you");
    case StopInitiator::signOut:
        return numbered ? localized("Stopped — signing out at step %lld of %lld", {*reached, rows})
                        : localized("Stopped — signing out");
    case StopInitiator::operator_:
        break;
    }
    return numbered ? localized("Stopped by you at step %lld of %lld", {*reached, rows}) : localized("Stopped by you");
}

StatusTone SessionDriverViewModel::statusTone() const {
    switch (session_.status()) {
    case TestSessionStatus::running:
        return StatusTone::running;
    case TestSessionStatus::completed:
        // A completed run without a verdict is neither passed nor failed, and dereferencing the
        // empty optional below would be undefined.
        if (!session_.scriptSucceeded) return StatusTone::neutral;
        return *session_.scriptSucceeded ? StatusTone::passed : StatusTone::failed;
    case TestSessionStatus::stopped:
        return session_.scriptSucceeded == false ? StatusTone::failed : StatusTone::other;
    case TestSessionStatus::interrupted:
        return StatusTone::other;
    case TestSessionStatus::created:
        return StatusTone::neutral;
    }
    return StatusTone::neutral;
}

} // namespace kelvora::ui
