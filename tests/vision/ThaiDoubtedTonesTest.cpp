#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiDoubtedTones.h"

namespace kelvora {
namespace {
namespace doubtedTones {

const std::string ko = "\u0E01", lo = "\u0E25", no = "\u0E19", maiHanAkat = "\u0E31", maiTho = "\u0E49", maiTri = "\u0E4A";

// Three letters 30 px tall from y = 40, and a mark over each letter drawn as a hook (a bar and
// a stem down its right end) or as a cross (the stem in the bar's middle), 12 by 8 px.
const PixelRect letters[] = {{10, 40, 20, 30}, {40, 40, 20, 30}, {70, 40, 20, 30}};
enum class Drawn { hook, cross, hookLower, none };

std::vector<PixelRect> markOver(const PixelRect& letter, Drawn drawn) {
    const int x = letter.x + 4, y = drawn == Drawn::hookLower ? 29 : 28;
    if (drawn == Drawn::none) return {};
    if (drawn == Drawn::cross) return {{x, y, 12, 3}, {x + 4, y, 3, 8}};
    return {{x, y, 12, 3}, {x + 9, y, 3, 8}};
}

// The label read: each letter with the marks read over it.
RecognizedWord labelOf(const std::vector<std::vector<std::string>>& read) {
    std::vector<std::pair<std::string, PixelRect>> boxed;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const PixelRect letter = i < 3 ? letters[i] : PixelRect{100 + 30 * static_cast<int>(i - 3), 40, 20, 30};
        boxed.emplace_back(read[i][0], letter);
        for (std::size_t k = 1; k < read[i].size(); ++k) boxed.emplace_back(read[i][k], PixelRect{letter.x + 4, 28, 12, 8});
    }
    return testing::engineWord(boxed, 0.9f);
}

TEST(ThaiDoubtedTonesTest, MaiTriDrawnAsTheMarkReadOverOtherLettersIsThatMark) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> read;
        std::vector<Drawn> drawn;  // the mark over each letter
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"drawn as mai tho twice", {{ko, maiTho}, {lo, maiTho}, {no, maiTri}}, {Drawn::hook, Drawn::hook, Drawn::hook},
         ko + maiTho + lo + maiTho + no + maiTho},
        {"a pixel lower", {{ko, maiTho}, {lo, maiTho}, {no, maiTri}}, {Drawn::hook, Drawn::hook, Drawn::hookLower},
         ko + maiTho + lo + maiTho + no + maiTho},
        {"drawn otherwise", {{ko, maiTho}, {lo, maiTho}, {no, maiTri}}, {Drawn::hook, Drawn::hook, Drawn::cross},
         ko + maiTho + lo + maiTho + no + maiTri},
        {"read as mai tri as often", {{ko, maiTho}, {lo, maiTri}, {no, maiTri}}, {Drawn::hook, Drawn::hook, Drawn::hook},
         ko + maiTho + lo + maiTri + no + maiTri},
        {"a letter more than the ink shows", {{ko, maiTho}, {lo, maiTho}, {no, maiTri}, {ko}},
         {Drawn::hook, Drawn::hook, Drawn::hook}, ko + maiTho + lo + maiTho + no + maiTri + ko},
        // Read beside another mark over a letter that carries one piece of ink.
        {"read twice over one piece", {{ko, maiHanAkat, maiTri}, {lo}, {no}}, {Drawn::hook, Drawn::none, Drawn::none},
         ko + maiHanAkat + lo + no},
        {"mai tho read beside mai han-akat", {{ko, maiHanAkat, maiTho}, {lo}, {no, maiTri}}, {Drawn::hook, Drawn::none, Drawn::cross},
         ko + maiHanAkat + maiTho + lo + no + maiTri},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink(std::begin(letters), std::end(letters));
        for (std::size_t i = 0; i < c.drawn.size(); ++i) {
            const auto mark = markOver(letters[i], c.drawn[i]);
            ink.insert(ink.end(), mark.begin(), mark.end());
        }
        const PixPtr gray = testing::inkBlocks(220, 90, ink);
        std::vector<RecognizedWord> label{labelOf(c.read)};
        ThaiDoubtedTones::mend(label, gray.get());
        ASSERT_EQ(label.size(), 1u) << c.name;
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

TEST(ThaiDoubtedTonesTest, KeepsMaiTriReadOverAVowelWhereItsInkStandsOverIt) {
    // A vowel over the first letter, and a tone apart over it: close over it, or high enough
    // that the line's window cuts it.
    for (const PixelRect tone : {PixelRect{16, 22, 8, 7}, PixelRect{16, 4, 8, 7}}) {
        std::vector<PixelRect> ink(std::begin(letters), std::end(letters));
        ink.push_back({14, 33, 12, 4});
        ink.push_back(tone);
        const PixPtr gray = testing::inkBlocks(220, 90, ink);
        std::vector<RecognizedWord> label{labelOf({{ko, maiHanAkat, maiTri}, {lo}, {no}})};
        ThaiDoubtedTones::mend(label, gray.get());
        EXPECT_EQ(label[0].text, ko + maiHanAkat + maiTri + lo + no) << tone.y;
    }
}

} // namespace doubtedTones
} // namespace
} // namespace kelvora
