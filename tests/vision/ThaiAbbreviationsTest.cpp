#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/ThaiAbbreviations.h"

namespace kelvora {
namespace {
namespace abbreviations {

// A word with one symbol per code point, each 14 px wide, from x.
RecognizedWord wordOf(const std::string& text, float confidence, int x) {
    RecognizedWord w;
    for (const char32_t c : text::codePoints(text)) {
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, c)), {x, 10, 12, 20}, confidence});
        x += 14;
    }
    w.confidence = confidence;
    w.fitToSymbols();
    return w;
}

TEST(ThaiAbbreviationsTest, TakesTheThaiLettersReadWithLatinBarredForLatinCapitalsBeforeAStop) {
    struct Case {
        const char* name;
        std::string before;                       // read after the figure "5.8"
        std::vector<std::pair<std::string, int>> barred;  // the line read with Latin barred: words and where they start
        float barredConfidence;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a unit", "AN.", {{"5.8", 0}, {"กม.", 60}}, 0.9f, "กม."},
        {"a month, read as two words", "S.A.", {{"ธ.", 60}, {"ค.", 88}}, 0.85f, "ธ.ค."},
        {"a capital after a small letter", "s.A.", {{"ธ.ค.", 60}}, 0.9f, "ธ.ค."},
        {"a letter with a vowel over it", "N.", {{"มี.", 60}}, 0.9f, "มี."},
        {"a looped letter read as two", "Fl.", {{"ศ", 60}, {".", 80}}, 0.9f, "ศ."},
        {"a month's two parts read as one", "Ha.", {{"มี.ค.", 60}}, 0.9f, "มี.ค."},
        {"a stop more before open letters", "HNa.", {{"ม.ค.ก", 60}}, 0.9f, "HNa."},
        {"a stop more beside a stop", "Ha.", {{"มี..", 60}}, 0.9f, "Ha."},
        // Latin barred, Latin ink still reads as some Thai, unsure.
        {"unsure", "AN.", {{"กม.", 60}}, 0.5f, "AN."},
        {"a letter more", "AN.", {{"กมน.", 60}}, 0.9f, "AN."},
        {"a stop lost", "S.A.", {{"ธค.", 60}}, 0.9f, "S.A."},
        {"a figure read", "AN.", {{"ก1.", 60}}, 0.9f, "AN."},
        {"Thai read over another word only", "AN.", {{"กม.", 0}}, 0.9f, "AN."},
        // Words the line model reads with Latin that are no Thai abbreviation.
        {"no stop last", "AN", {{"กม", 60}}, 0.9f, "AN"},
        {"small letters alone", "etc.", {{"ดูต.", 60}}, 0.9f, "etc."},
        {"a longer word", "ABCD.", {{"กขคง.", 60}}, 0.9f, "ABCD."},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{wordOf("5.8", 0.95f, 0), wordOf(c.before, 0.95f, 60)};
        ThaiAbbreviations::readInto(words, [&] {
            std::vector<RecognizedWord> out;
            for (const auto& [t, x] : c.barred) out.push_back(wordOf(t, c.barredConfidence, x));
            return out;
        });
        EXPECT_EQ(words[0].text, "5.8") << c.name;
        EXPECT_EQ(words[1].text, c.expected) << c.name;
    }
}

// Latin barred, the closing stop past the letters may come back alone, unsure, or as a comma.
TEST(ThaiAbbreviationsTest, HoldsOnlyTheLettersToTheBarWhereTheStopReadsAlone) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::pair<std::string, float>> barred;  // words, 28 px apart from x 60, and how sure
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"an unsure stop", "AN.", {{"กม", 0.93f}, {".", 0.64f}}, "กม."},
        {"an unsure comma", "AN.", {{"กม", 0.93f}, {",", 0.52f}}, "กม."},
        {"a sure comma", "AN.", {{"กม", 0.93f}, {",", 0.9f}}, "กม."},
        {"stops between letters", "S.A.", {{"ธ", 0.9f}, {".", 0.6f}, {"ค", 0.9f}, {",", 0.5f}}, "ธ.ค."},
        {"unsure letters", "AN.", {{"กม", 0.6f}, {".", 0.95f}}, "AN."},
        {"an unsure stop lost", "S.A.", {{"ธค", 0.9f}, {".", 0.6f}}, "S.A."},
        {"an unsure comma within a word", "AN.", {{"กม,", 0.6f}}, "AN."},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{wordOf("5.8", 0.95f, 0), wordOf(c.before, 0.95f, 60)};
        ThaiAbbreviations::readInto(words, [&] {
            std::vector<RecognizedWord> out;
            int x = 60;
            for (const auto& [t, confidence] : c.barred) out.push_back(wordOf(t, confidence, x)), x += 14 * static_cast<int>(text::codePoints(t).size());
            return out;
        });
        EXPECT_EQ(words[1].text, c.expected) << c.name;
        if (c.expected != c.before) {
            EXPECT_GE(words[1].confidence, 0.9f) << c.name;
        }
    }
}

// Latin barred, a vowel and a stop may come back as words of their own, unsure, and the reading's
// boxes stand a little off the ink: the letter under a vowel read over the word may stand just
// before it.
TEST(ThaiAbbreviationsTest, TakesALetterWithTheMarksAndStopsReadAloneBesideIt) {
    struct Read {
        std::string text;
        int x;
        float confidence;
    };
    struct Case {
        const char* name;
        std::string before;        // read from x 60 to 120, after the figure "5.8"
        std::vector<Read> barred;  // the line read with Latin barred
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a dot read twice", "AU.", {{"5.8", 0, 0.9f}, {"กม", 62, 0.95f}, {".,", 92, 0.3f}}, "กม."},
        {"an unsure vowel", "U.A.", {{"ม", 62, 0.93f}, {"ี", 76, 0.3f}, {".", 90, 0.9f}, {"ค", 96, 0.93f}, {".", 104, 0.9f}}, "มี.ค."},
        {"an unsure letter under a sure vowel", "U.A.",
         {{"ม", 62, 0.5f}, {"ี", 76, 0.95f}, {".", 90, 0.9f}, {"ค", 96, 0.93f}, {".", 104, 0.9f}}, "U.A."},
        {"the letter just before", "Hw.",
         {{"5.8", 0, 0.9f}, {"ม", 50, 0.9f}, {"ิ", 62, 0.9f}, {".", 76, 0.9f}, {"ย", 90, 0.9f}, {".", 104, 0.9f}}, "มิ.ย."},
        {"no letter before the vowel", "Hw.", {{"ิ", 62, 0.9f}, {".", 76, 0.9f}, {"ย", 90, 0.9f}, {".", 104, 0.9f}}, "Hw."},
        {"a vowel after no letter", "Hw.",
         {{"5.8", 0, 0.9f}, {"ิ", 62, 0.9f}, {".", 76, 0.9f}, {"ย", 90, 0.9f}, {".", 104, 0.9f}}, "Hw."},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{wordOf("5.8", 0.95f, 0), wordOf(c.before, 0.95f, 60)};
        words[1].box.width = 60;
        ThaiAbbreviations::readInto(words, [&] {
            std::vector<RecognizedWord> out;
            for (const auto& r : c.barred) out.push_back(wordOf(r.text, r.confidence, r.x));
            return out;
        });
        EXPECT_EQ(words[1].text, c.expected) << c.name;
        if (c.expected != c.before) {
            EXPECT_GE(words[1].confidence, 0.9f) << c.name;
        }
    }
}

TEST(ThaiAbbreviationsTest, ReadsTheLineAgainOnlyForAWordThatMayBeOne) {
    std::vector<RecognizedWord> words{wordOf("5.8", 0.95f, 0), wordOf("kWh", 0.95f, 60)};
    int reads = 0;
    ThaiAbbreviations::readInto(words, [&] {
        ++reads;
        return std::vector<RecognizedWord>{};
    });
    EXPECT_EQ(reads, 0);
}

} // namespace abbreviations
} // namespace
} // namespace kelvora
