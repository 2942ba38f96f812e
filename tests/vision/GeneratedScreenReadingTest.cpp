#include <gtest/gtest.h>

#include <cmath>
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

std::vector<ReadBlock> readGenerated(const GeneratedScreen& screen) {
    TextRecognitionRequest request;
    request.recognitionLanguages = screen.languages;
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    std::vector<ReadBlock> blocks;
    for (const auto& o : TesseractTextRecognizer::shared()->recognize(*image, request)) {
        const auto& r = o.boundingBox;
        const double W = screen.image.width, H = screen.image.height;
        blocks.push_back({o.candidates.front().string(),
                          {static_cast<int>(std::lround(r.x * W)), static_cast<int>(std::lround((1 - r.y - r.height) * H)),
                           static_cast<int>(std::lround(r.width * W)), static_cast<int>(std::lround(r.height * H))}});
    }
    return blocks;
}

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
                    {generatedLabel("\u300C\u5BB6\u65CF\u300D\u30A2\u30EB\u30D0\u30E0", "noto-sans-cjk-jp", 400, 44, 10)}},
        // Korean keeps the word space between a range of days and the hours after it.
        ReadingCase{"koreanHoursSpaced", {"ko-KR", "en-US"}, "dark",
                    {generatedLabel("\uD1A0\u2013\uC77C 10:00\u201317:00", "noto-sans-cjk-kr", 400, 64)}},
        // Bold white Han and Hangul on coloured buttons over a light page; glyphs that hold a
        // counter ("허", "용") beside glyphs still in parts.
        ReadingCase{"whiteOnButtons", {"zh-Hans", "en-US"}, "light",
                    {generatedLabel("\u786E\u5B9A", "noto-sans-cjk-sc", 700, 40, 12, true),
                     generatedLabel("\u5141\u8BB8", "noto-sans-cjk-sc", 700, 56, 12, true)}},
        ReadingCase{"hangulOnButton", {"ko-KR", "en-US"}, "light",
                    {generatedLabel("\uC54C\uB9BC \uD5C8\uC6A9", "noto-sans-cjk-kr", 500, 50, 12, true)}},
        // Dense Han glyphs of display size in a light serif face, and serif glyphs with a stroke
        // standing free inside them ("位").
        ReadingCase{"denseHanSerif", {"zh-Hant", "en-US"}, "light",
                    {generatedLabel("\u6B61\u8FCE\u5149\u81E8", "noto-serif-cjk-tc", 300, 110),
                     generatedLabel("\u55AE\u4F4D\u8A2D\u5B9A", "noto-serif-cjk-tc", 400, 64)}},
        // A long Chinese label keeps its ideographic comma and the glyph before it; a quoted
        // Latin name stays in its line with the glyph after it.
        ReadingCase{"hanCommaAndQuote", {"zh-Hans", "en-US"}, "light",
                    {generatedLabel("\u5141\u8BB8\u8BBF\u95EE\u7167\u7247\u3001\u89C6\u9891\u548C\u97F3\u4E50",
                                    "noto-sans-cjk-sc", 400, 44),
                     generatedLabel("\u201CPhotos\u201D\u60F3\u8BBF\u95EE\u4F60\u7684\u7167\u7247", "noto-sans-cjk-sc",
                                    400, 48)}}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvora
