#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/ThaiDoubledLetters.h"

namespace kelvora {
namespace {
namespace doubled {

const std::string ko = "\u0E01", choChan = "\u0E08", doDek = "\u0E14", oAng = "\u0E2D", maiTho = "\u0E49";

TEST(ThaiDoubledLettersTest, DropsALetterReadTwiceOverOnePieceOfInk) {
    // The pieces under cells 0 to 3, and one as wide as cells 1 and 2 (two letters run together).
    const PixelRect cell0{12, 42, 16, 26}, cell1{34, 42, 16, 26}, cell2{56, 42, 16, 26}, cell3{78, 42, 16, 26},
        cells12{34, 42, 38, 26};
    const std::vector<testing::InkedLabelCase> cases = {
        {"twice in one symbol", {testing::cellWord({choChan, oAng + oAng, doDek})}, {cell0, cell1, cell2}, choChan + oAng + doDek},
        {"twice in two symbols", {testing::cellWord({choChan, oAng, oAng, doDek})}, {cell0, cell1, cell3}, choChan + oAng + doDek},
        // The engine's boxes stray off the ink: the letters before the pair tell its piece.
        {"twice, the boxes a letter off", {testing::cellWord({choChan, oAng, oAng, doDek})}, {cell0, cell2, cell3}, choChan + oAng + doDek},
        {"the ink shows both", {testing::cellWord({ko, oAng, oAng, ko})}, {cell0, cell1, cell2, cell3}, ko + oAng + oAng + ko},
        {"both run into one piece", {testing::cellWord({choChan, oAng, oAng, doDek})}, {cell0, cells12, cell3}, choChan + oAng + oAng + doDek},
        {"two such pairs", {testing::cellWord({oAng, oAng, ko, ko})}, {cell0, cell1, cell2}, oAng + oAng + ko + ko},
        {"a mark between them", {testing::cellWord({oAng + maiTho, oAng, doDek})}, {cell0, cell1}, oAng + maiTho + oAng + doDek},
    };
    testing::expectInkedLabels(cases, 200, 120, ThaiDoubledLetters::mend);
    std::vector<RecognizedWord> words{testing::cellWord({choChan, oAng + oAng, doDek})};
    ThaiDoubledLetters::mend(words, nullptr);
    EXPECT_EQ(words[0].text, choChan + oAng + oAng + doDek);
    // The line parted into clusters: the consonant read again alone after the cluster ending in it.
    std::vector<RecognizedWord> clusters{testing::cellWord({choChan, oAng}), testing::cellWord({oAng}, 54),
                                         testing::cellWord({doDek}, 76)};
    const PixPtr gray = testing::inkBlocks(200, 120, {cell0, cell1, cell3});
    ThaiDoubledLetters::mend(clusters, gray.get());
    ASSERT_EQ(clusters.size(), 2u);
    EXPECT_EQ(clusters[0].text + clusters[1].text, choChan + oAng + doDek);
}

// A sliver of the letter's ink read as a Thai digit, a word of its own, and the letter read
// again after it ("ต.ค." as "ต๓ต.ค.").
TEST(ThaiDoubledLettersTest, DropsALetterReadAgainAfterASliverOfItsInkReadAsADigit) {
    const std::string toTao = "\u0E15", khoKhwai = "\u0E04", three = "\u0E53";
    const PixelRect letter{12, 42, 16, 26}, stop{34, 62, 5, 5}, next{46, 42, 16, 26};
    auto sliverRead = [&](int digitWidth, const std::string& again) {
        return std::vector<RecognizedWord>{testing::engineWord({{toTao, {12, 40, 8, 30}}}, 0.9f),
                                           testing::engineWord({{three, {20, 40, digitWidth, 30}}}, 0.9f),
                                           testing::engineWord({{again, {24, 40, 8, 30}}, {".", stop}}, 0.9f),
                                           testing::engineWord({{khoKhwai, next}}, 0.9f)};
    };
    const std::vector<testing::InkedLabelCase> cases = {
        {"a sliver between", sliverRead(4, toTao), {letter, stop, next}, toTao + " . " + khoKhwai},
        {"the ink shows both", sliverRead(4, toTao), {letter, {30, 42, 10, 26}, next}, toTao + " " + three + " " + toTao + ". " + khoKhwai},
        {"a digit as wide as a letter", sliverRead(14, toTao), {letter, stop, next}, toTao + " " + three + " " + toTao + ". " + khoKhwai},
        {"another letter after it", sliverRead(4, khoKhwai), {letter, stop, next}, toTao + " " + three + " " + khoKhwai + ". " + khoKhwai},
    };
    testing::expectInkedLabels(cases, 200, 120, ThaiDoubledLetters::mend);
}

// One letter read as two lookalikes in a row, the engine's other choice for the first the
// second ("คนขับ" as "คนยขับ"): the piece read alone tells which it is.
TEST(ThaiDoubledLettersTest, ReadsTheLetterOfALookalikePairAloneOverOnePieceOfInk) {
    const std::string yoYak = "\u0E22", khoKhai = "\u0E02";
    const PixelRect cell0{12, 42, 16, 26}, cell1{34, 42, 16, 26}, cell2{56, 42, 16, 26}, cell3{78, 42, 16, 26};
    const std::vector<PixelRect> smallType{{12, 47, 12, 16}, {34, 47, 12, 16}, {78, 47, 12, 16}};
    // The engine's other choices for the pair's letters and how likely it took them.
    auto pairRead = [&](const std::string& alternative, const std::string& last, float share = 0, float secondShare = -1) {
        auto w = testing::cellWord({ko, yoYak, khoKhai, last});
        w.symbols[1].alternative = alternative;
        w.symbols[1].alternativeShare = share;
        if (secondShare >= 0) w.symbols[2].alternative = yoYak, w.symbols[2].alternativeShare = secondShare;
        return std::vector<RecognizedWord>{w};
    };
    const std::string second = ko + khoKhai + doDek, first = ko + yoYak + doDek, asRead = ko + yoYak + khoKhai + doDek;
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::vector<PixelRect> ink;
        std::string readAlone;
        std::set<std::string> known;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the piece reads the second", pairRead(khoKhai, doDek), {cell0, cell1, cell3}, khoKhai, {second}, second},
        {"the piece reads the first", pairRead(khoKhai, doDek), {cell0, cell1, cell3}, yoYak, {first}, first},
        {"the ink shows both", pairRead(khoKhai, doDek), {cell0, cell1, cell2, cell3}, khoKhai, {second}, asRead},
        {"no such other choice", pairRead("", doDek), {cell0, cell1, cell3}, khoKhai, {second}, asRead},
        {"the piece reads neither", pairRead(khoKhai, doDek), {cell0, cell1, cell3}, "", {second}, asRead},
        {"the dictionary takes either", pairRead(khoKhai, doDek), {cell0, cell1, cell3}, khoKhai, {first, second}, asRead},
        // Where the words tie, the engine's doubt between the two at both letters lets the piece tell.
        {"either, doubted at both, reads the second", pairRead(khoKhai, doDek, 0.9f, 0.7f), {cell0, cell1, cell3}, khoKhai, {first, second}, second},
        {"either, doubted at both, reads the first", pairRead(khoKhai, doDek, 0.9f, 0.7f), {cell0, cell1, cell3}, yoYak, {first, second}, first},
        {"either, doubted at both, in small type", pairRead(khoKhai, doDek, 0.9f, 0.7f), smallType, yoYak, {first, second}, asRead},
        {"either, doubted at one", pairRead(khoKhai, doDek, 0.9f, 0.4f), {cell0, cell1, cell3}, yoYak, {first, second}, asRead},
        {"either, the other choice at one", pairRead(khoKhai, doDek, 0.9f), {cell0, cell1, cell3}, yoYak, {first, second}, asRead},
        {"the dictionary takes the other", pairRead(khoKhai, doDek), {cell0, cell1, cell3}, khoKhai, {first}, asRead},
        // Doubted at both, the words outweigh the piece read alone.
        {"the dictionary takes the other, doubted at both", pairRead(khoKhai, doDek, 0.9f, 0.7f), {cell0, cell1, cell3}, khoKhai, {first}, first},
        {"the dictionary takes the other, doubted at one", pairRead(khoKhai, doDek, 0.9f, 0.4f), {cell0, cell1, cell3}, khoKhai, {first}, asRead},
        {"the dictionary takes the reading", pairRead(khoKhai, doDek), {cell0, cell1, cell3}, khoKhai, {asRead, ko + khoKhai}, asRead},
        {"a letter read twice the same besides", pairRead(khoKhai, khoKhai), {cell0, cell1, cell3}, khoKhai, {second}, ko + yoYak + khoKhai + khoKhai},
    };
    for (const auto& c : cases) {
        auto label = c.read;
        const PixPtr gray = testing::inkBlocks(200, 120, c.ink);
        std::vector<std::pair<PixelRect, std::string>> asked;
        ThaiDoubledLetters::readLookalikesAlone(label, gray.get(), [&](const PixelRect& piece, const std::string& letters) {
            asked.emplace_back(piece, letters);
            return c.readAlone;
        }, testing::knowing(c.known));
        EXPECT_EQ(testing::labelText(label), c.expected) << c.name;
        if (c.expected != testing::labelText(c.read)) {
            ASSERT_EQ(asked.size(), 1u) << c.name;
            EXPECT_EQ(asked[0].second, yoYak + khoKhai) << c.name;
            EXPECT_EQ(asked[0].first.centerX(), cell1.centerX()) << c.name;
        }
    }
}

// A sign beside the Thai letters (the baht sign before an amount) stands on the line as a piece
// of ink that no letter counts: the line's ink then holds as many pieces as letters read, and
// only the run of Thai letters holding the pair shows the one too many.
TEST(ThaiDoubledLettersTest, ReadsTheLetterOfALookalikePairInItsRunOfThaiLetters) {
    const std::string yoYak = "\u0E22", khoKhai = "\u0E02", baht = "\u0E3F";
    // Five cells of Thai letters, then the sign (taller than the letters) and a figure.
    const std::vector<PixelRect> cells{{12, 42, 16, 26}, {34, 42, 16, 26}, {56, 42, 16, 26}, {78, 42, 16, 26}, {100, 42, 16, 26}};
    const PixelRect sign{144, 37, 16, 36}, figure{166, 42, 16, 26};
    auto lineRead = [&](const std::vector<std::string>& letters) {
        auto w = testing::cellWord(letters);
        for (std::size_t i = 0; i + 1 < letters.size(); ++i)
            if (letters[i] == yoYak && letters[i + 1] == khoKhai) w.symbols[i].alternative = khoKhai;
        return std::vector<RecognizedWord>{w, testing::engineWord({{baht, {142, 36, 20, 38}}, {"2", {164, 40, 20, 30}}}, 0.9f)};
    };
    auto inkOf = [&](std::initializer_list<std::size_t> letters) {
        std::vector<PixelRect> ink;
        for (const std::size_t i : letters) ink.push_back(cells[i]);
        ink.insert(ink.end(), {sign, figure});
        return ink;
    };
    const std::string twice = oAng + oAng, read = twice + yoYak + khoKhai + doDek, mended = twice + khoKhai + doDek;
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::vector<PixelRect> ink;
        std::set<std::string> known;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"one piece fewer in the run", lineRead({ko, yoYak, khoKhai, doDek}), inkOf({0, 1, 3}), {ko + khoKhai + doDek},
         ko + khoKhai + doDek + " " + baht + "2"},
        {"the run's ink shows both", lineRead({ko, yoYak, khoKhai, doDek}), inkOf({0, 1, 2, 3}), {ko + khoKhai + doDek},
         ko + yoYak + khoKhai + doDek + " " + baht + "2"},
        // A letter read twice the same in the run may be the one too many instead.
        {"a letter twice, the words take the pair's gone", lineRead({oAng, oAng, yoYak, khoKhai, doDek}), inkOf({0, 1, 2, 4}),
         {mended}, mended + " " + baht + "2"},
        {"a letter twice, the words take either gone", lineRead({oAng, oAng, yoYak, khoKhai, doDek}), inkOf({0, 1, 2, 4}),
         {mended, oAng + yoYak + khoKhai + doDek}, read + " " + baht + "2"},
    };
    for (const auto& c : cases) {
        auto label = c.read;
        const PixPtr gray = testing::inkBlocks(200, 120, c.ink);
        ThaiDoubledLetters::readLookalikesAlone(label, gray.get(), [&](const PixelRect&, const std::string&) { return khoKhai; },
                                                testing::knowing(c.known));
        EXPECT_EQ(testing::labelText(label), c.expected) << c.name;
    }
}

// Read alone, a looped face's kho khai in small type reads as yo yak, a cho chang may read as
// nothing, and no nu as bo baimai: where the pair's piece shows which letter it is by its shape,
// the ink tells it.
TEST(ThaiDoubledLettersTest, TakesTheLetterOfALookalikePairThePiecesShapeShows) {
    const std::string yoYak = "\u0E22", khoKhai = "\u0E02", choChang = "\u0E0A", noNu = "\u0E19", boBaimai = "\u0E1A";
    // A loop at the top left, the stroke straight down from it into the bowl, the right stem.
    const std::vector<PixelRect> loopedKhoKhai{{34, 47, 4, 1},  {34, 50, 4, 1},  {34, 47, 1, 4}, {37, 47, 1, 4},
                                               {36, 51, 2, 10}, {36, 61, 10, 2}, {44, 47, 2, 14}};
    // The same with yo yak's kink toward the stem under the loop.
    std::vector<PixelRect> loopedYoYak = loopedKhoKhai;
    loopedYoYak.push_back({38, 54, 3, 3});
    // The same with cho chang's stem jogging in under its top and back out.
    std::vector<PixelRect> loopedChoChang(loopedKhoKhai.begin(), loopedKhoKhai.end() - 1);
    loopedChoChang.insert(loopedChoChang.end(), {{44, 47, 2, 3}, {42, 49, 3, 5}, {44, 53, 2, 8}});
    // No nu's right stem runs on down past its bowl to a foot of its own; bo baimai's bowl rounds into it.
    const std::vector<PixelRect> plainNoNu{{34, 47, 2, 13}, {34, 59, 12, 2}, {36, 61, 5, 2}, {44, 47, 2, 16}};
    const std::vector<PixelRect> plainBoBaimai{{34, 47, 2, 13}, {34, 59, 12, 2}, {36, 61, 8, 2}, {44, 47, 2, 14}};
    auto inkWith = [](std::vector<PixelRect> letter) {
        letter.insert(letter.end(), {{12, 47, 12, 16}, {78, 47, 12, 16}});
        return letter;
    };
    auto pairRead = [](const std::string& a, const std::string& b) {
        auto w = testing::cellWord({ko, a, b, doDek});
        w.symbols[1].alternative = b;
        return w;
    };
    struct Case {
        const char* name;
        RecognizedWord read;
        std::vector<PixelRect> ink;
        std::string readAlone;
        std::set<std::string> known;
        std::string expected;
    };
    const std::string kho = ko + khoKhai + doDek, yo = ko + yoYak + doDek, chang = ko + choChang + doDek,
                      no = ko + noNu + doDek, bo = ko + boBaimai + doDek;
    const std::vector<Case> cases = {
        {"kho khai's ink, read alone as yo yak", pairRead(yoYak, khoKhai), inkWith(loopedKhoKhai), yoYak, {yo, kho}, kho},
        {"yo yak's ink", pairRead(yoYak, khoKhai), inkWith(loopedYoYak), yoYak, {yo, kho}, ko + yoYak + khoKhai + doDek},
        {"kho khai's ink, the dictionary takes the other", pairRead(yoYak, khoKhai), inkWith(loopedKhoKhai), yoYak, {yo},
         ko + yoYak + khoKhai + doDek},
        {"cho chang's ink, read alone as nothing", pairRead(khoKhai, choChang), inkWith(loopedChoChang), "", {kho, chang}, chang},
        {"kho khai's ink beside cho chang", pairRead(khoKhai, choChang), inkWith(loopedKhoKhai), "", {kho, chang},
         ko + khoKhai + choChang + doDek},
        {"no nu's ink, read alone as bo baimai", pairRead(noNu, boBaimai), inkWith(plainNoNu), boBaimai, {no, bo}, no},
        {"bo baimai's ink", pairRead(noNu, boBaimai), inkWith(plainBoBaimai), boBaimai, {no, bo}, ko + noNu + boBaimai + doDek},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{c.read};
        const PixPtr gray = testing::inkBlocks(200, 120, c.ink);
        ThaiDoubledLetters::readLookalikesAlone(label, gray.get(), [&](const PixelRect&, const std::string&) { return c.readAlone; },
                                                testing::knowing(c.known));
        EXPECT_EQ(testing::labelText(label), c.expected) << c.name;
    }
}

} // namespace doubled
} // namespace
} // namespace kelvora
