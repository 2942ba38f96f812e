/*
 * Turns run snapshots into the JSON replies of the run methods. runStatusJSON builds the base
 * object and passes each trace entry through stepTraceJSON, in trace order; runWaitJSON starts
 * from that same object, so run.get and run.wait agree on all shared members.
 */
#include "connector/runs/ConnectorRunJSON.h"

#include <optional>

namespace kelvora {

namespace {

// Tests whether a value is present, not whether it is truthy: a currentStepIndex of 0 comes out as
// 0 and passed = false as false, and only an empty optional becomes null.
template <class T>
JSONValue orNull(const std::optional<T>& value) {
    return value ? JSONValue(*value) : JSONValue();
}

JSONValue uuidOrNull(const std::optional<Uuid>& id) { return id ? JSONValue(id->toString()) : JSONValue(); }

} // namespace

JSONValue runStatusJSON(const ConnectorRunStatus& status) {
    JSONValue::Array trace;
    trace.reserve(status.trace.size());
    for (const auto& step : status.trace) trace.push_back(stepTraceJSON(step));
    return JSONValue::object({
        {"runId", status.runId.toString()},
        {"sessionId", uuidOrNull(status.sessionId)},
        {"phase", toRaw(status.phase)},
        {"scenarioId", uuidOrNull(status.scenarioId)},
        {"deviceId", orNull(status.deviceId)},
        {"currentStepIndex", orNull(status.currentStepIndex)},
        {"totalSteps", orNull(status.totalSteps)},
        {"passed", orNull(status.passed)},
        {"reason", orNull(status.reason)},
        {"deviceAlive", orNull(status.deviceAlive)},
        {"logcatFinal", orNull(status.logcatFinal)},
        {"trace", JSONValue(std::move(trace))},
    });
}

JSONValue stepTraceJSON(const ConnectorStepTrace& step) {
    JSONValue out = JSONValue::object({
        {"stepIndex", step.stepIndex},
        {"brickType", step.brickType},
        {"success", step.success},
        {"attempts", orNull(step.attempts)},
        {"resultMessage", orNull(step.resultMessage)},
        {"stopped", step.stopped},
    });
    // These members are set after the object is built because they are left out, rather than sent
    // as null or false, when they don't apply.
    if (step.skipped) out.set("skipped", true);
    if (step.stoppedBy) out.set("stoppedBy", *step.stoppedBy);
    if (step.deviceLost) out.set("deviceLost", true);
    return out;
}

JSONValue runWaitJSON(const ConnectorRunStatus& status, bool terminal) {
    JSONValue out = runStatusJSON(status);
    out.set("terminal", terminal);
    return out;
}

} // namespace kelvora
