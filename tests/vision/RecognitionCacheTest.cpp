/*
 * Checks a cache of text readings and the recognized text it holds, on made-up observations, so no
 * recognition engine runs. The cache tests store a reading under a key, then look it up with the
 * same key, a changed one, or after newer entries have pushed it out. The remaining tests cover
 * character-range boxes and the ordering of candidates.
 */
#include <gtest/gtest.h>

#include "testing/FakeTextRecognizer.h"
#include "vision/text/RecognitionCache.h"

namespace kelvora {
namespace {

std::vector<TextObservation> reading(const std::string& text) {
    return {FakeTextRecognizer::observation(text, {10, 10, 100, 30}, 1000, 2000)};
}

TEST(RecognitionCacheTest, EveryPartOfTheKeyTells) {
    RecognitionCache cache;
    const RecognitionCacheKey key{{1, 2}, RecognitionLevel::accurate, "eng", true, {}};
    cache.store(key, reading("OK"));
    // Asserted, not merely expected, because the next line dereferences the result.
    ASSERT_TRUE(cache.find(key));
    EXPECT_EQ(cache.find(key)->front().candidates.front().string(), "OK");

    // Each variant starts again from the stored key, so exactly one field differs and a miss can
    // only come from that field.
    auto other = key;
    other.content = {1, 3};
    EXPECT_FALSE(cache.find(other));
    other = key;
    other.level = RecognitionLevel::fast;
    EXPECT_FALSE(cache.find(other));
    other = key;
    other.languages = "rus+eng";
    EXPECT_FALSE(cache.find(other));
    other = key;
    other.languageCorrection = false;
    EXPECT_FALSE(cache.find(other));
    other = key;
    other.customWords = {"Kelvora"};
    EXPECT_FALSE(cache.find(other));
}

TEST(RecognitionCacheTest, DropsTheLeastRecentlyUsed) {
    RecognitionCache cache(2);
    RecognitionCacheKey a, b, c;
    a.content = {1, 0};
    b.content = {2, 0};
    c.content = {3, 0};
    cache.store(a, reading("a"));
    cache.store(b, reading("b"));
    ASSERT_TRUE(cache.find(a));  // a is now the most recent
    // The cache holds two entries, so storing a third evicts one: b, since the lookup above
    // renewed a.
    cache.store(c, reading("c"));
    EXPECT_TRUE(cache.find(a));
    EXPECT_FALSE(cache.find(b));
    EXPECT_TRUE(cache.find(c));
    EXPECT_EQ(cache.size(), 2u);
    cache.store(c, reading("c2"));  // replacing keeps one entry
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find(c)->front().candidates.front().string(), "c2");
}

TEST(RecognizedTextTest, BoxesOfCharacterRanges) {
    // "Wi-Fi Settings" spread over 140 px: 10 px per character.
    const auto o = FakeTextRecognizer::observation("Wi-Fi Settings", {100, 200, 140, 40}, 1000, 2000);
    const RecognizedText& t = o.candidates.front();
    const auto wifi = t.boundingBox({0, 5});
    ASSERT_TRUE(wifi);
    EXPECT_NEAR(wifi->x * 1000, 100, 1e-9);
    EXPECT_NEAR(wifi->width * 1000, 50, 1e-9);
    // Normalized y runs up from the bottom edge: 1 - 0.88 - 0.02 = 0.1 of 2000 px gives the top at
    // 200.
    EXPECT_NEAR((1 - wifi->y - wifi->height) * 2000, 200, 1e-9);
    // Ranges are start and length over 14 characters: an empty one, one ending at 15, and one
    // starting past the end have no box.
    EXPECT_FALSE(t.boundingBox({0, 0}));
    EXPECT_FALSE(t.boundingBox({10, 5}));
    EXPECT_FALSE(t.boundingBox({15, 1}));
    // A character without a box (a space) adds nothing; a range of only such characters has none.
    const RecognizedText spaced("a b", 1, {NormalizedRect{0.1, 0.1, 0.1, 0.1}, std::nullopt, NormalizedRect{0.3, 0.1, 0.1, 0.1}});
    EXPECT_FALSE(spaced.boundingBox({1, 1}));
    const auto all = spaced.boundingBox({0, 3});
    ASSERT_TRUE(all);
    EXPECT_NEAR(all->x, 0.1, 1e-12);
    // The union runs from 0.1 to 0.4, across the gap the space leaves.
    EXPECT_NEAR(all->width, 0.3, 1e-12);
    EXPECT_NEAR(all->height, 0.1, 1e-12);
}

TEST(RecognizedTextTest, TopCandidatesAreBestFirstAndBounded) {
    const auto o = FakeTextRecognizer::observation("0", {0, 0, 10, 10}, 100, 100, 0.9f, {"O", "D"});
    ASSERT_EQ(o.topCandidates(3).size(), 3u);
    EXPECT_EQ(o.topCandidates(1).front().string(), "0");
    EXPECT_EQ(o.topCandidates(2).back().string(), "O");
    // Asking for more than exist returns the three there are.
    EXPECT_EQ(o.topCandidates(10).size(), 3u);
}

} // namespace
} // namespace kelvora
