/*
 * Exercises the comment and screenshot buttons of a live session against a fake adb, a temporary
 * session folder and an in-memory record store. The fixture fills one shared bridge with the
 * folder, log file, session id and repository, and the model reaches the bridge and the status
 * through lambdas, so a test can change either after the model is built. A press starts a capture
 * whose result arrives while events are processed, so tests press, process events, and then look
 * at the sheet, toasts, sidecar, log and records. Log and sidecar are written through a queue that
 * the reading helpers sync first.
 */
#include "ui/livesession/SessionCaptureControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "control/SessionControlBridge.h"
#include "domain/ScreenshotAnalysis.h"
#include "logs/RunLogEvent.h"
#include "logs/SessionLogService.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"

namespace kelvora::ui {
namespace {

using kelvora::testing::FakeToolBed;

// fetchForSession ignores the id and returns whatever was inserted, so a test that cares about the
// session has to check sessionId on the record itself.
class RecordedScreenshots final : public ScreenshotAnalysisRepositoryProtocol {
public:
    std::vector<ScreenshotAnalysis> fetchForSession(const Uuid&) const override { return records; }
    void insert(const ScreenshotAnalysis& analysis) override { records.push_back(analysis); }
    std::vector<ScreenshotAnalysis> records;
};

// The fragment leaves the device object, the devices array and the android object open;
// androidScenario() closes all three with "}]}" once the extra device fields are in.
const std::string kAndroid = R"("android": {"devices": [{"serial": "emulator-5554", "screen": [320, 640])";

// The device is gone: the capture fails and the wait for it ends at once.
const std::string kGoneRules =
    R"({"tool": "adb", "argsGlob": ["**", "screencap", "-p"], "stdout": "nope"},)"
    R"({"tool": "adb", "argsGlob": ["**", "wait-for-device"], "stderr": "error: unknown", "exitCode": 1})";

// The device text lands inside the device object and so must start with a comma, as in `,
// "offlineCalls": 1`. The rules are comma-separated objects without their enclosing brackets; an
// empty string leaves the "rules" key out.
std::string androidScenario(const std::string& device = "", const std::string& rules = "") {
    return "{" + kAndroid + device + "}]}" + (rules.empty() ? "" : ", \"rules\": [" + rules + "]") + "}";
}

class SessionCaptureControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFileAtomically(logFile(), "");
        writeFileAtomically(RunLogEvent::sidecarURL(logFile()), "");
        bridge->logFolderURL.set(folder.path());
        bridge->logFileURL.set(logFile());
        bridge->sessionId.set(sessionId);
        bridge->screenshotAnalysisRepository.set(records);
    }

    std::filesystem::path logFile() const { return folder / "session.log"; }
    // Without this call screenshot() answers "Emulator is not running". The adb path leads to the
    // fake tool, whose calls screencaps() counts.
    void useAndroid() {
        bridge->serial.set(std::string("emulator-5554"));
        bridge->adbPath.set(FakeToolBed::toolPath("adb").string());
    }

    std::unique_ptr<SessionCaptureControls> captures() {
        SessionCaptureControls::Inputs inputs;
        // The lambdas read the fixture's members when called, not when the model is built, which
        // is why a test may change status or clear a bridge field between two presses.
        inputs.bridge = [this] { return bridge; };
        inputs.status = [this] { return status; };
        inputs.showToast = [this](const QString& message) { toasts.push_back(message.toStdString()); };
        return std::make_unique<SessionCaptureControls>(std::move(inputs), desk.executor, desk.clock);
    }
    std::vector<std::filesystem::path> pictures() const {
        std::vector<std::filesystem::path> found;
        // The folder also holds the log, so the extension picks out the pictures.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().extension() == ".png") found.push_back(entry.path());
        return found;
    }
    static std::size_t screencaps(const FakeToolBed& bed) {
        std::size_t n = 0;
        // The capture command ends in "screencap -p", so the second argument from the end
        // identifies it whatever stands in front. The size check comes first because size() - 2 is
        // unsigned and would wrap for a call with fewer than two arguments.
        for (const auto& call : bed.callsTo("adb"))
            if (call.args.size() >= 2 && call.args[call.args.size() - 2] == "screencap") ++n;
        return n;
    }
    std::vector<RunLogEvent> sidecar() const {
        // Waits for the queued writes; without it the file could be read before the comment has
        // landed in it.
        SessionLogService::writeQueue().sync();
        std::vector<RunLogEvent> events;
        std::istringstream lines(readFile(RunLogEvent::sidecarURL(logFile())).value_or(""));
        // A line that does not decode is dropped, so the size of the result counts valid events,
        // not physical lines.
        for (std::string line; std::getline(lines, line);)
            if (auto event = RunLogEvent::decode(line)) events.push_back(*event);
        return events;
    }
    std::string logText() const {
        SessionLogService::writeQueue().sync();
        return readFile(logFile()).value_or("");
    }

    // The bridge below is built from desk.clock, so desk has to be declared before it.
    testing::TestUiContext desk;
    TempDir folder{"kelvora-comments"};
    Uuid sessionId = Uuid::generate();
    std::shared_ptr<RecordedScreenshots> records = std::make_shared<RecordedScreenshots>();
    std::shared_ptr<SessionControlBridge> bridge = std::make_shared<SessionControlBridge>(desk.clock);
    TestSessionStatus status = TestSessionStatus::running;
    std::vector<std::string> toasts;
};

// The single offline call spoils the first screencap while the device stays reachable, so the
// capture takes its retry path and still ends with a picture.
TEST_F(SessionCaptureControlsTest, AnAndroidCommentRetriesOnceThenWritesItsLineAndRecord) {
    FakeToolBed bed(androidScenario(R"(, "offlineCalls": 1)"));
    kelvora::testing::LogCapture log;
    useAndroid();
    auto model = captures();
    model->addComment();
    model->addComment(); // a second press while the picture is taken is ignored
    // The result is still pending here: the flag is up and the sheet is closed. Both flip together
    // once events are processed.
    EXPECT_TRUE(model->isCapturingComment());
    EXPECT_FALSE(model->showsCommentSheet());
    testing::processEvents();
    ASSERT_TRUE(model->showsCommentSheet());
    EXPECT_FALSE(model->isCapturingComment());
    // The count also covers the second press: had it started a capture of its own, more than two
    // calls would be recorded.
    EXPECT_EQ(screencaps(bed), 2U) << "one failed attempt, one retry";
    EXPECT_TRUE(log.contains("WARN", "DeviceScreenCapture",
                             " capture() — first attempt failed, device reachable again, retrying once"))
        << log.dump();
    ASSERT_TRUE(model->commentScreenshotPath().has_value());
    const std::string name = model->commentScreenshotPath()->filename().string();
    // The time of day is written with dashes where ISO 8601 has colons, as in
    // comment_2026-03-01T09-15-42Z.png.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(comment_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ\.png)"))) << name;

    model->confirmComment(QStringLiteral("Button overlaps\nthe title"));
    EXPECT_FALSE(model->showsCommentSheet());
    EXPECT_FALSE(model->commentScreenshotPath().has_value());
    const std::string line = "COMMENT [screenshot=" + name + "]: Button overlaps\nthe title";
    const auto events = sidecar();
    ASSERT_EQ(events.size(), 1U);
    // The sidecar event keeps the typed line break, unlike the log file checked below.
    EXPECT_EQ(events[0].text.en(), line);
    EXPECT_TRUE(events[0].text.table().empty() && events[0].text.key().empty() && events[0].text.args().empty());
    EXPECT_EQ(events[0].origin, SessionLogService::LogOrigin::script);
    EXPECT_EQ(events[0].level, SessionLogService::LogLevel::info);
    const std::string written = logText();
    // The log is read line by line, and LiveLogTail::parseLogLine makes no entry of a line without
    // a leading bracket, so a second physical line would be lost to a reader of the plain log.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << "line breaks give one physical line: " << written;
    EXPECT_NE(written.find("COMMENT [screenshot=" + name + "]: Button overlaps"), std::string::npos) << written;
    ASSERT_EQ(records->records.size(), 1U);
    const auto& record = records->records[0];
    EXPECT_EQ(record.sessionId, sessionId);
    EXPECT_EQ(record.imageName, name);
    EXPECT_EQ(record.imagePath, (folder / name).string());
    EXPECT_EQ(record.analysisPrompt, std::optional<std::string>("Button overlaps\nthe title"));
    // The clock is not advanced in this test, so the message can be rebuilt from now() and still
    // match.
    EXPECT_EQ(record.analysisResultMessage, ScreenshotAnalysis::placeholderMessage(name, desk.clock.now()));
    EXPECT_TRUE(record.analysisSuccess);
}

// The fake screencap prints text that is no picture and the wait for the device exits with 1, so
// there is no second attempt and the count stays at one. The user can still comment.
TEST_F(SessionCaptureControlsTest, ADeviceThatDoesNotComeBackGivesASheetWithoutAPicture) {
    FakeToolBed bed(androidScenario("", kGoneRules));
    kelvora::testing::LogCapture log;
    useAndroid();
    auto model = captures();
    model->addComment();
    testing::processEvents();
    ASSERT_TRUE(model->showsCommentSheet());
    EXPECT_FALSE(model->commentScreenshotPath().has_value());
    EXPECT_EQ(screencaps(bed), 1U);
    EXPECT_TRUE(log.contains("ERROR", "DeviceScreenCapture", " capture() — device did not come back, giving up"));
    // A reserved name is a real file, as the reservation test further down shows, so giving it
    // back means deleting it.
    EXPECT_TRUE(pictures().empty()) << "the name taken for the picture is given back";

    model->confirmComment(QStringLiteral("Frozen screen"));
    const auto events = sidecar();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].text.en(), "COMMENT: Frozen screen");
    // Records are kept for pictures. A comment without one reaches the sidecar and adds no record.
    EXPECT_TRUE(records->records.empty());
}

TEST_F(SessionCaptureControlsTest, GuardsCancelAndMissingBridgeFields) {
    // Before the run: a toast, no capture, no sheet.
    status = TestSessionStatus::created;
    auto early = captures();
    early->addComment();
    testing::processEvents();
    // No serial is set yet either, but the toast speaks of the session: the status is checked
    // before the device.
    EXPECT_EQ(toasts, std::vector<std::string>{"Session has not started yet"});
    EXPECT_FALSE(early->showsCommentSheet());

    // Cancelling writes nothing and forgets the picture; the file stays.
    FakeToolBed bed(androidScenario());
    status = TestSessionStatus::completed; // a finished session is accepted
    useAndroid();
    auto model = captures();
    model->addComment();
    testing::processEvents();
    ASSERT_TRUE(model->commentScreenshotPath().has_value());
    const auto picture = *model->commentScreenshotPath();
    model->cancelComment();
    EXPECT_FALSE(model->showsCommentSheet());
    EXPECT_FALSE(model->commentScreenshotPath().has_value());
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(sidecar().empty());
    EXPECT_TRUE(records->records.empty());

    // Without a log file the picture is still recorded; without a folder there is no picture.
    bridge->logFileURL.set(std::nullopt);
    model->addComment();
    testing::processEvents();
    model->confirmComment(QStringLiteral("kept"));
    // One record, not two: the cancelled comment above left none behind.
    EXPECT_EQ(records->records.size(), 1U);
    EXPECT_TRUE(sidecar().empty());
    bridge->logFolderURL.set(std::nullopt);
    model->addComment();
    testing::processEvents();
    // As with a lost device, a missing folder costs the picture and not the comment.
    EXPECT_TRUE(model->showsCommentSheet());
    EXPECT_FALSE(model->commentScreenshotPath().has_value());
}

// Names carry whole seconds, so a reservation 400 ms later gets the same stem and needs the "-2".
// This holds while the clock's start lies in the first 600 ms of a second; 42.7 s plus 0.4 s would
// already give another stem.
TEST_F(SessionCaptureControlsTest, TwoCommentsInOneSecondGetTwoFilesCreatedExclusively) {
    const TimePoint at = desk.clock.now();
    const auto first = SessionCaptureControls::reserveScreenshot(folder.path(), at);
    const auto second = SessionCaptureControls::reserveScreenshot(folder.path(), at + std::chrono::milliseconds(400));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(second->stem().string(), first->stem().string() + "-2");
    EXPECT_TRUE(std::filesystem::exists(*first) && std::filesystem::exists(*second));
    // A folder that cannot take the file gives no name.
    EXPECT_FALSE(SessionCaptureControls::reserveScreenshot(folder / "missing", at).has_value());
    EXPECT_EQ(SessionCaptureControls::commentLine(std::nullopt, "a"), "COMMENT: a");
    // The file name alone goes into the line, without the folder.
    EXPECT_EQ(SessionCaptureControls::commentLine(folder / "comment_2026-03-01T09-15-42Z.png", "b"),
              "COMMENT [screenshot=comment_2026-03-01T09-15-42Z.png]: b");
}

TEST_F(SessionCaptureControlsTest, TheScreenshotButtonNeedsADeviceAndShowsNothingAfter) {
    auto model = captures();
    model->screenshot();
    EXPECT_EQ(toasts, std::vector<std::string>{"Emulator is not running"});
    // Cleared so that the check at the end speaks of the second press alone.
    toasts.clear();
    // A serial whose device is gone: the capture starts, no toast follows.
    FakeToolBed bed(androidScenario("", kGoneRules));
    useAndroid();
    model->screenshot();
    testing::processEvents();
    EXPECT_TRUE(toasts.empty());
    // The recorded calls prove that a capture was started, so the empty toast list means a silent
    // failure and not a press that did nothing.
    EXPECT_FALSE(bed.callsTo("adb").empty());
}

} // namespace
} // namespace kelvora::ui
