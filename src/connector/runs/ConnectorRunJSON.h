#pragma once

#include "connector/protocol/JSONValue.h"
#include "connector/runs/ConnectorRunStatus.h"

namespace kelvora {

// The run status object: always its twelve members, null for absent values.
JSONValue runStatusJSON(const ConnectorRunStatus& status);
// A step object: "skipped" and "deviceLost" only when true, "stoppedBy" only when known.
JSONValue stepTraceJSON(const ConnectorStepTrace& step);
// The run status object with "terminal" added.
JSONValue runWaitJSON(const ConnectorRunStatus& status, bool terminal);

} // namespace kelvora
