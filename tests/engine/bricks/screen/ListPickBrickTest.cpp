/*
 * Runs the pick-from-list step against scripted screens and checks its gestures, messages and log.
 * The step captures a baseline, taps the trigger and captures again; labels that are new since the
 * baseline give the list region. It then looks for the item, swiping and capturing until the item
 * shows, the swipe budget is spent or the list stops moving. Screens must be queued in the order
 * the step captures them, and each carries its own key colour, by which the recognizer finds its
 * blocks. The last test calls the region helpers directly, without running a step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/KeyedScreens.h"
#include "engine/bricks/screen/ListPick.h"
#include "testing/TextBlocks.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::Blocks;
using testing::KeyedScreenFixture;
using Gesture = testing::ScriptedDriver::Gesture;
using Region = ListLabelFilters::ListRegion;

// Rows of a list, 100 px apart from y 200, centred at x 160.
Blocks rows(const std::vector<std::string>& names) {
    Blocks out;
    // This is the top edge of the box. Rows are 40 px high, so the first centre, where a tap
    // lands, is at y 220 and the second at 320.
    int y = 200;
    for (const auto& name : names) {
        out.push_back({name, {60, y, 200, 40}});
        y += 100;
    }
    return out;
}

class ListPickTest : public KeyedScreenFixture {
protected:
    // The measured size is what the gestures carry as their reference width and height, so the
    // expected gestures can name W and H.
    ListPickTest() { driver->setMeasuredSize(DeviceDriver::PixelSize{W, H}); }
    // The settings screen with its trigger, then the list open on the first five countries.
    std::string settings() { return screen(0x0000a0, {{"Country", {40, 30, 200, 40}}}); }
    // The trigger stays visible on every page, as it would above an open list. Being on the
    // baseline too, it is dropped as an echo and does not stretch the measured region. Blocks in
    // `more` come after the rows.
    std::string page(std::uint32_t key, const std::vector<std::string>& names, const Blocks& more = {}) {
        auto blocks = rows(names);
        blocks.insert(blocks.begin(), {"Country", {40, 30, 200, 40}});
        blocks.insert(blocks.end(), more.begin(), more.end());
        return screen(key, blocks);
    }
    std::string firstPage() { return page(0x0000b0, {"Albania", "Belgium", "Chile", "Denmark", "Estonia"}); }
    // Starts with the last row of the first page, like a list that scrolled by less than its
    // height. That puts Finland in the second row, at y 320.
    std::string secondPage() { return page(0x0000c0, {"Estonia", "Finland", "Ghana", "Haiti", "India"}); }
    // Without maxSwipes the step uses its default, which the log of the first test shows to be 8.
    ScriptStep pick(std::string item, std::optional<std::int64_t> maxSwipes = std::nullopt) {
        auto s = step(BrickType::pickFromList, "Country");
        s.secondTargetText = std::move(item);
        s.maxSwipes = maxSwipes;
        return s;
    }
};

// The region spans y 220 to 620, so its middle is 420 and its height 400. The swipe covers 60% of
// that, 240 px around the middle: from 540 to 300. Finland is then tapped at its place on the new
// screen.
TEST_F(ListPickTest, SwipesThroughTheListUntilTheItemShows) {
    captures({settings(), firstPage(), secondPage()});
    const auto result = run(pick(" Finland "));
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "List: tapped 'Finland' after 1 swipe(s)");
    EXPECT_EQ(driver->gestureDetails(), (std::vector<Gesture>{{"tap", 140, 50, 140, 50, W, H, 0},
                                                              {"swipe", 160, 540, 160, 300, W, H, 650},
                                                              {"tap", 160, 320, 160, 320, W, H, 0}}));
    // The trigger was found first, at (140,50), but the item replaces it as the stored element.
    EXPECT_EQ(context.foundElementX, 160);
    EXPECT_EQ(context.foundElementY, 320);
    for (const auto* line : {"[3] LIST-PICK — trigger='Country', item='Finland', dir=up, maxSwipes=8",
                             "[3] LIST-PICK — list region x[160–160] y[220–620] measured from 5 label(s) (5 in the raw "
                             "diff): 'Albania'(160,220) 'Belgium'(160,320) 'Chile'(160,420) 'Denmark'(160,520) "
                             "'Estonia'(160,620)",
                             "[3] LIST-PICK — swipe 1/8 up (160,540)→(160,300)",
                             "[3] LIST-PICK TAPPED — item='Finland' at (160,320) after 1 swipe(s)"}) {
        EXPECT_TRUE(logged(line)) << line;
    }
    for (const auto* file : {"2_list_a.png", "2_list_b.png", "2_list_s1.png"}) EXPECT_TRUE(exists(file)) << file;
    EXPECT_EQ(clock.slept(), 1s);
}

// The index is zero-based and counts in reading order, not in the order of the blocks. Centres at
// y 320 and 330 share a row, so the right one is second; at 320 and 350 they are two rows, so the
// lower one is second even though it lies further left.
TEST_F(ListPickTest, AnItemInViewIsTappedAtOnceInReadingOrder) {
    const struct {
        const char* name;
        Blocks items;
        std::string item;
        std::optional<std::int64_t> index;
        bool partial;
        std::string tapped;
    } cases[] = {
        {"one row, the second", {{"Small", {60, 300, 100, 40}}, {"Small", {200, 310, 100, 40}}}, "Small", 1, false,
         "tap 250,330"},
        {"two rows, the lower", {{"Small", {200, 300, 100, 40}}, {"Small", {60, 330, 100, 40}}}, "Small", 1, false,
         "tap 110,350"},
        {"whole text, case ignored", {{"Wi-Fi settings", {60, 300, 200, 40}}, {" Wi-Fi ", {60, 400, 200, 40}}},
         "wi-fi", std::nullopt, false, "tap 160,420"},
        {"partly", {{"Wi-Fi settings", {60, 300, 200, 40}}, {" Wi-Fi ", {60, 400, 200, 40}}}, "wi-fi", std::nullopt,
         true, "tap 160,320"},
    };
    // Each case gets its own key, so its blocks are registered apart from those of the other
    // cases.
    std::uint32_t key = 0x0000d0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = c.items;
        // Two more new labels, so the list region does not rest on the candidate items alone.
        opened.push_back({"Big", {60, 500, 100, 40}});
        opened.push_back({"Huge", {200, 510, 100, 40}});
        captures({settings(), screen(key++, opened)});
        auto s = pick(c.item);
        s.matchIndexV2 = c.index;
        s.partialMatch = c.partial;
        const auto result = run(s);
        EXPECT_TRUE(result.success) << result.message.en();
        EXPECT_EQ(result.message.en(), "List: tapped '" + c.item + "' after 0 swipe(s)");
        EXPECT_EQ(driver->gestures().back(), c.tapped);
    }
}

TEST_F(ListPickTest, TheBudgetAndAStillListEndTheSearch) {
    // Spent: the last screen is listed whole, beyond the region too.
    captures({settings(), firstPage(), secondPage(), page(0x0000e0, {"India", "Japan"}, {{"Done", {300, 760, 80, 30}}})});
    // "Done" is centred at x 340, far right of the region at x 160, yet it is listed: the failure
    // log is meant to show everything that was read.
    auto result = run(pick("Zambia", 2));
    EXPECT_EQ(result.message.en(), "List item 'Zambia' not found after 2 swipes");
    EXPECT_TRUE(logged("[3] LIST-PICK FAILED — 'Zambia' not found after 2 swipe(s). Last screen: ['Country', 'India', "
                       "'Japan', 'Done']"));

    // The first swipe may leave the screen as it was; the second may not.
    captures({settings(), firstPage(), firstPage(), firstPage()});
    // One unchanged frame is tolerated, a second in a row ends the search with three of the five
    // swipes unused. The pages are painted from the same key, so their PNG bytes are identical.
    result = run(pick("Zambia", 5));
    EXPECT_EQ(result.message.en(), "The list did not move — the swipe missed it, or it is already at its end");
    const auto size = std::filesystem::file_size(context.logFolderURL / "2_list_s2.png");
    EXPECT_TRUE(logged("[3] LIST-PICK FAILED — swipe 2 changed nothing (identical frame, " + std::to_string(size) +
                       " bytes); region x[160–160] y[220–620] — the gesture missed the list, or the list is at its "
                       "end"));

    // A budget below 1 is 1; a refused swipe counts against it and takes no screenshot.
    for (const std::int64_t budget : {0, -3}) {
        const int captured = driver->captures();
        captures({settings(), firstPage()});
        const auto gestures = driver->gestures();
        const auto swipes = std::count(gestures.begin(), gestures.end(), "swipe");
        // The driver numbers swipes over the whole test and counts refused ones. The two runs
        // above made four, so the fifth is refused on the first pass and the sixth on the second.
        refusing->refuse("swipe", static_cast<int>(swipes) + 1);
        result = run(pick("Zambia", budget));
        EXPECT_EQ(result.message.en(), "List item 'Zambia' not found after 1 swipes");
        // Just the baseline and the picture after the trigger tap.
        EXPECT_EQ(driver->captures() - captured, 2);
    }
    EXPECT_TRUE(logged("[3] LIST-PICK — trigger='Country', item='Zambia', dir=up, maxSwipes=1"));
    EXPECT_TRUE(logged("[3] LIST-PICK — swipe 1/1 NOT DISPATCHED (transport refusal); the list did not move, retrying"));
}

TEST_F(ListPickTest, FailuresBeforeTheList) {
    // Both texts are blank here, which shows that the trigger is checked before the item.
    auto blank = pick("");
    blank.targetText = "  ";
    EXPECT_EQ(run(blank).message.en(), "Trigger button text is required");
    EXPECT_EQ(run(pick("\n")).message.en(), "List item text is required");
    EXPECT_EQ(driver->captures(), 0);

    driver->enqueue(std::nullopt);
    EXPECT_EQ(run(pick("Chile")).message.en(), "Screenshot failed");
    EXPECT_TRUE(logged("[3] LIST-PICK FAILED — baseline screenshot failed"));

    captures({screen(0x0000f0, {{"Region", {40, 30, 200, 40}}})});
    EXPECT_EQ(run(pick("Chile")).message.en(), "Trigger 'Country' not found on screen (nothing close on screen; it "
                                               "reads: «Region»)");

    // The runs above ended before any tap, so this trigger tap is the first the driver counts.
    refusing->refuse("tap", 1);
    captures({settings()});
    EXPECT_EQ(run(pick("Chile")).message.en(), "Button tap failed 'Country'");

    captures({settings()});
    driver->enqueue(std::nullopt);
    EXPECT_EQ(run(pick("Chile")).message.en(), "Screenshot failed");
    EXPECT_TRUE(logged("[3] LIST-PICK FAILED — post-tap screenshot failed"));

    // The item's tap refused: the element it aimed at stays stored.
    refusing->refuse("tap", 4);
    captures({settings(), firstPage()});
    EXPECT_EQ(run(pick("Chile")).message.en(), "Button tap failed 'Chile'");
    EXPECT_EQ(context.foundElementX, 160);
    EXPECT_EQ(context.foundElementY, 420);
}

// Here a capture succeeds but its file does not decode. The message is the same as for a failed
// capture, and only the log tells which picture was at fault. With a budget of 8, stopping after
// at most one swipe shows that the frame ended the search.
TEST_F(ListPickTest, AFrameThatCannotBeReadFailsWithoutAFurtherSwipe) {
    const std::string undecodable = "not an image";
    const struct {
        const char* name;
        std::vector<std::string> screens;
        std::string line;
        long swipes;
    } cases[] = {
        {"baseline", {undecodable}, "[3] LIST-PICK FAILED — baseline screenshot could not be read", 0},
        {"after the tap", {settings(), undecodable}, "[3] LIST-PICK FAILED — post-tap screenshot could not be read", 0},
        {"after a swipe", {settings(), firstPage(), undecodable},
         "[3] LIST-PICK FAILED — post-swipe 1 screenshot could not be read", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = driver->gestures();
        captures(c.screens);
        const auto result = run(pick("Zambia", 8));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), "Screenshot failed");
        EXPECT_TRUE(logged(c.line));
        const auto gestures = driver->gestures();
        // Gestures pile up over the cases, so counting starts behind those recorded before this
        // run.
        EXPECT_EQ(std::count(gestures.begin() + static_cast<std::ptrdiff_t>(before.size()), gestures.end(), "swipe"),
                  c.swipes);
    }
}

TEST_F(ListPickTest, TheRegionFallsBackToTheScreenWithoutNewLabels) {
    // With no measured size, the region in the log is the default one of a 1080 x 2340 screen.
    // Both captures show the same picture, so no label is new and there is nothing to measure.
    driver->setMeasuredSize(std::nullopt);
    captures({settings(), settings()});
    EXPECT_FALSE(run(pick("Chile", 1)).success);
    EXPECT_TRUE(logged("[3] LIST-PICK — list region x[108–972] y[195–2145] measured from 0 label(s) (0 in the raw "
                       "diff): "));
}

// Regions are given as min x, max x, min y, max y. The margins fit a fifth of each side with
// floors of 80 and 200: a width of 300 would give 60 and is raised to 80, while 500 gives 100.
TEST_F(ListPickTest, MarginsAndSwipesFollowTheRegionsSize) {
    const struct {
        Region region;
        ListPick::Margins margins;
    } margins[] = {{{0, 300, 0, 800}, {80, 200}}, {{0, 500, 0, 1500}, {100, 300}}};
    for (const auto& c : margins) EXPECT_EQ(ListPick::searchMargins(c.region), c.margins);

    const struct {
        Region region;
        SwipeDirection direction;
        ListPick::SwipePath path;
    } swipes[] = {
        {{100, 100, 0, 1000}, SwipeDirection::up, {100, 800, 100, 200}},
        {{100, 100, 0, 2000}, SwipeDirection::down, {100, 650, 100, 1350}},
        {{100, 100, 0, 100}, SwipeDirection::up, {100, 110, 100, -10}},
        {{0, 1000, 500, 500}, SwipeDirection::left, {750, 500, 250, 500}},
        {{0, 1000, 500, 500}, SwipeDirection::right, {250, 500, 750, 500}},
    };
    // Paths are centred on the region. Vertically, 1000 px gives a travel of 600; 2000 px stays at
    // 700 instead of 1200, and 100 px is stretched to 120, which may run past the screen edge (y
    // -10). Up starts at the larger y, down at the smaller.
    for (const auto& c : swipes) EXPECT_EQ(ListPick::swipePath(c.region, c.direction), c.path);

    // Bounds included; labels beyond the margins are left out.
    const std::vector<ScreenTextCandidateInfo> labels{textBlock("in", 20, 100), textBlock("out", 19, 100),
                                                      textBlock("below", 200, 1001)};
    // The margins widen the region to x 20–280 and y 100–1000, so (20,100) sits exactly on the
    // corner and counts, while x 19 and y 1001 each miss by one pixel.
    EXPECT_EQ(ListPick::labelsInRegion(labels, {100, 200, 300, 800}, {80, 200}).size(), 1u);
}

} // namespace
} // namespace kelvora
