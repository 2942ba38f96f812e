#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// The assistant-side tool of a connector method, as the connector's messages name them:
// "klvr_", the verb, then the noun in snake case. The verb is the last part of the method
// (run.get → klvr_get_run, sessions.list → klvr_list_sessions) or the first word of a
// camel-case last part (device.readScreen → klvr_read_device_screen); a method whose last
// part is no verb reads as a get (connector.status → klvr_get_connector_status).
std::string mcpToolName(std::string_view method);

} // namespace kelvora
