/*
 * Drives BrickExecutor's on-screen text search against a fake driver that supplies a blank PNG and
 * a fake recognizer that supplies the text blocks, so the outcome depends only on the blocks a
 * test lists. Each search captures a screenshot, reads it, picks a match and reports through the
 * outcome, the log lines and the context. The fixture tests follow that path, including failed
 * captures, remembered device sizes and two searches in parallel. The plain tests at the end call
 * the static helpers that word a not-found note, measure text distance and choose recognition
 * languages, and need no device.
 */
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/BrickTestSupport.h"
#include "logs/RunText.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using testing::BrickFixture;
using ElementSearchKind = BrickExecutor::ElementFindOutcome::Kind;

// The screenshot and the boxes handed to the recognizer share this size, so expected centres can
// be worked out directly from the boxes in a test.
constexpr int W = 400;
constexpr int H = 800;

class ElementSearchTest : public BrickFixture {
protected:
    ElementSearchTest() {
        // The index counts from zero: log lines print it as [3], while the screenshot is named
        // with the raw value, 2_find.png.
        context.stepIndex = 2;
        driver->setStanding(testing::pngBytes(W, H, 0xffffff));
    }
    void screenReads(const std::vector<std::pair<std::string, PixelRect>>& blocks) {
        std::vector<TextObservation> observations;
        for (const auto& [text, box] : blocks) observations.push_back(FakeTextRecognizer::observation(text, box, W, H));
        recognizer->setObservations(observations);
    }
    // Varies only the query and the match index; the remaining search options stay fixed for the
    // tests that use this helper.
    BrickExecutor::ElementFindOutcome find(const std::string& query, std::optional<std::int64_t> index = std::nullopt) {
        return executor->findElement(context, query, false, index, std::nullopt, std::nullopt);
    }
};

TEST_F(ElementSearchTest, ALabelShownTwiceIsAmbiguousUntilAnIndexPicksOne) {
    // The lower OK is listed first on purpose, so the candidate order below proves a sort by
    // position and not the order of reading.
    screenReads({{"OK", {100, 600, 60, 30}}, {"Title", {100, 50, 120, 30}}, {"OK", {100, 300, 60, 30}}});

    auto outcome = find("OK");
    EXPECT_EQ(outcome.kind, ElementSearchKind::ambiguous);
    EXPECT_EQ(outcome.count, 2);
    ASSERT_EQ(outcome.candidates.size(), 2u);
    // The centre is the top plus half the height: 300 + 30 / 2 = 315, and 600 + 15 = 615 for the
    // other. The tap x in the log is 100 + 60 / 2 = 130.
    EXPECT_EQ(outcome.candidates[0].centerY, 315);  // top to bottom
    EXPECT_EQ(outcome.candidates[1].centerY, 615);
    EXPECT_THAT(brickLines(), Contains("[3] AMBIGUOUS — 2 match(es) for 'OK' and no Match Index set. Refusing to act. "
                                       "Candidates:"));
    EXPECT_THAT(brickLines(), Contains("[3]   [0] text='OK' conf=1.00 bbox=(x:100,y:300,w:60,h:30) tap=(130,315)"));

    // The index counts from zero in the sorted candidates, so 1 is the lower label at 615.
    outcome = find("OK", 1);
    ASSERT_EQ(outcome.kind, ElementSearchKind::found);
    EXPECT_EQ(outcome.match->centerY, 615);
    EXPECT_EQ(outcome.screenshot, context.logFolderURL / "2_find.png");
    EXPECT_TRUE(outcome.frame);

    // An index past the two matches is not clamped to the last one; the search reports not found.
    outcome = find("OK", 5);
    EXPECT_EQ(outcome.kind, ElementSearchKind::notFound);
    // The read texts keep the recognizer's order and their duplicates. Sorted like the candidates,
    // Title at y 50 would come first.
    EXPECT_EQ(outcome.recognized, (std::vector<std::string>{"OK", "Title", "OK"}));
    EXPECT_THAT(brickLines(), Contains("[3] [FIND] 'OK' NOT FOUND (matchIndex=5)"));
}

TEST_F(ElementSearchTest, AFailedCaptureIsNotFoundWithNothingRead) {
    driver->setStanding(std::nullopt);
    // These blocks would make the query ambiguous if they were read, so a not-found outcome with
    // no recognizer request shows that the search stops at the failed capture.
    screenReads({{"OK", {100, 600, 60, 30}}, {"OK", {100, 300, 60, 30}}});
    const auto outcome = find("OK");
    EXPECT_EQ(outcome.kind, ElementSearchKind::notFound);
    EXPECT_THAT(outcome.recognized, IsEmpty());
    EXPECT_THAT(recognizer->requests(), IsEmpty());
    EXPECT_THAT(brickLines(), Contains("[3] [FIND] SCREENSHOT CAPTURE FAILED"));
}

TEST_F(ElementSearchTest, ACaseInsensitiveRecoveryIsFoundAndWarnedInTheRunLog) {
    // The query has a capital letter, so it is matched case-sensitively first and misses. The
    // second look ignores case, and the outcome carries the text as the screen spells it.
    screenReads({{"settings", {100, 300, 120, 30}}});
    const auto outcome = find("Settings");
    ASSERT_EQ(outcome.kind, ElementSearchKind::found);
    EXPECT_EQ(outcome.caseInsensitiveRecovery, "settings");
    const auto events = runLog.events();
    // Exactly one event is expected, so an ordinary successful find must not add its own entry to
    // the run log.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, SessionLogService::LogLevel::warn);
    EXPECT_EQ(events[0].step, 3);
    EXPECT_EQ(events[0].text.en(),
              "CASE-INSENSITIVE MATCH — 'Settings' matched only with case ignored; the screen reads 'settings'. Check "
              "that reading: a query that has to drop case is usually sitting on a partly misread block.");
}

TEST_F(ElementSearchTest, TheMeasuredSizeComesBackAndIsRememberedForThatDeviceOnly) {
    screenReads({{"Sign in", {100, 300, 120, 30}}});
    // The Android driver measures nothing: the screenshot's own size answers, nothing is remembered.
    auto outcome = find("Sign in");
    EXPECT_EQ(outcome.screenSize, (DeviceDriver::PixelSize{W, H}));
    EXPECT_FALSE(executor->rememberedScreenPixelSize(context));

    context.platform = Platform::iOS;
    context.simulatorUDID = "UDID-A";
    // This differs from the 400x800 screenshot, so the assertions can tell which of the two sizes
    // was used.
    driver->setMeasuredSize(DeviceDriver::PixelSize{1179, 2556});
    outcome = find("Sign in");
    EXPECT_EQ(outcome.screenSize, (DeviceDriver::PixelSize{1179, 2556}));
    EXPECT_EQ(executor->rememberedScreenPixelSize(context), (DeviceDriver::PixelSize{1179, 2556}));
    // Only the simulator changes in this copy and the executor is the same, so an empty answer
    // shows that sizes are stored per device.
    auto other = context;
    other.simulatorUDID = "UDID-B";
    EXPECT_FALSE(executor->rememberedScreenPixelSize(other));
}

TEST_F(ElementSearchTest, TheFrameStampComesFromTheSearchedScreenshot) {
    screenReads({{"Sign in", {100, 300, 120, 30}}});
    const auto outcome = find("Sign in");
    BrickExecutor::stampFoundFrame(context, outcome);
    ASSERT_TRUE(context.foundElementFrame);
    EXPECT_EQ(context.foundElementFrame->stepIndex, 2);
    EXPECT_EQ(context.foundElementFrame->sourceWidth, W);

    // Overwriting the image makes decoding fail. The stamp set above must then be cleared, or
    // later code would take the old frame for the current one.
    testing::writeTextFile(context.logFolderURL / "2_find.png", "not a png");
    // This call passes a path instead of an outcome, so the stamp has to come from the file on
    // disk.
    BrickExecutor::stampFoundFrame(context, context.logFolderURL / "2_find.png");
    EXPECT_FALSE(context.foundElementFrame);
    EXPECT_THAT(brickLines(), Contains("[3] [FIND] frame stamp unavailable (could not decode 2_find.png)"));
}

TEST_F(ElementSearchTest, SearchesOnTwoDevicesAtOnceKeepTheirOwnSizes) {
    screenReads({{"Sign in", {100, 300, 120, 30}}});
    auto second = std::make_shared<testing::ScriptedDriver>();
    second->setStanding(testing::pngBytes(W, H, 0xffffff));
    second->setMeasuredSize(DeviceDriver::PixelSize{1179, 2556});
    driver->setMeasuredSize(DeviceDriver::PixelSize{1080, 2400});
    auto ios = context;
    ios.platform = Platform::iOS;
    ios.simulatorUDID = "UDID-A";
    // Each search gets its own driver, so each measured size can be traced to one device.
    ios.deviceDriverOverride = second;
    // Both contexts have step index 2 and would write the same 2_find.png, so the second search
    // needs a folder of its own.
    ios.logFolderURL = context.logFolderURL / "ios";
    std::filesystem::create_directories(ios.logFolderURL);

    // Each thread writes only its own element and the vector is never resized meanwhile, so the
    // results need no lock.
    std::vector<BrickExecutor::ElementFindOutcome::Kind> kinds(2);
    {
        // The jthreads join at the end of this block, so both results are complete before they are
        // read below.
        std::jthread a([&] { kinds[0] = find("Sign in").kind; });
        std::jthread b([&] {
            kinds[1] = executor->findElement(ios, "Sign in", false, std::nullopt, std::nullopt, std::nullopt).kind;
        });
    }
    EXPECT_EQ(kinds[0], ElementSearchKind::found);
    EXPECT_EQ(kinds[1], ElementSearchKind::found);
    EXPECT_EQ(executor->rememberedScreenPixelSize(context), (DeviceDriver::PixelSize{1080, 2400}));
    EXPECT_EQ(executor->rememberedScreenPixelSize(ios), (DeviceDriver::PixelSize{1179, 2556}));
}

TEST(NotFoundDiagnosisTest, NamesWhatTheScreenShows) {
    const std::string caseNote =
        "(searched case-sensitively — the query has an uppercase letter; an all-lowercase query matches any case)";
    // An empty note means there is nothing to add. Three edits, abc to xyz, still count as close,
    // while six, abcdef to uvwxyz, do not; the note then lists at most three non-blank texts,
    // which is why dd is left out. A text equal except for case, after trimming, gives the case
    // note, and a partial search also quotes the longer text. A lowercase query already matches
    // any case, so it gets no note.
    const struct {
        std::string query;
        std::vector<std::string> texts;
        bool partial;
        std::optional<std::string> note;
    } cases[] = {
        {"abc", {"xyz"}, false, "(closest text on screen: «xyz»)"},
        {"abcdef", {"uvwxyz"}, false, "(nothing close on screen; it reads: «uvwxyz»)"},
        {"Sign in", {"a", " ", "bb", "cc", "dd"}, false, "(nothing close on screen; it reads: «a», «bb», «cc»)"},
        {"Settings", {"Menu", " settings "}, false, caseNote},
        {"Settings", {"Open settings now"}, true, caseNote + " (it reads «Open settings now» there)"},
        {"settings", {"Settings"}, false, std::nullopt},
        {"OK", {" ", ""}, false,
         "(nothing was read from this screen — the capture may have failed, or the app is still rendering; the run "
         "log has the capture line)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto note = BrickExecutor::notFoundDiagnosis(c.query, c.texts, c.partial);
        // Stops the test when only one side has a note, so neither optional is read while empty.
        ASSERT_EQ(note.has_value(), c.note.has_value());
        if (note) {
            EXPECT_EQ(note->en(), *c.note);
        }
    }
    // The two notes are joined through a format with two arguments, so the key is the joining
    // pattern while en() renders the full sentence.
    const auto combined = BrickExecutor::notFoundDiagnosis("Settings", {"Open settings now"}, true);
    EXPECT_EQ(combined->key(), "%@ %@");
    EXPECT_EQ(combined->table(), "");

    const auto message = BrickExecutor::failure("Label not found: %@", {"x"}).message;
    // Without a note the message comes back unchanged; with one, the note follows after a space.
    EXPECT_EQ(RunText::appendingNote(message, std::nullopt), message);
    EXPECT_EQ(RunText::appendingNote(message, BrickExecutor::notFoundDiagnosis("abc", {"xyz"}, false)).en(),
              "Label not found: x (closest text on screen: «xyz»)");
}

TEST(NotFoundDiagnosisTest, ClosestTextAndEditDistance) {
    // Three edits: k becomes s, e becomes i, and g is added.
    EXPECT_EQ(BrickExecutor::editDistance("kitten", "sitting"), 3);
    EXPECT_EQ(BrickExecutor::editDistance("", "abc"), 3);
    EXPECT_EQ(BrickExecutor::editDistance("é", "e"), 1);  // characters, not bytes
    // Both cut and cot are one edit away from cat.
    EXPECT_EQ(BrickExecutor::closestScreenText("cat", {"cut", "cot", "dog"}), "cut");  // ties: the earlier
    EXPECT_EQ(BrickExecutor::closestScreenText("CAT", {"dog", "Cat"}), "Cat");       // case ignored, read kept
    // An empty query is one edit from either text, so the tie rule picks the first. Only an empty
    // list yields no answer.
    EXPECT_EQ(BrickExecutor::closestScreenText("", {"a", "b"}), "a");
    EXPECT_FALSE(BrickExecutor::closestScreenText("a", {}));
}

// The order of choice is the step's own language with English added, then English alone for plain
// ASCII text, then no value, which leaves the choice to the finder.
TEST(OcrLanguagesTest, TheStepsLanguageOrPlainEnglishOrTheFindersOwn) {
    ScriptStep step;
    step.brickType = BrickType::findLabel;
    step.targetText = "Anmelden";
    step.targetLanguage = " de ";
    EXPECT_EQ(BrickExecutor::ocrLanguages(step), ScreenTextFinder::recognitionLanguages({"de", "en"}));
    // A blank language counts as unset, so the target text decides: Anmelden is plain ASCII and
    // gives English.
    step.targetLanguage = " ";
    EXPECT_EQ(BrickExecutor::ocrLanguages(step), ScreenTextFinder::recognitionLanguages({"en"}));
    // The non-ASCII letters rule out the plain English choice.
    step.targetText = "Grüße";
    EXPECT_FALSE(BrickExecutor::ocrLanguages(step));
    // Line breaks do not stop a text from counting as plain English.
    step.targetText = "Line one\r\nline two";
    EXPECT_EQ(BrickExecutor::ocrLanguages(step), ScreenTextFinder::recognitionLanguages({"en"}));
    // With neither a language nor a text there is nothing to decide by.
    step.targetText.reset();
    EXPECT_FALSE(BrickExecutor::ocrLanguages(step));
    // A brick without the language parameter ignores the step's language.
    step.brickType = BrickType::takeScreenshot;
    step.targetText = "Anmelden";
    step.targetLanguage = "de";
    EXPECT_EQ(BrickExecutor::ocrLanguages(step), ScreenTextFinder::recognitionLanguages({"en"}));
}

} // namespace
} // namespace kelvora
