#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "connector/protocol/JSONValue.h"
#include "mcpbridge/McpServer.h"
#include "support/AppLogger.h"

namespace kelvora {

class ConnectorLink;

// The tools of the connector behind a link: one per method it describes (methods.describe,
// else the names of connector.describe) that the session's scopes allow, named by
// mcpToolName. The list is built again on each new connection; while Kelvora cannot be
// reached, the last list stands (or, before any, the status tool alone) and every call
// answers a tool error that says what to do.
class BridgeTools final : public McpToolHost {
public:
    explicit BridgeTools(ConnectorLink& link);

    JSONValue listTools(std::stop_token stop) override;
    JSONValue callTool(const std::string& name, const JSONValue& arguments, std::stop_token stop) override;
    std::uint64_t toolsGeneration() const override { return generation_; }

    // A CallToolResult: the text, and the value as structuredContent when it is an object.
    static JSONValue toolResult(const JSONValue& value);
    static JSONValue toolError(const std::string& message);

private:
    struct Tool {
        std::string method;
        JSONValue definition; // the tools/list entry
    };

    // Connects when needed and builds the list for a new connection. Throws BridgeError.
    void refresh(std::stop_token stop);
    void build(std::map<std::string, Tool> tools);

    ConnectorLink& link_;
    AppLogger log_{"BridgeTools"};
    std::map<std::string, Tool> tools_;
    std::uint64_t builtFor_ = 0; // the link's connection the list was built for
    std::atomic<std::uint64_t> generation_{0};
};

} // namespace kelvora
