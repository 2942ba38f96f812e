#pragma once

#include <memory>
#include <optional>
#include <string>

#include "connector/protocol/JSONValue.h"
#include "support/Clock.h"

namespace kelvora {

class AppConnectorBackend;
struct ConnectorMethodServices;

// A date as the connector's results write it: ISO-8601 UTC with "Z", fractions only when asked.
JSONValue connectorDate(TimePoint t, bool fractionalSeconds = false);
JSONValue connectorDate(const std::optional<TimePoint>& t, bool fractionalSeconds = false);
// The text, or null.
JSONValue stringOrNull(const std::optional<std::string>& text);
// The text, or null when it is empty.
JSONValue nonEmptyOrNull(const std::string& text);

using ConnectorServicesPtr = std::shared_ptr<ConnectorMethodServices>;
void registerCatalogReadMethods(AppConnectorBackend& backend, const ConnectorServicesPtr& services);
void registerLogAndSessionMethods(AppConnectorBackend& backend, const ConnectorServicesPtr& services);
void registerScenarioMethods(AppConnectorBackend& backend, const ConnectorServicesPtr& services);
void registerAuthoringNotesMethods(AppConnectorBackend& backend, const ConnectorServicesPtr& services);

} // namespace kelvora
