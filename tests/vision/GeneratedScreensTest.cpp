/*
 * Checks the spec generators and the screen renderer by drawing small seeded samples and asserting
 * properties of them, with no stored reference images. Specs come from a seed and a count per
 * language; generateScreen turns one spec into an image, its PNG and its label boxes. Most checks
 * read only the specs, and drawing is kept to a few screens or stops once the sought layout has
 * been seen. Ranges and label kinds are gathered over a whole sample, so a smaller count can miss
 * a value that the assertions expect.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "vision/generated/GeneratedScreens.h"

namespace kelvora::testing {
namespace {

TEST(GeneratedScreensTest, TheSameSeedDrawsTheSameScreensAndAnotherSeedOthers) {
    const auto first = heldOutSpecs(7, 2);
    const auto again = heldOutSpecs(7, 2);
    const auto other = heldOutSpecs(8, 2);
    ASSERT_EQ(first.size(), generatedLanguages().size() * 2);
    bool differs = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, again[i].name);
        // Fatal on purpose: the loop below indexes both label lists with one k, so unequal lengths
        // must end the test first.
        ASSERT_EQ(first[i].labels.size(), again[i].labels.size());
        for (std::size_t k = 0; k < first[i].labels.size(); ++k) {
            EXPECT_EQ(first[i].labels[k].text, again[i].labels[k].text);
            EXPECT_EQ(first[i].labels[k].size, again[i].labels[k].size);
        }
        // Differences accumulate over the whole set, so single specs may coincide between seeds 7
        // and 8; one differing name or second label is enough.
        differs = differs || first[i].name != other[i].name || first[i].labels[1].text != other[i].labels[1].text;
    }
    EXPECT_TRUE(differs);
    const auto a = generateScreen(first[3]);
    EXPECT_EQ(a.png, generateScreen(first[3]).png);
}

TEST(GeneratedScreensTest, LabelsSpanTheDrawnRangesAndTheirBoxesHoldTheirInk) {
    std::set<std::string> languages, themes, fonts;
    // The starting values lie outside the expected ranges, so the first label replaces them; an
    // empty sample would leave smallest at 1000 and fail the upper bound of 24.
    int smallest = 1000, largest = 0;
    double faintest = 100, strongest = 0;
    for (const auto& spec : heldOutSpecs(11, 3)) {
        languages.insert(spec.languages.front());
        themes.insert(spec.theme);
        for (const auto& l : spec.labels) {
            fonts.insert(l.font);
            smallest = std::min(smallest, l.size), largest = std::max(largest, l.size);
            faintest = std::min(faintest, l.contrast), strongest = std::max(strongest, l.contrast);
        }
    }
    EXPECT_EQ(languages.size(), generatedLanguages().size());
    EXPECT_EQ(themes, (std::set<std::string>{"coloured", "dark", "light"}));
    EXPECT_GE(fonts.size(), 15u);
    // Each pair of bounds checks two things: no size falls below 20, and some label comes within 4
    // of that floor, so the sample really reaches the end of the range. Sizes near 120 and
    // contrasts near 2.5 work the same way.
    EXPECT_GE(smallest, 20);
    EXPECT_LE(smallest, 24);
    EXPECT_LE(largest, 120);
    EXPECT_GE(largest, 110);
    EXPECT_GE(faintest, 2.5);
    EXPECT_LT(faintest, 2.8);
    EXPECT_GT(strongest, 15);

    // Every label of a drawn screen: a box on the screen, drawn at the contrast asked for.
    const auto specs = heldOutSpecs(11, 1);
    for (std::size_t i = 0; i < specs.size(); i += 5) {
        const auto screen = generateScreen(specs[i]);
        SCOPED_TRACE(screen.name);
        EXPECT_GE(screen.labels.size(), 5u);
        for (const auto& l : screen.labels) {
            EXPECT_GT(l.box.width, 8);
            EXPECT_GT(l.box.height, 8);
            EXPECT_LE(l.box.x + l.box.width, screen.image.width);
        }
        for (const auto& t : screen.image.texts) {
            const double ratio = contrastRatio(t.color, t.background);
            // Measured on the colours actually drawn, so the floor sits slightly under the 2.5
            // required of the specs, and the ceiling slightly over 21, the ratio of black on
            // white.
            EXPECT_GE(ratio, 2.4) << t.text;
            EXPECT_LE(ratio, 21.01) << t.text;
        }
    }
}

TEST(GeneratedScreensTest, TheTestSetHasItsOwnWordingAndLayouts) {
    std::set<std::string> development;
    for (const auto& spec : heldOutSpecs(5, 8))
        for (const auto& l : spec.labels) development.insert(l.text);
    const auto specs = testSpecs(5, 3);
    ASSERT_EQ(specs.size(), testLanguages().size() * 3);
    EXPECT_EQ(testSpecs(5, 3)[7].labels[2].text, specs[7].labels[2].text);
    std::set<std::string> kinds;
    for (const auto& spec : specs) {
        for (const auto& l : spec.labels) {
            EXPECT_FALSE(development.count(l.text)) << l.text;
            kinds.insert(l.kind);
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"button", "caption", "display", "number", "punct", "short", "status", "text"}));

    // A list row holds its value at the far end of its line; a card's title may take two lines.
    bool sideBySide = false, wrapped = false;
    for (const auto& spec : specs) {
        const bool rows = spec.name.find("-rows") != std::string::npos, card = spec.name.find("-card") != std::string::npos;
        // Draws a screen only while it can still settle something: once sideBySide is true, row
        // screens are skipped and only cards are drawn until one wraps.
        if ((!rows || sideBySide) && (!card || wrapped)) continue;
        const auto screen = generateScreen(spec);
        std::set<std::string> sources;
        // insert reports false for a source already seen on this screen, meaning two drawn texts
        // came from one label.
        for (const auto& t : screen.image.texts) wrapped = wrapped || (card && !sources.insert(t.source).second);
        for (std::size_t i = 0; rows && i + 1 < screen.labels.size(); ++i) {
            const auto& a = screen.labels[i].box;
            const auto& b = screen.labels[i + 1].box;
            // The boxes must overlap vertically and start further apart than the first one's
            // width. With a at x 20, y 100, 200 by 30 and b at x 600, y 105, height 20: 100 < 125,
            // 105 < 130 and 580 > 200, so they share a line.
            sideBySide = sideBySide || (a.y < b.y + b.height && b.y < a.y + a.height && std::abs(a.x - b.x) > a.width);
        }
        if (sideBySide && wrapped) break;
    }
    EXPECT_TRUE(sideBySide);
    EXPECT_TRUE(wrapped);
}

// Every development wording: the same languages as the layout set, every kind on some screen,
// screens named after their set; the newest wordings share no label with any other.
TEST(GeneratedScreensTest, EachDevelopmentWordingCoversEveryLanguageAndKind) {
    using Specs = std::vector<ScreenSpec> (*)(std::uint64_t, int);
    struct Wording {
        const char* name;
        Specs specs;
        std::uint64_t seed;
        bool ownWords;
    };
    const Wording wordings[] = {
        {"layout", layoutDevelopmentSpecs, kLayoutSeed, false},
        {"wording", wordingDevelopmentSpecs, kWordingSeed, false},
        {"third", thirdWordingDevelopmentSpecs, kThirdWordingSeed, false},
        {"fourth", fourthWordingDevelopmentSpecs, kFourthWordingSeed, false},
        {"fifth", fifthWordingDevelopmentSpecs, kFifthWordingSeed, true},
        {"sixth", sixthWordingDevelopmentSpecs, kSixthWordingSeed, true},
    };
    std::set<std::string> layoutLanguages;
    for (const auto& spec : layoutDevelopmentSpecs(kLayoutSeed, 1)) layoutLanguages.insert(spec.languages.front());
    // Filled for all wordings before any comparison, so an early entry is also checked against
    // later ones.
    std::map<std::string, std::set<std::string>> textsOf;
    for (const Wording& w : wordings)
        for (const auto& spec : w.specs(w.seed, 8))
            for (const auto& l : spec.labels) textsOf[w.name].insert(l.text);
    // This key matches no entry in the table, so these texts serve only as something to compare
    // against.
    for (const auto& spec : heldOutSpecs(5, 8))
        for (const auto& l : spec.labels) textsOf["held-out"].insert(l.text);

    for (const Wording& w : wordings) {
        SCOPED_TRACE(w.name);
        std::set<std::string> languages, kinds;
        for (const auto& spec : w.specs(w.seed, 6)) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            EXPECT_EQ(spec.name.rfind(std::string(w.name) + "-", 0), 0u) << spec.name;
            languages.insert(spec.languages.front());
            for (const auto& l : spec.labels) kinds.insert(l.kind);
        }
        EXPECT_EQ(languages, layoutLanguages);
        EXPECT_EQ(kinds, (std::set<std::string>{"button", "caption", "display", "number", "punct", "short", "status", "text"}));
        // Wordings without the flag skip the comparison themselves, but their texts stay in
        // textsOf, so a flagged one still may not reuse them.
        if (!w.ownWords) continue;
        for (const auto& [other, texts] : textsOf) {
            if (other == w.name) continue;
            for (const auto& text : textsOf[w.name]) EXPECT_FALSE(texts.count(text)) << text << " also in " << other;
        }
    }
}

TEST(GeneratedScreensTest, ContrastRatioFollowsTheUsualFormula) {
    // The lighter luminance goes on top, each with 0.05 added: 1.05 / 0.05 = 21. The grey 0x76 has
    // a luminance of about 0.181, giving 1.05 / 0.231, or about 4.54.
    EXPECT_NEAR(contrastRatio({0, 0, 0, 255}, {255, 255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio({255, 255, 255, 255}, {255, 255, 255, 255}), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio({0x76, 0x76, 0x76, 255}, {255, 255, 255, 255}), 4.54, 0.01);
}

} // namespace
} // namespace kelvora::testing
