#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "connector/protocol/ConnectorAppInfo.h"
#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/ConnectorSession.h"
#include "connector/protocol/JSONValue.h"

namespace kelvora {

// Answers the hello and the methods that need no dispatcher (connector.status,
// connector.describe, bricks.describe and, when given, methods.describe); refuses the rest with -32601, which the connection
// then hands to the dispatcher. Runs on the server thread.
class ConnectorRouter {
public:
    static constexpr std::string_view protocolVersion = "1";

    ConnectorRouter(ConnectorSession& session, ConnectorProtocol::ScopeSet grantedScopes, ConnectorAppInfo appInfo,
                    std::function<JSONValue()> capabilities, std::function<JSONValue()> bricks,
                    std::function<JSONValue()> methods = {});

    // Throws RPCErrorBody.
    JSONValue route(std::string_view method, const std::optional<JSONValue>& params);
    JSONValue handleHello(const std::optional<JSONValue>& params);

private:
    void requireHello() const;

    ConnectorSession& session_;
    ConnectorProtocol::ScopeSet grantedScopes_;
    ConnectorAppInfo appInfo_;
    std::function<JSONValue()> capabilities_;
    std::function<JSONValue()> bricks_;
    std::function<JSONValue()> methods_;
};

} // namespace kelvora
