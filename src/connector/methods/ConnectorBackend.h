#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/JSONValue.h"

namespace kelvora {

// The method dispatcher as the connection sees it. Called on a worker of the server's pool,
// possibly several calls at once; `stop` is requested when the request timed out or the
// server goes away. Throws RPCErrorBody for a JSON-RPC error; any other exception is answered
// -32603 with its description.
class ConnectorBackend {
public:
    virtual ~ConnectorBackend() = default;
    virtual JSONValue handle(const std::string& method, const std::optional<JSONValue>& params,
                             const ConnectorProtocol::ScopeSet& scopes, std::stop_token stop) = 0;
};

} // namespace kelvora
