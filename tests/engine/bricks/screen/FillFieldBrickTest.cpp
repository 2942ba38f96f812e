/*
 * Runs the brick that fills a text field and compares its messages, log lines and device commands.
 * A run finds the hint by recognition, taps it, may check the first character on a new reading of
 * the screen, and types the rest. The fixture feeds it from two sides: hintThen sets what
 * recognition reads, and the keyboard queue sets what the device answers about its soft keyboard.
 * Both have to be prepared before each run. The runner's call list grows through a whole test, so
 * loops note its length first and look at the later calls.
 */
#include <deque>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/ScreenBrickTestSupport.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::ScreenBrickFixture;
using Result = ShellProcessRunner::ProcessResult;
using Args = std::vector<std::string>;

// The centre is (100 + 200/2, 300 + 40/2) = (200,320), the point at which the focus tap is
// expected.
const PixelRect hintBox{100, 300, 200, 40};

class FillFieldTest : public ScreenBrickFixture {
protected:
    FillFieldTest() {
        // The lambda reads the keyboard member at the time of each call, so a test can replace the
        // queue between runs. Commands that do not end in "input_method" get a default result and
        // use up no reading.
        runner.setAnswer([this](const Args& args) -> Result {
            if (args.back() != "input_method") return {};
            // The queue must hold at least one entry, as front() on an empty deque is undefined.
            // With {true, true, false} the first two reads say shown, and the third and later ones
            // say hidden.
            std::optional<bool> shown = keyboard.front();
            if (keyboard.size() > 1) keyboard.pop_front();
            // An empty optional stands for a read that failed, which the brick must treat
            // differently from a keyboard that is down.
            if (!shown) return {"", "cmd: Can't find service: input_method", 20};
            return {std::string("mInputShown=") + (*shown ? "true" : "false"), "", 0};
        });
    }
    // The hint is read by the search; the verification then reads `after`.
    void hintThen(std::vector<std::pair<std::string, PixelRect>> after) {
        recognizer->enqueue({FakeTextRecognizer::observation("Email", hintBox, W, H)});
        screenReads(after);
    }
    // Leaving verify out keeps the brick's default, which is to check the first character; false
    // switches the check off.
    ScriptStep fill(std::string input, std::optional<bool> verify = std::nullopt) {
        auto s = step(BrickType::fillField, "Email");
        s.inputText = std::move(input);
        s.verifyFirstChar = verify;
        return s;
    }
    // What went to the device besides keyboard reads: typed texts and key codes.
    std::vector<std::string> sent(std::size_t from) const {
        std::vector<std::string> out;
        const auto calls = runner.calls();
        for (std::size_t i = from; i < calls.size(); ++i) {
            const auto& a = calls[i].arguments;
            // The kind of input is the last argument but one, so a call ending in "text", "h"
            // becomes "text h". The size is tested first because size() - 2 on a shorter list
            // would wrap round to a huge index.
            if (a.size() >= 2 && (a[a.size() - 2] == "text" || a[a.size() - 2] == "keyevent")) {
                out.push_back(a[a.size() - 2] + " " + a.back());
            }
        }
        return out;
    }

    // The keyboard reads in order (none: the read fails); the last one stands.
    std::deque<std::optional<bool>> keyboard{false};
};

// The checks run in the order hint, input text, typeable text. The same step is run again with its
// hint filled in, so the second message can come only from the missing input.
TEST_F(FillFieldTest, ParametersAreCheckedBeforeTheScreen) {
    auto s = step(BrickType::fillField);
    EXPECT_EQ(run(s).message.en(), "Hint text not specified");
    s.targetText = "Email";
    EXPECT_EQ(run(s).message.en(), "Input text not specified");
    EXPECT_TRUE(logged("[3] FILL FIELD FAILED — empty input text"));
    // A line break would end the device's command line: nothing of the text is typed.
    EXPECT_EQ(run(fill("a\nb")).message.en(), "Text input error 'a\nb'");
    EXPECT_EQ(driver->captures(), 0);
    EXPECT_THAT(runner.calls(), IsEmpty());
}

// With the check on, the first character on the screen decides. With it off, the keyboard decides:
// up after the tap allows typing, down refuses. An unknown reading after the tap refuses if the
// keyboard was known to be down before, and types if there was no such baseline. Key 111 is
// expected only in the cases where a reading showed the keyboard up.
TEST_F(FillFieldTest, TheTypingDecision) {
    const std::string refusal =
        "Refusing to type into 'Email': the tap focused no input (no keyboard appeared) and verifyFirstChar is off, so "
        "nothing would catch the text landing in another widget. Turn the check back on, or point the step at text "
        "inside the field box.";
    const struct {
        const char* name;
        std::optional<bool> verify;
        std::deque<std::optional<bool>> keyboard;  // every read in order; the last one stands
        std::vector<std::string> sent;
        std::string message;
    } cases[] = {
        {"verification on: the first character is checked", std::nullopt, {true, true, false},
         {"text h", "text e", "text y", "keyevent 111"}, "Filled field 'Email' with value 'hey'"},
        {"off, keyboard up after the tap", false, {false, false, true, true, false},
         {"text h", "text e", "text y", "keyevent 111"}, "Filled field 'Email' with value 'hey'"},
        {"off, no keyboard after the tap", false, {std::nullopt, std::nullopt, false}, {}, refusal},
        {"off, unknown after a baseline confirmed down", false, {false, false, std::nullopt}, {}, refusal},
        {"off, unknown without a baseline", false, {std::nullopt}, {"text h", "text e", "text y"},
         "Filled field 'Email' with value 'hey'"},
    };
    const auto verifyShot = context.logFolderURL / "2_fill_verify.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard = c.keyboard;
        // The picture from an earlier case would still be there: the first case writes it and the
        // second expects none. Removing a file that does not exist is no error.
        std::filesystem::remove(verifyShot);
        const auto from = runner.calls().size();
        hintThen({{"h", hintBox}});
        const auto result = run(fill("hey", c.verify));
        EXPECT_EQ(result.message.en(), c.message);
        EXPECT_EQ(sent(from), c.sent);
        // The verification picture exists exactly when the check was left on.
        EXPECT_EQ(std::filesystem::exists(verifyShot), !c.verify.has_value());
    }
    EXPECT_TRUE(logged("[3] FILL FIELD — pre-tap keyboard baseline: DOWN (a keyboard after the tap will mean the tap "
                       "focused an input)"));
    EXPECT_TRUE(logged("[3] FILL FIELD — pre-tap keyboard baseline: not established — falling back to the weaker "
                       "rule"));
    // "hey" has three characters: one is typed for the check and two remain.
    EXPECT_TRUE(logged("[3] FILL FIELD — first char accepted; typing remaining 2 char(s)"));
    EXPECT_TRUE(logged("[3] FILL FIELD — filled 'Email' with 'hey' (3 chars)"));
}

// If the hint can still be read after the first character, the character was not accepted. The
// keyboard then picks the explanation: none showing means that the tap focused nothing, one
// showing means that the field is disabled. Both cases send key 67, the delete key, to take back a
// character that may have landed elsewhere, and neither types the "ey".
TEST_F(FillFieldTest, AHintThatStaysMeansTheCharacterDidNotLand) {
    const struct {
        const char* name;
        std::deque<std::optional<bool>> keyboard;
        std::vector<std::string> sent;
        std::string message;
    } cases[] = {
        {"no keyboard: a caption outside the field", {false}, {"text h", "keyevent 67"},
         "Nothing took focus after the tap on 'Email' — no keyboard appeared. Either the widget refuses input "
         "(disabled or read-only), or its caption sits outside the field box (a label above or beside it) and the tap "
         "hit the caption instead of the input."},
        {"keyboard up: a disabled field", {true, true, false}, {"text h", "keyevent 67", "keyevent 111"},
         "Field 'Email' appears disabled — first character was not accepted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard = c.keyboard;
        const auto from = runner.calls().size();
        hintThen({{"Email", hintBox}});
        const auto result = run(fill("hey"));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), c.message);
        EXPECT_EQ(sent(from), c.sent);
    }
    EXPECT_TRUE(logged("[3] FILL FIELD ⚠ no soft keyboard after the focus tap — nothing took focus. Either the widget "
                       "refuses input, or 'Email' is a caption OUTSIDE the field box and the tap landed on it."));
    EXPECT_TRUE(logged("[3] FILL FIELD — sent KEYCODE_DEL to clean up stray first char before retry"));
}

// The letter is two bytes in UTF-8 but is sent as one "text" call, so the input is split by
// character and not by byte. The warning concerns the characters after the first: alone, the
// letter leaves no rest, while in the second text it is part of the three that follow "c".
TEST_F(FillFieldTest, NonAsciiIsWarnedOnlyWhenARestIsTyped) {
    keyboard = {true, true, false};
    // The screen reads "x", not the typed letter, and the step still succeeds: here it is enough
    // that the hint is gone.
    hintThen({{"x", hintBox}});
    ASSERT_TRUE(run(fill("\xC3\xA9")).success);
    EXPECT_THAT(sent(0), ElementsAre("text \xC3\xA9", "keyevent 111"));
    EXPECT_TRUE(logged("[3] FILL FIELD — first char accepted; typing remaining 0 char(s)"));

    // The first run has used the queue down to its last entry, so it is filled again.
    keyboard = {true, true, false};
    const auto from = runner.calls().size();
    hintThen({{"x", hintBox}});
    ASSERT_TRUE(run(fill("caf\xC3\xA9")).success);
    EXPECT_THAT(sent(from), ElementsAre("text c", "text a", "text f", "text \xC3\xA9", "keyevent 111"));
    const auto lines = brickLines();
    const auto warnings = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("non-ASCII") != std::string::npos;
    });
    // The lines of both runs are counted together, so a single warning shows that the first run
    // gave none.
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(logged("[3] FILL FIELD ⚠ non-ASCII detected — these scalars are unlikely to be typed by `adb shell "
                       "input text`: [U+00E9]"));
}

TEST_F(FillFieldTest, SearchAndFocusFailuresTypeNothing) {
    recognizer->setObservations({FakeTextRecognizer::observation("Email", hintBox, W, H),
                                 FakeTextRecognizer::observation("Email", {100, 600, 200, 40}, W, H)});
    auto s = fill("hey");
    s.legacyMatchIndex = 0;  // the older format's "no choice"
    EXPECT_EQ(run(s).message.en(), "Ambiguous input field 'Email': 2 matches — refine text or set Match Index");

    screenReads({{"Password", hintBox}});
    EXPECT_THAT(run(fill("hey")).message.en(), StartsWith("Input field 'Email' not found"));

    screenReads({{"Email", hintBox}});
    // The remembered size goes along with the tap: the expected gesture below ends in 1080 by
    // 2400.
    screenSizes.remember(context.deviceKey(), {1080, 2400});
    driver->setGesturesDelivered(false);
    EXPECT_EQ(run(fill("hey")).message.en(), "Focus error on field 'Email'");
    EXPECT_TRUE(logged("[3] FILL FIELD FAILED — tap to focus returned false (pixel=(200,320))"));
    // A tap is recorded with equal start and end points and a duration of 0.
    EXPECT_EQ(driver->gestureDetails().back(),
              (testing::ScriptedDriver::Gesture{"tap", 200, 320, 200, 320, 1080, 2400, 0}));
    // Counting from 0 covers all three runs: neither two matches, nor no match, nor a refused tap
    // led to typing.
    EXPECT_THAT(sent(0), IsEmpty());
}

// The text goes through the simulator's clipboard in one piece, so there is no first character to
// test separately: the check reads the screen after the whole text was pasted. The first run still
// sees the hint and fails, the second sees "hey" and succeeds.
TEST_F(FillFieldTest, OnASimulatorTheWholeTextIsPastedAndNoKeyboardIsTouched) {
    testing::FakeToolBed bed(R"({"ios": {"simulators": [{"udid": "SIM-1", "name": "iPhone 15", "state": "Booted",
                                                         "screen": [1179, 2556]}]}})");
    context.platform = Platform::iOS;
    context.simulatorUDID = "SIM-1";

    hintThen({{"Email", hintBox}});
    EXPECT_EQ(run(fill("hey")).message.en(), "Field 'Email' appears disabled — first character was not accepted");
    hintThen({{"hey", hintBox}});
    EXPECT_EQ(run(fill("hey")).message.en(), "Filled field 'Email' with value 'hey'");

    std::vector<std::string> pasted;
    for (const auto& call : bed.callsTo("xcrun")) {
        // The pasted text travels on the command's standard input, not among its arguments.
        if (call.args.size() > 1 && call.args[1] == "pbcopy") pasted.push_back(call.stdinData);
    }
    EXPECT_THAT(pasted, ElementsAre("hey", "hey"));
    // One call for each paste, which leaves none for deleting the text after the failed run.
    EXPECT_EQ(bed.callsTo("osascript").size(), 2u);
    EXPECT_THAT(runner.calls(), IsEmpty());
    EXPECT_TRUE(logged("[3] FILL FIELD — first char accepted; typing remaining 0 char(s)"));
}

} // namespace
} // namespace kelvora
