/*
 * Small converters from optional C++ values to JSON or null, and the single entry point that
 * registers four groups of methods on one backend.
 */
#include "connector/methods/ConnectorMethodServices.h"

#include "connector/methods/ConnectorMethodSupport.h"
#include "support/DateTime.h"

namespace kelvora {

JSONValue connectorDate(TimePoint t, bool fractionalSeconds) { return formatIso8601(t, fractionalSeconds); }

JSONValue connectorDate(const std::optional<TimePoint>& t, bool fractionalSeconds) {
    return t ? connectorDate(*t, fractionalSeconds) : JSONValue();
}

// Only an unset text becomes null here; a set but empty one stays "", unlike in nonEmptyOrNull.
JSONValue stringOrNull(const std::optional<std::string>& text) { return text ? JSONValue(*text) : JSONValue(); }

JSONValue nonEmptyOrNull(const std::string& text) { return text.empty() ? JSONValue() : JSONValue(text); }

// All four groups receive the same shared services object.
void registerReadAndAuthoringMethods(AppConnectorBackend& backend, std::shared_ptr<ConnectorMethodServices> services) {
    registerCatalogReadMethods(backend, services);
    registerLogAndSessionMethods(backend, services);
    registerScenarioMethods(backend, services);
    registerAuthoringNotesMethods(backend, services);
}

} // namespace kelvora
