#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicHamzaDots.h"

namespace kelvora {
namespace {

const std::u32string zainWord = U"\u0627\u0644\u0645\u0632\u064A\u062F", hamzaWord = U"\u0627\u0644\u0645\u0624\u064A\u062F";

// The drawn word read "المؤيد", the letters' boxes sharing the word's width evenly from the
// right, then mended with a dictionary that knows `known`.
std::string mendedReading(const std::u32string& drawn, const char* face, int size, int weight, const std::set<std::u32string>& known) {
    return testing::mendedArabicReading("hamza-dots", drawn, hamzaWord, face, size, weight, known,
                                        [](auto& label, const auto& d, const auto& isWord) {
                                            ArabicHamzaDots::mend(label, d.gray.get(), isWord);
                                        });
}

// "المزيد" in heavy or large type read "المؤيد": the zain's dot is solid and round, and the
// zain comes back, though the dictionary knows both words; a dictionary that knows only the
// reading keeps it.
TEST(ArabicHamzaDotsTest, TakesAZainForAWawWhoseMarkIsADot) {
    struct Case {
        const char* face;
        int size, weight;
        std::set<std::u32string> known;
        std::u32string expected;
    };
    for (const auto& c : {Case{"noto-naskh-arabic", 48, 700, {zainWord, hamzaWord}, zainWord},
                          Case{"noto-naskh-arabic", 64, 400, {zainWord, hamzaWord}, zainWord},
                          Case{"noto-sans-arabic", 56, 700, {zainWord, hamzaWord}, zainWord},
                          Case{"noto-naskh-arabic", 48, 700, {hamzaWord}, hamzaWord}}) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size) + " " + std::to_string(c.weight));
        EXPECT_EQ(mendedReading(zainWord, c.face, c.size, c.weight, c.known), text::fromCodePoints(c.expected));
    }
}

// A drawn "المؤيد" keeps its hamza in every face, weight and size: its head hooks over its tail.
TEST(ArabicHamzaDotsTest, KeepsAWawWithAHamza) {
    for (const char* face : {"noto-naskh-arabic", "noto-sans-arabic", "noto-kufi-arabic"})
        for (int weight : {400, 700})
            for (int size : {28, 44, 64}) {
                SCOPED_TRACE(std::string(face) + " " + std::to_string(size) + " " + std::to_string(weight));
                EXPECT_EQ(mendedReading(hamzaWord, face, size, weight, {zainWord, hamzaWord}), text::fromCodePoints(hamzaWord));
            }
}

} // namespace
} // namespace kelvora
