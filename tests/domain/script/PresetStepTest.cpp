/*
 * Converts steps between their script form and their preset form, and presets to and from JSON
 * text. Each conversion creates a new id, carries the content over and leaves the order index and
 * group to the script side. Values missing from a preset may be filled from the brick's defaults
 * when it becomes a script step, so a round trip can bring back a value that was cleared. Decoding
 * is all or nothing and throws on bad input.
 */
#include <unicode/timezone.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "domain/script/PresetStep.h"
#include "domain/script/ScriptStep.h"

namespace kelvora {
namespace {

using BT = BrickType;

PresetStep presetOf(BrickType brick) {
    PresetStep p;
    p.id = Uuid::generate();
    p.brickType = brick;
    return p;
}

TEST(PresetStepTest, PresetStepToScriptStep) {
    PresetStep legacy = presetOf(BT::findLabel);
    // The old index moves into the new field, and the old field ends up empty in the script step.
    legacy.legacyMatchIndex = 2;
    ScriptStep s(legacy, 4);
    EXPECT_EQ(s.matchIndexV2, 2);
    EXPECT_FALSE(s.legacyMatchIndex.has_value());
    EXPECT_EQ(s.orderIndex, 4);
    EXPECT_NE(s.id, legacy.id);
    EXPECT_FALSE(s.presetGroupId.has_value());

    legacy.legacyMatchIndex = 0;
    // A legacy 0 means no choice and is dropped, whereas a 0 in the new field is a real choice and
    // wins even over a legacy 3.
    EXPECT_FALSE(ScriptStep(legacy, 0).matchIndexV2.has_value());
    legacy.matchIndexV2 = 0;
    legacy.legacyMatchIndex = 3;
    EXPECT_EQ(ScriptStep(legacy, 0).matchIndexV2, 0);

    // Unset values of the first group replace the defaults; of the second group they keep them.
    const ScriptStep pick(presetOf(BT::pickFromList), 0);
    // The brick's own defaults would fill these two, so empty values here show that the preset's
    // absence was copied over them.
    EXPECT_FALSE(pick.swipeDirection.has_value());
    EXPECT_FALSE(pick.timeout.has_value());
    EXPECT_EQ(pick.maxSwipes, 8);
    const ScriptStep toggle(presetOf(BT::toggleRowControl), 0);
    EXPECT_FALSE(toggle.duration.has_value());
    EXPECT_EQ(toggle.controlSide, "right");

    // Fixes the default zone so the result does not depend on the machine. ICU takes ownership of
    // the new object, and the setting holds for the whole process.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Moscow"));
    PresetStep zone = presetOf(BT::setTimezone);
    EXPECT_EQ(ScriptStep(zone, 0).timeZoneId, "Europe/Moscow");
    zone.timeZoneId = "Asia/Tokyo";
    EXPECT_EQ(ScriptStep(zone, 0).timeZoneId, "Asia/Tokyo");
}

TEST(PresetStepTest, ScriptStepToPresetStepAndBack) {
    ScriptStep step(BT::pickFromList, 3);
    step.targetText = "Language";
    step.secondTargetText = "Deutsch";
    // Set through the legacy field on purpose, to show that the way into a preset also moves it to
    // the new one.
    step.legacyMatchIndex = 2;
    step.targetLanguage.reset();
    step.maxSwipes.reset();
    step.presetGroupId = Uuid::generate();
    step.presetGroupName = "Pick";

    const PresetStep a(step), b(step);
    EXPECT_NE(a.id, b.id);
    // Two presets made from one step are unequal because the id takes part in the comparison.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.matchIndexV2, 2);
    EXPECT_FALSE(a.legacyMatchIndex.has_value());
    EXPECT_EQ(a.secondTargetText, "Deutsch");
    EXPECT_FALSE(a.maxSwipes.has_value());

    const ScriptStep back(a, 7);
    EXPECT_EQ(back.brickType, BT::pickFromList);
    EXPECT_EQ(back.orderIndex, 7);
    EXPECT_NE(back.id, step.id);
    EXPECT_EQ(back.targetText, "Language");
    EXPECT_EQ(back.matchIndexV2, 2);
    EXPECT_EQ(back.maxSwipes, 8); // unset, so the brick's default comes back
    EXPECT_FALSE(back.presetGroupId.has_value());
    EXPECT_FALSE(back.presetGroupName.has_value());
    EXPECT_EQ(back.timeout, step.timeout);
    EXPECT_EQ(back.swipeDirection, step.swipeDirection);
}

TEST(PresetStepTest, JsonForm) {
    PresetStep p = presetOf(BT::wait);
    // Given in lower case, while the encoded text below must carry it in upper case.
    p.id = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    p.partialMatch = true;
    const auto text = PresetStep::encodeArray({p});
    ASSERT_TRUE(text.has_value());
    // Only the five required keys; compact.
    const auto parsed = nlohmann::json::parse(*text);
    // Absent optional values are left out rather than written as null, or the count would exceed
    // five.
    EXPECT_EQ(parsed[0].size(), 5u);
    EXPECT_EQ(parsed[0].at("id"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(text->find('\n'), std::string::npos);
    EXPECT_EQ(PresetStep::decodeArray(*text), std::vector<PresetStep>{p});

    // "matchIndex" reads into the legacy index and is written back under the same key.
    const auto legacy = PresetStep::decodeArray(
        R"([{"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","brickType":"tapButton","failurePolicy":"ignore",)"
        R"("retryCount":1,"partialMatch":false,"matchIndex":1,"timeout":null,"unknown":true}])");
    // The element loads although it has an unknown key and a null timeout; the null reads as no
    // value.
    ASSERT_EQ(legacy.size(), 1u);
    EXPECT_EQ(legacy[0].legacyMatchIndex, 1);
    EXPECT_FALSE(legacy[0].timeout.has_value());
    EXPECT_EQ(nlohmann::json::parse(*PresetStep::encodeArray(legacy))[0].at("matchIndex"), 1);

    // No partial results: one bad element spoils the array.
    for (const char* bad :
         {R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","brickType":"wait","failurePolicy":"ignore","retryCount":0}])",
          R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","brickType":"nope","failurePolicy":"ignore","retryCount":0,"partialMatch":true}])",
          "{}", "", "not json"})
        EXPECT_THROW(PresetStep::decodeArray(bad), DecodingError) << bad;
    // An empty array is valid and gives no steps, unlike the empty text above, which throws.
    EXPECT_TRUE(PresetStep::decodeArray("[]").empty());
}

} // namespace
} // namespace kelvora
