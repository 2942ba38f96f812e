#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "connector/methods/ConnectorBackend.h"
#include "connector/protocol/RPCErrorBody.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// One row of the dispatcher's table: a method and the scope it needs.
struct ConnectorMethod {
    std::string_view name;
    ConnectorProtocol::Scope scope;
};

// The 29 dispatched methods, in table order.
extern const std::array<ConnectorMethod, 29> connectorMethodTable;
// The row of `name` (exact, case-sensitive), or null.
const ConnectorMethod* findConnectorMethod(std::string_view name);

// Optional services the composition root wires; a method whose hook is unset answers -32603
// with its own "... not available" text (see requireHook).
struct ConnectorBackendHooks {
    std::function<std::optional<std::string>()> authoringGuideProvider;
    std::function<void(const Uuid& scenarioId)> publishScenario;
    std::function<std::optional<std::filesystem::path>(std::optional<TimePoint> since,
                                                       std::optional<std::filesystem::path> destination)>
        exportAppLog;
    std::function<std::optional<bool>(const Uuid& sessionId)> deviceAliveForSession;
    std::function<bool(const Uuid& sessionId)> sessionHasControlBridge;
    std::function<bool(const Uuid& sessionId)> logcatStreamingForSession;
    std::function<bool(const Uuid& sessionId)> stopSessionDevice;
    std::function<bool(const Uuid& sessionId)> isExternallyDrivenSession;
    std::function<bool()> driverHasActiveWork;
    std::function<bool()> closeDriverWindowIfIdle;
    std::function<std::optional<std::filesystem::path>(const Uuid& sessionId)> captureSessionScreen;
    std::function<bool()> isBackendReachable;
};

// The hook, or -32603 with `notAvailable` when it is unset.
template <class F>
const std::function<F>& requireHook(const std::function<F>& hook, std::string_view notAvailable) {
    if (!hook) throw RPCErrorBody(ConnectorErrorCode::internalError, std::string(notAvailable));
    return hook;
}

// The dispatcher: finds the method in the table, checks the session's scope before anything
// reads params, and runs the method's handler. Methods whose handler is not registered answer
// -32601 like unknown ones. Thread-safe: handlers run on the server's workers, several at once.
class AppConnectorBackend : public ConnectorBackend {
public:
    using Handler = std::function<JSONValue(AppConnectorBackend& backend, const std::optional<JSONValue>& params,
                                            std::stop_token stop)>;

    AppConnectorBackend();

    // Sets the handler of a method of the table; throws std::invalid_argument for any other name.
    void registerHandler(std::string_view method, Handler handler);
    bool hasHandler(std::string_view method) const;

    JSONValue handle(const std::string& method, const std::optional<JSONValue>& params,
                     const ConnectorProtocol::ScopeSet& scopes, std::stop_token stop) override;

    // Set once by the composition root before the connector starts.
    ConnectorBackendHooks hooks;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Handler, std::less<>> handlers_;
};

} // namespace kelvora
