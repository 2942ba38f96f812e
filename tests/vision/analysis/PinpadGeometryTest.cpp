#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/TextBlocks.h"
#include "vision/analysis/PinpadGeometry.h"

namespace kelvora::PinpadDetector {
namespace {

// Keys on a regular grid: columns at x 100, 200, 300; rows at y 500, 600, 700, "0" at 800.
CentreMap regular(const std::string& digits) {
    CentreMap map;
    for (char d : digits) {
        const PinpadSlot& slot = slotOf(std::string(1, d));
        map[std::string(1, d)] = {100.0 + 100 * slot.col, 500.0 + 100 * slot.row};
    }
    return map;
}

DigitBlocks blocksAt(const CentreMap& centres) {
    DigitBlocks blocks;
    for (const auto& [digit, p] : centres)
        blocks[digit] = textBlock(digit, static_cast<std::int64_t>(p.x), static_cast<std::int64_t>(p.y));
    return blocks;
}

TEST(PinpadGeometryTest, ReadsDigitKeysAndTheirLookAlikes) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"7", "7"}, {"\uFF17", "7"}, {"O", "0"}, {"o", "0"}, {"\u041E", "0"}, {"b", "6"}, {"4", "4"},
        {"T", "7"}, {"\u0131", "1"}, {"\u0412", "8"}, {"g", "9"}, {"A", std::nullopt}, {"12", std::nullopt},
        {"t", std::nullopt}, {"7.", std::nullopt}, {"7a", std::nullopt}, {"", std::nullopt},
        {"\uFF17\u0301", "7"},  // one character whose first scalar is the full-width seven
    };
    for (const auto& [text, digit] : cases) EXPECT_EQ(normalizedDigit(text), digit) << text;
}

TEST(PinpadGeometryTest, LookAlikeSetsAreDisjointAndLeaveFourAlone) {
    std::set<std::string> all;
    std::size_t total = 0;
    for (const auto& [digit, readings] : lookalikeDigits()) {
        total += readings.size();
        all.insert(readings.begin(), readings.end());
    }
    EXPECT_EQ(all.size(), total);
    EXPECT_FALSE(lookalikeDigits().contains("4"));
}

TEST(PinpadGeometryTest, ActionBlocksAreTextsThatAreNeitherDigitsNorNumbers) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"Delete", true}, {" OK \n", true}, {"12", false}, {"0000", false}, {"O", false}, {"5", false},
        {"", false},      {" \r\n", false}, {"\u0663", true},  {"1\r\n2", true}, {"PQRS", true},
    };
    for (const auto& [text, action] : cases) EXPECT_EQ(isActionBlock(textBlock(text, 0, 0)), action) << text;

    const std::vector<std::pair<std::string, bool>> shortCases{
        {"Delete", true}, {"Emergency call", false},  // 14 characters
        {"Use a password", false},                      // three words
        {"Не разрешать", true},                          // 12 characters, two words
        {"a\tb\tc", true},                               // tabs do not split words
        {"12", false},
    };
    for (const auto& [text, isShort] : shortCases) EXPECT_EQ(isShortActionText(textBlock(text, 0, 0)), isShort) << text;
}

TEST(PinpadGeometryTest, MedianAveragesTheMiddlePair) {
    EXPECT_EQ(median({}), 0);
    EXPECT_EQ(median({3, 1, 2}), 2);
    EXPECT_EQ(median({4, 1, 3, 2}), 2.5);
}

TEST(PinpadGeometryTest, FitsARegularGridAndPlacesTheBottomRow) {
    const auto fit = fitGrid(regular("1234567890"), std::nullopt);
    ASSERT_TRUE(fit);
    EXPECT_EQ(*fit, (GridFit{{100, 200, 300}, {500, 600, 700, 800}, 100, 100}));

    const CentreMap noZero = regular("123456789");
    EXPECT_EQ(fitGrid(noZero, std::nullopt)->rowYs[3], 800);
    EXPECT_EQ(fitGrid(noZero, 830.0)->rowYs[3], 830);
    EXPECT_EQ(fitGrid(noZero, 650.0)->rowYs[3], 800);
    // A read "0" decides row 3 whatever the estimate says.
    EXPECT_EQ(fitGrid(regular("1234567890"), 830.0)->rowYs[3], 800);
}

TEST(PinpadGeometryTest, RefusesGridsOutOfOrderOrUnevenlySpaced) {
    const auto withRow2At = [](double y) {
        CentreMap m = regular("123456789");
        for (const char* d : {"7", "8", "9"}) m[d].y = y;
        return m;
    };
    EXPECT_FALSE(fitGrid(withRow2At(850), std::nullopt));  // pitches 100 and 250
    EXPECT_TRUE(fitGrid(withRow2At(800), std::nullopt));   // exactly twice
    CentreMap lowZero = regular("1234567890");
    lowZero["0"].y = 690;
    EXPECT_FALSE(fitGrid(lowZero, std::nullopt));
    CentreMap swapped = regular("123456789");
    std::swap(swapped["1"].x, swapped["3"].x);
    std::swap(swapped["4"].x, swapped["6"].x);
    std::swap(swapped["7"].x, swapped["9"].x);
    EXPECT_FALSE(fitGrid(swapped, std::nullopt));
    EXPECT_FALSE(fitGrid(regular("124578"), std::nullopt));  // no column 2
    EXPECT_FALSE(fitGrid(regular("123456"), std::nullopt));  // no row 2
}

TEST(PinpadGeometryTest, DiscardsKeysFarAboveOrBelowTheRest) {
    // Six entries: nothing is judged.
    CentreMap six = regular("123456");
    six["6"].y = 5000;
    EXPECT_TRUE(discardVerticalOutliers(blocksAt(six)).second.empty());

    // Median 600, mad 100: "9" lies 1100 px off, and its row and column hold other keys.
    CentreMap eight = regular("12345679");
    eight["9"].y = 1700;
    const auto [kept, discarded] = discardVerticalOutliers(blocksAt(eight));
    EXPECT_EQ(discarded, std::vector<std::string>{"9"});
    EXPECT_EQ(kept.size(), 7u);

    // "7" alone in its row, and no grid fits without it: it stays.
    CentreMap lone = regular("1234567");
    lone["7"].y = 1600;
    const auto [all, none] = discardVerticalOutliers(blocksAt(lone));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(all.size(), 7u);
}

TEST(PinpadGeometryTest, PrunesAtMostTwoWorstFitsAndKeepsSix) {
    EXPECT_TRUE(pruneWorstFits(regular("1234567890")).second.empty());

    CentreMap three = regular("1234567890");
    three["1"].x += 80;
    three["5"].x += 85;
    three["9"].x -= 90;
    const auto [left, removed] = pruneWorstFits(three);
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(left.size(), 8u);

    CentreMap seven = regular("1234679");
    seven["1"].x += 80;
    const auto [six, once] = pruneWorstFits(seven);
    EXPECT_EQ(once.size(), 1u);
    EXPECT_EQ(six.size(), 6u);
}

TEST(PinpadGeometryTest, WithoutAFitRemovesTheKeyWhoseAbsenceFitsBest) {
    // "2" sits left of "1", so the columns are out of order until it goes.
    CentreMap keys = regular("1234567890");
    keys["2"] = {40, 500};
    const auto [left, removed] = pruneWorstFits(keys);
    EXPECT_EQ(removed, std::vector<std::string>{"2"});
    EXPECT_EQ(left.size(), 9u);
}

TEST(PinpadGeometryTest, ReconstructsUnreadKeysOnTheGrid) {
    const auto full = reconstructMissingKeys(regular("1234679"), std::nullopt);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), 10u);
    EXPECT_EQ(full->at("5"), (ScreenPoint{200, 600}));
    EXPECT_EQ(full->at("8"), (ScreenPoint{200, 700}));
    EXPECT_EQ(full->at("0"), (ScreenPoint{200, 800}));
    EXPECT_EQ(reconstructMissingKeys(regular("1234679"), 850.0)->at("0"), (ScreenPoint{200, 850}));
    EXPECT_FALSE(reconstructMissingKeys(regular("12345"), std::nullopt));
    EXPECT_EQ(reconstructMissingKeys(regular("1234567890"), std::nullopt), regular("1234567890"));
}

TEST(PinpadGeometryTest, EstimatesTheActionRowFromShortLabelsBesideIt) {
    const GridFit fit{{100, 200, 300}, {500, 600, 700, 800}, 100, 100};
    // The band lies strictly between y 750 and 950; columns 0 and 2 within 25 px.
    EXPECT_EQ(estimateActionRowY({textBlock("Cancel", 100, 820), textBlock("OK", 325, 840)}, fit), 830);
    EXPECT_FALSE(estimateActionRowY({textBlock("Cancel", 100, 750), textBlock("OK", 300, 950)}, fit));
    EXPECT_FALSE(estimateActionRowY({textBlock("Cancel", 126, 820)}, fit));
    EXPECT_FALSE(estimateActionRowY({textBlock("Emergency call", 100, 820), textBlock("8", 300, 820)}, fit));
}

TEST(PinpadGeometryTest, CountsActionBlocksInTheCellsBesideZero) {
    const GridFit fit{{100, 200, 300}, {500, 600, 700, 800}, 100, 100};
    EXPECT_EQ(countActionCellBlocks({}, fit), 0);
    // Within 50 px of a side column and of row 3, bounds included; length does not matter.
    EXPECT_EQ(countActionCellBlocks({textBlock("Emergency call", 150, 850), textBlock("OK", 250, 750),
                                     textBlock("Delete", 151, 800), textBlock("Back", 300, 851),
                                     textBlock("12", 100, 800)},
                                    fit),
              2);
}

} // namespace
} // namespace kelvora::PinpadDetector
