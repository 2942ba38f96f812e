#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/WordsReadJoined.h"

namespace kelvora {
namespace {
namespace wordsReadJoinedTest {

// The words `from` to `to` of `first` read as one word at `confidence`, over their ink, its box
// `shortBy` px short of their right end.
RecognizedWord runTogether(const std::vector<RecognizedWord>& first, std::size_t from, std::size_t to, float confidence,
                           int shortBy = 0) {
    RecognizedWord w;
    for (std::size_t k = from; k <= to; ++k) w.symbols.insert(w.symbols.end(), first[k].symbols.begin(), first[k].symbols.end());
    w.fitToSymbols();
    w.box.width -= shortBy;
    w.confidence = confidence;
    return w;
}

// Which words of the first reading the second bears out, "+" for each that it does.
std::string borne(const std::vector<RecognizedWord>& first, const std::vector<RecognizedWord>& again) {
    std::string out;
    for (bool b : WordsReadJoined::borneOut(first, again, 0.6f)) out += b ? '+' : '-';
    return out;
}

TEST(WordsReadJoinedTest, ASureWordRunTogetherOverTheSameInkBearsOutEachWordOfTheRun) {
    // "112 GB σε χρήση", "Ανάγνωση 8 λεπτών"
    const auto gb = testing::spacedLabel({"112", "GB", "\u03C3\u03B5", "\u03C7\u03C1\u03AE\u03C3\u03B7"});
    const auto minutes = testing::spacedLabel({"\u0391\u03BD\u03AC\u03B3\u03BD\u03C9\u03C3\u03B7", "8", "\u03BB\u03B5\u03C0\u03C4\u03CE\u03BD"});
    const auto price = testing::spacedLabel({"57", "\u0420"});  // "57 ₽" read as "57 Р"
    // "350 г": the unit's small letter stands short of the figures; a sign read as a small
    // letter ("₴" as "с") stands as tall.
    const auto sign = testing::spacedLabel({"4,75", "\u0441"});
    auto grams = testing::spacedLabel({"350", "\u0433"});
    grams[1].symbols[0].box = {grams[1].box.x, 18, 14, 20};
    grams[1].fitToSymbols();
    RecognizedWord elsewhere = runTogether(gb, 2, 3, 0.9f);
    for (auto& s : elsewhere.symbols) s.box.y += 60;
    elsewhere.fitToSymbols();
    RecognizedWord misread = runTogether(gb, 2, 3, 0.9f);
    misread.symbols.back().text = "\u03B9";
    misread.rejoinText();
    struct Case {
        const char* name;
        std::vector<RecognizedWord> first;
        std::vector<RecognizedWord> again;
        const char* borne;
    };
    const std::vector<Case> cases = {
        {"two words", gb, {gb[0], gb[1], runTogether(gb, 2, 3, 0.91f)}, "--++"},
        {"a figure and the word after it", minutes, {minutes[0], runTogether(minutes, 1, 2, 0.7f)}, "-++"},
        {"its box short of the run's end", minutes, {runTogether(minutes, 1, 2, 0.89f, 12)}, "-++"},
        {"three words", gb, {runTogether(gb, 1, 3, 0.8f)}, "-+++"},
        {"a doubted second reading", gb, {runTogether(gb, 2, 3, 0.5f)}, "----"},
        {"a word read the same alone is not a run", gb, {gb[3]}, "----"},
        {"spelled otherwise", gb, {misread}, "----"},
        {"over other ink", gb, {elsewhere}, "----"},
        {"nothing read again", gb, {}, "----"},
        {"a figure and a lone letter", price, {runTogether(price, 0, 1, 0.92f)}, "--"},
        {"a figure and a unit's small letter", grams, {runTogether(grams, 0, 1, 0.89f)}, "++"},
        {"a figure and a small letter as tall", sign, {runTogether(sign, 0, 1, 0.9f)}, "--"},
    };
    for (const auto& c : cases) EXPECT_EQ(borne(c.first, c.again), c.borne) << c.name;
}

// Per word of the first reading, the words read apart that stand for it, "|" between.
std::string apart(const std::vector<RecognizedWord>& first, const std::vector<RecognizedWord>& again,
                  const std::set<std::string>& known) {
    std::string out;
    const auto parts = WordsReadJoined::partsReadApart(first, again, 0.6f, [&](const std::string& w) { return known.count(w) > 0; });
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += i ? "|" : "";
        for (std::size_t k = 0; k < parts[i].size(); ++k) out += (k ? " " : "") + parts[i][k].text;
    }
    return out;
}

TEST(WordsReadJoinedTest, AWordTheFirstSizeRanIntoTheNextAndGarbledStandsAsTheWordsTheSecondReadsApart) {
    // "Σειρά F, θέσεις" read "ΣειράςΕ, θέσεις", its space read as a final sigma.
    const std::string row = "\u03A3\u03B5\u03B9\u03C1\u03AC", seats = "\u03B8\u03AD\u03C3\u03B5\u03B9\u03C2";
    auto screen = testing::spacedLabel({row, "F,", seats});
    for (auto& w : screen) w.confidence = 0.9f;
    RecognizedWord garbled = runTogether(screen, 0, 1, 0.13f);
    const std::size_t f = screen[0].symbols.size();
    garbled.symbols[f].text = "\u0395";
    garbled.symbols.insert(garbled.symbols.begin() + static_cast<std::ptrdiff_t>(f), RecognizedSymbol{"\u03C2", screen[1].box, 0.2f});
    garbled.rejoinText();
    const std::vector<RecognizedWord> first = {garbled, screen[2]};
    RecognizedWord doubted = screen[1];
    doubted.confidence = 0.5f;
    RecognizedWord below = screen[1];
    for (auto& sym : below.symbols) sym.box.y += 60;
    below.fitToSymbols();
    RecognizedWord otherOpening = screen[0];
    otherOpening.symbols[0].text = "\u0396";
    otherOpening.rejoinText();
    const std::set<std::string> known = {row, seats, "\u0396\u03B5\u03B9\u03C1\u03AC"};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> again;
        std::set<std::string> known;
        const char* parts;
    };
    const std::vector<Case> cases = {
        {"read apart", screen, known, "\u03A3\u03B5\u03B9\u03C1\u03AC F,|"},
        {"the opening word unknown", screen, {seats}, "|"},
        {"a part doubted", {screen[0], doubted, screen[2]}, known, "|"},
        {"run together again", {runTogether(screen, 0, 1, 0.9f), screen[2]}, known, "|"},
        {"a part over other ink", {screen[0], below, screen[2]}, known, "|"},
        {"the opening word spelled otherwise", {otherOpening, screen[1], screen[2]}, known, "|"},
        {"the first word known itself", screen, {row, seats, row + "\u03C2\u0395"}, "|"},
    };
    for (const auto& c : cases) EXPECT_EQ(apart(first, c.again, c.known), c.parts) << c.name;
}

} // namespace wordsReadJoinedTest
} // namespace
} // namespace kelvora
