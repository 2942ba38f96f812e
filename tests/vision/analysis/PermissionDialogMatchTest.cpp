#include <gtest/gtest.h>

#include "vision/analysis/CaseFolding.h"
#include "vision/analysis/PermissionDialogMatch.h"
#include "vision/analysis/PermissionVocabulary.h"

namespace kelvora {
namespace {

using PermissionDialogMatchBlocks = std::vector<std::string>;

const std::string kTitle = "“Maps” would like to use your location";

struct Case {
    const char* name;
    PermissionDialogMatchBlocks blocks;
    PermissionAction action;
    std::optional<PermissionDialogMatch> expected;
};

TEST(PermissionDialogMatchTest, FindsTheButtonThatAnswersTheDialog) {
    const std::string allowTitle = "Allow “Maps” to use your location? It would like to know";
    const std::vector<Case> cases{
        // The screen shows U+2019: the signal "don't allow" is not seen, "allow" and "would like to" are.
        {"English, allow", {kTitle, "Don\u2019t Allow", "Allow"}, PermissionAction::allow,
         PermissionDialogMatch{"Allow", "Allow", 2, "en"}},
        {"English, deny: the typographic apostrophe caption", {kTitle, "Don\u2019t Allow", "Allow"},
         PermissionAction::deny, PermissionDialogMatch{"Don\u2019t Allow", "Don\u2019t Allow", 2, "en"}},
        {"caption order decides before block order",
         {allowTitle, "Allow While Using App", "Allow Once", "Don't Allow"}, PermissionAction::allow,
         PermissionDialogMatch{"Allow While Using App", "Allow While Using App", 3, "en"}},
        {"trimmed block", {kTitle, " Allow\n"}, PermissionAction::allow, PermissionDialogMatch{"Allow", "Allow", 2, "en"}},
        {"letter case of the screen", {kTitle, "ALLOW"}, PermissionAction::allow,
         PermissionDialogMatch{"Allow", "ALLOW", 2, "en"}},
        {"Allow only inside Don't Allow", {kTitle, "Don't Allow"}, PermissionAction::allow, std::nullopt},
        {"body text too long for Allow", {kTitle, "Allow us to track you"}, PermissionAction::allow, std::nullopt},
        {"a block within three times the caption", {kTitle, "Allow now"}, PermissionAction::allow,
         PermissionDialogMatch{"Allow", "Allow now", 2, "en"}},
        {"OK needs a block of at most 6", {"would like to allow", "OK, thanks"}, PermissionAction::allow, std::nullopt},
        {"OK inside a short block", {"would like to allow", "OK \u2713"}, PermissionAction::allow,
         PermissionDialogMatch{"OK", "OK \u2713", 2, "en"}},
        {"one signal word is no dialog", {"Notifications", "Allow notifications", "Allow"}, PermissionAction::allow,
         std::nullopt},
        {"no blocks", {}, PermissionAction::allow, std::nullopt},
        {"Spanish before Portuguese", {"¿Permitir que Maps acceda?", "No permitir", "Permitir"}, PermissionAction::allow,
         PermissionDialogMatch{"Permitir", "Permitir", 2, "es"}},
        {"Portuguese keeps its accent", {"Permitir que Maps acesse?", "Durante o uso do app", "Não permitir"},
         PermissionAction::deny, PermissionDialogMatch{"Não permitir", "Não permitir", 3, "pt"}},
        {"an unaccented reading is not the Portuguese caption",
         {"Permitir que Maps acesse?", "Durante o uso do app", "Nao permitir"}, PermissionAction::deny, std::nullopt},
        {"Russian in capitals", {"Разрешить доступ?", "ЗАПРЕТИТЬ", "Разрешить"}, PermissionAction::deny,
         PermissionDialogMatch{"Запретить", "ЗАПРЕТИТЬ", 2, "ru"}},
        {"German umlaut", {"Zulassen, dass Maps ...", "Während der Nutzung der App", "Nicht zulassen"},
         PermissionAction::allow, PermissionDialogMatch{"Während der Nutzung der App", "Während der Nutzung der App", 3, "de"}},
        {"Japanese: the one-word caption after the longer ones", {"許可しない", "許可"}, PermissionAction::allow,
         PermissionDialogMatch{"許可", "許可", 2, "ja"}},
        {"Japanese: the one-word caption inside the deny caption", {"許可しない", "今回のみ"}, PermissionAction::deny,
         PermissionDialogMatch{"許可しない", "許可しない", 3, "ja"}},
        {"Japanese: allow found only inside deny", {"許可 許可しない", "許可しない"}, PermissionAction::allow,
         std::nullopt},
        {"Korean deny with its space", {"허용 안 함", "앱 사용 중에만 허용"}, PermissionAction::deny,
         PermissionDialogMatch{"허용 안 함", "허용 안 함", 3, "ko"}},
        {"Simplified Chinese", {"允许“地图”使用你的位置吗？", "仅在使用该应用时允许", "不允许"}, PermissionAction::allow,
         PermissionDialogMatch{"仅在使用该应用时允许", "仅在使用该应用时允许", 3, "zh-Hans"}},
        {"Traditional Chinese", {"要允許「地圖」使用你的位置嗎？", "僅限這一次", "不允許"}, PermissionAction::deny,
         PermissionDialogMatch{"不允許", "不允許", 3, "zh-Hant"}},
    };
    for (const auto& c : cases) EXPECT_EQ(PermissionDialogMatch::find(c.blocks, c.action), c.expected) << c.name;
}

TEST(PermissionDialogMatchTest, ContainmentRejectsALongerOppositeCaption) {
    // Japanese: "許可" is within the limit of 6 in "許可しない", but the longer deny caption is there too.
    const auto row = PermissionVocabulary::rows()[10];
    EXPECT_FALSE(PermissionDialogMatch::findButton({"許可"}, row.denyButtons, {"許可しない"}));
    EXPECT_EQ(PermissionDialogMatch::findButton({"許可"}, {}, {"許可しない"}),
              (std::pair<std::string, std::string>{"許可", "許可しない"}));
    // Opposite captions no longer than the caption are not tested.
    EXPECT_TRUE(PermissionDialogMatch::findButton({"Allow"}, {"Deny"}, {"Allow Deny"}));
}

TEST(PermissionDialogMatchTest, TheVocabularyHasItsTwelveRowsInOrder) {
    const auto& rows = PermissionVocabulary::rows();
    std::vector<std::string_view> locales;
    std::vector<std::size_t> counts;
    for (const auto& row : rows) {
        locales.push_back(row.locale);
        counts.push_back(row.signals.size() * 100 + row.allowButtons.size() * 10 + row.denyButtons.size());
        for (std::string_view signal : row.signals) EXPECT_EQ(casefolding::folded(signal), signal);
    }
    EXPECT_EQ(locales, (std::vector<std::string_view>{"en", "ru", "uk", "es", "it", "pt", "de", "fr", "zh-Hans",
                                                      "zh-Hant", "ja", "ko"}));
    EXPECT_EQ(counts, (std::vector<std::size_t>{575, 553, 553, 563, 453, 453, 563, 452, 463, 462, 461, 453}));
    EXPECT_EQ(rows[0].denyButtons[1], "Don\u2019t Allow");
    EXPECT_EQ(rows[7].allowButtons[2], "Lors de l\u2019utilisation de l\u2019application");
}

TEST(PermissionDialogMatchTest, CaseFoldingKeepsAccentsAndCanonicalForms) {
    EXPECT_TRUE(casefolding::equalsIgnoringCase("NÃO PERMITIR", "Não permitir"));
    EXPECT_FALSE(casefolding::equalsIgnoringCase("Nao permitir", "Não permitir"));
    EXPECT_TRUE(casefolding::equalsIgnoringCase("Na\u0303o", "Não"));  // decomposed
    EXPECT_TRUE(casefolding::equalsIgnoringCase("STRASSE", "straße"));
    EXPECT_TRUE(casefolding::containsIgnoringCase("Nicht ZULASSEN", "zulassen"));
    EXPECT_FALSE(casefolding::containsIgnoringCase("Autoriser", "autorisér"));
}

} // namespace
} // namespace kelvora
