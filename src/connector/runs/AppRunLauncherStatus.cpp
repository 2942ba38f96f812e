// How AppRunLauncher computes a run's status: afresh on every call, from the suite driver's
// memory (the hooks), the step progress, the stored session and its execution metadata.
#include <nlohmann/json.hpp>

#include "connector/runs/AppRunLauncher.h"
#include "connector/server/ConnectorRunSessionMap.h"
#include "domain/script/BrickTraceEntry.h"
#include "domain/script/StepProgressRegistry.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "report/ExecutionMetadataBuilder.h"
#include "support/FileUtil.h"

namespace kelvora {

namespace fs = std::filesystem;
using Phase = ConnectorRunStatus::Phase;

namespace {

// The number of files whose decoded trace is kept; metadataTrace empties the whole cache when a
// store finds it this full.
constexpr std::size_t kMetadataCacheLimit = 64;

// Created and running are the unfinished states. The switches in sessionStatus and persistedStatus
// draw the same line: they handle those two themselves and send the rest to finishedPhase.
bool isFinished(TestSessionStatus status) {
    return status == TestSessionStatus::completed || status == TestSessionStatus::stopped ||
           status == TestSessionStatus::interrupted;
}

// The phase and result of a finished session.
std::pair<Phase, std::optional<bool>> finishedPhase(const TestSession& session) {
    // Has three states: true, false and not recorded. Comparing with true or false keeps them
    // apart. A completed session without a result counts as failed, whereas a stopped one without
    // a result is cancelled and only a recorded false makes it failed.
    const auto ok = session.scriptSucceeded;
    switch (session.status()) {
    case TestSessionStatus::completed: return {ok == true ? Phase::completed : Phase::failed, ok};
    case TestSessionStatus::stopped: return {ok == false ? Phase::failed : Phase::cancelled, ok};
    case TestSessionStatus::interrupted: return {ok == false ? Phase::failed : Phase::interrupted, ok};
    case TestSessionStatus::created:
    case TestSessionStatus::running: break;
    }
    // Reached only for created or running, which the callers handle before they call.
    return {Phase::preparing, std::nullopt};
}

// The AVD name wins when both are set; none when the session names neither device.
std::optional<std::string> deviceOf(const TestSession& session) {
    return session.avdName ? session.avdName : session.simulatorUdid;
}

std::optional<std::int64_t> lastTracedStep(const std::vector<ConnectorStepTrace>& trace) {
    if (trace.empty()) return std::nullopt;
    // The step's own index, not the length of the trace: entries for steps 0 and 2 give 2.
    return trace.back().stepIndex;
}

// Used for a run without a session id yet and for one whose session cannot be read, so a brief
// read failure looks like a run still preparing.
ConnectorRunStatus waitingStatus(const Uuid& runId) {
    ConnectorRunStatus status;
    status.runId = runId;
    status.phase = Phase::preparing;
    return status;
}

} // namespace

// A run started here is judged first by its cancellation reason and then by its session; other ids
// go to persistedStatus. None can come only from that second path, since a known run gets at least
// a waiting status.
std::optional<ConnectorRunStatus> AppRunLauncher::status(const Uuid& runId) {
    if (!isKnownRun(runId)) return persistedStatus(runId);

    std::optional<std::string> reason;
    if (hooks.cancellationReasonForExecution) reason = hooks.cancellationReasonForExecution(runId);
    // From here on the mere presence of a reason means that cancelling was asked for, so an empty
    // text must not count.
    if (reason && reason->empty()) reason.reset();
    const std::optional<Uuid> sessionId = hooks.sessionIdForExecution ? hooks.sessionIdForExecution(runId)
                                                                       : std::nullopt;

    if (!reason) {
        if (!sessionId) return waitingStatus(runId);
        const auto session = fetchSession(*sessionId);
        if (!session) return waitingStatus(runId);
        // Links the run to its session so that persistedStatus can find it by run id. On this path
        // the link is made only once the session could be read.
        runSessionMap_.record(runId, *sessionId);
        return sessionStatus(runId, *session, std::nullopt);
    }

    if (sessionId) runSessionMap_.record(runId, *sessionId);
    const auto session = sessionId ? fetchSession(*sessionId) : std::nullopt;
    // A stored outcome outranks the cancel request: a session completed with success is reported
    // as completed, with the reason still attached.
    if (session && isFinished(session->status())) return sessionStatus(runId, *session, reason);

    ConnectorRunStatus status;
    status.runId = runId;
    status.sessionId = sessionId;
    // A session that exists but has not finished is still winding down. Without a session only the
    // hook can tell whether the execution is over, and an unset hook counts as over, so the phase
    // is then cancelled.
    if (session) status.phase = Phase::cancelling;
    else
        status.phase = !hooks.executionIsTerminal || hooks.executionIsTerminal(runId) ? Phase::cancelled
                                                                                      : Phase::cancelling;
    // Without a readable session the scenario and the device stay unset.
    if (session) {
        status.scenarioId = session->testCaseId;
        status.deviceId = deviceOf(*session);
    }
    const Progress progress = stepProgress(sessionId);
    status.trace = stepTrace(sessionId, session);
    // The live tracker knows the current step best; the trace stands in when there is no tracker
    // or it has no current step.
    status.currentStepIndex = progress.currentStepIndex ? progress.currentStepIndex : lastTracedStep(status.trace);
    status.totalSteps = progress.totalSteps;
    status.reason = reason;
    const DeviceFlags flags = deviceFlags(sessionId);
    status.deviceAlive = flags.deviceAlive;
    status.logcatFinal = flags.logcatFinal;
    return status;
}

ConnectorRunStatus AppRunLauncher::sessionStatus(const Uuid& runId, const TestSession& session,
                                                 const std::optional<std::string>& reason) {
    const Progress progress = stepProgress(session.id);
    ConnectorRunStatus status;
    status.runId = runId;
    status.sessionId = session.id;
    status.scenarioId = session.testCaseId;
    status.deviceId = deviceOf(session);
    status.totalSteps = progress.totalSteps;
    status.reason = reason;
    // Computed before the switch because a finished session may take its current step from it.
    status.trace = stepTrace(session.id, session);

    switch (session.status()) {
    case TestSessionStatus::created:
        status.phase = reason ? Phase::cancelling : Phase::preparing;
        status.currentStepIndex = progress.currentStepIndex;
        break;
    case TestSessionStatus::running:
        // A session can be running before its first step has begun; without a current step it is
        // still reported as preparing.
        status.phase = reason                      ? Phase::cancelling
                       : progress.currentStepIndex ? Phase::running
                                                   : Phase::preparing;
        status.currentStepIndex = progress.currentStepIndex;
        break;
    default: {
        const auto [phase, passed] = finishedPhase(session);
        status.phase = phase;
        status.passed = passed;
        status.currentStepIndex = progress.currentStepIndex ? progress.currentStepIndex : lastTracedStep(status.trace);
    }
    }
    const DeviceFlags flags = deviceFlags(session.id);
    status.deviceAlive = flags.deviceAlive;
    status.logcatFinal = flags.logcatFinal;
    return status;
}

// Serves runs that this launcher did not start. An id missing from the map is tried as a session
// id itself, so a caller may also ask by session. None means that no session could be read under
// either.
std::optional<ConnectorRunStatus> AppRunLauncher::persistedStatus(const Uuid& runId) {
    const Uuid sessionId = runSessionMap_.sessionId(runId).value_or(runId);
    const auto session = fetchSession(sessionId);
    if (!session) return std::nullopt;

    ConnectorRunStatus status;
    status.runId = runId;
    status.sessionId = sessionId;
    switch (session->status()) {
    case TestSessionStatus::created: status.phase = Phase::preparing; break;
    // The step tracker is not consulted here, so a running session is running even before its
    // first step. The current step, the step total and the reason are not filled in on this path.
    case TestSessionStatus::running: status.phase = Phase::running; break;
    default: std::tie(status.phase, status.passed) = finishedPhase(*session);
    }
    logger_.info("connector run.status via persisted session \u2014 run=" + runId.toString() +
                 " session=" + sessionId.toString() + " phase=" + std::string(toRaw(status.phase)));
    status.scenarioId = session->testCaseId;
    status.deviceId = deviceOf(*session);
    status.trace = stepTrace(sessionId, session);
    if (hooks.deviceAliveForSession) status.deviceAlive = hooks.deviceAliveForSession(sessionId);
    if (hooks.logcatStreamingForSession) status.logcatFinal = !hooks.logcatStreamingForSession(sessionId);
    return status;
}

// Both values are none without a session or a tracker. The total is the number of step states in
// the tracker, whatever their kind.
AppRunLauncher::Progress AppRunLauncher::stepProgress(const std::optional<Uuid>& sessionId) const {
    if (!sessionId) return {};
    const auto tracker = stepProgress_.tracker(*sessionId);
    if (!tracker) return {};
    return {tracker->currentStepIndex(), static_cast<std::int64_t>(tracker->stepStates().size())};
}

// An unset hook leaves its flag empty, which means unknown rather than false. logcatFinal is the
// opposite of streaming: a capture still running gives false.
AppRunLauncher::DeviceFlags AppRunLauncher::deviceFlags(const std::optional<Uuid>& sessionId) const {
    if (!sessionId) return {};
    DeviceFlags flags;
    if (hooks.deviceAliveForSession) flags.deviceAlive = hooks.deviceAliveForSession(*sessionId);
    if (hooks.logcatStreamingForSession) flags.logcatFinal = !hooks.logcatStreamingForSession(*sessionId);
    return flags;
}

// Prefers the metadata file in the session's log folder, whose entries carry more detail such as
// attempts and who stopped a step. A missing, undecodable or empty document falls through to the
// live tracker, and without one the trace is empty.
std::vector<ConnectorStepTrace> AppRunLauncher::stepTrace(const std::optional<Uuid>& sessionId,
                                                          const std::optional<TestSession>& session) {
    if (session && session->logFolderPath && !session->logFolderPath->empty()) {
        auto trace = metadataTrace(fs::path(*session->logFolderPath) / ExecutionMetadataBuilder::fileName);
        if (!trace.empty()) return trace;
    }
    if (sessionId)
        if (const auto tracker = stepProgress_.tracker(*sessionId)) return traceFromTracker(*tracker);
    return {};
}

std::vector<ConnectorStepTrace> AppRunLauncher::metadataTrace(const fs::path& file) {
    // run.wait reads the same document every half second: decode it again only when it changed.
    std::error_code ec;
    // The error_code overloads keep a missing file from throwing; it gives an empty trace and is
    // not cached.
    const auto modified = fs::last_write_time(file, ec);
    if (ec) return {};
    // Time and size are taken before the file is read. If it is rewritten in between, the cache
    // holds the newer trace under the older stamp, so the next call sees a difference and decodes
    // again.
    const auto size = fs::file_size(file, ec);
    if (ec) return {};
    {
        // Held only for the lookup, not while reading and decoding, so a large document does not
        // block other callers. Two threads may then decode the same file, and the later store
        // wins.
        std::lock_guard lock(mutex_);
        if (const auto it = metadataCache_.find(file);
            it != metadataCache_.end() && it->second.modified == modified && it->second.size == size)
            return it->second.trace;
    }

    std::vector<ConnectorStepTrace> trace;
    if (const auto bytes = readFile(file)) {
        try {
            const auto document = ExecutionMetadataBuilder::decode(*bytes);
            trace.reserve(document.brickTrace.size());
            for (const auto& entry : document.brickTrace) trace.push_back(traceFromMetadata(entry));
        } catch (const std::exception&) {
            // Drops the entries converted before the failure, so that no half trace is returned.
            trace.clear();  // an undecodable document gives no trace
        }
    }
    std::lock_guard lock(mutex_);
    // Clearing everything needs no record of use; the price is one more decode for each file still
    // being asked about.
    if (metadataCache_.size() >= kMetadataCacheLimit) metadataCache_.clear();
    // An empty trace is stored too, so an undecodable document is not tried again until its time
    // or size changes.
    metadataCache_[file] = CachedTrace{modified, size, trace};
    return trace;
}

// For a known run without a reason, none leads to a waiting status; in persistedStatus it makes
// the run unknown.
std::optional<TestSession> AppRunLauncher::fetchSession(const Uuid& sessionId) const {
    try {
        return testSessions_.fetch(sessionId);
    } catch (const std::exception&) {
        return std::nullopt;  // a failing read counts as no session
    }
}

ConnectorStepTrace AppRunLauncher::traceFromMetadata(const BrickTraceEntry& entry) {
    ConnectorStepTrace trace;
    trace.stepIndex = entry.stepIndex;
    trace.brickType = entry.brickType;
    trace.success = entry.success;
    trace.attempts = entry.attempts;
    trace.stopped = entry.stopped;
    trace.skipped = entry.skipped;
    trace.stoppedBy = entry.stoppedBy;
    trace.deviceLost = entry.deviceLost;
    if (entry.result) {
        // The stored result is itself JSON text. Malformed text gives a discarded value, which is
        // not an object, so the fallback below applies.
        const auto result = nlohmann::json::parse(*entry.result, nullptr, /*allow_exceptions=*/false);
        if (result.is_object())
            if (const auto en = result.find("en"); en != result.end() && en->is_string())
                trace.resultMessage = en->get<std::string>();
    }
    // The message is the first one present of the result's "en" text, the entry's messageEN and
    // its resultMessage.
    if (!trace.resultMessage) trace.resultMessage = entry.messageEN ? entry.messageEN : entry.resultMessage;
    return trace;
}

std::vector<ConnectorStepTrace> AppRunLauncher::traceFromTracker(const StepProgressTracker& tracker) {
    using Kind = StepExecutionState::Kind;
    const auto states = tracker.stepStates();
    const auto brickTypes = tracker.brickTypes();
    std::vector<ConnectorStepTrace> trace;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const auto& state = states[i];
        // Pending steps are left out but the others keep their position: succeeded, pending,
        // failed gives entries with step indexes 0 and 2.
        if (state.kind() == Kind::pending) continue;
        ConnectorStepTrace step;
        step.stepIndex = static_cast<std::int64_t>(i);
        // The two lists are fetched separately and need not be equally long; a step without a
        // brick type gets an empty one.
        step.brickType = i < brickTypes.size() ? brickTypes[i] : std::string();
        // At most one of the three flags is true. A failed step has none of them set and is told
        // apart only by its message, when it has one.
        step.success = state.kind() == Kind::succeeded;
        step.stopped = state.kind() == Kind::stopped;
        step.skipped = state.kind() == Kind::skipped;
        if (state.kind() == Kind::failed && !state.message().empty()) step.resultMessage = state.message();
        trace.push_back(std::move(step));
    }
    return trace;
}

} // namespace kelvora
