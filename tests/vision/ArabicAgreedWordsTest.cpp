#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicAgreedWords.h"

namespace kelvora {
namespace {

const std::string agreedYawman = "\u064A\u0648\u0645\u064B\u0627";  // "يومًا"
const std::string agreedYawma = "\u064A\u0648\u0645\u0627";         // "يوما"
const std::string agreedYawm = "\u064A\u0648\u0645";                // "يوم"
const std::string agreedBawman = "\u0628\u0648\u0645\u064B\u0627";  // "بومًا", no word
const std::string agreedMeem = "\u0645";                            // "م"

struct AgreedCase {
    const char* name;
    std::vector<std::string> own;                  // the word read at the line's size
    std::vector<std::vector<std::string>> others;  // read at other sizes
    std::string expected;                          // empty: none
};

std::vector<RecognizedWord> unsure(const std::vector<std::string>& texts) {
    std::vector<RecognizedWord> words;
    for (const auto& t : texts) words.push_back(testing::spelledWord(t, 10, 0.24f));
    return words;
}

// Each case's readings, unsure, through `take`, against the words of `known`.
template <typename Take>
void expectTaken(const std::vector<AgreedCase>& cases, const std::set<std::string>& known, Take take) {
    const auto isWord = [&](const std::string& w) { return known.contains(w); };
    for (const auto& c : cases) {
        std::vector<std::vector<RecognizedWord>> others;
        for (const auto& o : c.others) others.push_back(unsure(o));
        const auto found = take(unsure(c.own), others, isWord);
        EXPECT_EQ(found ? testing::labelText(*found) : "", c.expected) << c.name;
    }
}

// However unsure the engine, a known word read alike at two sizes stands; a lone letter, an
// unknown word or readings that differ by a mark do not.
TEST(ArabicAgreedWords, TakesAKnownWordReadAlikeAtTwoSizes) {
    const std::vector<AgreedCase> cases{
        {"readAlike", {agreedYawman}, {{agreedYawma}, {agreedYawman}}, agreedYawman},
        {"strayMarkAtOneSize", {agreedYawman, "."}, {{agreedYawman}}, agreedYawman},
        {"readOtherwise", {agreedYawman}, {{agreedYawma}}, ""},
        {"unknownWord", {agreedBawman}, {{agreedBawman}}, ""},
        {"loneLetter", {agreedMeem}, {{agreedMeem}}, ""},
        {"latinLetters", {"logs"}, {{"logs"}}, ""},
        {"noOtherSize", {agreedYawman}, {}, ""},
        {"nothingRead", {}, {{}}, ""},
    };
    // The mark parts the letters' run: the word is known by the letters before it.
    expectTaken(cases, {agreedYawm, agreedYawma, agreedMeem}, ArabicAgreedWords::agreed);
}

const std::string nearYatatahi = "\u064A\u062A\u062A\u0647\u064A";      // "يتتهي", no word
const std::string nearYantahi = "\u064A\u0646\u062A\u0647\u064A";       // "ينتهي"
const std::string nearYantaha = "\u064A\u0646\u062A\u0647\u0649";       // "ينتهى"
const std::string nearBatatam = "\u0628\u062A\u062A\u0645";              // "بتتم", no word
const std::string nearGhafwa = "\u063A\u0641\u0648\u0629";               // "غفوة"
const std::string nearGhaAfwa = "\u063A\u0639\u0641\u0648\u0629";       // "غعفوة", no word
const std::string nearGhafwaRun = "\u063A\u0641\u0648\u0639\u0621\u0629";  // "غفوعءة", no word
const std::string nearSuud = "\u0627\u0644\u0635\u0639\u0648\u062F";   // "الصعود"
const std::string nearAn = "\u0639\u0646";                                 // "عن"
const std::string nearAhw = "\u0639\u0647\u0648";                         // "عهو", no word

// An unknown word read at the line's size gives way to the known word another size reads over
// its ink, however unsure, a letter or two off; not where the line's size read a known word,
// where the words differ more or elsewhere, or where two sizes read two known words.
TEST(ArabicAgreedWords, TakesAKnownWordAnotherSizeReadsNearAnUnknownOne) {
    const std::vector<AgreedCase> cases{
        {"dotsReadOtherwise", {nearYatatahi, "/"}, {{nearYatatahi, "/"}, {nearYantahi, "/"}}, nearYantahi},
        {"lettersReadTwice", {nearGhafwaRun}, {{nearGhaAfwa}, {nearGhafwa}}, nearGhafwa},
        {"besideKnownWords", {nearYatatahi, nearSuud}, {{nearYantahi, nearSuud}}, nearYantahi + " " + nearSuud},
        {"knownAtItsSize", {nearYantahi}, {{nearYantaha}}, ""},
        {"unknownAtEverySize", {nearYatatahi}, {{nearYatatahi}, {nearGhaAfwa}}, ""},
        {"tooManyChanges", {nearBatatam}, {{nearYantahi}}, ""},
        {"shortWordFarOff", {nearAhw}, {{nearAn}}, ""},
        {"otherWordsDiffer", {nearYatatahi, nearSuud}, {{nearYantahi, nearGhafwa}}, ""},
        {"twoKnownReadings", {nearYatatahi}, {{nearYantahi}, {nearYantaha}}, ""},
        {"noOtherSize", {nearYatatahi}, {}, ""},
    };
    expectTaken(cases, {nearYantahi, nearYantaha, nearGhafwa, nearSuud, nearAn}, ArabicAgreedWords::nearlyAgreed);
}

} // namespace
} // namespace kelvora
