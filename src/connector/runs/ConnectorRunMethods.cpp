/*
 * Answers the connector's run requests and session.stopDevice. registerRunMethods binds each
 * method name to a handler that parses the parameters, asks the run launcher, the session store or
 * the backend's hooks, and returns a JSON reply; refusals leave through failRequest instead of a
 * return value. The handlers share one ConnectorRunServices and keep no state of their own between
 * requests. Two of them can hold a worker for a while: run.wait polls until the run ends or its
 * time is up, and session.stopDevice waits for the logcat capture to finish.
 */
#include "connector/runs/ConnectorRunMethods.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string_view>

#include "connector/ConnectorLogReader.h"
#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorParams.h"
#include "connector/runs/ConnectorRunJSON.h"
#include "connector/runs/ConnectorRunLauncher.h"
#include "persistence/TestSessionRepositoryProtocol.h"

namespace kelvora {

namespace {

using Params = std::optional<JSONValue>;
using Services = std::shared_ptr<ConnectorRunServices>;
using namespace std::chrono_literals;

constexpr double kDefaultWaitSeconds = 20;
constexpr double kShortestWaitSeconds = 0.1;
constexpr double kLongestWaitSeconds = 25;
constexpr auto kPollInterval = 500ms;
constexpr auto kFlushWait = 6s;
constexpr auto kFlushPoll = 100ms;
constexpr std::string_view kFlushNote =
    "logcat flush did not finish within 6s \u2014 poll klvr_get_run until logcatFinal is true before exporting";

// The run id and its text as the request sent it.
std::pair<Uuid, std::string> readRunId(const ConnectorParams& p, std::string_view method) {
    // requireUuid has to come first: the dereference below relies on it having turned away a
    // request without a usable runId. The text is kept so that replies and errors can repeat the
    // id exactly as the caller wrote it.
    const Uuid id = p.requireUuid("runId", method);
    return {id, *p.string("runId")};
}

// Being noreturn lets callers dereference their optional right after the check, so failRequest
// must not return here.
[[noreturn]] void runNotFound(const std::string& sent) {
    failRequest(ConnectorErrorCode::notFound, "run " + sent + " not found");
}

// Has the same four members as a successful run.log.get reply, so a caller reads both alike and
// tells them apart by "available".
JSONValue unavailableLog(const std::string& sent) {
    return JSONValue::object(
        {{"runId", sent}, {"lines", JSONValue::array()}, {"lineCount", 0}, {"available", false}});
}

JSONValue runWait(const ConnectorRunServices& s, const Params& params, std::stop_token stop) {
    const ConnectorParams p(params);
    const auto [runId, sent] = readRunId(p, "run.wait");
    // Clamps the requested wait to 0.1 to 25 seconds: 60 becomes 25, 0 becomes 0.1, and a request
    // without maxWaitSeconds gets 20.
    const double seconds =
        std::min(std::max(p.number("maxWaitSeconds").value_or(kDefaultWaitSeconds), kShortestWaitSeconds),
                 kLongestWaitSeconds);
    const auto deadline =
        s.clock.deadlineAfter(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
    for (;;) {
        // The status is read before the deadline is checked, so even the shortest wait reads it at
        // least once and a run that has ended is reported as terminal although time is up. The
        // last sleep isn't shortened to the deadline: with 0.1 seconds the loop reads, sleeps 500
        // ms, reads again and then answers with terminal false.
        const auto status = s.runLauncher->status(runId);
        if (!status) runNotFound(sent);
        if (ConnectorRunStatus::isTerminal(status->phase)) return runWaitJSON(*status, true);
        if (s.clock.steadyNow() >= deadline) return runWaitJSON(*status, false);
        s.clock.sleepFor(kPollInterval, stop);  // a stop request ends the wait without a reply
    }
}

JSONValue runLogGet(const ConnectorRunServices& s, const Params& params) {
    const ConnectorParams p(params);
    const auto [runId, sent] = readRunId(p, "run.log.get");
    const auto status = s.runLauncher->status(runId);
    // A known run without a session has no log to look up yet, which is an answer and not an
    // error.
    if (status && !status->sessionId) return unavailableLog(sent);
    // When the launcher doesn't know the id, it is tried as a session id, so the log of a stored
    // session can be read without a live run. Only if the store has no such session either is the
    // request refused as not found.
    const Uuid sessionId = status ? *status->sessionId : runId;
    const auto session = s.testSessions.fetch(sessionId);
    if (!session) runNotFound(sent);
    if (!session->logFilePath || session->logFilePath->empty()) return unavailableLog(sent);
    const auto lines = s.logReader.tailFile(*session->logFilePath, p.count("maxLines", 500, 1, 2000));
    // lineCount counts the lines in this reply, not those in the file. A tail without lines still
    // says available true, unlike unavailableLog.
    return JSONValue::object({{"runId", sent},
                              {"lines", JSONValue::Array(lines.begin(), lines.end())},
                              {"lineCount", lines.size()},
                              {"available", true}});
}

JSONValue runStart(const ConnectorRunServices& s, const Params& params, std::stop_token stop) {
    const ConnectorParams p(params);
    const auto scenarioId = p.uuid("scenarioId");
    const auto deviceId = p.string("deviceId");
    const auto fileId = p.uuid("fileId");
    // An empty deviceId counts as missing, so the launcher is never called with one from here.
    if (!scenarioId || !deviceId || deviceId->empty() || !fileId)
        failRequest(ConnectorErrorCode::invalidParams, "run.start requires scenarioId, deviceId and fileId");
    const Uuid runId = s.runLauncher->start(*scenarioId, *deviceId, *fileId, std::move(stop));
    // The phase is fixed text and not read back from the launcher; run.get or run.wait give the
    // current one.
    return JSONValue::object({{"runId", runId.toString()}, {"phase", "preparing"}});
}

// run.cancel, run.pause and run.resume: one shape.
void registerControl(AppConnectorBackend& backend, const Services& services, std::string_view method,
                     std::string_view resultKey, bool (ConnectorRunLauncher::*operation)(const Uuid&)) {
    // The lambda keeps method and resultKey as views, so both must point to text that outlives the
    // handler; the callers below pass string literals.
    backend.registerHandler(method, [services, method, resultKey, operation](AppConnectorBackend&, const Params& params,
                                                                             std::stop_token) {
        const auto [runId, sent] = readRunId(ConnectorParams(params), method);
        // The call through the member pointer is virtual, so the concrete launcher's override
        // runs. Its false is always answered as not found, whatever the launcher's reason was.
        if (!((*services->runLauncher).*operation)(runId)) runNotFound(sent);
        return JSONValue::object({{"runId", sent}, {std::string(resultKey), true}});
    });
}

// Checks everything that can refuse the request before touching the device: the session, then the
// stop hook, then the driver's work. Once stop() has returned, what follows only waits, closes the
// driver window and gathers facts for the reply.
JSONValue sessionStopDevice(const ConnectorRunServices& s, const ConnectorBackendHooks& hooks, const Params& params) {
    const ConnectorParams p(params);
    const Uuid sessionId = p.requireUuid("sessionId", "session.stopDevice");
    const std::string sent = *p.string("sessionId");
    std::optional<TestSession> session;
    try {
        session = s.testSessions.fetch(sessionId);
    } catch (const std::exception&) {
        // A failing read is answered like an unknown session, so the store's error doesn't reach
        // the caller.
        session.reset();
    }
    if (!session) failRequest(ConnectorErrorCode::notFound, "session " + sent + " not found");
    const auto& stop = requireHook(hooks.stopSessionDevice, "device stop is not available");

    // Without this hook the session counts as operator-driven, the stricter case, and active
    // driver work then blocks the stop. An externally driven session skips that check.
    const bool externallyDriven = hooks.isExternallyDrivenSession && hooks.isExternallyDrivenSession(sessionId);
    if (!externallyDriven && hooks.driverHasActiveWork && hooks.driverHasActiveWork())
        failRequest(ConnectorErrorCode::busy,
             "refusing to stop: this session is operator-driven and the Test Driver has active work \u2014 ask the "
             "operator to stop the device instead");

    const bool stopped = stop(sessionId);
    // If stop() returned false, the reply says alreadyStopped and there is no flush to wait for.
    // Otherwise the capture is polled every 100 ms for up to 6 seconds.
    if (stopped && hooks.logcatStreamingForSession) {
        // The capture flushes after the device is gone; a dropped request does not cut this short.
        const auto deadline = s.clock.deadlineAfter(kFlushWait);
        while (hooks.logcatStreamingForSession(sessionId) && s.clock.steadyNow() < deadline) {
            try {
                s.clock.sleepFor(kFlushPoll);
            } catch (const std::exception&) {
                // A failed sleep is ignored: only the capture or the deadline ends the wait.
            }
        }
    }
    const bool driverClosed = hooks.closeDriverWindowIfIdle && hooks.closeDriverWindowIfIdle();
    std::optional<bool> deviceAlive;
    if (hooks.deviceAliveForSession) deviceAlive = hooks.deviceAliveForSession(sessionId);
    std::optional<bool> logcatFinal;
    // Asks again after the wait, since the loop ends both when the capture finishes and when the
    // deadline passes.
    if (hooks.logcatStreamingForSession) logcatFinal = !hooks.logcatStreamingForSession(sessionId);

    JSONValue reply = JSONValue::object({
        {"sessionId", sent},
        {"stopped", true},
        {"alreadyStopped", !stopped},
        {"driverClosed", driverClosed},
        {"deviceAlive", deviceAlive ? JSONValue(*deviceAlive) : JSONValue()},
        {"logcatFinal", logcatFinal ? JSONValue(*logcatFinal) : JSONValue()},
    });
    // An empty optional doesn't equal false, so without the streaming hook logcatFinal is null and
    // no note is added.
    if (logcatFinal == false) reply.set("note", kFlushNote);
    return reply;
}

} // namespace

// Each handler holds its own shared_ptr copy, which keeps the services alive as long as the
// handlers. Both services and its runLauncher must be non-null, as the handlers dereference them
// unchecked.
void registerRunMethods(AppConnectorBackend& backend, std::shared_ptr<ConnectorRunServices> services) {
    backend.registerHandler("run.get", [services](AppConnectorBackend&, const Params& params, std::stop_token) {
        const auto [runId, sent] = readRunId(ConnectorParams(params), "run.get");
        const auto status = services->runLauncher->status(runId);
        if (!status) runNotFound(sent);
        return runStatusJSON(*status);
    });
    backend.registerHandler("run.wait", [services](AppConnectorBackend&, const Params& params, std::stop_token stop) {
        return runWait(*services, params, std::move(stop));
    });
    backend.registerHandler("run.log.get", [services](AppConnectorBackend&, const Params& params, std::stop_token) {
        return runLogGet(*services, params);
    });
    backend.registerHandler("run.start", [services](AppConnectorBackend&, const Params& params, std::stop_token stop) {
        return runStart(*services, params, std::move(stop));
    });
    registerControl(backend, services, "run.cancel", "cancelling", &ConnectorRunLauncher::cancel);
    registerControl(backend, services, "run.pause", "paused", &ConnectorRunLauncher::pause);
    registerControl(backend, services, "run.resume", "resumed", &ConnectorRunLauncher::resume);
    backend.registerHandler("session.stopDevice",
                            [services](AppConnectorBackend& backend, const Params& params, std::stop_token) {
                                // The hooks are read from the backend at each request, so those
                                // set after registration take effect too.
                                return sessionStopDevice(*services, backend.hooks, params);
                            });
}

} // namespace kelvora
