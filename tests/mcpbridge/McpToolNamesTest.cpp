/*
 * Checks how mcpToolName turns dotted connector methods into MCP tool names, first by a table of
 * examples and then across the whole advertised list.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "connector/methods/ConnectorCapabilities.h"
#include "mcpbridge/McpToolNames.h"

namespace kelvora {
namespace {

// The verb that opens the last part moves to the front and camel case becomes underscores:
// app.deleteAuthoringNotesTopic gives delete, then app, then authoring_notes_topic, all behind the
// klvr_ prefix.
TEST(McpToolNamesTest, NamesTheToolsAsTheConnectorsMessagesDo) {
    const std::pair<const char*, const char*> cases[] = {
        {"run.get", "klvr_get_run"},
        {"sessions.list", "klvr_list_sessions"},
        {"scenario.get", "klvr_get_scenario"},
        {"run.log.get", "klvr_get_run_log"},
        {"device.readScreen", "klvr_read_device_screen"},
        {"app.deleteAuthoringNotesTopic", "klvr_delete_app_authoring_notes_topic"},
        {"session.stopDevice", "klvr_stop_session_device"},
        {"bricks.describe", "klvr_describe_bricks"},
        // No verb in the last part: a get.
        {"connector.status", "klvr_get_connector_status"},
        {"authoring.guide", "klvr_get_authoring_guide"},
        {"app.log", "klvr_get_app_log"},
    };
    for (const auto& [method, tool] : cases) EXPECT_EQ(mcpToolName(method), tool) << method;
}

TEST(McpToolNamesTest, EveryAdvertisedMethodHasAToolNameOfItsOwn) {
    std::set<std::string> names;
    for (const auto method : advertisedConnectorMethods) {
        const auto name = mcpToolName(method);
        EXPECT_TRUE(name.starts_with("klvr_")) << name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << name;
        names.insert(name);
    }
    // The set drops duplicates, so the sizes match only if no two methods share a tool name.
    EXPECT_EQ(names.size(), advertisedConnectorMethods.size());
}

} // namespace
} // namespace kelvora
