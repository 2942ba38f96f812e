#include <gtest/gtest.h>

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
    };
    for (const auto& c : cases) EXPECT_EQ(borne(c.first, c.again), c.borne) << c.name;
}

} // namespace wordsReadJoinedTest
} // namespace
} // namespace kelvora
