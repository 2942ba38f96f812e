#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/MarkedScriptWords.h"

namespace kelvora {
namespace {

// A word of one symbol per code point; `boxes` one per symbol (the word's box when empty).
RecognizedWord word(const std::string& text, int line = 0, std::vector<PixelRect> boxes = {}, float confidence = 0.9f) {
    RecognizedWord w;
    w.text = text;
    w.line = line;
    w.confidence = confidence;
    w.box = {0, 0, 10, 10};
    for (std::size_t i = 0, at = 0; i < text.size(); i = at) {
        at = i + 1;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        const PixelRect box = boxes.empty() ? w.box : boxes[w.symbols.size()];
        w.symbols.push_back({text.substr(i, at - i), box, confidence});
    }
    if (!boxes.empty()) {
        w.box = {};
        for (const auto& b : boxes) w.box = w.box.united(b);
    }
    return w;
}

std::vector<std::string> texts(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

TEST(MarkedScriptWordsTest, JoinsMarksToTheLettersTheyStandOn) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // แผนที่: the vowel and tone mark over the last letter come back as words of their own.
        {"marksAfterTheirLetter",
         {word("\u0E41\u0E1C"), word("\u0E19"), word("\u0E17"), word("\u0E35"), word("\u0E48")},
         {"\u0E41\u0E1C", "\u0E19", "\u0E17\u0E35\u0E48"}},
        {"markOpeningTheLine", {word("\u0E49"), word("\u0E19\u0E35")}, {"\u0E49\u0E19\u0E35"}},
        // A mark never joins a word of another line.
        {"markOnTheNextLine", {word("\u0E19"), word("\u0E49", 1), word("\u0E01", 1)}, {"\u0E19", "\u0E49\u0E01"}},
        {"lettersStay", {word("Wi-Fi"), word("\u0E01\u0E32\u0E41\u0E1F")}, {"Wi-Fi", "\u0E01\u0E32\u0E41\u0E1F"}},
    };
    for (const auto& c : cases) EXPECT_EQ(texts(MarkedScriptWords::withMarksAttached(c.words)), c.expected) << c.name;

    // The joined word keeps every symbol, spans both boxes and weighs the confidences by symbols.
    const auto joined = MarkedScriptWords::withMarksAttached(
        {word("\u0E17", 0, {{10, 20, 12, 20}}, 0.9f), word("\u0E35\u0E48", 0, {{10, 8, 12, 10}, {12, 0, 8, 8}}, 0.6f)});
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].symbols.size(), 3u);
    EXPECT_EQ(joined[0].box, (PixelRect{10, 0, 12, 40}));
    EXPECT_NEAR(joined[0].confidence, 0.7f, 1e-5);
}

// A small dictionary in the engine's forms (sara am as nikhahit and sara aa).
bool known(const std::string& w) {
    static const std::set<std::string> words = {
        "\u0E23\u0E49\u0E32\u0E19", "\u0E2D\u0E32\u0E2B\u0E32\u0E23", "\u0E43\u0E01\u0E25\u0E49", "\u0E09\u0E31\u0E19",  // ร้าน อาหาร ใกล้ ฉัน
        "\u0E02\u0E13\u0E30", "\u0E13\u0E30", "\u0E43\u0E0A\u0E49", "\u0E41\u0E2D", "\u0E41\u0E2D\u0E1A",            // ขณะ ณะ ใช้ แอ แอบ
        "\u0E40\u0E07", "\u0E08\u0E34", "\u0E40\u0E07\u0E34\u0E19", "\u0E0A\u0E4D\u0E32", "\u0E23\u0E30",          // เง จิ เงิน ชํา ระ
        "\u0627\u0644\u0644\u063A\u0629", "\u0634\u0627\u064A", "\u0627\u0644\u0622\u0646",                       // اللغة شاي الآن
        "\u0E2D\u0E14", "\u0E08\u0E14", "\u0E08\u0E4D\u0E32", "\u0E08\u0E14\u0E08\u0E33",                            // อด จด จํา จดจำ
        "\u0E40\u0E15\u0E37\u0E2D\u0E19", "\u0E40\u0E14\u0E37\u0E2D\u0E19",                                          // เตือน เดือน
        "\u0E42\u0E2B\u0E21\u0E14", "\u0E1E\u0E25\u0E31\u0E07\u0E07\u0E32\u0E19",                              // โหมด พลังงาน
        "\u0E2A\u0E31\u0E01", "\u0E04\u0E23\u0E39", "\u0E04\u0E23\u0E39\u0E48",                                 // สัก ครู ครู่
        "\u0E1E\u0E32",                                                                                           // พา
    };
    return words.count(w) > 0;
}

std::string mended(std::vector<RecognizedWord> label, const std::vector<PixelRect>& glyphs = {}) {
    MarkedScriptWords::mendWithDictionary(label, glyphs, known);
    std::string out;
    for (const auto& w : label) out += (out.empty() ? "" : "|") + w.text;
    return out;
}

TEST(MarkedScriptWordsTest, MendsLookAlikeGlyphsWhereDictionaryWordsResult) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::string expected;
    };
    const Case cases[] = {
        // ใคล้ → ใกล้: the run across the engine's clusters becomes dictionary words.
        {"thaiKoKhoKwai",
         {word("\u0E23\u0E49\u0E32\u0E19\u0E2D\u0E32\u0E2B\u0E32\u0E23"), word("\u0E43\u0E04"), word("\u0E25\u0E49\u0E09\u0E31\u0E19")},
         "\u0E23\u0E49\u0E32\u0E19\u0E2D\u0E32\u0E2B\u0E32\u0E23|\u0E43\u0E01|\u0E25\u0E49\u0E09\u0E31\u0E19"},
        // اللعة → اللغة: a dot more.
        {"arabicDot", {word("\u0627\u0644\u0644\u0639\u0629")}, "\u0627\u0644\u0644\u063A\u0629"},
        // Each Arabic word on its own; a Latin word between them stays.
        {"arabicWords", {word("\u0634\u0627\u064A"), word("OK"), word("\u0627\u0644\u0622\u0646")},
         "\u0634\u0627\u064A|OK|\u0627\u0644\u0622\u0646"},
        // แอป is not in the dictionary but แอบ is: one letter more covered is not enough.
        {"unknownLoanWord", {word("\u0E02\u0E13\u0E30\u0E43\u0E0A\u0E49\u0E41\u0E2D\u0E1B")},
         "\u0E02\u0E13\u0E30\u0E43\u0E0A\u0E49\u0E41\u0E2D\u0E1B"},
        // โหมดพลึงงาน → โหมดพลังงาน: an upper vowel read as another.
        {"thaiUpperVowel", {word("\u0E42\u0E2B\u0E21\u0E14\u0E1E\u0E25\u0E36\u0E07\u0E07\u0E32\u0E19")},
         "\u0E42\u0E2B\u0E21\u0E14\u0E1E\u0E25\u0E31\u0E07\u0E07\u0E32\u0E19"},
        // A name the dictionary does not know.
        {"unknownName", {word("\u0E2A\u0E21\u0E0A\u0E32\u0E22")}, "\u0E2A\u0E21\u0E0A\u0E32\u0E22"},
        {"arabicUnknown", {word("\u0641\u064A\u0644\u0648")}, "\u0641\u064A\u0644\u0648"},
    };
    for (const auto& c : cases) EXPECT_EQ(mended(c.label), c.expected) << c.name;
}

// `w` with the engine's other choice `alternative` for its symbol `at`.
RecognizedWord doubted(RecognizedWord w, std::size_t at, const std::string& alternative, float share) {
    w.symbols[at].alternative = alternative;
    w.symbols[at].alternativeShare = share;
    return w;
}

TEST(MarkedScriptWordsTest, TakesTheEnginesOtherChoiceWhereTheRunCutsIntoWordsBetter) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::string expected;
    };
    const std::string jd = "\u0E08\u0E14", od = "\u0E2D\u0E14", jam = "\u0E08\u0E4D\u0E32";
    const Case cases[] = {
        // อด|จํา → จดจํา: both cut into dictionary words, one word beats two (the dictionary
        // holds it with sara am).
        {"fewerWords", {doubted(word(od + jam), 0, "\u0E08", 0.8f)}, jd + jam},
        // แอป → แอบ: one character more in words, enough where the engine itself doubted.
        {"moreCovered", {doubted(word("\u0E02\u0E13\u0E30\u0E43\u0E0A\u0E49\u0E41\u0E2D\u0E1B"), 8, "\u0E1A", 0.6f)},
         "\u0E02\u0E13\u0E30\u0E43\u0E0A\u0E49\u0E41\u0E2D\u0E1A"},
        {"engineSure", {doubted(word(od + jam), 0, "\u0E08", 0.3f)}, od + jam},
        // เตือน and เดือน are both words: the reading stays.
        {"bothWords", {doubted(word("\u0E40\u0E15\u0E37\u0E2D\u0E19"), 1, "\u0E14", 0.9f)}, "\u0E40\u0E15\u0E37\u0E2D\u0E19"},
        // A letter never becomes a mark.
        {"markForALetter", {doubted(word(od + jam), 1, "\u0E34", 0.9f)}, od + jam},
        // สักคร่, its tone mark nearly read as sara uu: a mark above and one below are never
        // taken for one another where only one is there, so the run holds both.
        {"marksOfBothPlaces", {doubted(word("\u0E2A\u0E31\u0E01\u0E04\u0E23\u0E48"), 5, "\u0E39", 0.9f)},
         "\u0E2A\u0E31\u0E01\u0E04\u0E23\u0E39\u0E48"},
    };
    for (const auto& c : cases) EXPECT_EQ(mended(c.label), c.expected) << c.name;
}

// พฤ, its ru nearly read as sara aa, spells พา; closed by a stop it is the day's abbreviation.
TEST(MarkedScriptWordsTest, LeavesTheLettersOfAnAbbreviationAsRead) {
    const std::string pho = "\u0E1E", ru = "\u0E24", saraAa = "\u0E32";
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::string expected;
    };
    const Case cases[] = {
        {"closed by a stop", {doubted(word(pho + ru + "."), 1, saraAa, 0.9f)}, pho + ru + "."},
        {"the stop a word of its own", {doubted(word(pho + ru), 1, saraAa, 0.9f), word(".")}, pho + ru + "|."},
        {"no stop", {doubted(word(pho + ru), 1, saraAa, 0.9f)}, pho + saraAa},
        {"a longer run before the stop", {doubted(word("\u0E40\u0E07\u0E34\u0E19" + pho + ru + "."), 5, saraAa, 0.9f)},
         "\u0E40\u0E07\u0E34\u0E19" + pho + saraAa + "."},
    };
    for (const auto& c : cases) EXPECT_EQ(mended(c.label), c.expected) << c.name;
}

TEST(MarkedScriptWordsTest, DropsAConsonantReadOutOfAnotherOnesInk) {
    // ข ญ ณ ะ: the engine read "ญ" out of the left part of the wide "ณ".
    const std::vector<PixelRect> glyphs = {{0, 10, 18, 24}, {22, 10, 30, 24}, {56, 10, 10, 24}};
    const std::vector<PixelRect> symbols = {{0, 10, 18, 24}, {23, 10, 10, 24}, {32, 10, 20, 24}, {56, 10, 10, 24}};
    auto label = std::vector<RecognizedWord>{word("\u0E02\u0E0D\u0E13\u0E30", 0, symbols)};
    MarkedScriptWords::mendWithDictionary(label, glyphs, known);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].text, "\u0E02\u0E13\u0E30");
    ASSERT_EQ(label[0].symbols.size(), 3u);
    EXPECT_EQ(label[0].symbols[1].box, symbols[2]);  // the boxes stay with their letters

    // Where the stray one is a word of its own, the word goes.
    label = {word("\u0E02", 0, {symbols[0]}), word("\u0E0D", 0, {symbols[1]}), word("\u0E13\u0E30", 0, {symbols[2], symbols[3]})};
    EXPECT_EQ(mended(label, glyphs), "\u0E02|\u0E13\u0E30");

    // The boxes may give the letter itself the smaller share of its ink: เงจิน, "จ" read out of
    // "ง", whose box covers less of it. Either one may go; the dictionary tells which.
    const std::vector<PixelRect> ngoInk = {{0, 10, 8, 24}, {12, 10, 20, 24}, {36, 10, 18, 24}};
    const std::vector<PixelRect> ngoRead = {{0, 10, 8, 24}, {12, 10, 8, 24}, {18, 10, 14, 24}, {20, 2, 12, 6}, {36, 10, 18, 24}};
    EXPECT_EQ(mended({word("\u0E40\u0E07\u0E08\u0E34\u0E19", 0, ngoRead)}, ngoInk), "\u0E40\u0E07\u0E34\u0E19");

    // A consonant with ink of its own stays, though the run would read better without it.
    const std::vector<PixelRect> own = {{0, 10, 18, 24}, {22, 10, 10, 24}, {34, 10, 18, 24}, {56, 10, 10, 24}};
    EXPECT_EQ(mended({word("\u0E02\u0E0D\u0E13\u0E30", 0, own)}, own), "\u0E02\u0E0D\u0E13\u0E30");
}

TEST(MarkedScriptWordsTest, KeepsAConsonantWhoseInkTheScreenshotShowsApart) {
    // The line's marks run the two letters into one glyph and the engine's boxes put the second
    // one over it: the screenshot tells whether it has ink of its own.
    const std::vector<PixelRect> glyphs = {{0, 10, 18, 24}, {22, 10, 30, 24}, {56, 10, 10, 24}};
    const std::vector<PixelRect> symbols = {{0, 10, 18, 24}, {23, 10, 10, 24}, {32, 10, 20, 24}, {56, 10, 10, 24}};
    const std::vector<PixelRect> saraA = {{56, 13, 8, 6}, {56, 25, 8, 6}};  // two small dots
    auto mendedOn = [&](std::vector<PixelRect> ink) {
        ink.insert(ink.end(), saraA.begin(), saraA.end());
        const auto screenshot = testing::inkBlocks(90, 50, ink);
        std::vector<RecognizedWord> label{word("\u0E02\u0E0D\u0E13\u0E30", 0, symbols)};
        MarkedScriptWords::mendWithDictionary(label, glyphs, known, screenshot.get());
        return label.front().text;
    };
    EXPECT_EQ(mendedOn({{0, 10, 18, 24}, {22, 10, 10, 24}, {34, 10, 18, 24}}), "\u0E02\u0E0D\u0E13\u0E30");
    EXPECT_EQ(mendedOn({{0, 10, 18, 24}, {22, 10, 30, 24}}), "\u0E02\u0E13\u0E30");
}

TEST(MarkedScriptWordsTest, CountsTheThaiLettersReadAloneBeforeAStop) {
    struct Case {
        std::vector<std::string> words;
        std::size_t letters;
    };
    const Case cases[] = {
        {{"\u0E21\u0E34.\u0E22."}, 1},                 // มิ.ย.: mo ma has its vowel, yo yak stands alone
        {{"18:40", "\u0E19."}, 1},                       // 18:40 น.: the stop in the word's own symbols
        {{"\u0E2D", ".", "14", "\u0E15.\u0E04."}, 3},   // อ . 14 ต.ค.: a stop read as a word of its own
        {{"\u0E01\u0E21"}, 0},                          // a word without a stop
        {{"\u0E01\u0E21."}, 0},                         // กม.: two letters before the stop
        {{"\u0E01", "12"}, 0},                           // a lone letter before a figure
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label;
        for (const auto& t : c.words) label.push_back(word(t));
        EXPECT_EQ(MarkedScriptWords::abbreviationLetters(label), c.letters) << c.words.front();
    }
}

TEST(MarkedScriptWordsTest, WeighsReadingsByConfidenceAndDictionaryWords) {
    EXPECT_DOUBLE_EQ(MarkedScriptWords::knownShare({word("\u0634\u0627\u064A"), word("\u0641\u064A\u0644\u0648")}, known),
                     3.0 / 7.0);
    EXPECT_DOUBLE_EQ(MarkedScriptWords::knownShare({word("12:30")}, known), 1.0);
    EXPECT_DOUBLE_EQ(MarkedScriptWords::knownShare({word("\u0631.\u0633")}, known), 1.0);  // ر.س
    EXPECT_TRUE(MarkedScriptWords::anyMarkedLetter({word("12:30"), word("\u0E01")}));
    EXPECT_FALSE(MarkedScriptWords::anyMarkedLetter({word("12:30"), word("OK")}));

    // A known short word beats a longer unknown reading of the same line at about the same
    // confidence; nothing read is worth nothing.
    const double shortWord = MarkedScriptWords::score({word("\u0634\u0627\u064A", 0, {}, 0.9f)}, known);
    const double longer = MarkedScriptWords::score({word("\u0627\u0647\u0627\u062A", 0, {}, 0.92f)}, known);
    EXPECT_GT(shortWord, longer);
    EXPECT_EQ(MarkedScriptWords::score({}, known), 0.0);
}

// A line read unsure as nothing ("4G LTE" of a status bar beside Thai labels) is confirmed by
// another height's reading only where that one reads its very words, each surely.
TEST(MarkedScriptWordsTest, ConfirmsAnUnsureReadingOnlyByTheSameWordsReadSurely) {
    const std::vector<RecognizedWord> unsure{word("4G", 0, {}, 0.4f), word("LTE", 0, {}, 0.4f)};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> reading;
        bool confirms;
    };
    const std::vector<Case> cases = {
        {"the same words, sure", {word("4G", 0, {}, 0.95f), word("LTE", 0, {}, 0.96f)}, true},
        {"one of them unsure", {word("4G", 0, {}, 0.95f), word("LTE", 0, {}, 0.6f)}, false},
        {"another word", {word("46", 0, {}, 0.95f), word("LTE", 0, {}, 0.96f)}, false},
        {"a word fewer", {word("4G", 0, {}, 0.95f)}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(MarkedScriptWords::confirms(c.reading, unsure), c.confirms) << c.name;
    EXPECT_FALSE(MarkedScriptWords::confirms({}, {}));
}

} // namespace
} // namespace kelvora
