#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "domain/script/BrickCatalogue.h"
#include "domain/script/BrickCategory.h"
#include "domain/script/BrickType.h"
#include "domain/script/BrickVerdictCaveat.h"

namespace kelvora {
namespace {

using BT = BrickType;

std::vector<std::string> rawNames(const std::vector<BrickType>& types) {
    std::vector<std::string> out;
    for (BrickType t : types) out.emplace_back(toRaw(t));
    return out;
}

std::vector<BrickType> bricksWhere(bool (*pred)(BrickType)) {
    std::vector<BrickType> out;
    for (BrickType t : allCases<BrickType>())
        if (pred(t)) out.push_back(t);
    return out;
}

TEST(BrickCatalogueTest, VocabularySizesAndOrder) {
    EXPECT_EQ(allCases<BrickType>().size(), 38u);
    EXPECT_EQ(allCases<BrickCategory>().size(), 7u);
    EXPECT_EQ(allCases<BrickParam>().size(), 33u);
    EXPECT_EQ(allCases<BrickVerdictCaveat>().size(), 3u);
    EXPECT_EQ(BrickCatalogue::entries().size(), 38u);

    const std::vector<std::string> categories{"emulatorControl", "appLifecycle", "timing",     "capture",
                                              "elementSearch",   "interaction",  "gesture"};
    std::vector<std::string> got;
    for (BrickCategory c : allCases<BrickCategory>()) got.emplace_back(toRaw(c));
    EXPECT_EQ(got, categories);
    EXPECT_EQ(displayName(BrickCategory::elementSearch), "Element Search");

    EXPECT_EQ(toRaw(allCases<BrickType>().front()), "preflight");
    EXPECT_EQ(toRaw(allCases<BrickType>().back()), "assertLogcat");
    // Raw names are unique and read back to their brick.
    std::set<std::string> names;
    for (BrickType t : allCases<BrickType>()) {
        names.emplace(toRaw(t));
        EXPECT_EQ(fromRaw<BrickType>(toRaw(t)), t);
    }
    EXPECT_EQ(names.size(), 38u);
}

TEST(BrickCatalogueTest, RawNamesAreExact) {
    EXPECT_EQ(fromRaw<BrickType>("wait"), BT::wait);
    EXPECT_FALSE(fromRaw<BrickType>("Wait").has_value());
    EXPECT_FALSE(fromRaw<BrickType>("").has_value());
    EXPECT_EQ(fromRaw<BrickParam>("width"), BrickParam::screenWidth);
    EXPECT_EQ(fromRaw<BrickParam>("height"), BrickParam::screenHeight);
    EXPECT_FALSE(fromRaw<BrickParam>("screenWidth").has_value());
    EXPECT_EQ(toRaw(BrickParam::retryDelay), "retryDelay");
    EXPECT_EQ(fromRaw<BrickVerdictCaveat>("both"), BrickVerdictCaveat::both);
    EXPECT_FALSE(fromRaw<BrickCategory>("Timing").has_value());
}

TEST(BrickCatalogueTest, CategoriesHoldTheirBricksInPaletteOrder) {
    const std::vector<std::size_t> sizes{12, 2, 4, 1, 3, 12, 4};
    std::size_t total = 0;
    for (BrickCategory c : allCases<BrickCategory>()) {
        EXPECT_EQ(bricks(c).size(), sizes[static_cast<std::size_t>(c)]) << toRaw(c);
        total += bricks(c).size();
    }
    EXPECT_EQ(total, 38u);

    const auto emulator = rawNames(bricks(BrickCategory::emulatorControl));
    ASSERT_EQ(emulator.size(), 12u);
    EXPECT_EQ(emulator.front(), "preflight");
    EXPECT_EQ(emulator[10], "resetDeviceOverrides");
    EXPECT_EQ(emulator[11], "cleanLaunch");
    EXPECT_EQ(rawNames(bricks(BrickCategory::capture)), std::vector<std::string>{"takeScreenshot"});
    EXPECT_EQ(rawNames(bricks(BrickCategory::timing)),
              (std::vector<std::string>{"wait", "waitForLabelToDisappear", "waitForScreenChange", "assertLogcat"}));
    EXPECT_EQ(rawNames(bricks(BrickCategory::gesture)),
              (std::vector<std::string>{"swipeElement", "swipeScreen", "pinchElement", "pinchScreen"}));
}

TEST(BrickCatalogueTest, DescriptorFlags) {
    EXPECT_EQ(rawNames(bricksWhere([](BT t) { return descriptor(t).producesFoundElement; })),
              (std::vector<std::string>{"findLabel", "findButtonPair", "toggleRowControl"}));
    EXPECT_EQ(rawNames(bricksWhere([](BT t) { return descriptor(t).requiresFoundElement; })),
              (std::vector<std::string>{"tapAtPoint", "swipeElement", "pinchElement"}));
    EXPECT_EQ(rawNames(bricksWhere([](BT t) { return descriptor(t).requiresAdbRoot; })),
              (std::vector<std::string>{"setTimezone", "setDate", "setTime", "timeTravel"}));
    EXPECT_EQ(rawNames(bricksWhere([](BT t) { return descriptor(t).experimental; })),
              std::vector<std::string>{"toggleRowControl"});

    // Six bricks carry a caveat or are experimental; exactly they have a note.
    const auto caveated = bricksWhere(hasVerdictCaveat);
    EXPECT_EQ(rawNames(caveated),
              (std::vector<std::string>{"pinchElement", "pinchScreen", "tapPinpadDigit", "tapAndPickFromPopup",
                                        "toggleRowControl", "waitForScreenChange"}));
    for (BrickType t : allCases<BrickType>())
        EXPECT_EQ(descriptor(t).caveatNote.empty(), !hasVerdictCaveat(t)) << toRaw(t);
    EXPECT_EQ(descriptor(BT::pinchElement).caveatNote, descriptor(BT::pinchScreen).caveatNote);
    EXPECT_EQ(descriptor(BT::tapAndPickFromPopup).verdictCaveat, BrickVerdictCaveat::falsePositive);
    EXPECT_EQ(descriptor(BT::tapPinpadDigit).verdictCaveat, BrickVerdictCaveat::falseNegative);
    EXPECT_EQ(descriptor(BT::waitForScreenChange).verdictCaveat, BrickVerdictCaveat::both);
}

TEST(BrickCatalogueTest, ParameterSetsAndSummaries) {
    for (BrickType t : {BT::preflight, BT::takeScreenshot}) {
        EXPECT_TRUE(descriptor(t).params.empty());
        for (BrickParam p : allCases<BrickParam>()) EXPECT_FALSE(hasParam(t, p));
        EXPECT_EQ(parameterSummary(t), "No parameters");
    }
    // The summary is a text of its own: wipeEmulator takes a timeout but shows "No parameters".
    EXPECT_TRUE(hasParam(BT::wipeEmulator, BrickParam::timeout));
    EXPECT_EQ(parameterSummary(BT::wipeEmulator), "No parameters");
    EXPECT_EQ(parameterSummary(BT::setScreenSize), "width, height, timeout");
    EXPECT_TRUE(usesScreenSize(BT::setScreenSize));
    EXPECT_TRUE(hasParam(BT::setScreenSize, BrickParam::screenHeight));
    EXPECT_EQ(descriptor(BT::pickFromList).params.size(), 11u);
    EXPECT_FALSE(hasParam(BT::wait, BrickParam::timeout));
    EXPECT_TRUE(usesTargetText(BT::assertLogcat));
    EXPECT_FALSE(usesTargetText(BT::tapAtPoint));

    std::size_t empty = 0;
    for (BrickType t : allCases<BrickType>()) {
        empty += descriptor(t).params.empty();
        EXPECT_FALSE(descriptor(t).icon.empty());
        EXPECT_FALSE(summary(t).empty());
        EXPECT_FALSE(displayName(t).empty());
    }
    EXPECT_EQ(empty, 2u);
    EXPECT_EQ(displayName(BT::setPermissionAutoHandle), "Auto-Handle Permissions");
    EXPECT_EQ(descriptor(BT::toggleRowControl).icon, "switch.2");
}

TEST(BrickCatalogueTest, AdhocExecutableBricks) {
    EXPECT_EQ(bricksWhere(isAdhocExecutable).size(), 25u);
    EXPECT_FALSE(isAdhocExecutable(BT::preflight));
    EXPECT_TRUE(isAdhocExecutable(BT::resetDeviceOverrides));
    EXPECT_FALSE(isAdhocExecutable(BT::cleanLaunch));
    EXPECT_FALSE(isAdhocExecutable(BT::installApp));
    EXPECT_TRUE(isAdhocExecutable(BT::wait));
    EXPECT_TRUE(isAdhocExecutable(BT::pinchScreen));
}

TEST(BrickCatalogueTest, CaveatExplanations) {
    EXPECT_EQ(caveatExplanation(BT::findLabel), "");
    EXPECT_EQ(caveatExplanation(BT::toggleRowControl), "Rare edge cases can produce a false verdict in either direction.");
    EXPECT_EQ(caveatExplanation(BT::tapPinpadDigit), "May produce a false refusal in rare edge cases.");
    EXPECT_EQ(caveatExplanation(BT::pinchScreen), "May report success without the work happening, in rare edge cases.");
}

} // namespace
} // namespace kelvora
