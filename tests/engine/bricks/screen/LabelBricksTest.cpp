/*
 * Runs the find-label and assert-label-absent steps against scripted screens and checks the
 * message, the log and the state left in the context. Most tests first queue what the screen
 * shows, then build a step and run it, so the queue has to be filled before the run that consumes
 * it. A successful find writes the element's point, size, colours, frame and the reference size
 * for later touches into the shared context. A failed find must leave all of that alone. The
 * absence tests separate a screen that was read and lacks the text from one that could not be read
 * at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "engine/bricks/screen/ScreenBrickTestSupport.h"

namespace kelvora {
namespace {

using ::testing::StartsWith;
using testing::ScreenBrickFixture;

class FindLabelTest : public ScreenBrickFixture {};

// The message adds what was read only when the reading differs from the target as typed. "Sign in"
// equals its reading and gets the short form, while "sign" and " Sign in " do not and get the
// «Sign in» suffix.
TEST_F(FindLabelTest, MessagesAndTheStoredElement) {
    const struct {
        const char* name;
        std::string block;
        std::string target;
        bool partial;
        std::string message;  // "<x>" and "<y>" stand for the stored centre
    } cases[] = {
        {"exact reading: short form", "Sign in", "Sign in", false, "Found label 'Sign in' — 120×30 px @(<x>,<y>)"},
        {"partial reading in another case", "Sign in", "sign", true,
         "Found label 'sign' — 120×30 px @(<x>,<y>), read «Sign in»"},
        {"a target with spaces never equals the trimmed reading", " Sign in ", " Sign in ", false,
         "Found label ' Sign in ' — 120×30 px @(<x>,<y>), read «Sign in»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screenReads({{c.block, {100, 300, 120, 30}}, {"Cancel", {100, 500, 120, 30}}});
        // Cleared for each case, because the size stored by the previous case would otherwise
        // satisfy the width check below.
        context.lastScreenshotWidth.reset();
        auto s = step(BrickType::findLabel, c.target);
        s.partialMatch = c.partial;
        const auto result = run(s);
        ASSERT_TRUE(result.success) << result.message.en();
        // Both optionals are dereferenced below to fill in the message, so the test has to stop
        // here if either is empty.
        ASSERT_TRUE(context.foundElementX && context.foundElementY);
        auto expected = c.message;
        // Every message in the table must contain both placeholders: when one is missing, find
        // returns npos and replace throws std::out_of_range.
        expected.replace(expected.find("<x>"), 3, std::to_string(*context.foundElementX));
        expected.replace(expected.find("<y>"), 3, std::to_string(*context.foundElementY));
        EXPECT_EQ(result.message.en(), expected);
        EXPECT_EQ(result.message.args()[0].textValue().key(), "label");  // the noun stays translatable
        EXPECT_EQ(context.foundElementWidth, 120);
        EXPECT_EQ(context.foundElementHeight, 30);
        EXPECT_TRUE(context.foundElementFrame);
        // Later touches need the size of the screenshot the point was found in.
        EXPECT_EQ(context.lastScreenshotWidth, W);
        EXPECT_EQ(context.lastScreenshotHeight, H);
    }
    // Comes from the first case. The tap point is the centre of the box: 100 + 120 / 2 = 160 and
    // 300 + 30 / 2 = 315.
    EXPECT_TRUE(logged("[3] FOUND LABEL 'Sign in' — bbox=120×30px @(100,300), tap=(160,315), read='Sign in', "
                       "conf=1.00"));
}

// With a measured size available for the simulator, that size is stored as the reference and not
// the W x H of the screenshot, so later touch coordinates are related to 1179 x 2556.
TEST_F(FindLabelTest, TheSimulatorsMeasuredSizeBecomesTheReferenceOfLaterTouches) {
    context.platform = Platform::iOS;
    context.simulatorUDID = "SIM-1";
    driver->setMeasuredSize(DeviceDriver::PixelSize{1179, 2556});
    screenReads({{"Sign in", {100, 300, 120, 30}}});
    ASSERT_TRUE(run(step(BrickType::findLabel, "Sign in")).success);
    EXPECT_EQ(context.lastScreenshotWidth, 1179);
    EXPECT_EQ(context.lastScreenshotHeight, 2556);
}

TEST_F(FindLabelTest, FailuresKeepTheOlderElement) {
    storeElement(11, 22, 33, 44);
    // A width no screenshot here has, so a failed find that touched the reference size would show
    // up in the last check.
    context.lastScreenshotWidth = 1;

    // Two equal readings and no match index: the step refuses to choose, even though reading order
    // would offer a first one.
    screenReads({{"OK", {100, 600, 60, 30}}, {"OK", {100, 300, 60, 30}}});
    auto result = run(step(BrickType::findLabel, "OK"));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Ambiguous label 'OK': 2 matches — refine text or set Match Index");
    EXPECT_TRUE(logged("[3] ELEMENT AMBIGUOUS — label 'OK', 2 candidates"));

    screenReads({{"Cancel", {100, 600, 60, 30}}});
    result = run(step(BrickType::findLabel, "Sign in"));
    EXPECT_FALSE(result.success);
    EXPECT_THAT(result.message.en(), StartsWith("label with text 'Sign in' not found ("));
    EXPECT_TRUE(logged("[3] ELEMENT NOT FOUND — label 'Sign in' (1 block(s) read)"));

    // Checked after both failures, so neither the ambiguous nor the missing label may have
    // overwritten any part of the stored element.
    EXPECT_EQ(context.foundElementX, 11);
    EXPECT_EQ(context.foundElementY, 22);
    EXPECT_EQ(context.foundElementWidth, 33);
    EXPECT_EQ(context.lastScreenshotWidth, 1);
}

// Calls storeFoundElement directly with a hand-made match. Nothing in this test writes the
// screenshot file it names, so there is no picture to take a frame or a size from, yet the match
// itself must still be stored.
TEST_F(FindLabelTest, AnUndecodableScreenshotStoresNoFrame) {
    BrickExecutor::ElementFindOutcome outcome;
    outcome.kind = BrickExecutor::ElementFindOutcome::Kind::found;
    outcome.match = ScreenTextMatch{"Sign in", 0.9f, 160, 315, {100.5, 300, 119.5, 30.5},
                                    PixelColor{0x12, 0xAB, 0x0F, 0x80}, std::nullopt};
    outcome.screenshot = context.logFolderURL / "2_find.png";
    // Old values are planted here so that the empty results below prove they were cleared, not
    // merely never set.
    context.foundElementFrame = ScreenFrameSignature{};
    context.lastScreenshotWidth = 5;
    context.lastScreenshotHeight = 5;
    ScreenBrickSupport::storeFoundElement(context, outcome);
    EXPECT_FALSE(context.foundElementFrame);
    EXPECT_EQ(context.foundElementX, 160);
    EXPECT_EQ(context.foundTextColor, "#12AB0F");  // alpha ignored
    EXPECT_FALSE(context.foundBackgroundColor);
    EXPECT_EQ(context.foundElementWidth, 120);  // 119.5 rounds away from zero
    // 30.5 becomes 31. This is the value that tells the rounding rule apart, since rounding halves
    // to even would give 30 here but also 120 for the width.
    EXPECT_EQ(context.foundElementHeight, 31);
    EXPECT_FALSE(context.lastScreenshotWidth);  // the old size belongs to another screenshot
    EXPECT_FALSE(context.lastScreenshotHeight);
}

class AssertLabelAbsentTest : public ScreenBrickFixture {};

// An uppercase letter in the query makes the search case-sensitive, so "Submit" passes over
// "SUBMIT" but the message has to warn about it. One such block is quoted, two get the general
// sentence. The query is trimmed first, as " Submit\n" shows.
TEST_F(AssertLabelAbsentTest, CaseRulesAndWhatTheScreenShows) {
    const std::string anotherCase = "(and it IS on screen in another case — this passed only because the query has an "
                                    "uppercase letter, which makes the search case-sensitive)";
    const struct {
        const char* name;
        std::string query;
        std::vector<std::string> blocks;
        bool success;
        std::string message;
    } cases[] = {
        {"gone", "Submit", {"Cancel"}, true, "Confirmed: 'Submit' is not on screen"},
        {"one block differs by case only", "Submit", {"SUBMIT"}, true,
         "Confirmed: 'Submit' is not on screen (but «SUBMIT» is — this passed on case alone)"},
        {"two blocks in another case", "Submit", {"submit", "submit"}, true,
         "Confirmed: 'Submit' is not on screen " + anotherCase},
        {"an all-lowercase query matches any case", "submit", {"SUBMIT"}, false,
         "Expected 'submit' to be absent but found 1 match(es)"},
        {"still shown", " Submit\n", {"Submit", "Submit"}, false, "Expected 'Submit' to be absent but found 2 match(es)"},
        {"a readable screen without text", "Submit", {}, true,
         "Confirmed: 'Submit' is not on screen (nothing was read from this screen — the capture may have failed, or "
         "the app is still rendering; the run log has the capture line)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, PixelRect>> blocks;
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            // Boxes are 40 px high and start 200 px apart, so equal texts stay two separate blocks
            // and are counted as two matches.
            blocks.push_back({c.blocks[i], {100, 100 + 200 * static_cast<int>(i), 150, 40}});
        }
        screenReads(blocks);
        const auto result = run(step(BrickType::assertLabelAbsent, c.query));
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.message.en(), c.message);
    }
    EXPECT_TRUE(std::filesystem::exists(context.logFolderURL / "2_assert_absent.png"));
    EXPECT_TRUE(logged("[3] ASSERT-ABSENT OK — 'Submit' not on screen (case-sensitive=true)"));
    EXPECT_TRUE(logged("[3] ASSERT-ABSENT FAILED — 'submit' is still on screen (1 match(es))"));
}

TEST_F(AssertLabelAbsentTest, NothingReadFromAnUnreadableScreenIsNoProof) {
    // A query of blanks only is rejected before the device is asked for a picture, hence zero
    // captures.
    const auto required = run(step(BrickType::assertLabelAbsent, " \n"));
    EXPECT_EQ(required.message.en(), "Text to assert absent is required");
    EXPECT_EQ(driver->captures(), 0);

    // One entry for each pass of the loop below, in this order. Both end in the same message
    // although the second capture did deliver a file.
    driver->enqueue(std::nullopt);  // capture fails
    driver->enqueue("not a png");   // does not decode
    for (int i = 0; i < 2; ++i) {
        const auto result = run(step(BrickType::assertLabelAbsent, "Submit"));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), "Screenshot failed");
    }
    // A recognizer that fails also yields no blocks, but that must not count as absence, unlike
    // the readable screen without text, which passes.
    recognizer->failAll("engine down");
    const auto result = run(step(BrickType::assertLabelAbsent, "Submit"));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Screenshot failed");
}

} // namespace
} // namespace kelvora
