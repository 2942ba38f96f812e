/*
 * Checks the description of the connector's methods that connectorMethodsDescribe gives against
 * the tables it must agree with. The first test walks the described methods in step with
 * advertisedConnectorMethods, so both the count and the order have to match. The second picks
 * single schemas by method name and compares their parameters with fixed lists and with
 * bricksDescribe.
 */
#include <gtest/gtest.h>

#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorCapabilities.h"
#include "connector/methods/ConnectorMethodGuide.h"
#include "connector/protocol/ConnectorProtocol.h"

namespace kelvora {
namespace {

TEST(ConnectorMethodGuideTest, DescribesEveryAdvertisedMethodWithItsScopeAndSchema) {
    const auto described = connectorMethodsDescribe();
    const auto& methods = *described.member("methods")->asArray();
    // The loop uses one index for both lists, so a difference in size must end the test here.
    ASSERT_EQ(methods.size(), advertisedConnectorMethods.size());
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const auto& m = methods[i];
        const std::string name(advertisedConnectorMethods[i]);
        SCOPED_TRACE(name);
        EXPECT_EQ(*m.member("method"), JSONValue(name));
        const auto* row = findConnectorMethod(name);
        // An advertised method without a row in findConnectorMethod still has a scope member,
        // holding null.
        EXPECT_EQ(*m.member("scope"), row ? JSONValue(std::string(toRaw(row->scope))) : JSONValue());
        // A description of its own, not the name.
        EXPECT_NE(*m.member("description"), JSONValue(name));
        const auto& schema = *m.member("inputSchema");
        EXPECT_EQ(*schema.member("type"), JSONValue("object"));
        if (const auto* required = schema.member("required")) {
            for (const auto& key : *required->asArray()) {
                // A key listed as required must also be declared under properties.
                EXPECT_TRUE(schema.member("properties")->member(*key.asString())) << *key.asString();
            }
        }
    }
}

TEST(ConnectorMethodGuideTest, SchemasNameWhatTheHandlersRead) {
    const auto described = connectorMethodsDescribe();
    const auto schemaOf = [&](std::string_view method) {
        for (const auto& m : *described.member("methods")->asArray())
            if (*m.member("method") == JSONValue(method)) return *m.member("inputSchema");
        return JSONValue();
    };
    EXPECT_EQ(*schemaOf("run.start").member("required"), JSONValue::array({"scenarioId", "deviceId", "fileId"}));
    EXPECT_EQ(*schemaOf("scenario.get").member("required"), JSONValue::array({"id"}));
    // When no parameter is required, the schema leaves the member out instead of giving an empty
    // list.
    EXPECT_FALSE(schemaOf("sessions.list").member("required"));
    EXPECT_EQ(*schemaOf("sessions.list").member("properties")->member("limit")->member("type"), JSONValue("number"));
    // The step of brick.execute lists the bricks bricks.describe gives.
    const auto execute = schemaOf("brick.execute");
    const auto& bricks =
        *execute.member("properties")->member("step")->member("properties")->member("brickType")->member("enum");
    EXPECT_EQ(bricks.asArray()->size(), bricksDescribe().asArray()->size());
}

} // namespace
} // namespace kelvora
