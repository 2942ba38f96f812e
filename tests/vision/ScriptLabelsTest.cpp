#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "testing/VisionFixtures.h"
#include "vision/text/PixelRect.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

using testing::fixtureCrop;
using testing::fixtureScreen;

struct LabelCase {
    const char* name;
    const char* file;
    PixelRect part;     // the part of the screen read, holding the label once
    std::string label;  // as drawn
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class ScriptLabelsTest : public ::testing::TestWithParam<LabelCase> {};

// A search for the label in the screen's language finds one block, read as drawn, whose box
// lies on the label's ink (not on a neighbour, an icon or the button around it).
TEST_P(ScriptLabelsTest, FindsTheLabelAsDrawnOnItsInk) {
    const auto& c = GetParam();
    const auto screen = fixtureScreen(c.file);
    const auto label = std::find_if(screen.labels.begin(), screen.labels.end(), [&](const testing::FixtureLabel& l) {
        return l.text == c.label && c.part.contains(l.box);
    });
    ASSERT_NE(label, screen.labels.end()) << c.label;
    ScreenTextFinder finder(ScreenTextFinder::Accuracy::accurate, ScreenTextFinder::recognitionLanguages(screen.languages));
    const auto result = finder.findAndAnalyze(c.label, fixtureCrop(c.file, c.part), false, 0, std::nullopt, std::nullopt);
    std::string seen;
    for (const auto& t : result.allTexts) seen += " '" + t + "'";
    ASSERT_TRUE(result.match) << c.label << " read as:" << seen;
    EXPECT_EQ(result.match->text, c.label);
    EXPECT_EQ(result.matchCount, 1);
    const ScreenRect& b = result.match->boundingBox;
    const PixelRect& ink = label->box;
    EXPECT_NEAR(b.x + c.part.x, ink.x, 8);
    EXPECT_NEAR(b.y + c.part.y, ink.y, 8);
    EXPECT_NEAR(b.x + b.width + c.part.x, ink.right(), 8);
    EXPECT_NEAR(b.y + b.height + c.part.y, ink.bottom(), 8);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptLabelsTest,
    ::testing::Values(
        // Han lines the engine returns empty or cut short at one size.
        LabelCase{"lastHanGlyph", "zh_hant_settings.png", {0, 560, 1080, 110},
                  "\u7121\u7DDA\u5340\u57DF\u7DB2\u8DEF"},
        LabelCase{"greyValue", "zh_hant_settings.png", {0, 720, 1080, 110}, "\u958B\u555F"},
        // A Latin name glued to kana.
        LabelCase{"latinBesideKana", "ja_permission.png", {0, 940, 1080, 110},
                  "\u201CVelloro Sync\u201D\u304C\u30ED\u30FC\u30AB\u30EB"},
        // Two glyphs on a filled button; a caption and a hint inside outlines.
        LabelCase{"filledPill", "zh_hant_updates.png", {0, 380, 1080, 110}, "\u958B\u555F"},
        LabelCase{"outlinedButton", "ko_login.png", {0, 1240, 1080, 180}, "\uB85C\uADF8\uC778"},
        LabelCase{"fieldHint", "ja_login.png", {0, 640, 1080, 180},
                  "\u30E1\u30FC\u30EB\u30A2\u30C9\u30EC\u30B9"},
        // A Hebrew screen's battery level without the status bar's icons.
        LabelCase{"hebrewStatusBar", "he_settings.png", {0, 0, 1080, 110}, "85%"},
        // A number set a space apart from the Han run before it; Hangul syllables the engine
        // sets apart, and a word of one syllable that stands apart on the screen.
        LabelCase{"spaceBeforeDigits", "zh_hant_updates.png", {0, 1030, 1080, 120},
                  "已使用 12 GB"},
        LabelCase{"digitBetweenHan", "zh_hant_account.png", {0, 1070, 1080, 100},
                  "上次同步 5 分鐘前"},
        LabelCase{"hangulLink", "ko_login.png", {0, 1110, 1080, 110},
                  "비밀번호를 잊으셨나요?"},
        LabelCase{"oneSyllableWord", "ko_storage.png", {0, 370, 1080, 110},
                  "사진 및 동영상"},
        // A syllable closing a number, which the line model reads as more digits.
        LabelCase{"syllableAfterDigits", "ko_display.png", {540, 1040, 540, 100}, "30초"},
        // A two-letter Hebrew word alone on its line.
        LabelCase{"shortHebrewLine", "he_login.png", {0, 1450, 1080, 100}, "או"},
        // A space where a Latin run or a number meets Han or Thai, told by the ink.
        LabelCase{"spaceBeforeLatin", "zh_hant_login.png", {0, 1600, 1080, 130}, "使用 Google 繼續"},
        LabelCase{"spaceAfterQuote", "th_camera.png", {0, 930, 1080, 110}, "“Velloro” ต้องการเข้าถึง"},
        LabelCase{"spaceAfterNumber", "th_profile.png", {0, 560, 1080, 100}, "12 มี.ค."},
        // Hangul pieces whose ink touches are one word.
        LabelCase{"hangulPieces", "ko_camera.png", {0, 940, 1080, 110}, "카메라에 접근하도록"},
        // A word of syllables stacked from parts, grey under a scrim; a word space narrowed by
        // wide syllables.
        LabelCase{"stackedSyllables", "ko_camera.png", {0, 480, 1080, 110}, "공유"},
        LabelCase{"narrowWordSpace", "ko_camera.png", {0, 1300, 1080, 110}, "이번만 허용"},
        LabelCase{"stackedTitle", "ko_settings.png", {0, 180, 1080, 150}, "설정"},
        // One-syllable words the engine ran together; a syllable it squeezed beside the next.
        LabelCase{"spacedSyllables", "ko_location.png", {0, 1255, 540, 100}, "허용 안 함"},
        LabelCase{"squeezedSyllable", "ko_welcome.png", {0, 360, 1080, 130}, "다시 오신 것을 환영합니다"},
        // Latin glued to Hangul, read as noise with the line; Hangul read as Latin.
        LabelCase{"latinGluedToHangul", "ko_welcome.png", {0, 1610, 1080, 110}, "Google로 계속하기"},
        LabelCase{"quotedLatinName", "ko_location.png", {0, 945, 1080, 90}, "“Velloro”이(가) 사용자의"},
        LabelCase{"particleAfterLatin", "ko_mic.png", {0, 945, 1080, 90}, "“Velloro”에서 마이크에"},
        LabelCase{"hangulReadAsLatin", "ko_location.png", {0, 1095, 1080, 80}, "주변 매장을 찾는 데 사용됩니다"},
        // A glyph of three strokes; a full-width question mark an em from its sentence.
        LabelCase{"strokesOfOneGlyph", "ja_share.png", {0, 490, 1080, 90}, "三つ"},
        LabelCase{"fullWidthQuestionMark", "ja_share.png", {0, 940, 1080, 110}, "この写真を共有しますか？"},
        // Arabic: a character box stretched over the line, a word the engine dropped from a sure
        // line, a bar read beside a word.
        LabelCase{"stretchedAlif", "ar_login.png", {0, 1110, 1080, 100}, "هل نسيت كلمة السر؟"},
        LabelCase{"droppedWord", "ar_login.png", {0, 2130, 1080, 110}, "إنشاء حساب جديد"},
        LabelCase{"noBarBesideWord", "ar_privacy.png", {0, 700, 1080, 140}, "مسموح"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvora
