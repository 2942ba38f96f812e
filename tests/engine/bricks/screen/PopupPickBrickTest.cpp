#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/PopupPick.h"
#include "engine/bricks/screen/ScreenBrickTestSupport.h"
#include "testing/TextBlocks.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::ScreenBrickFixture;
using Gesture = testing::ScriptedDriver::Gesture;
using Blocks = std::vector<std::pair<std::string, PixelRect>>;

class PopupPickTest : public ScreenBrickFixture {
protected:
    // The settings row: the trigger and, on it, the current value.
    static Blocks baseline() { return {{"Language", {40, 85, 120, 30}}, {"English", {260, 85, 100, 30}}}; }
    static Blocks withPopup(const Blocks& items) {
        auto blocks = baseline();
        blocks.insert(blocks.end(), items.begin(), items.end());
        return blocks;
    }
    std::vector<TextObservation> reading(const Blocks& blocks) const {
        std::vector<TextObservation> out;
        for (const auto& [text, box] : blocks) out.push_back(FakeTextRecognizer::observation(text, box, W, H));
        return out;
    }
    // The baseline is read, then searched for the trigger, then the screen after the tap is read.
    void screens(const Blocks& before, const Blocks& after) {
        recognizer->enqueue(reading(before));
        recognizer->enqueue(reading(before));
        recognizer->enqueue(reading(after));
    }
    ScriptStep pickStep(std::string trigger, std::string item, bool partial = false,
                        std::optional<std::int64_t> index = std::nullopt) {
        auto s = step(BrickType::tapAndPickFromPopup, std::move(trigger));
        s.secondTargetText = std::move(item);
        s.partialMatch = partial;
        s.matchIndexV2 = index;
        return s;
    }
};

TEST_F(PopupPickTest, PicksOnlyAmongTheLabelsTheTapMadeAppear) {
    const auto popup = withPopup({{"English (UK)", {140, 285, 120, 30}}, {"English", {150, 385, 100, 30}},
                                  {"Deutsch", {150, 485, 100, 30}}});
    screens(baseline(), popup);
    auto result = run(pickStep(" Language ", "english"));
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Popup: tapped 'english' at (200,400)");
    EXPECT_EQ(driver->gestures(), (std::vector<std::string>{"tap 99,100", "tap 200,400"}));
    EXPECT_EQ(context.foundElementX, 200);
    EXPECT_EQ(context.foundElementY, 400);
    EXPECT_FALSE(context.foundElementFrame);
    for (const auto* line : {"[3] POPUP-PICK — trigger='Language', item='english', waitAfterTap=0.5s",
                             "[3] POPUP-PICK — baseline OCR found 2 text block(s)",
                             "[3] POPUP-PICK — trigger 'Language' at (99,100)",
                             "[3] POPUP-PICK — post-tap OCR found 5 text block(s)",
                             "[3] POPUP-PICK — delta has 3 new label(s)",
                             "[3] POPUP-PICK TAPPED — item='English' at (200,400)"}) {
        EXPECT_TRUE(logged(line)) << line;
    }
    EXPECT_EQ(clock.slept(), Duration(500ms));
    EXPECT_TRUE(std::filesystem::exists(context.logFolderURL / "2_popup_a.png"));
    EXPECT_TRUE(std::filesystem::exists(context.logFolderURL / "2_popup_b.png"));

    // Partly: both English rows, the exact one first wherever it stands.
    screens(baseline(), popup);
    auto s = pickStep("Language", "english", true);
    s.duration = 2;
    result = run(s);
    EXPECT_EQ(result.message.en(), "Popup: tapped 'english' at (200,400)");
    EXPECT_TRUE(logged("[3] POPUP-PICK — trigger='Language', item='english', waitAfterTap=2.0s"));
    EXPECT_TRUE(logged("[3] POPUP-PICK — exact match 'English' outranked 'English (UK)' at (200,300); before stage 2 "
                       "the tap would have gone there"));
    screens(baseline(), popup);
    result = run(pickStep("Language", "english", true, 1));
    EXPECT_EQ(result.message.en(), "Popup: tapped 'english' at (200,300)");
}

TEST_F(PopupPickTest, RanksInReadingOrderAndFailsBeyondTheLastCandidate) {
    // One row, read left to right; the index counts from 0.
    const auto row = withPopup({{"Small", {250, 385, 100, 30}}, {"Small", {50, 395, 100, 30}}});
    screens(baseline(), row);
    ASSERT_TRUE(run(pickStep("Language", "Small", false, 1)).success);
    EXPECT_EQ(driver->gestures().back(), "tap 300,400");

    screens(baseline(), row);
    auto result = run(pickStep("Language", "Small", false, 2));
    EXPECT_EQ(result.message.en(), "Popup item 'Small' not found in delta");
    EXPECT_TRUE(logged("[3] POPUP-PICK FAILED — popup item 'Small' not found among 2 new label(s)"));
    EXPECT_TRUE(logged("[3]   new[0] text='Small' at (300,400)"));
    EXPECT_TRUE(logged("[3]   new[1] text='Small' at (100,410)"));

    // The tap opened nothing readable.
    screens(baseline(), baseline());
    result = run(pickStep("Language", "English"));
    EXPECT_EQ(result.message.en(), "Popup item 'English' not found in delta");
    EXPECT_TRUE(logged("[3] POPUP-PICK — delta has 0 new label(s)"));

    const auto ranked = PopupPick::rankPopupCandidates(
        {textBlock("Small print", 300, 100), textBlock("small", 300, 500), textBlock("Small", 100, 510)}, "Small");
    std::vector<std::string> order;
    for (const auto& c : ranked) order.push_back(c.text + "@" + std::to_string(c.centerX));
    EXPECT_THAT(order, ElementsAre("Small@100", "small@300", "Small print@300"));
}

TEST_F(PopupPickTest, FailsWhenAScreenCannotBeRead) {
    auto result = run(pickStep(" ", ""));
    EXPECT_EQ(result.message.en(), "Trigger button text is required");
    result = run(pickStep("Language", "\n"));
    EXPECT_EQ(result.message.en(), "Popup item text is required");
    EXPECT_EQ(driver->captures(), 0);

    // Without the baseline the trigger's own value would count as new and could be picked.
    recognizer->failAll("engine down");
    result = run(pickStep("Language", "English"));
    recognizer->failAll(std::nullopt);
    EXPECT_EQ(result.message.en(), "Screenshot failed");
    EXPECT_TRUE(logged("[3] POPUP-PICK FAILED — baseline screenshot could not be read"));
    EXPECT_THAT(driver->gestures(), IsEmpty());

    driver->enqueue(testing::pngBytes(W, H, 0xffffff));
    driver->enqueue(std::string("not an image"));
    recognizer->enqueue(reading(baseline()));
    recognizer->enqueue(reading(baseline()));
    result = run(pickStep("Language", "English"));
    EXPECT_EQ(result.message.en(), "Screenshot failed");
    EXPECT_TRUE(logged("[3] POPUP-PICK FAILED — post-tap screenshot could not be read"));
    EXPECT_EQ(driver->gestures(), std::vector<std::string>{"tap 99,100"});

    driver->enqueue(testing::pngBytes(W, H, 0xffffff));
    driver->enqueue(std::nullopt);
    recognizer->setObservations(reading(baseline()));
    result = run(pickStep("Language", "English"));
    EXPECT_EQ(result.message.en(), "Screenshot failed");
    EXPECT_TRUE(logged("[3] POPUP-PICK FAILED — post-tap screenshot failed"));

    result = run(pickStep("Region", "English"));
    EXPECT_THAT(result.message.en(), StartsWith("Trigger 'Region' not found on screen"));
    EXPECT_TRUE(logged("[3] POPUP-PICK FAILED — trigger 'Region' not found on baseline"));

    driver->setStanding(std::nullopt);
    result = run(pickStep("Language", "English"));
    EXPECT_EQ(result.message.en(), "Screenshot failed");
    EXPECT_TRUE(logged("[3] POPUP-PICK FAILED — baseline screenshot failed"));

    // The trigger's tap goes with the device's remembered size, and may not go out.
    driver->setStanding(testing::pngBytes(W, H, 0xffffff));
    screenSizes.remember(context.deviceKey(), {1080, 2160});
    driver->setGesturesDelivered(false);
    result = run(pickStep("Language", "English"));
    EXPECT_EQ(result.message.en(), "Button tap failed 'Language'");
    EXPECT_TRUE(logged("[3] POPUP-PICK FAILED — driver.tap returned false on trigger (tap never dispatched)"));
    EXPECT_EQ(driver->gestureDetails().back(), (Gesture{"tap", 99, 100, 99, 100, 1080, 2160, 0}));
    EXPECT_FALSE(context.foundElementX);
}

} // namespace
} // namespace kelvora
