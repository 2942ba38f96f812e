/*
 * Refuses to queue a run by throwing notImplemented, so no caller receives a run id that status()
 * couldn't find.
 */
#include "connector/runs/ConnectorRunLauncher.h"

#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/RPCErrorBody.h"

namespace kelvora {

Uuid UnavailableRunLauncher::start(const Uuid&, const std::string&, const Uuid&, std::stop_token) {
    throw RPCErrorBody(ConnectorErrorCode::notImplemented, "run.start is not implemented yet");
}

} // namespace kelvora
