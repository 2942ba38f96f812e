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

// The label comes back as a block of its own, read as drawn, on its ink.
::testing::AssertionResult readAsDrawn(const std::vector<ReadBlock>& blocks, const testing::GeneratedLabel& label) {
    const int tolerance = std::max(6, label.box.height / 8);
    if (std::any_of(blocks.begin(), blocks.end(),
                    [&](const ReadBlock& b) { return b.text == label.text && boxNear(b.box, label.box, tolerance); }))
        return ::testing::AssertionSuccess();
    std::string seen;
    for (const auto& b : blocks) seen += " '" + b.text + "'";
    return ::testing::AssertionFailure() << "'" << label.text << "' at " << label.box.x << "," << label.box.y << " "
                                         << label.box.width << "x" << label.box.height << "; read:" << seen;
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
    for (const auto& label : screen.labels) EXPECT_TRUE(readAsDrawn(blocks, label));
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
        // Where the engine reads an en dash as a hyphen, the dash's ink tells it.
        ReadingCase{"dashedRangeFrench", {"fr-FR", "en-US"}, "coloured",
                    {generatedLabel("lun.\u2013ven. 9 h\u201317 h", "cantarell", 400, 40)}},
        ReadingCase{"dashedRangeCyrillic", {"uk-UA", "en-US"}, "dark",
                    {generatedLabel("\u041f\u043d\u2013\u041f\u0442 9:00\u201318:00", "noto-sans-display", 400, 40)}},
        // Prices in three currencies, one with a minus sign.
        ReadingCase{"roublePrice", {"ru-RU", "en-US"}, "light", {generatedLabel("1 249,99 \u20BD", "noto-sans", 400, 64)}},
        ReadingCase{"wonPrice", {"ko-KR", "en-US"}, "light", {generatedLabel("\u20A912,480", "noto-sans-cjk-kr", 400, 64)}},
        ReadingCase{"dollarDebit", {"en-US"}, "dark", {generatedLabel("\u2212$35.00", "liberation-sans", 400, 64)}},
        ReadingCase{"realDebit", {"pt-BR", "en-US"}, "light", {generatedLabel("\u2212R$ 35,00", "noto-sans", 400, 60)}},
        ReadingCase{"yenDebit", {"ja-JP", "en-US"}, "light", {generatedLabel("\u2212\u00A5350", "noto-sans-cjk-jp", 400, 64, 10)}},
        // Small captions near 3:1, grey on dark and on light.
        ReadingCase{"faintCaptionDark", {"en-US"}, "dark", {generatedLabel("Battery saver", "dejavu-sans", 400, 24, 3.0)}},
        ReadingCase{"faintCaptionLight", {"en-US"}, "light", {generatedLabel("Tap to change", "noto-sans", 400, 26, 3.0)}},
        // Bold and heavy stems of "i" and "l" are solid bars, and so are the dots and accents of
        // large type; serif letters set close run into one mark holding the dots over them.
        ReadingCase{"boldNarrowLetters", {"en-US"}, "coloured",
                    {generatedLabel("Continue", "dejavu-sans", 700, 40, 12, true),
                     generatedLabel("Allow location", "dejavu-sans", 700, 52)}},
        // A short bold word at the row's end that the line model's layout pass drops whole at
        // its own size: read again as a raw line.
        ReadingCase{"boldShortWord", {"de-DE", "en-US"}, "light",
                    {generatedLabel("Nein", "dejavu-sans", 700, 64), generatedLabel("Nein", "dejavu-sans", 900, 64)}},
        ReadingCase{"heavyDottedHeadline", {"de-DE", "en-US"}, "dark",
                    {generatedLabel("Mitteilungen", "liberation-serif", 900, 100)}},
        ReadingCase{"serifDottedLetters", {"uk-UA", "en-US"}, "dark",
                    {generatedLabel("\u0412\u0456\u0434\u043a\u0440\u0438\u0442\u0438", "noto-serif", 700, 48)}},
        ReadingCase{"serifDottedLettersLatin", {"pt-BR", "en-US"}, "dark",
                    {generatedLabel("In\u00edcio", "dejavu-serif", 700, 44)}},
        ReadingCase{"serifLettersRunTogether", {"de-DE", "en-US"}, "light",
                    {generatedLabel("Profil w\u00e4hlen", "liberation-serif", 400, 44),
                     generatedLabel("Verifizieren", "noto-serif", 400, 56)}},
        ReadingCase{"accentsOfLargeType", {"el-GR", "en-US"}, "light",
                    {generatedLabel("\u03a1\u03c5\u03b8\u03bc\u03af\u03c3\u03b5\u03b9\u03c2", "noto-sans", 300, 64)}},
        ReadingCase{"accentsOfDisplayType", {"el-GR", "en-US"}, "dark",
                    {generatedLabel("\u039a\u03b1\u03bb\u03ce\u03c2 \u03bf\u03c1\u03af\u03c3\u03b1\u03c4\u03b5", "noto-sans-display", 700, 100)}},
        // A word whose letters after an accent run into one mark keeps them; a line read without
        // its accent at one size is read at another.
        ReadingCase{"accentBeforeLettersRunTogether", {"el-GR", "en-US"}, "coloured",
                    {generatedLabel("\u03a3\u03cd\u03bd\u03b4\u03b5\u03c3\u03bc\u03bf\u03c2", "liberation-serif", 400, 40, 12, true)}},
        // A short Greek word the line model reads as Latin ("από" as "amo") beside Greek words.
        ReadingCase{"greekWordReadAsLatin", {"el-GR", "en-US"}, "coloured",
                    {generatedLabel("\u0388\u03be\u03bf\u03b4\u03bf\u03c2 \u03b1\u03c0\u03cc \u03c4\u03b7\u03bd "
                                    "\u03bf\u03bc\u03ac\u03b4\u03b1;", "noto-sans-display", 400, 40)}},
        ReadingCase{"graveOfDisplayType", {"fr-FR", "en-US"}, "dark",
                    {generatedLabel("Biblioth\u00e8que", "liberation-serif", 800, 100)}},
        // A lone weekday whose "i" a serif joins to the capital before it.
        ReadingCase{"weekdayRunTogether", {"de-DE", "en-US"}, "light",
                    {generatedLabel("Di", "noto-serif", 400, 32)}},
        // A word the line model leaves out before a middle dot, read alone with the dot beside it.
        ReadingCase{"wordLeftOutBeforeMiddleDot", {"fr-FR", "en-US"}, "light",
                    {generatedLabel("lun. 8 sept. \u00B7 7 h 15", "noto-serif", 400, 54)}},
        ReadingCase{"wordLeftOutBeforeMiddleDotSans", {"fr-FR", "en-US"}, "light",
                    {generatedLabel("lun. 8 sept. \u00B7 7 h 15", "noto-sans", 400, 50)}},
        // The same in Greek, where the line model reads the dot into the word left out as a
        // doubted colon or quote, and where a word read again alone leaves the next one out.
        ReadingCase{"greekWordsLeftOutBeforeMiddleDot", {"el-GR", "en-US"}, "dark",
                    {generatedLabel("\u0394\u03b5\u03c5, 8 \u03a3\u03b5\u03c0 \u00B7 7:15", "noto-sans", 400, 46)}},
        ReadingCase{"greekCaptionWordLeftOutBeforeMiddleDot", {"el-GR", "en-US"}, "coloured",
                    {generatedLabel("4 \u03bc\u03b5\u03c1\u03af\u03b4\u03b5\u03c2 \u00B7 35 \u03bb\u03b5\u03c0\u03c4\u03ac", "noto-serif", 400, 24)}},
        // Two letters whose ink touches, found as one glyph, on a button: both are read.
        ReadingCase{"cyrillicLettersRunTogetherSans", {"ru-RU", "en-US"}, "light",
                    {generatedLabel("\u0414\u0430", "noto-sans", 400, 28, 12, true)}},
        ReadingCase{"cyrillicLettersRunTogetherSerif", {"ru-RU", "en-US"}, "light",
                    {generatedLabel("\u0414\u0430", "noto-serif", 400, 30, 12, true)}},
        // French sets a space before a question mark and after a colon.
        ReadingCase{"frenchSpacedQuestionMark", {"fr-FR", "en-US"}, "light",
                    {generatedLabel("lib\u00E9rer 420 Mo ?", "liberation-serif", 400, 34)}},
        ReadingCase{"frenchSpacedColon", {"fr-FR", "en-US"}, "light",
                    {generatedLabel("Livraison : 14 h\u201316 h", "noto-serif", 400, 36)}},
        // A Greek word stressed on its end, where the line model reads a breathing over its capital.
        ReadingCase{"greekOpeningVowel", {"el-GR", "en-US"}, "light",
                    {generatedLabel("\u0399\u03C3\u03C4\u03BF\u03C1\u03B9\u03BA\u03CC", "noto-sans", 400, 48)}},
        // A Hebrew word keeps its geresh.
        ReadingCase{"hebrewGeresh", {"he-IL", "en-US"}, "light",
                    {generatedLabel("\u05D2\u05F3\u05D9\u05E0\u05E1", "noto-serif-hebrew", 400, 52)}},
        // Hebrew marks read as yods: a geresh beside a yod, a gershayim.
        ReadingCase{"hebrewMarks", {"he-IL", "en-US"}, "light",
                    {generatedLabel("\u05DE\u05E0\u05D5\u05D9 \u05D2\u05F3\u05D9\u05DD", "noto-sans-hebrew", 400, 44),
                     generatedLabel("\u05E1\u05D4\u05F4\u05DB \u05DC\u05EA\u05E9\u05DC\u05D5\u05DD", "noto-sans-hebrew", 400, 40)}},
        // A range of letters standing for numbers in a serif face, whose geresh the line model
        // takes for Latin ink or drops.
        ReadingCase{"hebrewNumeralRangeSerif", {"he-IL", "en-US"}, "light",
                    {generatedLabel("\u05D1\u05F3\u2013\u05D3\u05F3", "noto-serif-hebrew", 400, 64)}},
        ReadingCase{"hebrewNumeralRangeSerifDark", {"he-IL", "en-US"}, "dark",
                    {generatedLabel("\u05D3\u05F3\u2013\u05D7\u05F3", "noto-serif-hebrew", 400, 56)}},
        // "لا" alone: lam and alif join into one glyph, which the single-glyph reading cut to one letter.
        ReadingCase{"arabicLamAlifNaskh", {"ar-SA", "en-US"}, "light",
                    {generatedLabel("\u0644\u0627", "noto-naskh-arabic", 500, 60)}},
        ReadingCase{"arabicLamAlifKufi", {"ar-SA", "en-US"}, "dark",
                    {generatedLabel("\u0644\u0627", "noto-kufi-arabic", 700, 48)}},
        // A shekel sign before its amount, whose digits the Hebrew model loses beside it; the
        // serif face's sign breaks into two strokes.
        ReadingCase{"shekelPriceSerif", {"he-IL", "en-US"}, "light",
                    {generatedLabel("\u20AA35.00", "noto-serif-hebrew", 400, 80)}},
        ReadingCase{"shekelPriceSans", {"he-IL", "en-US"}, "dark",
                    {generatedLabel("\u20AA1,249.90", "noto-sans-hebrew", 500, 56)}},
        // A minus before the shekel sign; signs and decimal commas the engine folds into the
        // digit beside them ("+2,8%" read as "2,8%", "1 249,99 ₴" as "1249998.").
        ReadingCase{"shekelDebitSerif", {"he-IL", "en-US"}, "coloured",
                    {generatedLabel("\u2212\u20AA18.20", "noto-serif-hebrew", 400, 48)}},
        ReadingCase{"signsBesideDigits", {"uk-UA", "en-US"}, "dark",
                    {generatedLabel("1 249,99 \u20B4", "liberation-sans", 400, 88),
                     generatedLabel("+2,8%", "noto-sans-display", 400, 60)}},
        // A faint Thai caption: its space kept, and the tone marks over its vowels.
        ReadingCase{"spacedThai", {"th-TH", "en-US"}, "light",
                    {generatedLabel("\u0E2D\u0E31\u0E1B\u0E40\u0E14\u0E15\u0E40\u0E21\u0E37\u0E48\u0E2D 5 "
                                    "\u0E19\u0E32\u0E17\u0E35\u0E17\u0E35\u0E48\u0E41\u0E25\u0E49\u0E27",
                                    "noto-sans-thai", 400, 26, 3.5)}},
        // Two consonants side by side under a tone mark, which the engine's boxes crowd onto one
        // glyph: both stay.
        ReadingCase{"thaiConsonantsApart", {"th-TH", "en-US"}, "light",
                    {generatedLabel("\u0E40\u0E1B\u0E34\u0E14\u0E15\u0E33\u0E41\u0E2B\u0E19\u0E48\u0E07"
                                    "\u0E17\u0E35\u0E48\u0E15\u0E31\u0E49\u0E07",
                                    "noto-sans-thai", 400, 40)}},
        // Two Thai phrases keep the space between them, which the engine's boxes of their clusters hide.
        ReadingCase{"thaiPhraseSpace", {"th-TH", "en-US"}, "dark",
                    {generatedLabel("\u0E02\u0E49\u0E2D\u0E21\u0E39\u0E25\u0E2A\u0E48\u0E27\u0E19\u0E15\u0E31\u0E27 "
                                    "\u0E41\u0E25\u0E30\u0E04\u0E27\u0E32\u0E21\u0E1B\u0E25\u0E2D\u0E14\u0E20\u0E31\u0E22",
                                    "noto-looped-thai", 400, 40)}},
        // Tone marks stacked on their vowels (in the heavier weight run into one piece with them),
        // in labels with no other tone mark to measure them by.
        ReadingCase{"thaiToneInItsVowel", {"th-TH", "en-US"}, "light",
                    {generatedLabel("\u0E1E\u0E37\u0E49\u0E19\u0E2B\u0E25\u0E31\u0E07", "noto-sans-thai", 500, 58),
                     LabelSpec{"\u0E0A\u0E37\u0E48\u0E2D\u0E1A\u0E31\u0E0D\u0E0A\u0E35", "caption", "noto-sans-thai",
                               300, 28, 3.8, false}}},
        // A bold Thai line ending in an ellipsis after a letter with a vowel under it and a tone
        // over it ("ครู่…"): the dots stay the ellipsis, the tone stays.
        ReadingCase{"thaiToneBeforeEllipsis", {"th-TH", "en-US"}, "light",
                    {generatedLabel("\u0E42\u0E1B\u0E23\u0E14\u0E23\u0E2D\u0E2A\u0E31\u0E01\u0E04\u0E23\u0E39\u0E48\u2026",
                                    "noto-sans-thai", 700, 40)}},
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
        // A light serif caption on a button whose first two glyphs run into one wide mark, which
        // the engine reads as a word of each glyph: the mark is the line's, not an icon.
        ReadingCase{"hanGlyphsOfOneMarkReadApart", {"zh-Hans", "en-US"}, "light",
                    {generatedLabel("\u5DF2\u7528 112 GB\uFF0C\u5171 128 GB", "noto-serif-cjk-sc", 300, 26, 3.0, true)}},
        ReadingCase{"hangulOnButton", {"ko-KR", "en-US"}, "light",
                    {generatedLabel("\uC54C\uB9BC \uD5C8\uC6A9", "noto-sans-cjk-kr", 500, 50, 12, true)}},
        // Faint Hangul captions a little under the model's best height: the tail "ㅂ" of 탭
        // stays open at the top, and the word space stays after syllables run together (하여).
        ReadingCase{"faintHangulCaptions", {"ko-KR", "en-US"}, "light",
                    {generatedLabel("\uD0ED\uD558\uC5EC \uBCC0\uACBD", "noto-serif-cjk-kr", 300, 24, 3.0),
                     generatedLabel("\uD0ED\uD558\uC5EC \uBCC0\uACBD", "noto-serif-cjk-kr", 300, 27, 3.0),
                     generatedLabel("\uD0ED\uD558\uC5EC \uBCC0\uACBD", "noto-serif-cjk-kr", 300, 30, 3.0)}},
        // A Latin name beside Hangul stays Latin; a particle after a quoted name, which the line
        // model reads as Latin ("앱의" as "@2]"), comes back as Hangul.
        ReadingCase{"hangulBesideLatinName", {"ko-KR", "en-US"}, "dark",
                    {generatedLabel("Bluetooth \uC0AC\uC6A9\uC744", "noto-sans-cjk-kr", 400, 48),
                     generatedLabel("\u201CNotes\u201D \uC571\uC758 \uC54C\uB9BC \uD5C8\uC6A9", "noto-serif-cjk-kr", 400, 40)}},
        // Bold syllables that touch are one wide mark, no icon beside the figures after them; a
        // mark closing a phrase hugs its last syllable.
        ReadingCase{"hangulTouchingSyllablesAndMarks", {"ko-KR", "en-US"}, "light",
                    {generatedLabel("\uC88C\uC11D 14", "noto-sans-cjk-kr", 700, 44),
                     generatedLabel("\uC7A0\uC2DC\uB9CC\uC694\u2026", "noto-sans-cjk-kr", 500, 52)}},
        // Syllables the Korean model's own character set lacks ("앱", "챗"), in two faces.
        ReadingCase{"hangulOutsideTheModel", {"ko-KR", "en-US"}, "light",
                    {generatedLabel("\uC571 \uC124\uC815", "noto-sans-cjk-kr", 400, 48),
                     generatedLabel("\uCC57\uBD07\uACFC \uB300\uD654", "noto-serif-cjk-kr", 400, 48)}},
        // Dense Han glyphs of display size in a light serif face, and serif glyphs with a stroke
        // standing free inside them ("位").
        ReadingCase{"denseHanSerif", {"zh-Hant", "en-US"}, "light",
                    {generatedLabel("\u6B61\u8FCE\u5149\u81E8", "noto-serif-cjk-tc", 300, 110),
                     generatedLabel("\u55AE\u4F4D\u8A2D\u5B9A", "noto-serif-cjk-tc", 400, 64)}},
        // A Han line that one of the sizes it is read at takes for Latin letters over two glyphs'
        // cells ("要以" as "EU"), though that reading covers the ink a little better.
        ReadingCase{"hanReadAsLatinAtOneSize", {"zh-Hans", "en-US"}, "dark",
                    {generatedLabel("\u8981\u4EE5 \u00A53.00 \u5C06 B2 \u533A\u505C\u8F66\u5EF6\u957F 30 \u5206\u949F\u5417\uFF1F",
                                    "noto-sans-cjk-sc", 400, 61, 15.38)}},
        // A part of a bold Han glyph that the engine reads as a glyph of its own beside the whole
        // ("人" before "允") at some of the sizes a line is read at.
        ReadingCase{"hanPartReadAsGlyph", {"zh-Hant", "en-US"}, "light",
                    {generatedLabel("\u8981\u5141\u8A31\u5B58\u53D6\u7167\u7247\u3001\u5F71\u7247\u548C\u97F3\u6A02\u55CE\uFF1F",
                                    "noto-sans-cjk-tc", 700, 43, 4.47)}},
        // The same line a little larger on a coloured page, where one size runs "片" into the box
        // of "照".
        ReadingCase{"hanGlyphRunIntoItsNeighbour", {"zh-Hant", "en-US"}, "coloured",
                    {generatedLabel("\u8981\u5141\u8A31\u5B58\u53D6\u7167\u7247\u3001\u5F71\u7247\u548C\u97F3\u6A02\u55CE\uFF1F",
                                    "noto-sans-cjk-tc", 700, 45, 4.29)}},
        // "回" of a heavy headline, its inner box a counter of its own inside the outer one, stays
        // one glyph of its line and is not taken for a frame around a glyph.
        ReadingCase{"boxedHanGlyph", {"zh-Hant", "en-US"}, "light",
                    {generatedLabel("\u6B61\u8FCE\u56DE\u4F86", "noto-sans-cjk-tc", 900, 100)}},
        ReadingCase{"boxedHanGlyphSimplified", {"zh-Hans", "en-US"}, "light",
                    {generatedLabel("\u6B22\u8FCE\u56DE\u6765", "noto-sans-cjk-sc", 800, 120)}},
        // Display glyphs of a black weight whose strokes crowd together at the line model's
        // size, and a title the engine reads right at every size but doubts.
        ReadingCase{"heavyHanTitle", {"zh-Hant", "en-US"}, "coloured",
                    {generatedLabel("\u9B27\u9418", "noto-sans-cjk-tc", 900, 80, 17)}},
        ReadingCase{"doubtedHanTitle", {"zh-Hans", "en-US"}, "dark",
                    {generatedLabel("\u95F9\u949F", "noto-sans-cjk-sc", 600, 85, 5.55)}},
        // Titles the line model reads short of their glyphs, or as nothing, in serif faces.
        ReadingCase{"titleReadShort", {"ja-JP", "en-US"}, "dark",
                    {generatedLabel("\u642D\u4E57\u5238", "noto-serif-cjk-jp", 600, 103, 6.44)}},
        ReadingCase{"boldSerifTitle", {"zh-Hant", "en-US"}, "coloured",
                    {generatedLabel("\u5099\u5FD8\u9304", "noto-serif-cjk-tc", 700, 72, 16.72)}},
        // Two display glyphs the line model reads as Latin capitals ("天气" as "RA") and doubts.
        ReadingCase{"displayHanReadAsCapitals", {"zh-Hans", "en-US"}, "light",
                    {generatedLabel("\u5929\u6C14", "noto-sans-cjk-sc", 400, 104)}},
        // A long Chinese label keeps its ideographic comma and the glyph before it; a quoted
        // Latin name stays in its line with the glyph after it.
        ReadingCase{"hanCommaAndQuote", {"zh-Hans", "en-US"}, "light",
                    {generatedLabel("\u5141\u8BB8\u8BBF\u95EE\u7167\u7247\u3001\u89C6\u9891\u548C\u97F3\u4E50",
                                    "noto-sans-cjk-sc", 400, 44),
                     generatedLabel("\u201CPhotos\u201D\u60F3\u8BBF\u95EE\u4F60\u7684\u7167\u7247", "noto-sans-cjk-sc",
                                    400, 48)}},
        // A lone glyph the line model takes for a sign of its likeness ("土" as "+").
        ReadingCase{"loneGlyphReadAsSign", {"ja-JP", "en-US"}, "dark", {generatedLabel("\u571F", "noto-sans-cjk-jp", 700, 64)}},
        // A temperature whose degree sign the line model reads apart from its unit's letter.
        ReadingCase{"temperatureInHanLine", {"ja-JP", "en-US"}, "dark",
                    {generatedLabel("\u22123\u00B0C", "noto-sans-cjk-jp", 300, 46, 6)}}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Amounts, GeneratedScreenReadingTest,
    ::testing::Values(
        // Arabic-Indic amounts: the percent sign and a price whose zeros stand apart as dots.
        ReadingCase{"arabicPercent", {"ar-SA", "en-US"}, "light",
                    {generatedLabel("\u0661\u0662\u066B\u0665\u066A", "noto-naskh-arabic", 400, 56)}},
        ReadingCase{"arabicPrice", {"ar-SA", "en-US"}, "dark",
                    {generatedLabel("\u0663\u0665\u066B\u0660\u0660 \u0631.\u0633", "noto-naskh-arabic", 700, 80)}},
        // A minus badge: a filled key around a large figure and its bar, which the detector
        // keeps as one mark.
        ReadingCase{"arabicMinusBadge", {"ar-SA", "en-US"}, "coloured",
                    {generatedLabel("\u2212\u0662", "noto-naskh-arabic", 700, 64, 12, true),
                     generatedLabel("\u2212\u0662", "noto-sans-arabic", 500, 72, 12, true)}},
        // The riyal sign's letters and dot, which the engine reads as Latin letters ("SAS") or
        // drops beside the digits.
        ReadingCase{"riyalSignNaskh", {"ar-SA", "en-US"}, "dark",
                    {generatedLabel("\u0663\u0665\u066B\u0660\u0660 \u0631.\u0633", "noto-naskh-arabic", 400, 66)}},
        ReadingCase{"riyalSignNaskhBold", {"ar-SA", "en-US"}, "coloured",
                    {generatedLabel("\u0663\u0665\u066B\u0660\u0660 \u0631.\u0633", "noto-naskh-arabic", 700, 88)}},
        ReadingCase{"riyalSignKufi", {"ar-SA", "en-US"}, "coloured",
                    {generatedLabel("\u0663\u0665\u066B\u0660\u0660 \u0631.\u0633", "noto-kufi-arabic", 400, 99)}},
        ReadingCase{"riyalSignKufiBold", {"ar-SA", "en-US"}, "dark",
                    {generatedLabel("\u0663\u0665\u066B\u0660\u0660 \u0631.\u0633", "noto-kufi-arabic", 700, 88)}},
        // Kufi's own digits in a light weight: a five that is a Latin zero's oval, alone
        // between words of a faint caption too.
        ReadingCase{"kufiLightDigits", {"ar-SA", "en-US"}, "coloured",
                    {generatedLabel("\u0661\u0662\u066B\u0665\u066A", "noto-kufi-arabic", 300, 80, 5),
                     LabelSpec{"\u0622\u062E\u0631 \u062A\u062D\u062F\u064A\u062B \u0642\u0628\u0644 \u0665 "
                               "\u062F\u0642\u0627\u0626\u0642",
                               "caption", "noto-kufi-arabic", 500, 30, 3.2, false}}},
        // A Kufi two, which a thousands separator's and a Latin seven's templates nearly match.
        ReadingCase{"kufiAmounts", {"ar-SA", "en-US"}, "light",
                    {generatedLabel("\u0661\u0662\u066B\u0665\u066A", "noto-kufi-arabic", 700, 72),
                     generatedLabel("\u0661\u066C\u0662\u0664\u0669", "noto-kufi-arabic", 400, 64)}},
        // Latin numbers in Hebrew and Arabic lines, of which the line models drop digits and
        // read a Latin capital as a digit or a bracket.
        ReadingCase{"latinNumbersInHebrew", {"he-IL", "en-US"}, "dark",
                    {generatedLabel("2.4 \u05E7\u05F4\u05DE", "noto-sans-hebrew", 400, 64),
                     generatedLabel("\u05DE\u05D5\u05E9\u05D1 14C", "noto-sans-hebrew", 400, 48)}},
        // A Latin code whose capital the Hebrew line model takes for a digit ("B2" as "82"):
        // touching the digit in bold serif type, or dropped when read again alone in semi-bold
        // sans type; and a Hebrew word it takes for lower-case Latin ("מתוך" as "Jinn").
        ReadingCase{"latinCodesAndHebrewWords", {"he-IL", "en-US"}, "coloured",
                    {generatedLabel("\u05D7\u05E0\u05D9\u05D4 \u05D1\u05D0\u05D6\u05D5\u05E8 B2", "noto-serif-hebrew", 700, 37, 12.5),
                     generatedLabel("\u05D7\u05E0\u05D9\u05D4 \u05D1\u05D0\u05D6\u05D5\u05E8 B2", "noto-sans-hebrew", 600, 61, 10.6),
                     generatedLabel("\u05E9\u05D9\u05E2\u05D5\u05E8 3 \u05DE\u05EA\u05D5\u05DA 12", "noto-serif-hebrew", 500, 63, 11.8)}},
        // A prefixed Latin run in small type ("זמין ב-4K HDR" drawn "4K HDR-ב זמין"): the Hebrew
        // line model leaves the sans capitals unread, and reads the serif prefix letter, low
        // beside them, unsurely.
        ReadingCase{"latinRunInHebrewCaptions", {"he-IL", "en-US"}, "light",
                    {LabelSpec{"\u05D6\u05DE\u05D9\u05DF \u05D1-4K HDR", "caption", "noto-serif-hebrew", 400, 24, 3.5, false},
                     LabelSpec{"\u05D6\u05DE\u05D9\u05DF \u05D1-4K HDR", "caption", "noto-sans-hebrew", 400, 30, 3.5, false}}},
        // A day's number before a middle dot that the engine doubts for that dot ("14:" or
        // "14+" at no confidence) and reads at another size with another mark.
        ReadingCase{"dayBeforeMiddleDot", {"en-US"}, "dark",
                    {generatedLabel("Tue, Oct 14 \u00B7 8:30 PM", "noto-sans", 500, 62, 5.4),
                     generatedLabel("Tue, Oct 14 \u00B7 8:30 PM", "noto-sans", 500, 42, 10.9)}},
        ReadingCase{"latinNumbersInArabic", {"ar-SA", "en-US"}, "coloured",
                    {generatedLabel("399 \u0631.\u0633", "noto-sans-arabic", 400, 64)}},
        // The conjunction written onto a number, which the engine reads with the digit as
        // letters ("وم") or as Latin ("Ag"), or drops with it.
        ReadingCase{"conjunctionOnArabicNumbers", {"ar-SA", "en-US"}, "light",
                    {LabelSpec{"المقعدان ٧ و٨", "punct", "noto-naskh-arabic", 400, 34, 6, false},
                     LabelSpec{"حذف ٣ و٢١٢ صورة", "punct", "noto-kufi-arabic", 400, 36, 12, false}}},

        // A sign after the amount keeps the space the screen sets before it, and only that.
        ReadingCase{"spacedSigns", {"de-DE", "en-US"}, "light",
                    {generatedLabel("+12,5 %", "dejavu-sans", 700, 80), generatedLabel("\u221235,00 \u20AC", "noto-sans", 400, 60)}},
        ReadingCase{"unspacedPercent", {"ru-RU", "en-US"}, "dark", {generatedLabel("+12,5%", "dejavu-serif", 400, 60)}},
        // A minus sign the engine runs into the first digit, and a decimal comma it takes for a
        // full stop.
        ReadingCase{"minusBeforeDigit", {"es-ES", "en-US"}, "light",
                    {generatedLabel("\u221235,00 \u20AC", "liberation-sans", 400, 50)}},
        // A baht sign that the region finder may set apart from its large amount.
        ReadingCase{"bahtPrice", {"th-TH", "en-US"}, "dark", {generatedLabel("\u0E3F1,249.00", "noto-sans-thai", 400, 92)}},
        // A baht sign read as "8" whose stroke stands out of the digits only a little, on both sides.
        ReadingCase{"bahtSignShortStroke", {"th-TH", "en-US"}, "dark",
                    {generatedLabel("\u0E3F0.99", "noto-looped-thai", 600, 54)}},
        // A minus bar that throws the line model off the whole amount after it, in three scripts.
        ReadingCase{"minusBeforeWholeAmount", {"es-ES", "en-US"}, "coloured",
                    {generatedLabel("\u221235,00 \u20AC", "cantarell", 300, 92)}},
        ReadingCase{"minusBeforeYenSign", {"zh-Hans", "en-US"}, "light",
                    {generatedLabel("\u2212\u00A535.00", "noto-sans-cjk-sc", 300, 84)}},
        // Signs of heavy type the region finder took for icons: the baht sign's stroke cuts its
        // counters in parts, the rouble sign a word space off its digits holds one small counter,
        // a plus sign's middle is solid.
        ReadingCase{"struckBahtSigns", {"th-TH", "en-US"}, "light",
                    {generatedLabel("\u2212\u0E3F35.00", "noto-serif-thai", 400, 104),
                     generatedLabel("\u2212\u0E3F72.50", "noto-sans-thai", 800, 110)}},
        ReadingCase{"roubleAfterSpace", {"ru-RU", "en-US"}, "dark", {generatedLabel("\u2212350 \u20BD", "noto-sans", 900, 76)}},
        ReadingCase{"heavyPlus", {"de-DE", "en-US"}, "light", {generatedLabel("+12,5 %", "cantarell", 900, 64)}},
        // A four of heavy type whose pinhole counter looked like an icon's, between two digits.
        ReadingCase{"heavyThousands", {"en-US"}, "dark", {generatedLabel("$1,249.99", "noto-sans", 900, 112)}}),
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
        // Spaced words that the engine or the region finder loses their space in: the wide
        // space of a large sans face, short words of a light caption run together.
        ReadingCase{"wideWordSpace", {"uk-UA", "en-US"}, "coloured",
                    {generatedLabel("\u0423\u0432\u0456\u043C\u043A\u043D\u0443\u0442\u0438 \u0441\u043F\u043E\u0432\u0456"
                                    "\u0449\u0435\u043D\u043D\u044F",
                                    "dejavu-sans", 400, 72, 3.5)}},
        ReadingCase{"shortWordsOfACaption", {"fr-FR", "en-US"}, "light",
                    {faintCaption("Vu il y a 2 jours", "liberation-sans", 300, 26),
                     faintCaption("Publi\u00E9 il y a 4 min", "liberation-sans", 300, 26)}},
        // Cyrillic lower-case letters shaped as small capitals, at the end of a word of display type.
        ReadingCase{"cyrillicSmallCapitals", {"ru-RU", "en-US"}, "dark",
                    {generatedLabel("\u0421\u043C\u0435\u043D\u0438\u0442\u044C \u043A\u043E\u043D\u0444\u0438"
                                    "\u0433\u0443\u0440\u0430\u0446\u0438\u044E",
                                    "noto-sans-display", 400, 56)}},
        // An acute wider than the thin stem under it, and a closing quote after a short letter.
        ReadingCase{"quotedAccentedWord", {"pt-BR", "en-US"}, "dark",
                    {generatedLabel("\u201CM\u00FAsica\u201D", "liberation-serif", 400, 50),
                     generatedLabel("\u201CV\u00EDdeos\u201D", "dejavu-sans", 400, 48, 3.5)}},
        // An en dash between words beside the range dash between times.
        ReadingCase{"dashedDays", {"en-US"}, "dark",
                    {generatedLabel("Tue\u2013Sat 8:00\u201316:00", "dejavu-sans", 400, 40)}}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SignsAfterDigits, GeneratedScreenReadingTest,
    ::testing::Values(
        // A degree sign the line model of the script has no glyph for, after the digits or, right
        // to left, drawn before them; and one set a space off its digits before a unit.
        ReadingCase{"degreeInCyrillic", {"uk-UA", "en-US"}, "coloured",
                    {generatedLabel("\u0412\u0456\u0434\u0447\u0443\u0432\u0430\u0454\u0442\u044C\u0441\u044F \u044F\u043A 18\u00B0",
                                    "liberation-serif", 400, 40)}},
        ReadingCase{"degreeInHan", {"zh-Hant", "en-US"}, "dark",
                    {generatedLabel("\u9AD4\u611F\u6EAB\u5EA6 18\u00B0", "noto-serif-cjk-tc", 400, 40)}},
        // A lone temperature in light ink on a filled key, which the detector keeps as one mark:
        // Greek and Cyrillic keys are searched inside only once read as nothing whole.
        ReadingCase{"degreeOnGreekKey", {"el-GR", "en-US"}, "coloured",
                    {generatedLabel("8\u00B0", "noto-sans-display", 700, 64, 12, true),
                     generatedLabel("9\u00B0", "noto-serif", 700, 72, 12, true)}},
        ReadingCase{"degreeRightToLeft", {"he-IL", "en-US"}, "light",
                    {generatedLabel("\u05DE\u05E8\u05D2\u05D9\u05E9 \u05DB\u05DE\u05D5 18\u00B0", "noto-sans-hebrew", 400, 32)}},
        ReadingCase{"degreeSpacedBeforeUnit", {"pt-BR", "en-US"}, "light",
                    {generatedLabel("\u22122 \u00B0C", "noto-serif", 400, 48)}},
        // A faint temperature of large serif type on a Cyrillic screen, whose unit's Latin letter
        // is in doubt there: read alone with Latin barred, the figure and the ring come back as
        // the script's letters ("зо").
        ReadingCase{"temperatureInCyrillic", {"uk-UA", "en-US"}, "coloured",
                    {generatedLabel("\u22123 \u00B0C", "noto-serif", 400, 84, 3)}},
        ReadingCase{"temperatureInCyrillicOnDark", {"uk-UA", "en-US"}, "dark",
                    {generatedLabel("\u22123 \u00B0C", "noto-serif", 400, 72, 3)}},
        // A euro amount on a screen of another currency: the sign's ink, not the language, tells it.
        ReadingCase{"euroOnCyrillic", {"ru-RU", "en-US"}, "light",
                    {generatedLabel("36,00 \u20AC", "noto-sans", 400, 56)}},
        ReadingCase{"euroOnUkrainian", {"uk-UA", "en-US"}, "dark",
                    {generatedLabel("36,00 \u20AC", "liberation-serif", 400, 64)}},
        // Ordinal indicators after a letter, plain or underlined, and a middle dot left out.
        ReadingCase{"ordinalIndicators", {"es-ES", "en-US"}, "light",
                    {generatedLabel("Pedido n.\u00BA 48213", "dejavu-serif", 400, 30),
                     generatedLabel("Pedido n\u00BA 48213", "liberation-serif", 400, 30)}},
        ReadingCase{"middleDotLeftOut", {"uk-UA", "en-US"}, "coloured",
                    {generatedLabel("\u041F\u043D, 8 \u0432\u0435\u0440. \u00B7 7:15", "liberation-serif", 400, 40)}},
        // A question that ends on an amount: its mark after the currency sign.
        ReadingCase{"questionAfterAmount", {"es-ES", "en-US"}, "coloured",
                    {generatedLabel("\u00BFAmpliar 30 min por 1,50 \u20AC?", "noto-serif", 600, 30, 7, true)}},
        ReadingCase{"greekQuestionAfterAmount", {"el-GR", "en-US"}, "light",
                    {generatedLabel("\u03A0\u03BB\u03B7\u03C1\u03C9\u03BC\u03AE 1,50 \u20AC;", "liberation-sans", 400, 32)}},
        // A dash between words, a space off both, read as two hyphens: told by its length.
        ReadingCase{"spacedEmDash", {"uk-UA", "en-US"}, "coloured",
                    {generatedLabel("\u0423\u0440\u043E\u043A 4 \u2014 \u043C\u0438\u043D\u0443\u043B\u0438\u0439 \u0447\u0430\u0441",
                                    "noto-sans-display", 400, 24)}}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    WholeLabels, GeneratedScreenReadingTest,
    ::testing::Values(
        // Captions on filled buttons: two glyphs of unlike heights on a tall button, and a small
        // bold word whose letters run together on a button not three times its height.
        ReadingCase{"captionsOnButtons", {"uk-UA", "en-US"}, "dark",
                    {generatedLabel("\u041F\u0442", "liberation-serif", 400, 54, 7, true),
                     generatedLabel("\u0420\u0435\u0454\u0441\u0442\u0440\u0430\u0446\u0456\u044F",
                                    "noto-sans-display", 700, 34, 7, true)}},
        // Short Hebrew captions on filled square keys, which the region finder keeps whole: a
        // letter and its geresh, a signed figure.
        ReadingCase{"shortCaptionsOnKeys", {"he-IL", "en-US"}, "coloured",
                    {generatedLabel("\u05D1\u05F3", "noto-sans-hebrew", 400, 72, 7, true),
                     generatedLabel("\u05E9\u05F3", "noto-sans-hebrew", 700, 56, 7, true),
                     generatedLabel("\u22122", "noto-serif-hebrew", 400, 64, 7, true)}},
        // Words the engine reads right but doubts, first on their line or alone on it.
        ReadingCase{"doubtedGreekWords", {"el-GR", "en-US"}, "light",
                    {generatedLabel("\u0399\u03C3\u03C4\u03BF\u03C1\u03B9\u03BA\u03CC \u03B5\u03B9\u03B4\u03BF\u03C0\u03BF"
                                    "\u03B9\u03AE\u03C3\u03B5\u03C9\u03BD", "noto-serif", 400, 34),
                     generatedLabel("\u00AB\u03A0\u03C1\u03C9\u03B9\u03BD\u03CC \u03C4\u03C1\u03AD\u03BE\u03B9\u03BC\u03BF"
                                    "\u00BB", "noto-sans", 400, 48),
                     LabelSpec{"\u03A5\u03B3\u03B5\u03AF\u03B1", "display", "noto-sans-display", 800, 100, 12, false}}},
        // A bold title's letters that reach over and under the small letters beside them ("β"),
        // which the region finder must not take for badges between them.
        ReadingCase{"tallLettersInATitle", {"el-GR", "en-US"}, "light",
                    {LabelSpec{"\u039A\u03AC\u03C1\u03C4\u03B1 \u03B5\u03C0\u03B9\u03B2\u03AF\u03B2\u03B1\u03C3\u03B7\u03C2",
                               "display", "noto-sans", 900, 100, 12, false}}},
        ReadingCase{"doubtedContraction", {"fr-FR", "en-US"}, "light",
                    {generatedLabel("S\u2019abonner", "noto-serif", 400, 32, 7, true)}},
        // Bold letters with pinhole counters between their neighbours ("ы"), and a faint caption's
        // last word whose letters run into one mark reaching above and below the line.
        ReadingCase{"pinholeLetters", {"ru-RU", "en-US"}, "coloured",
                    {LabelSpec{"\u0417\u0430\u0433\u0440\u0443\u0436\u0435\u043D\u043D\u044B\u0435 \u0432\u044B"
                               "\u043F\u0443\u0441\u043A\u0438", "text", "noto-sans", 700, 64, 7, false}}},
        ReadingCase{"lettersRunTogetherLast", {"en-US"}, "light",
                    {LabelSpec{"Tap to retry", "caption", "noto-sans", 300, 29, 3.0, false}}}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    LostWords, GeneratedScreenReadingTest,
    ::testing::Values(
        // A line's first word of two letters run into one mark that reaches above and below the
        // line as an icon does: "До" before a Cyrillic caption, "هل" opening an Arabic question.
        ReadingCase{"firstWordOneMark", {"ru-RU", "en-US"}, "light",
                    {LabelSpec{"\u0414\u043E \u043A\u043E\u043D\u0446\u0430 \u0432\u044B\u043F\u0443\u0441\u043A\u0430 36 "
                               "\u043C\u0438\u043D",
                               "caption", "noto-sans-display", 400, 34, 7, false},
                     LabelSpec{"\u0414\u043E \u043A\u043E\u043D\u0446\u0430", "caption", "noto-sans-display", 400, 34, 7, false}}},
        ReadingCase{"firstArabicWordOneMark", {"ar-SA", "en-US"}, "light",
                    {generatedLabel("\u0647\u0644 \u062A\u0631\u064A\u062F \u062D\u0630\u0641 \u0623\u0644\u0628\u0648\u0645 "
                                    "\u00AB\u0635\u064A\u0641 2024\u00BB \u0648\u0662\u0661\u0662 \u0635\u0648\u0631\u0629\u061F",
                                    "noto-kufi-arabic", 400, 46),
                     generatedLabel("\u0647\u0644 \u062A\u0631\u064A\u062F \u062D\u0630\u0641 \u0623\u0644\u0628\u0648\u0645 "
                                    "\u00AB\u0635\u064A\u0641 2024\u00BB \u0648\u0662\u0661\u0662 \u0635\u0648\u0631\u0629\u061F",
                                    "noto-kufi-arabic", 400, 50)}},
        // A range of weekdays before the hours, which the line model leaves out of a line it
        // reads as figures only.
        ReadingCase{"weekdaysBeforeHours", {"ru-RU", "en-US"}, "coloured",
                    {generatedLabel("\u041F\u043D\u2013\u041F\u0442 9:00\u201318:00", "noto-sans", 400, 62)}}),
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

// The label `text` of the development screen whose name starts with `name`, read as drawn.
void expectReadAsDrawn(const std::vector<ScreenSpec>& specs, const std::string& name, const std::string& text) {
    const auto spec = std::find_if(specs.begin(), specs.end(), [&](const ScreenSpec& s) { return s.name.starts_with(name); });
    ASSERT_NE(spec, specs.end()) << name;
    const auto screen = testing::generateScreen(*spec);
    const auto label = std::find_if(screen.labels.begin(), screen.labels.end(),
                                    [&](const testing::GeneratedLabel& l) { return l.text == text; });
    ASSERT_NE(label, screen.labels.end()) << text;
    EXPECT_TRUE(readAsDrawn(readGenerated(screen), *label)) << text;
}

// A short Thai word at a row's end that the engine first reads as Latin letters ("ใช่" as "tw"),
// on a development screen drawn in one of the test set's layouts.
TEST(GeneratedThaiReadingTest, ThaiWordReadAsLatinLettersComesBackInThai) {
    expectReadAsDrawn(testing::layoutDevelopmentSpecs(testing::kLayoutSeed, 8), "layout-th-TH-8-", "\u0E43\u0E0A\u0E48");
}

// A Thai month's abbreviation after a range of days, which the engine surely reads as a Latin
// word before its dot ("มิ.ย." as "fie."), on a development screen of the second wording.
TEST(GeneratedThaiReadingTest, ThaiAbbreviationReadAsLatinComesBackInThai) {
    expectReadAsDrawn(testing::wordingDevelopmentSpecs(testing::kWordingSeed, 6), "wording-th-TH-2-", "3\u20137 \u0E21\u0E34.\u0E22.");
}

// A Thai day's abbreviation alone on its row, whose round letters the engine reads as a figure
// and a small letter before the stop ("อา." as "a1."), on a development screen of the fourth wording.
TEST(GeneratedThaiReadingTest, ThaiDayReadAsFiguresComesBackInThai) {
    expectReadAsDrawn(testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 158), "fourth-th-TH-158-",
                      "\u0E2D\u0E32.");
}

// A Thai word closing a line that the engine surely reads as Latin letters of x-height ("สตัท" as
// "aan"), though its ink stands well taller with the marks over it.
TEST(GeneratedThaiReadingTest, ThaiWordReadAsLatinUnderItsMarksComesBackInThai) {
    expectReadAsDrawn(testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 6), "fourth-th-TH-4-",
                      "\u0E15\u0E32\u0E23\u0E32\u0E07\u0E40\u0E27\u0E25\u0E32"
                      "\u0E40\u0E17\u0E2D\u0E23\u0E4C\u0E42\u0E21\u0E2A\u0E15\u0E31\u0E17");
}

// A Thai word the line model leaves out of a line it reads otherwise: after a Latin run at the
// line's end, and between a number and a middle dot, on development screens of the fourth wording.
struct UnreadThaiCase {
    const char* name;
    const char* screen;
    const char* label;
};

class GeneratedThaiUnreadWordTest : public ::testing::TestWithParam<UnreadThaiCase> {};

TEST_P(GeneratedThaiUnreadWordTest, WordLeftOutOfTheLineIsReadAlone) {
    expectReadAsDrawn(testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 6), GetParam().screen, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Lines, GeneratedThaiUnreadWordTest,
                         ::testing::Values(UnreadThaiCase{"afterLatinRun", "fourth-th-TH-3-",
                                                          "\u0E23\u0E31\u0E1A\u0E0A\u0E21\u0E41\u0E1A\u0E1A 4K HDR \u0E44\u0E14\u0E49"},
                                           UnreadThaiCase{"afterNumber", "fourth-th-TH-5-",
                                                          "4 \u0E17\u0E35\u0E48 \u00B7 35 \u0E19\u0E32\u0E17\u0E35"}),
                         [](const ::testing::TestParamInfo<UnreadThaiCase>& info) { return std::string(info.param.name); });

// A Latin code closing a Thai line, past the engine's box of the last Thai letter, and a Thai word
// before a code whose Latin letters outnumber its own, which the line model leaves unread
// ("ที่นั่ง 22A" as "ที่นั่ง", "พัสดุ TH 048217" as "TH 048217"), on development screens of the fifth
// and sixth wordings.
TEST(GeneratedThaiReadingTest, CodeClosingAThaiLineIsReadFromItsInk) {
    expectReadAsDrawn(testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, 40), "fifth-th-TH-40-",
                      "\u0E1B\u0E23\u0E30\u0E15\u0E39 C7 \u00B7 \u0E17\u0E35\u0E48\u0E19\u0E31\u0E48\u0E07 22A");
}

// An opening quote run into the marks over the first letter, which the line model reads as
// letters ("“วิ่งตอนเช้า”" as "งงตอนเข้า”"), on a development screen of the third wording.
TEST(GeneratedThaiReadingTest, OpeningQuoteRunIntoTheMarksIsReadApart) {
    expectReadAsDrawn(testing::thirdWordingDevelopmentSpecs(testing::kThirdWordingSeed, 25), "third-th-TH-25-",
                      "\u201C\u0E27\u0E34\u0E48\u0E07\u0E15\u0E2D\u0E19\u0E40\u0E0A\u0E49\u0E32\u201D");
}

// The end of a Thai line the line model leaves unread after an abbreviation's stop its box
// leaves out ("จ. 8 ก.ย. · 7:15" as "จ. 8 ก.ย."), and a word between a middle dot and the next
// word ("· ที่นั่ง" as "· นั่ง"): read again alone, without the separator that opens them, on
// development screens of the third and fifth wordings.
TEST(GeneratedThaiReadingTest, ThaiRunAfterAStopOrASeparatorIsReadAlone) {
    expectReadAsDrawn(testing::thirdWordingDevelopmentSpecs(testing::kThirdWordingSeed, 191), "third-th-TH-191-",
                      "\u0E08. 8 \u0E01.\u0E22. \u00B7 7:15");
    expectReadAsDrawn(testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, 245), "fifth-th-TH-245-",
                      "\u0E1B\u0E23\u0E30\u0E15\u0E39 C7 \u00B7 \u0E17\u0E35\u0E48\u0E19\u0E31\u0E48\u0E07 22A");
}

// A decimal stop the line model leaves out between two figures it reads as words of their own,
// which the code join then runs together ("5.8 กม." as "58 กม."), on a development screen of the
// fifth wording.
TEST(GeneratedThaiReadingTest, DecimalStopBetweenFiguresReadApartStays) {
    expectReadAsDrawn(testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, 271), "fifth-th-TH-271-",
                      "5.8 \u0E01\u0E21.");
}

TEST(GeneratedThaiReadingTest, ThaiWordBeforeACodeIsReadAlone) {
    expectReadAsDrawn(testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, 15), "sixth-th-TH-15-",
                      "\u0E1E\u0E31\u0E2A\u0E14\u0E38 TH 048217");
}

// A seat's code of heavy serif type alone on a key, its capital and figure run into one mark
// around their counters ("B4" read as its "4"'s counter, "'4"), on a development screen of the
// sixth wording.
TEST(GeneratedShortItemReadingTest, CodeRunIntoOneMarkOnAKeyIsReadWhole) {
    expectReadAsDrawn(testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, 19), "sixth-es-ES-19-", "B4");
}

// A capital and a figure run into one glyph on a Chinese screen, which single-character mode reads
// as the capital alone ("B4" as "B"): the Latin model reads the code, on a development screen of
// the sixth wording.
TEST(GeneratedShortItemReadingTest, CodeRunIntoOneGlyphOnAHanScreenIsReadWhole) {
    expectReadAsDrawn(testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, 149), "sixth-zh-Hant-149-", "B4");
}

// A display title of Han glyphs that the Chinese line model reads as Latin letters at every size
// ("鬧鐘" as "re"): read with Latin barred it fills each cell of its ink, on a development screen
// of the fifth wording.
TEST(GeneratedHanReadingTest, TitleReadAsLatinLettersComesBackInHan) {
    expectReadAsDrawn(testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, 20), "fifth-zh-Hant-20-", "\u9B27\u9418");
}

} // namespace
} // namespace kelvora
