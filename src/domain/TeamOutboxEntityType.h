#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// The kind of team entity an outbox mutation changes, by the backend's names.
enum class TeamOutboxEntityType { testedApplication, testCase, testFileInfo, scriptPreset, testSession, testSuite, testPlan };

template <>
struct RawEnumTraits<TeamOutboxEntityType> {
    static constexpr std::array<std::pair<TeamOutboxEntityType, std::string_view>, 7> values{{
        {TeamOutboxEntityType::testedApplication, "TESTED_APPLICATION"},
        {TeamOutboxEntityType::testCase, "TEST_CASE"},
        {TeamOutboxEntityType::testFileInfo, "TEST_FILE_INFO"},
        {TeamOutboxEntityType::scriptPreset, "SCRIPT_PRESET"},
        {TeamOutboxEntityType::testSession, "TEST_SESSION"},
        {TeamOutboxEntityType::testSuite, "TEST_SUITE"},
        {TeamOutboxEntityType::testPlan, "TEST_PLAN"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(TeamOutboxEntityType)

} // namespace kelvora
