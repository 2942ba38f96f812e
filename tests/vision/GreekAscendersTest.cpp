#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/GreekAscenders.h"

namespace kelvora {
namespace {
namespace greekAscendersTest {

// spacedLabel sets every letter 28 px tall at y = 10, the x-height here; `raised` lifts one
// letter's top as a beta's stem rises above it.
TEST(GreekAscendersTest, ALetterRisingAboveTheXHeightIsReadAsItsTallTwinWhereTheDictionaryKnowsIt) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        std::size_t letter;  // of the first word
        int raised;
        const char* expected;
    };
    const Case cases[] = {
        {"a beta read as a rho", {"Επιρίβαση", "6:45"}, 3, 12, "Επιβίβαση 6:45"},
        {"its closing mark aside", {"Επιρίβαση,", "6:45"}, 3, 12, "Επιβίβαση, 6:45"},
        {"the rho at the x-height", {"Επιρίβαση", "6:45"}, 3, 0, "Επιρίβαση 6:45"},
        {"a rise a tonos could make", {"Επιρίβαση", "6:45"}, 3, 4, "Επιρίβαση 6:45"},
        {"a word known as read", {"προς", "την", "πύλη"}, 1, 12, "προς την πύλη"},
        {"no known word with the twin", {"Επιρίσαση", "6:45"}, 3, 12, "Επιρίσαση 6:45"},
    };
    const std::set<std::string> words = {"επιβίβαση", "προς", "πβος"};
    const auto isWord = [&](const std::string& w) { return words.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = testing::spacedLabel(c.read);
        auto& s = label[0].symbols[c.letter];
        s.box.y -= c.raised, s.box.height += c.raised;
        label[0].fitToSymbols();
        GreekAscenders::mend(label, isWord);
        EXPECT_EQ(testing::labelText(label), c.expected);
    }
}

} // namespace greekAscendersTest
} // namespace
} // namespace kelvora
