/*
 * Plays out a failed run step by step and checks the HTML report built from it. The test starts a
 * fake tool bed with one Android device, puts log lines and screenshots in the folder from
 * makeLogSetup, and stores the device log there as well. HTMLReport::generate then turns the
 * session, that folder and one failed trace entry into report.html, which is read back as text.
 * The write queue is synced before the report is generated, so that the report finds the finished
 * log.
 */
#include <regex>

#include <gtest/gtest.h>

#include "engine/drivers/DeviceScreenCapture.h"
#include "logs/RunLogEvent.h"
#include "logs/SessionLogService.h"
#include "report/HTMLReport.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using testing::FakeToolBed;
using Level = SessionLogService::LogLevel;
using Origin = SessionLogService::LogOrigin;

// Has to equal the serial in the scenario JSON, because the captures, the logcat line and the adb
// dump all address the device by it.
const std::string kSerial = "emulator-5554";

void append(const SessionLogService::LogSetup& setup, Level level, std::int64_t step, const std::string& text) {
    const RunLogEvent event{Clock::system().now(), Origin::script, level, step, std::nullopt, RunText::verbatim(text)};
    SessionLogService::appendToLog(event, event.linePrefix() + text, setup.logFileURL);
}

// A failed run on the simulated Android device: the session log and sidecar written by the
// session log service, frames captured from the device, the device log dumped by adb.
TEST(SessionReportEndToEndTest, AFailedRunOnTheSimulatedDevice) {
    FakeToolBed bed(R"({"android": {"devices": [{"serial": "emulator-5554", "screen": [320, 640]}]}})");
    const std::string adb = FakeToolBed::toolPath("adb").string();
    const Uuid id = Uuid::generate();

    TestSession session(id, Platform::android, "Shop & Co", "shop.apk", Uuid::generate(), Uuid::generate(),
                        TestSessionStatus::completed, Clock::system().now());
    session.startedAt = Clock::system().now();
    std::vector<ScriptStep> script{ScriptStep(BrickType::tapButton, 0), ScriptStep(BrickType::findLabel, 1)};
    script[0].targetText = "Login";
    script[1].targetText = "Pay";
    session.testCaseSnapshot = ScriptStep::encodeSteps(script);
    const auto setup = SessionLogService::makeLogSetup(id, std::nullopt, true);

    append(setup, Level::ok, 1, "preflight — Preflight OK");
    ASSERT_TRUE(DeviceScreenCapture::capture(setup.folderURL / "1_find.png", adb, kSerial));
    append(setup, Level::ok, 2, "tapButton — Tapped «Login»");
    ASSERT_TRUE(DeviceScreenCapture::capture(setup.folderURL / "2_find.png", adb, kSerial));
    ASSERT_TRUE(DeviceScreenCapture::capture(setup.folderURL / "2_post_mortem.png", adb, kSerial));
    bed.appendLogcat(kSerial, "payment <service> crashed", "Payments");
    append(setup, Level::error, 3, "findLabel — Label «Pay» not found");
    SessionLogService::writeQueue().sync();

    const auto dump = bed.run("adb", {"-s", kSerial, "logcat", "-d"});
    ASSERT_EQ(dump.exitCode, 0);
    writeFileAtomically(setup.logcatFileURL, dump.out);

    session.finishedAt = Clock::system().now();
    session.scriptSucceeded = false;
    BrickTraceEntry failed;
    // The index counts from zero with the preflight as 0, so 2 is the step the log calls 3. The
    // script holds two bricks, yet the heading is expected to say "3 of 3" because the preflight
    // counts too.
    failed.stepIndex = 2;
    failed.brickType = "findLabel";
    failed.success = false;
    const auto written = HTMLReport::generate(session, setup.folderURL, setup.logFileURL,
                                              std::vector<AnalysisSnapshot>{}, {failed});
    ASSERT_EQ(written, setup.folderURL / "report.html");
    const std::string html = readFile(*written).value_or("");

    EXPECT_NE(html.find("<h1>❌ FAILED at step 3 of 3</h1>"), std::string::npos);
    const auto pre = html.find("<pre class=\"logcat\">");
    ASSERT_NE(pre, std::string::npos);
    // Searching from `pre` rules out a match ahead of the logcat block, and the escaped brackets
    // show that device text is not taken as markup.
    EXPECT_NE(html.find("payment &lt;service&gt; crashed", pre), std::string::npos);
    EXPECT_NE(html.find("<figcaption>2_post_mortem.png</figcaption>"), std::string::npos);

    // The `re` delimiter is needed: the pattern contains `)"`, which would end a plain raw string
    // early.
    const std::regex source(R"re(src="([^"]*)")re");
    int images = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), source); it != std::sregex_iterator(); ++it, ++images)
        EXPECT_TRUE(std::filesystem::is_regular_file(setup.folderURL / (*it)[1].str())) << (*it)[1];
    EXPECT_GE(images, 3);
    std::filesystem::remove_all(setup.folderURL);
}

} // namespace
} // namespace kelvora
