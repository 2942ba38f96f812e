/*
 * Pins the raw text of each listed outbox entity kind in both directions, and shows that a near
 * miss reads as no kind at all.
 */
#include <gtest/gtest.h>

#include "domain/TeamOutboxEntityType.h"

namespace kelvora {
namespace {

TEST(TeamOutboxEntityTypeTest, EachKindHasExactlyOneText) {
    const std::vector<std::pair<TeamOutboxEntityType, std::string>> kinds{
        {TeamOutboxEntityType::testedApplication, "TESTED_APPLICATION"},
        {TeamOutboxEntityType::testCase, "TEST_CASE"},
        {TeamOutboxEntityType::testFileInfo, "TEST_FILE_INFO"},
        {TeamOutboxEntityType::scriptPreset, "SCRIPT_PRESET"},
        {TeamOutboxEntityType::testSession, "TEST_SESSION"},
        {TeamOutboxEntityType::testSuite, "TEST_SUITE"},
        {TeamOutboxEntityType::testPlan, "TEST_PLAN"},
    };
    for (const auto& [kind, text] : kinds) {
        EXPECT_EQ(toRaw(kind), text);
        EXPECT_EQ(fromRaw<TeamOutboxEntityType>(text), kind) << text;
    }
    // Only the exact text is accepted: these change the letter case, add a space at either end,
    // drop the last letter, add one, or are empty.
    for (const std::string other : {"test_file_info", "Test_File_Info", " TEST_FILE_INFO", "TEST_FILE_INFO ",
                                    "TEST_FILE_INF", "TEST_FILE_INFOS", ""})
        EXPECT_EQ(fromRaw<TeamOutboxEntityType>(other), std::nullopt) << "'" << other << "'";
}

} // namespace
} // namespace kelvora
