/*
 * Checks when a short Latin reading in a line is doubted as a code, when a second, Latin reading
 * may replace it, and at which sizes that second reading is asked for. The tests share one builder
 * of words, so the glyph boxes depend only on how many characters each word has, and the outcome
 * is judged by the words' texts. The last test runs the whole path through a callback that stands
 * for the reader and records each size factor it is given.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/HanLatinCodeFigures.h"

namespace kelvora {
namespace {

// One word per text, a symbol per character 12 px apart, each word read at `confidence`.
std::vector<RecognizedWord> codeFigureLine(const std::vector<std::string>& texts, float confidence = 0.9f) {
    std::vector<RecognizedWord> words;
    int x = 0;
    for (const auto& t : texts) {
        RecognizedWord w;
        w.confidence = confidence;
        // Differs from the 0 that the take test gives its Latin words, so that test can tell whose
        // line number the result carries.
        w.line = 3;
        for (const char32_t c : text::codePoints(t)) {
            w.symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), PixelRect{x, 10, 11, 22}, confidence);
            x += 12;
        }
        w.fitToSymbols();
        words.push_back(std::move(w));
        x += 8;
    }
    return words;
}

std::vector<std::string> codeFigureTexts(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> texts;
    for (const auto& w : words) texts.push_back(w.text);
    return texts;
}

TEST(HanLatinCodeFiguresTest, OnlyShortReadingsWithACapitalThatAreNoCodeYetAreDoubted) {
    struct Case {
        std::vector<std::string> line;
        bool doubted;
    };
    // "5G" alone is a code already, yet "5G" with 十 after it is doubted: that glyph may be a plus
    // sign misread.
    const std::vector<Case> cases{
        {{"SG"}, true},          {{"oGt"}, true},       {{"5G", "十"}, true}, {{"OK"}, true},
        {{"5G"}, false},         {{"5G+"}, false},      {{"22A"}, false},     {{"100%"}, false},
        {{"週", "四"}, false},   {{"VoLTE"}, false},    {{"G"}, false},       {{"ボタンA"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HanLatinCodeFigures::mayBeCode(codeFigureLine(c.line)), c.doubted) << c.line.front();
}

TEST(HanLatinCodeFiguresTest, TheLatinReadingOfACodeGlyphForGlyphReplacesTheFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> first, latin;
        float latinConfidence;
        std::vector<std::string> expected;
    };
    // Glyphs are counted across words: "5G" and "十" make three, matching "5G+". "5SG" has three
    // against the two of "SG" and is refused. A reading at 0.5 is taken here and one at 0.3 is
    // not.
    const std::vector<Case> cases{
        {"a figure read as a letter", {"SG"}, {"5G"}, 0.88f, {"5G"}},
        {"a figure and a sign read as letters", {"oGt"}, {"5G+"}, 0.75f, {"5G+"}},
        {"a sign read as a Han glyph", {"5G", "十"}, {"5G+"}, 0.5f, {"5G+"}},
        {"a word of letters", {"OK"}, {"OK"}, 0.95f, {"OK"}},
        {"a Han glyph read as a figure", {"A区"}, {"A2"}, 0.9f, {"A区"}},
        {"a figure read otherwise", {"3G", "十"}, {"5G+"}, 0.9f, {"3G", "十"}},
        {"another count of glyphs", {"SG"}, {"5SG"}, 0.9f, {"SG"}},
        {"an unsure reading", {"SG"}, {"5G"}, 0.3f, {"SG"}},
        {"two words", {"SG"}, {"5", "G"}, 0.9f, {"SG"}},
    };
    for (const auto& c : cases) {
        auto words = codeFigureLine(c.first);
        auto latin = codeFigureLine(c.latin, c.latinConfidence);
        for (auto& w : latin) w.line = 0;
        const bool taken = HanLatinCodeFigures::take(words, std::move(latin));
        EXPECT_EQ(codeFigureTexts(words), c.expected) << c.name;
        // The result tells of a change, not of agreement: "OK" read again as "OK" gives false.
        EXPECT_EQ(taken, c.expected != c.first) << c.name;
        EXPECT_EQ(words.front().line, 3) << c.name;
    }
}

// In "oG+" the first try gives "5SG+", four glyphs against three, so the smaller size is asked for
// and its "5G+" fits.
TEST(HanLatinCodeFiguresTest, TheCodeIsReadSmallerOnlyWhereItsOwnSizeFailsAndNotAtAllWhereNoneIsDoubted) {
    struct Case {
        const char* name;
        std::vector<std::string> first;
        std::map<double, std::string> latin;
        std::vector<std::string> expected;
        std::vector<double> sizesRead;
    };
    const std::vector<Case> cases{
        {"read at its own size", {"oGt"}, {{1.0, "5G+"}, {0.7, "5G+"}}, {"5G+"}, {1.0}},
        {"read smaller", {"oG+"}, {{1.0, "5SG+"}, {0.7, "5G+"}}, {"5G+"}, {1.0, 0.7}},
        {"read as letters at both", {"HD"}, {{1.0, "HD"}, {0.7, "HD"}}, {"HD"}, {1.0, 0.7}},
        {"a code already", {"5G"}, {{1.0, "5G"}, {0.7, "5G"}}, {"5G"}, {}},
    };
    for (const auto& c : cases) {
        auto words = codeFigureLine(c.first);
        std::vector<double> sizes;
        HanLatinCodeFigures::readInto(words, [&](double factor) {
            sizes.push_back(factor);
            // The lookup throws for a factor that is not a key of the case, so only exactly 1.0
            // and 0.7 may be asked for.
            return codeFigureLine({c.latin.at(factor)}, 0.8f);
        });
        EXPECT_EQ(codeFigureTexts(words), c.expected) << c.name;
        EXPECT_EQ(sizes, c.sizesRead) << c.name;
    }
}

} // namespace
} // namespace kelvora
