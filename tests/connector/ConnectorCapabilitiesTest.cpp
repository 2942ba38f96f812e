/*
 * Checks the JSON in which the connector describes its contract, bricks, devices and methods. The
 * outer object is pinned first, then each described brick is compared with its catalogue
 * descriptor, so a change in the catalogue needs no edit here unless the number of bricks changes.
 * The last test passes hand-made descriptors to describeBrick, to reach combinations without
 * relying on a real brick that has them.
 */
#include <gtest/gtest.h>

#include <set>

#include "connector/methods/ConnectorCapabilities.h"
#include "domain/script/BrickCatalogue.h"

namespace kelvora {
namespace {

// Expects an array that holds only strings: both accessors are dereferenced without a check.
std::vector<std::string> strings(const JSONValue& array) {
    std::vector<std::string> out;
    for (const auto& v : *array.asArray()) out.push_back(*v.asString());
    return out;
}

TEST(ConnectorCapabilitiesTest, DescribeListsContractBricksNoDevicesAndTheMethods) {
    const auto caps = connectorCapabilities();
    ASSERT_TRUE(caps.isObject());
    EXPECT_EQ(caps.asObject()->size(), 4u);
    EXPECT_EQ(*caps.member("scenarioContract"),
              JSONValue::object({{"schema", "TestCaseImportV1"}, {"schemaVersion", "1"}}));
    EXPECT_EQ(*caps.member("devices"), JSONValue::array());
    EXPECT_EQ(*caps.member("bricks"), bricksDescribe());
    const auto methods = strings(*caps.member("methods"));
    ASSERT_EQ(methods.size(), 31u);
    EXPECT_EQ(methods.front(), "connector.status");
    EXPECT_EQ(methods.back(), "brick.execute");
    // The set drops repeats, so a size of 31 again means that no method name is listed twice.
    EXPECT_EQ(std::set<std::string>(methods.begin(), methods.end()).size(), 31u);
    for (const char* hidden : {"connector.hello", "testfile.register"})
        EXPECT_EQ(std::count(methods.begin(), methods.end(), hidden), 0) << hidden;
    EXPECT_EQ(caps, connectorCapabilities());
}

TEST(ConnectorCapabilitiesTest, BricksAreEveryBrickButPreflightInOrder) {
    const auto bricks = bricksDescribe();
    ASSERT_EQ(bricks.asArray()->size(), 37u);
    // Counts described bricks, not enum cases: preflight is skipped before the increment, which
    // keeps both sequences in step.
    std::size_t i = 0;
    for (BrickType type : allCases<BrickType>()) {
        if (type == BrickType::preflight) continue;
        const auto& b = (*bricks.asArray())[i++];
        EXPECT_EQ(*b.member("brickType"), JSONValue(std::string(toRaw(type))));
        const auto& d = descriptor(type);
        EXPECT_EQ(*b.member("category"), JSONValue(std::string(toRaw(d.category))));
        EXPECT_EQ(*b.member("allowedAdHoc"), JSONValue(isAdhocExecutable(type)));
        EXPECT_EQ(*b.member("requiresAdbRoot"), JSONValue(d.requiresAdbRoot));
        // Present only as true.
        if (d.experimental) EXPECT_EQ(*b.member("experimental"), JSONValue(true));
        else EXPECT_EQ(b.member("experimental"), nullptr) << toRaw(type);
        // Both caveat members are left out when unset, not written as null.
        EXPECT_EQ(b.member("verdictCaveat") != nullptr, d.verdictCaveat.has_value());
        EXPECT_EQ(b.member("caveatNote") != nullptr, !d.caveatNote.empty());
        ASSERT_TRUE(b.member("params")->isArray());
        EXPECT_EQ(b.member("params")->asArray()->size(), d.params.size());
    }
}

TEST(ConnectorCapabilitiesTest, ParamsFollowTheParameterOrderWithScreenSizeNames) {
    BrickDescriptor d;
    // Deliberately shuffled: the output order must not come from the descriptor. screenWidth and
    // screenHeight also come out as width and height.
    d.params = {BrickParam::timeout, BrickParam::screenHeight, BrickParam::densityDpi, BrickParam::screenWidth};
    d.caveatNote = "note without a caveat";
    const auto b = describeBrick(BrickType::setScreenSize, d);
    EXPECT_EQ(*b.member("params"), JSONValue::array({"densityDpi", "width", "height", "timeout"}));
    EXPECT_EQ(*b.member("caveatNote"), JSONValue("note without a caveat"));
    EXPECT_EQ(b.member("verdictCaveat"), nullptr);

    BrickDescriptor none;
    // No parameters still gives an empty array, so a reader can rely on the member.
    EXPECT_EQ(*describeBrick(BrickType::backPress, none).member("params"), JSONValue::array());
    none.verdictCaveat = BrickVerdictCaveat::both;
    EXPECT_EQ(*describeBrick(BrickType::backPress, none).member("verdictCaveat"), JSONValue("both"));
}

} // namespace
} // namespace kelvora
