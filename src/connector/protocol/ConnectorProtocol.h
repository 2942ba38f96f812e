#pragma once

#include <array>
#include <set>
#include <string_view>

#include "connector/protocol/JSONValue.h"
#include "support/RawEnum.h"

namespace kelvora {

namespace ConnectorProtocol {

// The permissions a session can hold; the raw text equals the case name.
enum class Scope { read, run, author, live };

using ScopeSet = std::set<Scope>;

// All four, in the order read, run, author, live.
ScopeSet allScopes();
// The names as a JSON array.
JSONValue scopesJSON(const ScopeSet& scopes);

} // namespace ConnectorProtocol

template <>
struct RawEnumTraits<ConnectorProtocol::Scope> {
    static constexpr std::array<std::pair<ConnectorProtocol::Scope, std::string_view>, 4> values{{
        {ConnectorProtocol::Scope::read, "read"},
        {ConnectorProtocol::Scope::run, "run"},
        {ConnectorProtocol::Scope::author, "author"},
        {ConnectorProtocol::Scope::live, "live"},
    }};
};

// The codes of every JSON-RPC error the connector sends.
namespace ConnectorErrorCode {
inline constexpr long long parseError = -32700;
inline constexpr long long methodNotFound = -32601;
inline constexpr long long invalidParams = -32602;
inline constexpr long long internalError = -32603;
inline constexpr long long notAuthenticated = -32001;
inline constexpr long long unsupportedVersion = -32003;
inline constexpr long long notImplemented = -32004;
inline constexpr long long deviceGone = -32010;
inline constexpr long long busy = -32011;
inline constexpr long long scopeRequired = -32012;
inline constexpr long long captureFailed = -32013;
inline constexpr long long invalidScenario = -32015;
inline constexpr long long notFound = -32020;
inline constexpr long long timedOut = -32021;
} // namespace ConnectorErrorCode

} // namespace kelvora
