#include "connector/methods/AppConnectorBackend.h"

#include <stdexcept>

#include "connector/protocol/RPCErrorBody.h"

namespace kelvora {

using ConnectorProtocol::Scope;

const std::array<ConnectorMethod, 29> connectorMethodTable = {{
    {"devices.list", Scope::read},
    {"testfiles.list", Scope::read},
    {"apps.list", Scope::read},
    {"scenario.list", Scope::read},
    {"scenario.get", Scope::read},
    {"scenario.validate", Scope::read},
    {"authoring.guide", Scope::read},
    {"app.log", Scope::read},
    {"log.export", Scope::read},
    {"device.checkRoot", Scope::read},
    {"sessions.list", Scope::read},
    {"session.export", Scope::read},
    {"run.log.get", Scope::read},
    {"run.get", Scope::read},
    {"run.wait", Scope::read},
    {"device.readScreen", Scope::read},
    {"app.getAuthoringNotes", Scope::read},
    {"app.updateAuthoringNotes", Scope::author},
    {"app.deleteAuthoringNotesTopic", Scope::author},
    {"brick.execute", Scope::live},
    {"testfile.register", Scope::author},
    {"scenario.create", Scope::author},
    {"scenario.update", Scope::author},
    {"scenario.publish", Scope::author},
    {"run.start", Scope::run},
    {"session.stopDevice", Scope::run},
    {"run.cancel", Scope::run},
    {"run.pause", Scope::run},
    {"run.resume", Scope::run},
}};

const ConnectorMethod* findConnectorMethod(std::string_view name) {
    for (const auto& m : connectorMethodTable)
        if (m.name == name) return &m;
    return nullptr;
}

AppConnectorBackend::AppConnectorBackend() {
    // Reserved: the method exists so that its scope gate answers, but does nothing yet.
    registerHandler("testfile.register", [](AppConnectorBackend&, const std::optional<JSONValue>&,
                                            std::stop_token) -> JSONValue {
        throw RPCErrorBody(ConnectorErrorCode::notImplemented, "testfile.register is not implemented yet");
    });
}

void AppConnectorBackend::registerHandler(std::string_view method, Handler handler) {
    if (!findConnectorMethod(method))
        throw std::invalid_argument("not a dispatched connector method: " + std::string(method));
    std::lock_guard lock(mutex_);
    handlers_.insert_or_assign(std::string(method), std::move(handler));
}

bool AppConnectorBackend::hasHandler(std::string_view method) const {
    std::lock_guard lock(mutex_);
    return handlers_.find(method) != handlers_.end();
}

JSONValue AppConnectorBackend::handle(const std::string& method, const std::optional<JSONValue>& params,
                                      const ConnectorProtocol::ScopeSet& scopes, std::stop_token stop) {
    const ConnectorMethod* row = findConnectorMethod(method);
    if (!row) throw RPCErrorBody(ConnectorErrorCode::methodNotFound, "method " + method + " not available");
    if (!scopes.contains(row->scope))
        throw RPCErrorBody(ConnectorErrorCode::scopeRequired,
                           "scope '" + std::string(toRaw(row->scope)) + "' required");
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = handlers_.find(method); it != handlers_.end()) handler = it->second;
    }
    if (!handler) throw RPCErrorBody(ConnectorErrorCode::methodNotFound, "method " + method + " not available");
    return handler(*this, params, std::move(stop));
}

} // namespace kelvora
