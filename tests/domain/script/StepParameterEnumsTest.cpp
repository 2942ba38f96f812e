#include <gtest/gtest.h>

#include "domain/script/ScriptStrings.h"
#include "domain/script/StepParameterEnums.h"

namespace kelvora {
namespace {

template <class E>
std::vector<std::string> raws() {
    std::vector<std::string> out;
    for (E e : allCases<E>()) out.emplace_back(toRaw(e));
    return out;
}

template <class E>
std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (E e : allCases<E>()) out.push_back(displayName(e));
    return out;
}

TEST(StepParameterEnumsTest, CasesRawNamesAndTitles) {
    EXPECT_EQ(raws<FailurePolicy>(), (std::vector<std::string>{"finishSession", "pauseSession", "ignore"}));
    EXPECT_EQ(raws<PermissionAction>(), (std::vector<std::string>{"allow", "deny"}));
    EXPECT_EQ(raws<PermissionAutoMode>(), (std::vector<std::string>{"allow", "deny", "off"}));
    EXPECT_EQ(raws<PinchDirection>(), (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(raws<SwipeDirection>(), (std::vector<std::string>{"left", "right", "up", "down"}));

    EXPECT_EQ(titles<FailurePolicy>(), (std::vector<std::string>{"Finish Session", "Pause Session", "Ignore"}));
    EXPECT_EQ(titles<PermissionAutoMode>(), (std::vector<std::string>{"Allow", "Deny", "Off"}));
    EXPECT_EQ(titles<PinchDirection>(), (std::vector<std::string>{"Pinch In", "Pinch Out"}));
    EXPECT_EQ(titles<SwipeDirection>(), (std::vector<std::string>{"Left", "Right", "Up", "Down"}));

    EXPECT_EQ(fromRaw<FailurePolicy>("ignore"), FailurePolicy::ignore);
    EXPECT_FALSE(fromRaw<FailurePolicy>("Ignore").has_value());
}

TEST(StepParameterEnumsTest, TitlesGoThroughTheirTable) {
    std::vector<std::pair<StringTable, std::string>> asked;
    ScriptStrings::setTranslator([&](StringTable table, std::string_view key) -> std::optional<std::string> {
        asked.emplace_back(table, std::string(key));
        if (key == "Allow") return std::string("Erlauben");
        return std::nullopt;
    });
    EXPECT_EQ(displayName(PermissionAction::allow), "Erlauben");
    EXPECT_EQ(displayName(PermissionAutoMode::allow), "Erlauben");
    EXPECT_EQ(displayName(FailurePolicy::ignore), "Ignore"); // no translation: the English key
    ScriptStrings::setTranslator(nullptr);
    EXPECT_EQ(displayName(PermissionAction::allow), "Allow");

    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].first, StringTable::brickStrings);
    EXPECT_EQ(asked[2].first, StringTable::localizable);
}

} // namespace
} // namespace kelvora
