/*
 * Answers the handshake and a few status and describing calls for one connection. A successful
 * hello writes authentication, client and scopes into the session, and the other methods test that
 * through requireHello before they answer. The describing providers are called anew for each
 * request, so their results are not cached here. Refusals are thrown as RPCErrorBody and left to
 * the caller.
 */
#include "connector/protocol/ConnectorRouter.h"

#include "connector/protocol/RPCErrorBody.h"

namespace kelvora {

namespace {

// A member of another JSON type counts as absent, so a version sent as a number yields the
// fallback.
std::string stringMember(const JSONValue* object, std::string_view key, std::string fallback) {
    if (object)
        if (const JSONValue* v = object->member(key); v && v->isString()) return *v->asString();
    return fallback;
}

} // namespace

// The session is held by reference and must outlive the router.
ConnectorRouter::ConnectorRouter(ConnectorSession& session, ConnectorProtocol::ScopeSet grantedScopes,
                                 ConnectorAppInfo appInfo, std::function<JSONValue()> capabilities,
                                 std::function<JSONValue()> bricks, std::function<JSONValue()> methods)
    : session_(session), grantedScopes_(std::move(grantedScopes)), appInfo_(std::move(appInfo)),
      capabilities_(std::move(capabilities)), bricks_(std::move(bricks)), methods_(std::move(methods)) {}

void ConnectorRouter::requireHello() const {
    if (!session_.isAuthenticated)
        throw RPCErrorBody(ConnectorErrorCode::notAuthenticated, "send connector.hello first");
}

JSONValue ConnectorRouter::route(std::string_view method, const std::optional<JSONValue>& params) {
    if (method == "connector.hello") return handleHello(params);
    if (method == "connector.status") {
        requireHello();
        return JSONValue::object({{"ok", true}, {"org", session_.currentOrg().id}});
    }
    if (method == "connector.describe") {
        requireHello();
        return capabilities_ ? capabilities_() : JSONValue::object();
    }
    if (method == "bricks.describe") {
        requireHello();
        return bricks_ ? bricks_() : JSONValue::array();
    }
    // Without a provider this name falls through to methodNotFound below, whereas the two describe
    // methods above then answer with an empty object or array.
    if (method == "methods.describe" && methods_) {
        requireHello();
        return methods_();
    }
    throw RPCErrorBody(ConnectorErrorCode::methodNotFound, "method " + std::string(method) + " not available yet");
}

JSONValue ConnectorRouter::handleHello(const std::optional<JSONValue>& params) {
    const JSONValue* p = params && params->isObject() ? &*params : nullptr;
    const std::string token = stringMember(p, "token", "");
    const std::string version = stringMember(p, "protocolVersion", "");
    const JSONValue* client = p ? p->member("client") : nullptr;
    if (client && !client->isObject()) client = nullptr;
    ConnectorClient described{stringMember(client, "name", "unknown"), stringMember(client, "version", "0")};

    if (version != protocolVersion)
        throw RPCErrorBody(ConnectorErrorCode::unsupportedVersion, "unsupported protocol version " + version);
    // With no verifier set, every token is refused.
    if (!session_.tokenVerifier || !session_.tokenVerifier(token))
        throw RPCErrorBody(ConnectorErrorCode::notAuthenticated, "invalid token");

    // Written only after both checks have passed, so a refused hello leaves the session as it was.
    session_.isAuthenticated = true;
    session_.client = std::move(described);
    session_.scopes = grantedScopes_;

    // An organization without a name is reported with a null "name", so the key is present either
    // way.
    const ConnectorOrg org = session_.currentOrg();
    return JSONValue::object({
        {"app", JSONValue::object({{"version", appInfo_.version}, {"build", appInfo_.build}})},
        {"org", JSONValue::object({{"id", org.id}, {"name", org.name ? JSONValue(*org.name) : JSONValue()}})},
        {"scopes", ConnectorProtocol::scopesJSON(session_.scopes)},
        {"capabilitiesDigest", "sha256:TODO"},
    });
}

} // namespace kelvora
