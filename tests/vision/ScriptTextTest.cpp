#include <gtest/gtest.h>

#include <utility>

#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

TEST(ScriptTextTest, DropsDirectionMarksAndKeepsEverythingElse) {
    EXPECT_EQ(ScriptText::withoutDirectionMarks("\u200F\u05D4\u05D2\u05D3\u05E8\u05D5\u05EA \u200EWi-Fi\u200F"),
              "\u05D4\u05D2\u05D3\u05E8\u05D5\u05EA Wi-Fi");
    EXPECT_EQ(ScriptText::withoutDirectionMarks("\u202B\u0661\u0662\u202C \u2067x\u2069\u061C"), "\u0661\u0662 x");
    // Arabic-Indic digits, joiners and plain text stay as they are.
    EXPECT_EQ(ScriptText::withoutDirectionMarks("\u0664\u0663\u0669 a\u200Db"), "\u0664\u0663\u0669 a\u200Db");
    EXPECT_EQ(ScriptText::withoutDirectionMarks(""), "");
}

TEST(ScriptTextTest, SetsSpacesOnlyWhereTheScriptDoes) {
    struct Case {
        const char* left;
        const char* right;
        int gap;
        const char* expected;
    };
    // Lines 40 px tall.
    const Case cases[] = {
        {"Wi", "Fi", 2, " "},                                        // Latin keeps the engine's word space
        {"\u8A31\u53EF", "\u3057\u306A\u3044", 4, ""},               // 許可 | しない
        {"\u6A5F\u5185", "\u30E2\u30FC\u30C9", 30, ""},              // 機内 | モード, however wide
        {"Sync\u201D", "\u304C\u30ED\u30FC\u30AB\u30EB", 3, ""},     // a Latin name glued to kana
        {"Wi-Fi", "\u3092\u30AA\u30F3", 10, ""},                     // "Wi-Fiをオン"
        {"Wi-Fi", "\u3092\u30AA\u30F3", 30, " "},                    // the screen leaves a space
        {"\uC54C", "\uB9BC\uC744", 3, ""},                           // 알 | 림을: one Hangul word
        {"\uCE5C\uAD6C", "\uBAA9\uB85D", 12, " "},                   // 친구 목록: Korean word space
        {"\uC0C8", "\uBA54\uC2DC\uC9C0", 20, " "},                    // 새 메시지: a one-syllable word
        {"\uBC0F", "\uB3D9\uC601\uC0C1", 15, " "},                   // 및 동영상: a narrower word space
        {"3", "\uAC1C", 4, ""},                                       // 3개
        {"\uAC15", "\u2013", 9, " "},  // 4강 – 과거: a dash beside a lone syllable, a narrower space
        {"\uAC15", "\u2013", 4, ""},
        {"\u0E01\u0E32\u0E41\u0E1F", "\u0E40\u0E22\u0E47\u0E19", 2, ""},  // Thai runs words together
        {"\u0E0A\u0E33\u0E23\u0E30", "\u0E40\u0E07\u0E34\u0E19", 14, ""},
        {"\u0E40\u0E07\u0E34\u0E19", "\u0E3F149.50", 8, " "},  // เงิน ฿149.50: an amount set apart
        {"\u0E40\u0E07\u0E34\u0E19", "\u0E3F149.50", 0, ""},   // touching the word
        {"\u0E3F", "\u0E3F45", 8, ""},
        {"\u0645\u0648\u0642\u0639", "\u0647\u0630\u0627", 2, " "},  // Arabic words have spaces
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptText::separator(c.left, c.right, c.gap, 40), c.expected) << c.left << "|" << c.right;
}

// A number or a code after a Hangul word is set a space off it, a fifth of the line's height by
// the boxes or the ink, though the marks leave less ink gap than between a word's syllables; a
// figure before a syllable ("3개") still hugs it.
TEST(ScriptTextTest, SetsANumberAfterAHangulWordASpaceApart) {
    struct Case {
        const char* left;
        const char* right;
        int gap, inkGap, height;
        const char* expected;
    };
    const Case cases[] = {
        {"\uBC88\uD638", "48213", 6, 3, 22, " "},  // 번호 48213
        {"\uD654", "36", 6, 4, 25, " "},            // 48화 36분: after a lone syllable
        {"\uC88C\uC11D", "22A", 1, 13, 32, " "},   // 좌석 22A: boxes over each other, ink apart
        {"\uD654", "36", 3, 1, 25, ""},             // set close
        {"3", "\uAC1C", 6, 3, 22, ""},              // 3개
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptText::separator(c.left, c.right, c.gap, c.height, c.inkGap), c.expected) << c.left << "|" << c.right;
}

// Where a Latin run or a number meets Han, kana or Thai, the gap between the words' ink decides:
// the engine's boxes put an unspaced "此App" as far apart as a spaced "使用 Google". Hangul
// pieces, and a Latin word and Hangul, whose ink nearly touches are one word, and a mark closing a
// Korean phrase hugs it however wide its glyph's margin; so are Latin,
// Cyrillic or Greek letters set as close as inside a word. Thai words part only as widely as
// its phrases.
TEST(ScriptTextTest, SetsASpaceWhereTheInkLeavesOne) {
    struct Case {
        const char* left;
        const char* right;
        int inkGap;
        const char* expected;
    };
    // Lines 40 px tall, the engine's boxes 11 px apart.
    const Case cases[] = {
        {"此", "App", 3, ""},                               // 此App
        {"App", "需要", 4, ""},                         // App需要
        {"使用", "Google", 16, " "},                    // 使用 Google
        {"Google", "繼續", 12, " "},                    // Google 繼續
        {"12", "มี.ค.", 15, " "},                // 12 มี.ค.
        {"นี้", "3.2", 9, " "},                  // วันนี้ 3.2: a narrower share of the marks' height
        {"HDR", "ได้", 9, " "},
        {"นี้", "3.2", 6, ""},
        {"\u0E3F", "20", 9, ""},                // ฿20: the baht sign keeps to its amount
        {"“Velloro”", "ต้อง", 14, " "},  // a Thai word after a quote
        {"“Velloro”", "ต้อง", 3, ""},
        {"ลูก้า", "”", 14, ""},      // “พิซซ่าลูก้า”: curly quotes hug the Thai words they enclose
        {"“", "พิซซ่า", 14, ""},
        {"ให้", "“พิซซ่า", 14, " "},  // ให้ “พิซซ่า: spaced outside them as the ink shows
        {"ลูก้า”", "แล้ว", 14, " "},
        {"Re:", "ประชุม", 14, " "},  // Re: ประชุม: a space after a colon
        {"Re:", "ประชุม", 3, ""},
        {"Sync”", "が", 14, ""},                      // quotes hug kana however wide
        {"มี", ".ค.", 8, ""},                    // มี.ค.: Thai punctuation stays put
        {"80%", "ภายใน", 14, " "},               // Thai sets signs apart as Latin does
        {"38°", "มี", 14, " "},
        {"แบตเตอรี่", "(86%)", 14, " "},
        {"80%", "ภายใน", 7, " "},                // a figure's sign leaves a narrower gap before the space
        {"38°", "มี", 7, " "},
        {"38°", "มี", 3, ""},                    // set close
        {"ใน", ")", 14, ""},                     // a closing bracket hugs the word before it
        {"โหลด", "…", 14, ""},
        {"機内", "モード", 30, ""},         // within Han and kana never
        {"\u0E15\u0E31\u0E27", "\u0E41\u0E25\u0E30", 18, " "},  // ตัว และ: a space between Thai phrases
        {"\u0E15\u0E31\u0E27", "\u0E41\u0E25\u0E30", 13, " "},  // a narrow one, a third of the line's height
        {"\u0E15\u0E31\u0E27", "\u0E41\u0E25\u0E30", 8, ""},    // the gap between a word's letters
        {"카메", "라에", 5, ""},                  // one Hangul word the engine cut
        {"친구", "목록", 12, " "},                // a Korean word space
        {"“Velloro”", "에서", 3, ""},              // a particle after a Latin name
        {"Google", "계정", 12, " "},               // a Korean word after a Latin one
        {"잠시만요", "…", 14, ""},                  // marks closing a phrase hug its last syllable
        {"설정을", "?", 14, ""},
        {"현관문", "\u2019", 14, ""},             // ‘현관문’: a closing quote too
        {"인분", "·", 14, " "},                    // 4인분 · 35분: a middle dot stands apart
        {"…", "다시", 14, " "},                    // a word after the mark keeps its space
        {"геоло", "кацию", 1, ""},                 // a Cyrillic word the engine cut
        {"Notifi", "che", 2, ""},
        {"Turn", "on", 14, " "},                   // a Latin word space
        {"Συνέχεια", "τώρα", 13, " "},
        {"12", "GB", 2, " "},                      // a number keeps its unit apart
        {"31", "%", 1, ""},                        // a percent sign cut off its figure
        {"12,4", "%", 12, " "},                    // 12,4 %: set apart
        {"64", "%", -8, " "},                      // boxes over each other's ink
        {"人份", "·", 14, " "},                    // 人份 · 35: a middle dot between items
        {"人份", "·", 3, ""},                      // set close
        {"·", "分钟", 14, " "},
        {"日历", "、", 14, ""},                    // Han punctuation hugs however wide
        {"\u2013", "\u0E2D\u0E14\u0E35\u0E15", 14, " "},  // 4 – อดีต: a dash between phrases
        {"\u2013", "\u0E43\u0E0A\u0E49", 9, " "},          // – ใช้: a narrower share of the tall Thai line
        {"\u0E43\u0E0A\u0E49", "\u2013", 9, " "},
        {"\u2013", "\u0E43\u0E0A\u0E49", 4, ""},           // set close
        {"\u65E5", "\u2013", 3, ""},                   // 3日–7日: a range set close
        {"要以", "¥3.00", 14, " "},                // 要以 ¥3.00: an amount's sign
        {"合计", "¥3.00", 3, ""},
        {"\u0646\u0628\u0636\u0629", "/\u062F\u0642\u064A\u0642\u0629", 1, ""},  // نبضة/دقيقة: a slash set close
        {"\u0646\u0628\u0636\u0629/", "\u062F\u0642\u064A\u0642\u0629", 4, ""},
        {"\u0646\u0628\u0636\u0629", "/\u062F\u0642\u064A\u0642\u0629", 12, " "},  // نبضة / دقيقة: spaced
        {"\u0646\u0628\u0636\u0629", "/\u062F\u0642\u064A\u0642\u0629", -6, " "},  // boxes over each other's ink
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptText::separator(c.left, c.right, 11, 40, c.inkGap), c.expected) << c.left << "|" << c.right;
}

TEST(ScriptTextTest, PutsBackTheFormsTheScreenDraws) {
    struct Case {
        const char* reading;
        const char* expected;
    };
    const Case cases[] = {
        {"\u0E15\u0E4D\u0E32\u0E41\u0E2B\u0E19\u0E48\u0E07", "\u0E15\u0E33\u0E41\u0E2B\u0E19\u0E48\u0E07"},  // sara am
        {"\u5FD8\u8BB0\u5BC6\u7801?", "\u5FD8\u8BB0\u5BC6\u7801\uFF1F"},           // 忘记密码？
        {"[\u76F8\u6A5F]\u60F3", "\u300C\u76F8\u6A5F\u300D\u60F3"},                // 「相機」想
        {"\u8D2D\u7269\u8F66(3)", "\u8D2D\u7269\u8F66\uFF083\uFF09"},          // 购物车（3）, a pair
        {"\u5DF2\u9009(2)\u9879", "\u5DF2\u9009\uFF082\uFF09\u9879"},          // 已选（2）项
        {"(\u5FC5\u586B)", "\uFF08\u5FC5\u586B\uFF09"},                          // （必填）
        {"12 GB,\u5171 64 GB", "12 GB\uFF0C\u5171 64 GB"},                      // GB，共: Han after it
        {"GB, \u5171", "GB, \u5171"},                                            // a space after it
        {"\u8BBE\u7F6E (Beta)", "\u8BBE\u7F6E (Beta)"},                            // set apart: Latin
        {"Photos (3)", "Photos (3)"},
        {"Wi-Fi: On?", "Wi-Fi: On?"},                                            // Latin stays
        {"\u6B64App", "\u6B64App"},
        {"3\u20145\uC77C", "3\u20135\uC77C"},                                   // 3–5일
        {"1\uC77C\u22125\uC6D4 7\uC77C", "1\uC77C\u20135\uC6D4 7\uC77C"},       // 1일–5월 7일
        {"9:00\u201418:00", "9:00\u201318:00"},
        {"\u22123.4%", "\u22123.4%"},                                              // a sign stays
        {"\uC11C\uC6B8\u2014\uBD80\uC0B0", "\uC11C\uC6B8\u2014\uBD80\uC0B0"},     // no figure
        {"5 \u2212 3", "5 \u2212 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptText::normalized(c.reading), c.expected) << c.reading;

    EXPECT_EQ(ScriptText::withBahtSigns("B65"), "\u0E3F65");
    EXPECT_EQ(ScriptText::withBahtSigns("BO"), "\u0E3F0");
    EXPECT_EQ(ScriptText::withBahtSigns("\u0E40\u0E07\u0E34\u0E19B149.50"), "\u0E40\u0E07\u0E34\u0E19\u0E3F149.50");
    EXPECT_EQ(ScriptText::withBahtSigns("BOX 2 B"), "BOX 2 B");
    EXPECT_EQ(ScriptText::withBahtSigns("AB12"), "AB12");
}

TEST(ScriptTextTest, PutsRightToLeftLinesIntoLogicalOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;  // left to right on screen
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"latin", {"Mobile", "data"}, {0, 1}},
        {"hebrew", {"\u05D8\u05D9\u05E1\u05D4", "\u05DE\u05E6\u05D1"}, {1, 0}},
        // "Velloro Sync" inside a Hebrew line keeps its own order.
        {"latin run", {"\u05D4\u05EA\u05E7\u05E0\u05D4", "Velloro", "Sync", "\u05E9\u05DC"}, {3, 1, 2, 0}},
        {"number", {"\u0663\u0669", "\u0637\u0644\u0628"}, {1, 0}},
        // Numbers alone, and dashes and dots beside them, keep the line's direction.
        {"number and dash", {"\u05D6\u05DE\u05DF", "\u2013", "4", "\u05E9\u05D9\u05E2\u05D5\u05E8"}, {3, 2, 1, 0}},
        {"dot before a time", {"20:30", "\u00B7", "\u05D1\u05D0\u05D5\u05E7"}, {2, 1, 0}},
        {"range", {"7", "\u2013", "3", "\u05D1\u05D9\u05D5\u05E0\u05D9"}, {3, 2, 1, 0}},
        {"arabic digit and dash", {"\u0627\u0644\u0641\u0639\u0644", "\u2013", "\u0664", "\u0627\u0644\u062F\u0631\u0633"}, {3, 2, 1, 0}},
        // A Latin code with a number after it reads as one run; a dash after it does not join it.
        {"latin code and number", {"\u05D3\u05E7", "B2", "30", "\u05D1\u05D0\u05D6\u05D5\u05E8"}, {3, 1, 2, 0}},
        {"latin run and dash", {"\u05D3\u05E7", "\u2013", "4K", "HDR", "\u05D6\u05DE\u05D9\u05DF"}, {4, 2, 3, 1, 0}},
        // A number drawn left of its unit comes first; one a dash apart does not join the run.
        {"number and unit", {"128", "GB", "\u05DE\u05EA\u05D5\u05DA", "112", "GB", "\u05D1\u05E9\u05D9\u05DE\u05D5\u05E9"},
         {5, 3, 4, 2, 0, 1}},
        {"number, dash and latin run", {"\u05D3\u05E7", "30", "\u2013", "4K", "\u05D6\u05DE\u05D9\u05DF"}, {4, 3, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> boxes;
        for (std::size_t i = 0; i < c.texts.size(); ++i) boxes.push_back({static_cast<int>(i) * 100, 0, 80, 40});
        EXPECT_EQ(ScriptText::logicalOrder(c.texts, boxes), c.expected) << c.name;
    }
    EXPECT_TRUE(ScriptText::isRightToLeft("\u05DE\u05E6\u05D1 Wi"));
    EXPECT_FALSE(ScriptText::isRightToLeft("Wi-Fi \u05DE"));
    EXPECT_FALSE(ScriptText::isRightToLeft("\u0664\u0663"));
}

TEST(ScriptTextTest, TellsOneHanGlyphPunctuationAside) {
    const std::pair<const char*, bool> cases[] = {
        {"\u53E3", true},   // 口
        {"\u3007", true},   // 〇, a number letter the line models read for a ring
        {"\u2F08", true},   // a Kangxi radical
        {"\u3002", false},  // 。
        {"\u3042", false},  // あ
        {"O", false},
        {"\u53E3\u53E3", false},
        {"", false},
    };
    for (const auto& [text, han] : cases) EXPECT_EQ(ScriptText::isOneHanGlyph(text), han) << text;
}

} // namespace
} // namespace kelvora
