#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/BrickTestSupport.h"
#include "platform/process/ShellTimeoutError.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::BrickFixture;
using testing::ScriptedRunner;
using Result = ShellProcessRunner::ProcessResult;
using Args = std::vector<std::string>;

class TextEntryTest : public BrickFixture {};

TEST(DumpBooleanValueTest, TheLastDecidingOccurrenceWins) {
    const struct {
        std::string dump;
        std::optional<bool> value;
    } cases[] = {
        {"mInputShown=true", true},
        {"a mInputShown=true b mInputShown=false", false},
        {"mInputShown= true", true},
        {"mInputShown=true mInputShown=  false", true},  // two blanks cut the word out of the window
        {"minputshown=true", std::nullopt},
        {"mInputShown=maybe", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BrickExecutor::dumpBooleanValue("mInputShown", c.dump), c.value) << c.dump;
}

TEST_F(TextEntryTest, DismissalSendsBackOnlyToAKeyboardDemonstrablyOnScreen) {
    const struct {
        const char* name;
        std::optional<int> shownReads;  // none: dumpsys fails
        std::vector<std::string> keys;
        int reads;
        std::string lastLine;
    } cases[] = {
        {"unknown", std::nullopt, {}, 1,
         "[1] IME — keyboard state unknown; sending nothing (a blind BACK is navigation)"},
        {"not shown", 0, {}, 1, "[1] IME — no keyboard on screen; nothing to dismiss"},
        {"down at poll 3", 3, {"111"}, 4, "[1] IME — IME confirmed down after ESCAPE (poll 3/5); no BACK needed"},
        {"never down", 100, {"111", "4"}, 7,
         "[1] IME — IME STILL up after BACK; giving up (no further keys — repeating BACK would risk navigation)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRunner adb;
        int reads = 0;
        adb.setAnswer([&](const Args& args) -> Result {
            if (std::find(args.begin(), args.end(), "input_method") == args.end()) return {};
            if (!c.shownReads) return {"", "cmd: Can't find service", 1};
            return {std::string("mInputShown=") + (reads++ < *c.shownReads ? "true" : "false"), "", 0};
        });
        auto ctx = context;
        ctx.runProcess = adb.function();
        const auto sleptBefore = clock.slept();
        executor->dismissKeyboard(ctx, "IME");
        std::vector<std::string> keys;
        int dumps = 0;
        for (const auto& call : adb.calls()) {
            if (call.arguments.back() == "input_method") {
                ++dumps;
                EXPECT_EQ(call.timeout, Duration(10s));
            } else {
                keys.push_back(call.arguments.back());
                EXPECT_EQ(call.timeout, Duration(5s));
            }
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(dumps, c.reads);
        EXPECT_EQ(brickLines().back(), c.lastLine);
        if (c.name == std::string("never down")) {
            EXPECT_EQ(clock.slept() - sleptBefore, 1800ms);
        }
    }
}

TEST_F(TextEntryTest, TypesOneCharacterPerCallAndCountsFailures) {
    runner.setAnswer([](const Args& args) -> Result {
        if (args.back() == "b") return {"", "boom\n", 1};
        if (args.back() == "c") throw ShellTimeoutError("/sdk/adb", 30s);
        return {};
    });
    const std::string text = "a b%\xC3\xA9" "e\xCC\x81" "bc;";  // é precomposed, then e + combining acute
    EXPECT_FALSE(executor->typeText(context, text, "FILL"));
    EXPECT_THAT(runner.lines(), ElementsAre("-s emulator-5554 shell input text a", "-s emulator-5554 shell input text %s",
                                            "-s emulator-5554 shell input text b", "-s emulator-5554 shell input text %",
                                            "-s emulator-5554 shell input text \xC3\xA9",
                                            "-s emulator-5554 shell input text e\xCC\x81",
                                            "-s emulator-5554 shell input text b", "-s emulator-5554 shell input text c",
                                            "-s emulator-5554 shell input text \\;"));
    EXPECT_EQ(runner.calls()[0].timeout, Duration(30s));
    EXPECT_EQ(clock.slept(), 9 * 50ms);
    const auto lines = brickLines();
    EXPECT_THAT(lines, Contains("[1] FILL ▶ typing — serial=emulator-5554, adb=/sdk/adb, chars=9, text=\"" + text + "\""));
    EXPECT_THAT(lines, Contains("[1] FILL [1/9] ok — char='a' (U+0061), escaped='a', exit=0, stdout=<empty>, "
                                "stderr=<empty>, took=0ms"));
    EXPECT_THAT(lines, Contains("[1] FILL [3/9] FAIL — char='b' (U+0062), escaped='b', exit=1, stdout=<empty>, "
                                "stderr=\"boom\", took=0ms"));
    EXPECT_THAT(lines, Contains("[1] FILL [6/9] ok — char='e\xCC\x81' (U+0065,U+0301), escaped='e\xCC\x81', exit=0, "
                                "stdout=<empty>, stderr=<empty>, took=0ms"));
    EXPECT_THAT(lines, Contains("[1] FILL [8/9] TIMEOUT/THROW — char='c' (U+0063), took=0ms"));
    EXPECT_EQ(lines.back(), "[1] FILL ◀ typing done with errors — 6/9 ok, 3 failed");
}

TEST_F(TextEntryTest, AllCharactersDispatchedIsSuccessAndEmptyTextSendsNothing) {
    EXPECT_TRUE(executor->typeText(context, "", "FILL"));
    EXPECT_THAT(runner.calls(), IsEmpty());
    EXPECT_THAT(brickLines(), IsEmpty());
    context.serial.reset();
    EXPECT_TRUE(executor->typeText(context, "ok", "FILL"));
    EXPECT_THAT(runner.lines(), ElementsAre("shell input text o", "shell input text k"));
    EXPECT_EQ(brickLines().front(), "[1] FILL ▶ typing — serial=<no-serial>, adb=/sdk/adb, chars=2, text=\"ok\"");
    EXPECT_EQ(brickLines().back(), "[1] FILL ◀ typing done — all 2 char(s) dispatched (exit=0)");
}

TEST_F(TextEntryTest, ATextWithAControlCharacterIsRefusedBeforeAnythingIsTyped) {
    for (const auto& [text, code] : std::vector<std::pair<std::string, std::string>>{
             {"ab\ncd", "U+000A"}, {"tab\there", "U+0009"}, {"del\x7f", "U+007F"}}) {
        EXPECT_FALSE(executor->typeText(context, text, "FILL"));
        EXPECT_EQ(brickLines().back(), "[1] FILL REFUSED — the text holds the control character " + code +
                                           "; nothing typed");
    }
    EXPECT_THAT(runner.calls(), IsEmpty());
}

TEST_F(TextEntryTest, AStoppedAttemptTypesNothingMore) {
    std::stop_source source;
    context.stop = source.get_token();
    runner.setAnswer([&](const Args& args) -> Result {
        if (args.back() == "b") source.request_stop();
        return {};
    });
    EXPECT_THROW(executor->typeText(context, "abcd", "FILL"), CancellationError);
    EXPECT_THAT(runner.lines(), ElementsAre("-s emulator-5554 shell input text a", "-s emulator-5554 shell input text b"));
}

TEST(AdbInputEscapingTest, EscapesShellCharactersAndKeepsTheRest) {
    for (const char c : std::string("\\'\"&;()|<>`~!$#*?{}[]^")) {
        EXPECT_EQ(BrickExecutor::escapeForAdbInput(std::string(1, c)), std::string("\\") + c);
    }
    EXPECT_EQ(BrickExecutor::escapeForAdbInput(" "), "%s");
    EXPECT_EQ(BrickExecutor::escapeForAdbInput("%"), "%");
    EXPECT_EQ(BrickExecutor::escapeForAdbInput("7"), "7");
    EXPECT_EQ(BrickExecutor::escapeForAdbInput("\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(BrickExecutor::unicodeScalarCodes("e\xCC\x81" "\xF0\x9F\x98\x80"),
              (std::vector<std::string>{"U+0065", "U+0301", "U+1F600"}));
    EXPECT_EQ(BrickExecutor::firstControlCharacter("fine"), std::nullopt);
}

TEST_F(TextEntryTest, AHintWithinTheRadiusIsStillInPlace) {
    driver->setStanding(testing::pngBytes(400, 800, 0xffffff));
    // "Email" centred at (120, 215).
    recognizer->setObservations({FakeTextRecognizer::observation("Email", {100, 200, 40, 30}, 400, 800)});
    EXPECT_TRUE(executor->isHintStillInPlace(context, "Email", false, std::nullopt, 100, 215, 20));
    EXPECT_EQ(brickLines().back(), "[1] FILL FIELD VERIFY — hint 'Email' STILL AT (120,215); original=(100,215) — "
                                   "widget appears disabled");
    EXPECT_FALSE(executor->isHintStillInPlace(context, "Email", false, std::nullopt, 99.9, 215, 20));
    EXPECT_EQ(brickLines().back(), "[1] FILL FIELD VERIFY — hint 'Email' moved or disappeared from (99,215); field "
                                   "accepted focus");
    EXPECT_TRUE(std::filesystem::exists(context.logFolderURL / "0_fill_verify.png"));

    driver->setStanding(std::nullopt);
    EXPECT_FALSE(executor->isHintStillInPlace(context, "Email", false, std::nullopt, 120, 215, 20));
    EXPECT_EQ(brickLines().back(),
              "[1] FILL FIELD VERIFY — screenshot failed; skipping verification (treating as accepted)");
}

TEST(CaseSensitivityNoteTest, OnlyASmartCaseQueryThatIsOnScreenInAnotherCaseGetsTheNote) {
    const std::string note = "(and it IS on screen in another case — this passed only because the query has an "
                             "uppercase letter, which makes the search case-sensitive)";
    EXPECT_EQ(BrickExecutor::caseSensitivityNote("Sign In", {"Menu", " SIGN IN "}, false)->en(), note);
    EXPECT_EQ(BrickExecutor::caseSensitivityNote("Sign", {"SIGN IN"}, true)->en(), note);
    EXPECT_FALSE(BrickExecutor::caseSensitivityNote("Sign", {"SIGN IN"}, false));
    EXPECT_FALSE(BrickExecutor::caseSensitivityNote("OK", {"ok"}, false));  // two characters: never case-sensitive
    EXPECT_FALSE(BrickExecutor::caseSensitivityNote("sign in", {"SIGN IN"}, false));
}

} // namespace
} // namespace kelvora
