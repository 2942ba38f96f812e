/*
 * Turns the connector's methods into a map of named tools and forwards tool calls to them over the
 * link. Listing and calling both go through refresh first, which connects and rebuilds the map
 * when the link has a new connection. Link faults and connector refusals are caught at that level:
 * listing falls back to the map it has, and a call answers with an error result.
 */
#include "mcpbridge/BridgeTools.h"

#include <algorithm>
#include <set>

#include "connector/protocol/RPCErrorBody.h"
#include "mcpbridge/BridgeError.h"
#include "mcpbridge/ConnectorLink.h"
#include "mcpbridge/McpToolNames.h"

namespace kelvora {

namespace {

const std::string* text(const JSONValue& object, std::string_view key) {
    const auto* v = object.member(key);
    return v ? v->asString() : nullptr;
}

// A description "Lists runs" for runs.list becomes "Lists runs. (Kelvora connector method
// runs.list)"; with no description only the bracketed part remains.
JSONValue definition(const std::string& name, const std::string& method, const JSONValue& description,
                     const JSONValue* schema) {
    JSONValue inputSchema = schema && schema->isObject() ? *schema : JSONValue::object({{"type", "object"}});
    // Only absent keys are filled in, so whatever type or properties the connector gave are kept.
    if (!inputSchema.member("type")) inputSchema.set("type", "object");
    if (!inputSchema.member("properties")) inputSchema.set("properties", JSONValue::object());
    std::string about = description.isString() ? *description.asString() : std::string();
    if (!about.empty() && about.back() != '.') about += '.';
    about += (about.empty() ? "" : " ") + std::string("(Kelvora connector method ") + method + ")";
    return JSONValue::object(
        {{"name", name}, {"title", method}, {"description", about}, {"inputSchema", std::move(inputSchema)}});
}

} // namespace

BridgeTools::BridgeTools(ConnectorLink& link) : link_(link) {
    // Before Kelvora has been reached: the status tool alone, whose call says what to do.
    std::map<std::string, Tool> offline;
    const std::string name = mcpToolName("connector.status");
    offline.emplace(name, Tool{"connector.status",
                               definition(name, "connector.status",
                                          JSONValue("Checks the connection to Kelvora and names the current "
                                                    "organization; the other tools appear once Kelvora is reached"),
                                          nullptr)});
    // Set directly rather than through build, so the generation is still 0 for this starting list.
    tools_ = std::move(offline);
}

void BridgeTools::build(std::map<std::string, Tool> tools) {
    // Both maps are ordered by name, so the order in which the connector lists its methods makes
    // no difference. The four-iterator form also handles lists of different length.
    const bool same = std::equal(tools.begin(), tools.end(), tools_.begin(), tools_.end(), [](const auto& a, const auto& b) {
        return a.first == b.first && a.second.method == b.second.method && a.second.definition == b.second.definition;
    });
    // Reconnecting to a connector with the same tools leaves the generation alone; it moves only
    // when a name, method or definition differs.
    if (!same) ++generation_;
    tools_ = std::move(tools);
}

void BridgeTools::refresh(std::stop_token stop) {
    const JSONValue& hello = link_.connect(stop);
    if (builtFor_ == link_.connectionCount()) return;
    // The scopes are copied out before the calls below, because a reconnect inside link_.call
    // replaces the value that hello refers to.
    std::set<std::string> scopes;
    if (const auto* granted = hello.member("scopes"); granted && granted->isArray())
        for (const auto& s : *granted->asArray())
            if (s.isString()) scopes.insert(*s.asString());

    std::map<std::string, Tool> tools;
    const auto add = [&](const std::string& method, const JSONValue& description, const JSONValue* schema) {
        // The hello belongs to the link's own handshake and is not offered as a tool.
        if (method.empty() || method == "connector.hello") return;
        const auto name = mcpToolName(method);
        // If two methods map to the same tool name, the later one replaces the earlier.
        tools.insert_or_assign(name, Tool{method, definition(name, method, description, schema)});
    };
    try {
        const auto described = link_.call("methods.describe", std::nullopt, stop);
        const auto* methods = described.member("methods");
        for (const auto& m : methods && methods->isArray() ? *methods->asArray() : JSONValue::Array{}) {
            const auto* method = text(m, "method");
            const auto* scope = m.member("scope");
            if (!method) continue;
            // A method is left out only when it names a scope that the hello did not grant; one
            // without a scope, or with a scope that is not a string, stays in.
            if (scope && scope->isString() && !scopes.contains(*scope->asString())) continue;
            add(*method, m.member("description") ? *m.member("description") : JSONValue(), m.member("inputSchema"));
        }
    } catch (const RPCErrorBody& e) {
        // A connector without method descriptions: its method names, with open arguments.
        log_.info("methods.describe refused (" + e.message() + "); building the tools from connector.describe");
        // A refusal here leaves refresh before builtFor_ is set, so the next list or call tries
        // the build again.
        const auto capabilities = link_.call("connector.describe", std::nullopt, stop);
        const auto* methods = capabilities.member("methods");
        for (const auto& m : methods && methods->isArray() ? *methods->asArray() : JSONValue::Array{})
            if (m.isString()) add(*m.asString(), JSONValue("Calls " + *m.asString() + " on Kelvora's connector"), nullptr);
    }
    // Recorded only after the descriptions have arrived; a failed attempt must not mark the
    // connection as done.
    builtFor_ = link_.connectionCount();
    log_.info(std::to_string(tools.size()) + " tools for the connection");
    build(std::move(tools));
}

JSONValue BridgeTools::listTools(std::stop_token stop) {
    try {
        refresh(stop);
    } catch (const BridgeError& e) {
        log_.warning(std::string("listing the tools Kelvora had before: ") + e.what());
    } catch (const RPCErrorBody& e) {
        log_.warning("the connector refused its description: " + e.message());
    }
    JSONValue::Array out;
    // After a failed refresh this is the previous list, or the status tool alone if no build has
    // succeeded yet.
    for (const auto& [name, tool] : tools_) out.push_back(tool.definition);
    return JSONValue(std::move(out));
}

JSONValue BridgeTools::callTool(const std::string& name, const JSONValue& arguments, std::stop_token stop) {
    try {
        // The refresh precedes the lookup so that the name is resolved against the tools of the
        // current connection.
        refresh(stop);
        const auto it = tools_.find(name);
        if (it == tools_.end()) throw UnknownToolError(name);
        log_.info("call " + name + " → " + it->second.method);
        return toolResult(link_.call(it->second.method, arguments, stop));
    } catch (const BridgeError& e) {
        // The fault becomes an ordinary result with isError set, so its advice reaches the client
        // as text.
        return toolError(e.what());
    } catch (const RPCErrorBody& e) {
        log_.info(name + " answered error " + std::to_string(e.code()) + ": " + e.message());
        return toolError(e.message());
    }
}

JSONValue BridgeTools::toolResult(const JSONValue& value) {
    // A value that cannot be serialized shows as "null" in the text. An array such as [1,2]
    // appears in the text alone, since structuredContent is added just for objects.
    auto result = JSONValue::object({
        {"content", JSONValue::array({JSONValue::object({{"type", "text"}, {"text", value.serializedPlain().value_or("null")}})})},
        {"isError", false},
    });
    if (value.isObject()) result.set("structuredContent", value);
    return result;
}

JSONValue BridgeTools::toolError(const std::string& message) {
    return JSONValue::object({
        {"content", JSONValue::array({JSONValue::object({{"type", "text"}, {"text", message}})})},
        {"isError", true},
    });
}

} // namespace kelvora
