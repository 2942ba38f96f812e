#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/HanMissingGlyphs.h"
#include "vision/text/HanSurplusGlyphs.h"

namespace kelvora {
namespace {

// Square glyphs 40 px tall and 38 wide, set 42 px apart from x = 10 (`tight`: their ink runs
// into one mark, as bold type does).
std::vector<PixelRect> cellInk(int cells, bool tight = false) {
    if (tight) return {{10, 10, 42 * (cells - 1) + 38, 40}};
    std::vector<PixelRect> ink;
    for (int c = 0; c < cells; ++c) ink.push_back({10 + 42 * c, 10, 38, 40});
    return ink;
}

// One word of one symbol per character over the line's cells, the engine's boxes squeezed in
// or stretched over them.
std::vector<RecognizedWord> readAs(const std::string& reading, int cells) {
    const auto glyphs = text::codePoints(reading);
    RecognizedWord w;
    const int step = 42 * cells / static_cast<int>(glyphs.size());
    int x = 10;
    for (const char32_t c : glyphs) {
        w.symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), PixelRect{x, 8, step - 2, 44}, 0.98f);
        x += step;
    }
    w.fitToSymbols();
    w.confidence = 0.98f;
    return {w};
}

// Reads each cell of `cellInk` alone as the glyphs `alone` gives for it ("" for nothing), a
// symbol each, counting the reads.
std::function<std::vector<RecognizedWord>(const PixelRect&)> cellsReadAs(std::vector<std::string> alone, int& reads) {
    return [alone = std::move(alone), &reads](const PixelRect& cell) {
        ++reads;
        const std::size_t at = static_cast<std::size_t>((cell.x - 10 + 21) / 42);
        std::vector<RecognizedWord> read;
        if (at < alone.size() && !alone[at].empty()) {
            read.emplace_back();
            for (const char32_t c : text::codePoints(alone[at]))
                read[0].symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), cell, 0.95f);
            read[0].fitToSymbols();
        }
        return read;
    };
}

TEST(HanSurplusGlyphsTest, CountsTheCellsTheInkFills) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::size_t cells;
    };
    const Case cases[] = {
        {"apart", cellInk(3), 3},
        {"tight", cellInk(4, true), 4},
        // A narrow last glyph ("日") centred in its cell.
        {"narrowEnd", {{10, 10, 38, 40}, {52, 10, 38, 40}, {103, 10, 20, 40}}, 3},
        // A narrow kana at the end ("ド") a pitch after the glyph before it: the width alone
        // falls a cell short.
        {"narrowLastKana", {{10, 10, 38, 40}, {52, 10, 38, 40}, {94, 10, 20, 40}}, 3},
        // A last glyph of strokes apart ("川"): its last column starts late in its cell, and the
        // count is left unknown.
        {"partedLastGlyph", {{10, 10, 38, 40}, {52, 10, 6, 40}, {66, 10, 6, 40}, {80, 10, 6, 40}}, 0},
        // The steps of the columns and the line's width tell different counts.
        {"disagreeing", {{10, 10, 38, 40}, {52, 10, 80, 40}}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(HanSurplusGlyphs::cellCount(c.ink), c.cells) << c.name;
}

TEST(HanSurplusGlyphsTest, DropsTheGlyphTheCellsReadAloneLeaveOut) {
    struct Case {
        const char* name;
        std::string reading;
        int cells;
        bool tight;
        std::vector<std::string> alone;  // each cell as read alone; "" for nothing
        std::string expected;
        int reads;             // cells read alone
        std::size_t most = 1;  // glyphs too many that may go
    };
    const Case cases[] = {
        {"between", "天和气", 2, false, {"天", "气"}, "天气", 2},
        // A glyph read twice over its cell: either going leaves the same line.
        {"readTwice", "アアラーム", 4, false, {"ア", "ラ", "ー", "ム"}, "アラーム", 4},
        {"atTheEnd", "登机有牌", 3, false, {"登", "机", "牌"}, "登机牌", 3},
        {"tightInk", "天和气", 2, true, {"天", "气"}, "天气", 2},
        // One cell misread alone: the dictionary's word parts the glyphs left agreeing alike.
        {"cellMisread", "電人台", 2, false, {"電", "會"}, "電台", 2},
        // The cells read as nothing: no glyph is told apart.
        {"cellsUnread", "天和气", 2, false, {"", ""}, "天和气", 2},
        // Cells that mostly read otherwise alone are laid wrong: the dictionary alone drops nothing.
        {"fewCellsAgree", "恒温器日程", 4, false, {"人", "并", "下", "程"}, "恒温器日程", 4},
        // As many glyphs as cells: nothing to drop.
        {"asManyAsCells", "天气", 2, false, {"天", "气"}, "天气", 0},
        // Two too many: the ink is not what the line read, unless two may go.
        {"twoTooMany", "天和人气", 2, false, {"天", "气"}, "天和人气", 0},
        {"twoMayGo", "アデアラーム", 4, false, {"ア", "ラ", "ー", "ム"}, "アラーム", 4, 2},
        {"twoMayGoCellsDisagree", "アデアラーム", 4, false, {"人", "并", "下", "ム"}, "アデアラーム", 4, 2},
        {"threeTooMany", "アデアアラーム", 4, false, {"ア", "ラ", "ー", "ム"}, "アデアアラーム", 0, 2},
        // Two go at most, however many may: a third too many would stay.
        {"threeMayGo", "アデアアラーム", 4, false, {"ア", "ラ", "ー", "ム"}, "アデアアラーム", 0, 3},
        // A Latin letter among them: not a line of these scripts alone.
        {"latin", "F排8", 2, false, {"排", "座"}, "F排8", 0},
        // A light serif face whose cells half misread alone: the cells on both sides of the glyph
        // read over again tell it, where no other going leaves its neighbours agreeing.
        {"framedByAgreeingCells", "エリアの和駐車", 6, false, {"", "リ", "デ", "の", "駐", "ョ"}, "エリアの駐車", 6},
        {"framedButFewCellsAgree", "日の和駐車時間", 6, false, {"目", "の", "駐", "ョ", "寺", "門"}, "日の和駐車時間", 6},
    };
    for (const auto& c : cases) {
        auto words = readAs(c.reading, c.cells);
        const auto ink = cellInk(c.cells, c.tight);
        int reads = 0;
        HanSurplusGlyphs::drop(words, ink, cellsReadAs(c.alone, reads), nullptr, 1, c.most);
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(reads, c.reads) << c.name;
    }
}

// A line of a figure in the first cell, `reading` squeezed over the `cells` after it, and a
// sign in the cell after those, as the engine parts such a line: a word or two each.
std::vector<RecognizedWord> readBetween(const std::string& reading, int cells) {
    auto run = readAs(reading, cells);
    for (auto& s : run[0].symbols) s.box.x += 42;
    run[0].fitToSymbols();
    RecognizedWord figure, sign;
    figure.symbols.emplace_back("3", PixelRect{10, 8, 38, 44}, 0.98f);
    figure.fitToSymbols();
    sign.symbols.emplace_back("、", PixelRect{10 + 42 * (cells + 1), 8, 38, 44}, 0.98f);
    sign.fitToSymbols();
    return {figure, run[0], sign};
}

// A run of `readBetween`, its cells as read alone from the figure's on ("" for nothing), and
// the run as mended.
struct MixedRunCase {
    const char* name;
    std::string reading;
    int cells;
    std::vector<std::string> alone;
    std::string expected;
};

// Each case's line of `readBetween` mended by `mend` holds the figure, the case's run as
// expected and the sign.
using RunMend = std::function<bool(std::vector<RecognizedWord>&, const std::vector<PixelRect>&,
                                   const std::function<std::vector<RecognizedWord>(const PixelRect&)>&)>;
void expectRunsMended(const std::vector<MixedRunCase>& cases, const RunMend& mend) {
    for (const auto& c : cases) {
        auto words = readBetween(c.reading, c.cells);
        int reads = 0;
        mend(words, cellInk(c.cells + 2), cellsReadAs(c.alone, reads));
        ASSERT_EQ(words.size(), 3u) << c.name;
        EXPECT_EQ(words[0].text, "3") << c.name;
        EXPECT_EQ(words[1].text, c.expected) << c.name;
        EXPECT_EQ(words[2].text, "、") << c.name;
    }
}

TEST(HanSurplusGlyphsTest, DropsAGlyphInsideARunOfAMixedLine) {
    const std::vector<MixedRunCase> cases{
        {"inside", "の和駐車", 3, {"", "の", "駐", "車"}, "の駐車"},
        // A small kana read alone reads as the large one.
        {"smallKana", "キャ和ン", 3, {"", "キ", "ヤ", "ン"}, "キャン"},
        // A glyph at the run's ends that the cells leave out: its ink may have gone to the box of
        // the sign beside it.
        {"atTheRunsStart", "和駐車", 2, {"", "駐", "車"}, "和駐車"},
        {"atTheRunsEnd", "駐車和", 2, {"", "駐", "車"}, "駐車和"},
        // The cells left out a glyph of the dictionary's word ("温度"): its ink ran into its
        // neighbour's, it is no surplus.
        {"inAWord", "体感温度", 3, {"", "体", "感", "度"}, "体感温度"},
        // Two glyphs: too few to tell a surplus by.
        {"short", "駐和", 1, {"", "駐"}, "駐和"},
        // Cells that read otherwise alone.
        {"cellsDisagree", "の和駐車", 3, {"", "人", "并", "車"}, "の和駐車"},
        // A run of twelve cells may hold two that read otherwise alone, one of eleven no more.
        {"longRunTwoCellsMisread", "明日の会和議をキャンセルし", 12,
         {"", "明", "日", "の", "会", "義", "を", "キ", "ヤ", "ン", "セ", "レ", "し"}, "明日の会議をキャンセルし"},
        {"shorterRunTwoCellsMisread", "日の会和議をキャンセルし", 11,
         {"", "日", "の", "会", "義", "を", "キ", "ヤ", "ン", "セ", "レ", "し"}, "日の会和議をキャンセルし"},
        // A katakana of a Han glyph's shape reads alone as that glyph: the cell agrees.
        {"katakanaReadAsHan", "エリアの和駐車", 6, {"", "工", "リ", "ア", "の", "駐", "四"}, "エリアの駐車"},
        // The dictionary takes a run of katakana for one word whatever it holds: amid katakana
        // the cells tell, every one of them. A kana bar alone in its cell reads as two.
        {"amidKatakana", "チナーム", 3, {"", "チ", "ー", "ム"}, "チーム"},
        {"barReadTwice", "チナーム", 3, {"", "チ", "ーー", "ム"}, "チーム"},
        {"amidKatakanaOneCellUnread", "アナラーム", 4, {"", "ア", "ラ", "", "ム"}, "アナラーム"},
        // The cell left unread is a Han glyph's, beyond the katakana about the surplus.
        {"hanCellUnreadBeforeKatakana", "日チナーム", 4, {"", "", "チ", "ー", "ム"}, "日チーム"},
        {"hanCellMisreadBeforeKatakana", "日チナーム", 4, {"", "目", "チ", "ー", "ム"}, "日チーム"},
        {"katakanaCellMisreadAfterHan", "日チナーム", 4, {"", "日", "レ", "ー", "ム"}, "日チナーム"},
    };
    expectRunsMended(cases, HanSurplusGlyphs::dropInRuns);
}

TEST(HanSurplusGlyphsTest, DropsTwoGlyphsTooManyAmidKatakana) {
    // "レッスン 3/12" read as "レッスズスン 3/12": the run starts the line, a figure after it.
    struct Case {
        const char* name;
        std::vector<std::string> alone;
        std::string expected;
    };
    const Case cases[] = {
        {"cellsAgree", {"レ", "ッ", "ス", "ン"}, "レッスン"},
        {"cellMisread", {"レ", "ッ", "ス", "ソ"}, "レッスズスン"},
    };
    for (const auto& c : cases) {
        auto words = readAs("レッスズスン", 4);
        RecognizedWord figure;
        figure.symbols.emplace_back("3", PixelRect{10 + 42 * 4, 8, 38, 44}, 0.98f);
        figure.fitToSymbols();
        words.push_back(figure);
        int reads = 0;
        HanSurplusGlyphs::dropInRuns(words, cellInk(5), cellsReadAs(c.alone, reads));
        ASSERT_EQ(words.size(), 2u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(words[1].text, "3") << c.name;
    }
}

TEST(HanSurplusGlyphsTest, TakesTheGlyphTheFigureBeforeTheRunWasBoxedOn) {
    // "4日チーム、" read "4日チナーム、": the engine boxed "4" over its own cell and the "日"
    // after it, the run a cell to the right of its ink. The ink of the run's symbols holds two
    // cells fewer than its glyphs; the cell "4" was boxed on is the run's first.
    struct Case {
        const char* name;
        PixelRect lead;  // the ink of the cell before the run's
        std::string expected;
    };
    const Case cases[] = {
        {"glyph", {52, 10, 38, 40}, "日チーム"},
        // A narrow mark in that cell is no glyph of the run's.
        {"narrowMark", {66, 10, 10, 40}, "日チナーム"},
    };
    for (const auto& c : cases) {
        auto ink = cellInk(6);
        ink[1] = c.lead;
        RecognizedWord figure, run, sign;
        figure.symbols.emplace_back("4", PixelRect{10, 8, 80, 44}, 0.98f);
        figure.fitToSymbols();
        int x = 94;
        for (const char* glyph : {"日", "チ", "ナ", "ー", "ム"}) {
            run.symbols.emplace_back(glyph, PixelRect{x, 8, 23, 44}, 0.98f);
            x += 25;
        }
        run.fitToSymbols();
        sign.symbols.emplace_back("、", ink[5], 0.98f);
        sign.fitToSymbols();
        std::vector<RecognizedWord> words{figure, run, sign};
        int reads = 0;
        HanSurplusGlyphs::dropInRuns(words, ink, cellsReadAs({"", "日", "チ", "ー", "ム"}, reads));
        ASSERT_EQ(words.size(), 3u) << c.name;
        EXPECT_EQ(words[1].text, c.expected) << c.name;
    }
}

TEST(HanSurplusGlyphsTest, LeavesARunWhoseFirstGlyphsInkFellToTheSignBeforeIt) {
    // A bracket's box over its own cell and the first glyph's, whose box the engine stretched
    // right: that glyph's ink lies nearer the bracket, and the run's cells miss it.
    std::vector<RecognizedWord> words(1);
    words[0].symbols.emplace_back("「", PixelRect{10, 8, 80, 44}, 0.98f);
    words[0].symbols.emplace_back("ル", PixelRect{60, 8, 120, 44}, 0.98f);
    const auto rest = readAs("カのビザ", 4);
    for (auto s : rest[0].symbols) {
        s.box.x += 84;
        words[0].symbols.push_back(s);
    }
    words[0].fitToSymbols();
    int reads = 0;
    EXPECT_FALSE(HanSurplusGlyphs::dropInRuns(words, cellInk(6), cellsReadAs({"", "", "カ", "の", "ビ", "ザ"}, reads)));
    EXPECT_EQ(words[0].text, "「ルカのビザ");
}

TEST(HanMissingGlyphsTest, RestoresTheGlyphOfTheCellTheLineSkipped) {
    struct Case {
        const char* name;
        std::string reading;
        int cells;
        std::vector<std::string> alone;  // each cell as read alone; "" for nothing
        std::string expected;
        int reads;  // cells read alone
    };
    const Case cases[] = {
        {"inside", "恒器日程", 5, {"恒", "温", "器", "日", "程"}, "恒温器日程", 5},
        {"first", "續觀看", 4, {"繼", "續", "觀", "看"}, "繼續觀看", 4},
        {"last", "追蹤包", 4, {"追", "蹤", "包", "裹"}, "追蹤包裹", 4},
        // A cell beside the gap reads alone otherwise than the line: the line read a look-alike
        // there, and which cell it skipped is not told.
        {"neighbourMisread", "就究醒", 4, {"就", "寝", "提", "醒"}, "就究醒", 4},
        // The cell reads as nothing alone.
        {"cellUnread", "恒器日程", 5, {"恒", "", "器", "日", "程"}, "恒器日程", 5},
        // A cell read alone as the glyph beside it: that glyph's ink spread over two cells.
        {"neighboursGlyph", "デリバリー", 6, {"デ", "リ", "リ", "バ", "リ", "ー"}, "デリバリー", 6},
        // As many glyphs as cells: nothing left out.
        {"asManyAsCells", "天气", 2, {"天", "气"}, "天气", 0},
        // Two fewer: the ink is not what the line read.
        {"twoFewer", "恒日程", 5, {"恒", "温", "器", "日", "程"}, "恒日程", 0},
        // A figure among them: not a line of these scripts alone.
        {"figure", "3排", 3, {"3", "号", "排"}, "3排", 0},
    };
    for (const auto& c : cases) {
        auto words = readAs(c.reading, c.cells);
        int reads = 0;
        HanMissingGlyphs::restore(words, cellInk(c.cells), cellsReadAs(c.alone, reads));
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(reads, c.reads) << c.name;
    }
}

TEST(HanMissingGlyphsTest, ReadsACellTheLineModelCannotReadWithTheOtherModel) {
    struct Case {
        const char* name;
        std::string reading;
        std::vector<std::string> alone;      // each cell read alone with the line's model
        std::vector<std::string> otherwise;  // each cell read alone with the other model
        std::string expected;
        int otherReads;  // cells read with the other model
    };
    const Case cases[] = {
        {"unreadCell", "包动态", {"包", "", "动", "态"}, {"包", "裹", "动", "态"}, "包裹动态", 1},
        {"firstCell", "續觀看", {"", "續", "觀", "看"}, {"繼", "續", "觀", "看"}, "繼續觀看", 1},
        // Neither model reads it: nothing to bring in.
        {"unreadByBoth", "包动态", {"包", "", "动", "态"}, {"包", "", "动", "态"}, "包动态", 1},
        // The other model's glyph does not fit between the line's neighbours of the gap.
        {"neighbourMisread", "就究醒", {"就", "寝", "", "醒"}, {"就", "寝", "提", "醒"}, "就究醒", 1},
        // Every cell read with the line's model: the other one is not asked.
        {"allRead", "恒器日程", {"恒", "温", "器", "日", "程"}, {"恒", "湿", "器", "日", "程"}, "恒温器日程", 0},
    };
    for (const auto& c : cases) {
        const int cells = static_cast<int>(c.alone.size());
        auto words = readAs(c.reading, cells);
        int reads = 0, otherReads = 0;
        HanMissingGlyphs::restore(words, cellInk(cells), cellsReadAs(c.alone, reads), cellsReadAs(c.otherwise, otherReads));
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(otherReads, c.otherReads) << c.name;
    }
}

TEST(HanMissingGlyphsTest, LeavesACellOfAMarkUnread) {
    // A closing bracket's corner in the last cell: less than half the glyphs' height.
    auto ink = cellInk(2);
    ink.push_back({104, 30, 16, 16});
    ASSERT_EQ(HanSurplusGlyphs::cellCount(ink), 3u);
    auto words = readAs("晨跑", 2);
    int reads = 0;
    EXPECT_FALSE(HanMissingGlyphs::restore(words, ink, cellsReadAs({"晨", "跑", "二"}, reads)));
    EXPECT_EQ(words[0].text, "晨跑");
}

TEST(HanMissingGlyphsTest, SetsTheRestoredGlyphOverItsCell) {
    auto words = readAs("恒器日程", 5);
    const auto ink = cellInk(5);
    int reads = 0;
    ASSERT_TRUE(HanMissingGlyphs::restore(words, ink, cellsReadAs({"恒", "温", "器", "日", "程"}, reads)));
    ASSERT_EQ(words[0].symbols.size(), 5u);
    EXPECT_EQ(words[0].symbols[1].box, ink[1]);
    EXPECT_LE(words[0].symbols[1].confidence, words[0].confidence);
}

TEST(HanMissingGlyphsTest, RestoresAGlyphInsideARunOfAMixedLine) {
    const std::vector<MixedRunCase> cases{
        {"inside", "恒器日程", 5, {"", "恒", "温", "器", "日", "程"}, "恒温器日程"},
        // At the run's ends the glyph may be the sign's beside it, its box strayed.
        {"atTheRunsStart", "温器日程", 5, {"", "恒", "温", "器", "日", "程"}, "温器日程"},
        {"atTheRunsEnd", "恒温器日", 5, {"", "恒", "温", "器", "日", "程"}, "恒温器日"},
        {"cellsUnread", "恒器日程", 5, {"", "", "", "", "", ""}, "恒器日程"},
        // A small kana's narrow ink lays the cells beside it wrong: one more is found beside it.
        {"smallKana", "レッスン", 5, {"", "レ", "ツ", "ッ", "ス", "ン"}, "レッスン"},
        // As many glyphs as cells: nothing left out.
        {"asManyAsCells", "恒温器日程", 5, {"", "恒", "温", "器", "日", "程"}, "恒温器日程"},
    };
    expectRunsMended(cases, HanMissingGlyphs::restoreInRuns);
}

TEST(HanMissingGlyphsTest, RestoresTheKatakanaASmallOneLost) {
    // Cells of `cellInk`, the small kana's ink low and narrow in its cell, as fonts set it.
    const auto smallInk = [](int cell) { return PixelRect{10 + 42 * cell + 8, 26, 22, 24}; };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> read;  // each symbol and its cell
        int cells;
        std::vector<int> small;  // cells of small kana ink
        std::vector<std::string> alone;  // each cell as read alone; "" for nothing
        float aloneConfidence;
        std::string expected;
        int reads;
    };
    const Case cases[] = {
        {"afterHiragana", {{"を", 0}, {"ャ", 2}, {"ン", 3}}, 4, {2}, {"を", "キ", "ヤ", "ン"}, 0.95f, "をキャン", 1},
        {"firstOnItsLine", {{"ャ", 1}, {"ン", 2}}, 3, {1}, {"キ", "ヤ", "ン"}, 0.95f, "キャン", 1},
        {"afterKatakana", {{"キ", 0}, {"ャ", 1}, {"ン", 2}}, 3, {1}, {"キ", "ヤ", "ン"}, 0.95f, "キャン", 0},
        // The small tsu closes a syllable after any kana.
        {"smallTsu", {{"を", 0}, {"ッ", 2}, {"ト", 3}}, 4, {2}, {"を", "キ", "ツ", "ト"}, 0.95f, "をット", 0},
        // The line read the katakana as its hiragana twin: no glyph was lost.
        {"hiraganaTwin", {{"き", 0}, {"ャ", 1}}, 2, {1}, {"キ", "ヤ"}, 0.95f, "きャ", 1},
        {"readAsHan", {{"を", 0}, {"ャ", 2}}, 3, {2}, {"を", "木", "ヤ"}, 0.95f, "をャ", 1},
        {"readUnsurely", {{"を", 0}, {"ャ", 2}}, 3, {2}, {"を", "キ", "ヤ"}, 0.5f, "をャ", 1},
        // The column before is a mark's, no glyph's.
        {"markBefore", {{"を", 0}, {"ャ", 2}}, 3, {1, 2}, {"を", "、", "ヤ"}, 0.95f, "をャ", 0},
    };
    for (const auto& c : cases) {
        auto ink = cellInk(c.cells);
        for (int k : c.small) ink[static_cast<std::size_t>(k)] = smallInk(k);
        RecognizedWord w;
        for (const auto& [text, cell] : c.read) w.symbols.emplace_back(text, ink[static_cast<std::size_t>(cell)], 0.95f);
        w.fitToSymbols();
        w.confidence = 0.95f;
        std::vector<RecognizedWord> words{w};
        int reads = 0;
        const auto cells = cellsReadAs(c.alone, reads);
        HanMissingGlyphs::restoreBeforeSmallKana(words, ink, [&](const PixelRect& cell) {
            auto read = cells(cell);
            for (auto& r : read) r.confidence = c.aloneConfidence;
            return read;
        });
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(reads, c.reads) << c.name;
    }
}

} // namespace
} // namespace kelvora
