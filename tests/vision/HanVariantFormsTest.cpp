#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HanDictionaryGlyphs.h"
#include "vision/text/HanVariantForms.h"

namespace kelvora {
namespace {

TEST(HanVariantFormsTest, ChineseLinesHaveTheOtherModelsInOrder) {
    using Models = std::vector<std::string>;
    EXPECT_EQ(HanVariantForms::otherModels("chi_sim"), (Models{"chi_tra", "jpn"}));
    EXPECT_EQ(HanVariantForms::otherModels("chi_tra"), Models{"chi_sim"});
    EXPECT_EQ(HanVariantForms::otherModels("jpn"), Models{});  // its forms are neither
    EXPECT_EQ(HanVariantForms::otherModels("kor"), Models{});
}

// Whether another model's reading tells of the line's glyph at all, and whether that model sets
// the glyph in its own forms (and so reads it, not a look-alike).
TEST(HanVariantFormsTest, WhatTheOtherModelsTellOfTheLinesGlyphs) {
    struct Case {
        const char* model;
        const char* glyph;  // the line's
        bool knows, sets, lacks;  // lacks: reads a look-alike where the line has the glyph
    };
    const Case cases[] = {
        {"jpn", "究", true, false, false},     // set alike in every form, its look-alikes read all the same
        {"jpn", "卖", false, false, true},     // simplified alone ("賣", "売")
        {"jpn", "寝", false, false, true},     // "寢" in traditional forms
        {"chi_tra", "卖", true, false, true},  // its forms go back into the line's
        {"chi_tra", "至", true, true, false},
        {"chi_tra", "闻", true, false, true},  // "聞" in traditional forms
        {"chi_sim", "威", true, true, false},  // a traditional line's glyph set alike in both forms
        {"chi_sim", "點", true, false, true},  // "点" in simplified forms
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HanVariantForms::knowsGlyph(c.model, c.glyph), c.knows) << c.model << " " << c.glyph;
        EXPECT_EQ(HanVariantForms::setsGlyph(c.model, c.glyph), c.sets) << c.model << " " << c.glyph;
        EXPECT_EQ(HanVariantForms::lacksGlyph(c.model, c.glyph), c.lacks) << c.model << " " << c.glyph;
    }
    EXPECT_FALSE(HanVariantForms::lacksGlyph("kor", "卖"));
}

TEST(HanVariantFormsTest, GlyphsTakeTheFormsOfTheLinesModel) {
    struct Case {
        const char* model;
        std::vector<std::string> read;  // as the other forms' model read it
        const char* expected;
    };
    const Case cases[] = {
        {"chi_sim", {"包裹動態"}, "包裹动态"},
        {"chi_sim", {"就寢", "提醒"}, "就寝 提醒"},
        {"chi_tra", {"闹钟"}, "鬧鐘"},
        {"chi_tra", {"小雨", "正在"}, "小雨 正在"},  // set alike in both forms
        {"chi_sim", {"已用", "112", "GB,"}, "已用 112 GB,"},  // figures and Latin stay
        {"jpn", {"寢"}, "寢"},
    };
    for (const auto& c : cases) {
        auto words = testing::spacedLabel(c.read);
        const auto boxes = words.front().symbols.front().box;
        HanVariantForms::intoFormsOf(words, c.model);
        EXPECT_EQ(testing::labelText(words), c.expected) << c.expected;
        EXPECT_EQ(words.front().symbols.front().box, boxes) << c.expected;
    }
}

TEST(HanVariantFormsTest, AGlyphInEitherForms) {
    struct Case {
        char32_t glyph;
        bool traditional;
        char32_t expected;
    };
    const Case cases[] = {
        {U'體', false, U'体'},
        {U'体', true, U'體'},
        {U'感', false, U'感'},  // set alike in both forms
        {U'发', true, U'發'},   // of "發" and "髮", the one the glyph alone stands for
        {U'A', false, U'A'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HanVariantForms::formOf(c.glyph, c.traditional), c.expected) << static_cast<unsigned>(c.glyph);
}

TEST(HanVariantFormsTest, TheLinesSignsStandInTheOtherModelsReading) {
    struct Case {
        const char* name;
        std::vector<std::string> line, other;
        const char* expected;
    };
    const Case cases[] = {
        {"signs read their own way", {"體威", "−3”,下雪"}, {"體感", "−3\"，下雪"}, "體感 −3”,下雪"},
        {"a glyph against a sign", {"體威", "−3°,下雪"}, {"體感", "−3°和下雪"}, "體感 −3°和下雪"},
        {"a figure against a sign", {"3,"}, {"37"}, "37"},
        {"another symbol count", {"體威", "−3°,下雪"}, {"體感", "−3°，，下雪"}, "體感 −3°，，下雪"},
    };
    for (const auto& c : cases) {
        auto words = testing::spacedLabel(c.other);
        HanVariantForms::keepSignsOf(words, testing::spacedLabel(c.line));
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

// The reading the line's own model keeps at every size, mended by the other forms' one.
TEST(HanVariantFormsTest, TheOtherFormsReadingMendsALookAlike) {
    auto line = testing::spacedLabel({"包事动态"});
    auto other = testing::spacedLabel({"包裹動態"});
    HanVariantForms::intoFormsOf(other, "chi_sim");
    EXPECT_TRUE(HanDictionaryGlyphs::mend(line, {other}));
    EXPECT_EQ(testing::labelText(line), "包裹动态");
}

} // namespace
} // namespace kelvora
