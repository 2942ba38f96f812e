#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "connector/protocol/ConnectorOrg.h"
#include "connector/protocol/ConnectorProtocol.h"

namespace kelvora {

// The bridge's self-description from its last successful hello.
struct ConnectorClient {
    std::string name;
    std::string version;
    friend bool operator==(const ConnectorClient&, const ConnectorClient&) = default;
};

using ConnectorTokenVerifier = std::function<bool(std::string_view token)>;

// Authentication, scopes and client of one connection; used on the server thread only.
struct ConnectorSession {
    bool isAuthenticated = false;
    ConnectorProtocol::ScopeSet scopes;
    std::optional<ConnectorClient> client;
    ConnectorOrg capturedOrg;
    ConnectorOrgProvider orgProvider;
    ConnectorTokenVerifier tokenVerifier;

    // What the provider gives now, or the organization captured at start.
    ConnectorOrg currentOrg() const {
        if (orgProvider)
            if (auto org = orgProvider()) return *org;
        return capturedOrg;
    }
};

} // namespace kelvora
