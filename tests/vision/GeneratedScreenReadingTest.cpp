#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "vision/generated/GeneratedScreens.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/TesseractTextRecognizer.h"

namespace kelvora {
namespace {

using testing::GeneratedScreen;
using testing::LabelSpec;
using testing::ScreenSpec;

struct ReadBlock {
    std::string text;
    fakes::Rect box;
};

std::vector<ReadBlock> readScreen(const std::vector<std::uint8_t>& png, const std::vector<std::string>& languages) {
    TextRecognitionRequest request;
    request.recognitionLanguages = languages;
    const auto image = ScreenImage::decode(std::string(png.begin(), png.end()));
    std::vector<ReadBlock> blocks;
    for (const auto& o : TesseractTextRecognizer::shared()->recognize(*image, request)) {
        const auto& r = o.boundingBox;
        const double W = image->width(), H = image->height();
        blocks.push_back({o.candidates.front().string(),
                          {static_cast<int>(std::lround(r.x * W)), static_cast<int>(std::lround((1 - r.y - r.height) * H)),
                           static_cast<int>(std::lround(r.width * W)), static_cast<int>(std::lround(r.height * H))}});
    }
    return blocks;
}

std::vector<ReadBlock> readGenerated(const GeneratedScreen& screen) { return readScreen(screen.png, screen.languages); }

bool boxNear(const fakes::Rect& a, const fakes::Rect& b, int tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.x + a.width - b.x - b.width) <= tolerance && std::abs(a.y + a.height - b.y - b.height) <= tolerance;
}

struct ReadingCase {
    const char* name;
    std::vector<std::string> languages;
    const char* theme;
    std::vector<LabelSpec> labels;
};

class GeneratedScreenReadingTest : public ::testing::TestWithParam<ReadingCase> {};

// Each label of the screen comes back as a block of its own, read as drawn, on its ink.
TEST_P(GeneratedScreenReadingTest, ReadsEveryLabelAsDrawnWhereItStands) {
    const auto& c = GetParam();
    const auto screen = testing::generateScreen(ScreenSpec{c.name, c.languages, c.theme, c.labels});
    ASSERT_EQ(screen.labels.size(), c.labels.size());
    const auto blocks = readGenerated(screen);
    for (const auto& label : screen.labels) {
        std::string seen;
        for (const auto& b : blocks) seen += " '" + b.text + "'";
        const int tolerance = std::max(6, label.box.height / 8);
        EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const ReadBlock& b) {
            return b.text == label.text && boxNear(b.box, label.box, tolerance);
        })) << "'" << label.text << "' at " << label.box.x << "," << label.box.y << " " << label.box.width << "x"
            << label.box.height << "; read:" << seen;
    }
}

LabelSpec generatedLabel(const char* text, const char* font, int weight, int size, double contrast = 12, bool button = false) {
    return {text, "text", font, weight, size, contrast, button};
}

INSTANTIATE_TEST_SUITE_P(
    Classes, GeneratedScreenReadingTest,
    ::testing::Values(
        // Heavy headlines of about 100 px, in two faces each, Latin and Cyrillic.
        ReadingCase{"heavyHeadlines", {"en-US"}, "light",
                    {generatedLabel("Wallet", "cantarell", 800, 100), generatedLabel("Settings", "dejavu-sans", 900, 100)}},
        ReadingCase{"heavyCyrillic", {"ru-RU", "en-US"}, "dark",
                    {generatedLabel("Баланс", "liberation-sans", 900, 100), generatedLabel("Настройки", "noto-sans", 800, 96)}},
        // Ranges with en dashes, between words and between times.
        ReadingCase{"dashedRange", {"en-US"}, "light",
                    {generatedLabel("Mon\u2013Fri 9:00\u201317:00", "noto-sans", 400, 48),
                     generatedLabel("9:00\u201317:00", "dejavu-sans", 500, 56)}},
        // The same where the face sets a dash close to its letters, or has a small x-height.
        ReadingCase{"dashedRangeTightFace", {"de-DE", "en-US"}, "light",
                    {generatedLabel("Mo\u2013Fr 9\u201317 Uhr", "cantarell", 400, 46)}},
        ReadingCase{"dashedRangeSerif", {"pt-BR", "en-US"}, "dark",
                    {generatedLabel("seg\u2013sex 9h\u201317h", "liberation-serif", 400, 50)}},
        // Prices in three currencies, one with a minus sign.
        ReadingCase{"roublePrice", {"ru-RU", "en-US"}, "light", {generatedLabel("1 249,99 \u20BD", "noto-sans", 400, 64)}},
        ReadingCase{"wonPrice", {"ko-KR", "en-US"}, "light", {generatedLabel("\u20A912,480", "noto-sans-cjk-kr", 400, 64)}},
        ReadingCase{"dollarDebit", {"en-US"}, "dark", {generatedLabel("\u2212$35.00", "liberation-sans", 400, 64)}},
        ReadingCase{"realDebit", {"pt-BR", "en-US"}, "light", {generatedLabel("\u2212R$ 35,00", "noto-sans", 400, 60)}},
        ReadingCase{"yenDebit", {"ja-JP", "en-US"}, "light", {generatedLabel("\u2212\u00A5350", "noto-sans-cjk-jp", 400, 64, 10)}},
        // Small captions near 3:1, grey on dark and on light.
        ReadingCase{"faintCaptionDark", {"en-US"}, "dark", {generatedLabel("Battery saver", "dejavu-sans", 400, 24, 3.0)}},
        ReadingCase{"faintCaptionLight", {"en-US"}, "light", {generatedLabel("Tap to change", "noto-sans", 400, 26, 3.0)}},
        // A Hebrew word keeps its geresh.
        ReadingCase{"hebrewGeresh", {"he-IL", "en-US"}, "light",
                    {generatedLabel("\u05D2\u05F3\u05D9\u05E0\u05E1", "noto-serif-hebrew", 400, 52)}},
        // A quoted name in corner brackets stays in its line.
        ReadingCase{"cornerBrackets", {"ja-JP", "en-US"}, "light",
                    {generatedLabel("\u300C\u5BB6\u65CF\u300D\u30A2\u30EB\u30D0\u30E0", "noto-sans-cjk-jp", 400, 44, 10)}}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

LabelSpec faintCaption(const char* text, const char* font, int weight, int size) {
    return {text, "caption", font, weight, size, 3.0, false};
}

INSTANTIATE_TEST_SUITE_P(
    SmallMarks, GeneratedScreenReadingTest,
    ::testing::Values(
        // Captions near 3:1 whose letters touch at their size: a long word of touching letters
        // is no icon at the line's end, an "i" dot among them no glyph in a box, and a word the
        // engine doubts at one size but reads the same at another stays.
        ReadingCase{"touchingCaptions", {"pt-BR", "en-US"}, "light",
                    {faintCaption("Modo de bateria", "liberation-serif", 300, 22),
                     faintCaption("Atualizado agora", "cantarell", 300, 22)}},
        ReadingCase{"touchingGreekCaptions", {"el-GR", "en-US"}, "light",
                    {faintCaption("Πατήστε για αλλαγή", "dejavu-sans", 400, 20),
                     faintCaption("Εξοικονόμηση ενέργειας", "noto-sans", 400, 22)}},
        // Quotes and guillemets, set close or a space off their word.
        ReadingCase{"quotedNames", {"en-US"}, "dark",
                    {generatedLabel("\u201CTravel\u201D album", "liberation-serif", 400, 40),
                     generatedLabel("\u00AB Voyages \u00BB", "noto-sans", 400, 40)}},
        // A middle dot between a network and a battery level, round where a hyphen is flat.
        ReadingCase{"middleDot", {"en-US"}, "light",
                    {generatedLabel("5G \u00B7 64%", "noto-sans", 400, 44),
                     generatedLabel("LTE \u00B7 35%", "liberation-serif", 400, 46)}},
        // Heavy Kufi joins the hamza under an alif to its letter; it stays.
        ReadingCase{"hamzaBelowHeavy", {"ar-SA", "en-US"}, "light",
                    {generatedLabel("\u0627\u0644\u0625\u0634\u0639\u0627\u0631\u0627\u062A", "noto-kufi-arabic", 800, 96)}},
        // An en dash between words beside the range dash between times.
        ReadingCase{"dashedDays", {"en-US"}, "dark",
                    {generatedLabel("Tue\u2013Sat 8:00\u201316:00", "dejavu-sans", 400, 40)}}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

struct KeysCase {
    const char* font;
    int weight;
    bool dark;
};

class GeneratedKeysTest : public ::testing::TestWithParam<KeysCase> {};

// A keypad's "*" and "#" beside its "0", a time picker's lone ":" between its hours and minutes
// and a date picker's lone digit: each read as drawn, on its own ink.
TEST_P(GeneratedKeysTest, ReadsKeypadSignsAndPickerParts) {
    const auto& c = GetParam();
    fakes::ScreenDescription d;
    d.darkMode = c.dark;
    d.background = c.dark ? fakes::Color{0x12, 0x12, 0x12, 255} : fakes::Color{0xFF, 0xFF, 0xFF, 255};
    fakes::ScreenElement keypad;
    keypad.type = fakes::ElementType::keypad;
    keypad.id = "keypad";
    keypad.font = c.font;
    keypad.weight = c.weight;
    keypad.fontSize = 64;
    keypad.leftAction = "*";
    keypad.rightAction = "#";
    keypad.frame = {140, 1200, 800, 1000};
    d.elements.push_back(keypad);
    const std::vector<std::pair<const char*, int>> picker = {{"09", 300}, {":", 500}, {"41", 620}, {"7", 300}};
    for (std::size_t i = 0; i < picker.size(); ++i) {
        fakes::ScreenElement e;
        e.id = "picker" + std::to_string(i);
        e.text = picker[i].first;
        e.font = c.font;
        e.weight = c.weight;
        e.fontSize = 96;
        e.frame = {picker[i].second, i < 3 ? 300 : 600, 0, 0};
        d.elements.push_back(e);
    }
    const auto screen = fakes::renderScreen(d);
    const auto blocks = readScreen(fakes::encodePng(screen), {"en-US"});
    std::string seen;
    for (const auto& b : blocks) seen += " '" + b.text + "'";
    for (const auto& t : screen.texts) {
        if (t.text.empty() || !(t.source.starts_with("keypad") || t.source.starts_with("picker"))) continue;
        const int cx = t.box.x + t.box.width / 2, cy = t.box.y + t.box.height / 2;
        EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const ReadBlock& b) {
            return b.text == t.text && std::abs(b.box.x + b.box.width / 2 - cx) <= t.box.width / 2 + 4 &&
                   std::abs(b.box.y + b.box.height / 2 - cy) <= t.box.height / 2 + 4;
        })) << "'" << t.text << "' at " << t.box.x << "," << t.box.y << "; read:" << seen;
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, GeneratedKeysTest,
                         ::testing::Values(KeysCase{"noto-sans", 300, false}, KeysCase{"dejavu-serif", 400, true},
                                           KeysCase{"liberation-sans", 700, false}, KeysCase{"cantarell", 400, true}),
                         [](const ::testing::TestParamInfo<KeysCase>& info) {
                             std::string name = info.param.font;
                             std::erase(name, '-');
                             return name + std::to_string(info.param.weight);
                         });

} // namespace
} // namespace kelvora
