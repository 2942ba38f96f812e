// brick.execute with the real brick executor and recognition on the test bed's simulated
// emulator showing the two-screen login app.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "connector/ConnectorMethodsFixture.h"
#include "connector/live/ConnectorLiveDevice.h"
#include "engine/RunLogCapture.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "simdevice/apps/SampleApps.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "platform/files/FileStorageService.h"
#include "support/FileUtil.h"
#include "testing/FakeToolBed.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

using ::testing::HasSubstr;
using testing::FakeToolBed;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ConnectorAdhocProbeDeviceTest : public testing::ConnectorMethodsTest {};

TEST_F(ConnectorAdhocProbeDeviceTest, ProbesFindThenTapOnTheEmulator) {
    // The serial must equal the one in the ad hoc seed below, and the height passed to
    // loginAppJson must equal the screen height here. The closing braces end "apps" and the root
    // object.
    FakeToolBed bed(R"({"android": {"devices": [{"serial": "emulator-5554", "screen": [720, 1280], "statusBar": "",
                                                 "installed": ["com.example.login"], "foreground": "com.example.login"}]},
                        "apps": {"com.example.login": )" +
                    fakes::apps::loginAppJson(1280) + "}}");
    testing::RunLogCapture runLog;
    TempDir files{"kelvora-adhoc-files"};

    TestSession session(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                        TestSessionStatus::completed, clock.now());
    // The session carries the same 720 x 1280 size as the simulated screen.
    session.avdName = "Pixel_7";
    session.avdScreenWidth = 720;
    session.avdScreenHeight = 1280;
    sessions.insert(session);

    BrickExecutor::Services executorServices;
    executorServices.clock = &clock;
    executorServices.textFinder = std::make_shared<ScreenTextFinder>(ScreenTextFinder::Accuracy::accurate,
                                                                     ScreenTextFinder::recognitionLanguages({"en"}));
    ConnectorLiveDevice::Services s(sessions, clock);
    s.brickExecutor = std::make_shared<BrickExecutor>(executorServices);
    // The repository is a member of the fixture, so the shared_ptr gets a deleter that does
    // nothing; the default one would delete an object that was not allocated with new.
    s.testFiles = std::shared_ptr<TestFileInfoRepositoryProtocol>(&testFiles, [](auto*) {});
    // Whatever session id is asked for, the seed leads to the one emulator, its adb tool and the
    // captured log file. runLog is held by reference and has to live until the last probe.
    s.adhocSeedForSession = [&](const Uuid&) {
        return std::optional<AdhocDeviceSeed>(AdhocDeviceSeed{"emulator-5554", FakeToolBed::toolPath("adb").string(),
                                                              std::nullopt, runLog.dir.path(), runLog.logFile});
    };
    s.adhocFileStorage = std::make_shared<FileStorageService>(files.path() / "files", files.path() / "logs");
    s.adhocScreenshotRepository = std::make_shared<ScreenshotAnalysisRepository>(store);
    registerLiveDeviceMethods(backend, std::make_shared<ConnectorLiveDevice>(std::move(s)));
    backend.hooks.sessionHasControlBridge = [](const Uuid&) { return true; };

    const auto probe = [&](const std::string& step) {
        return call("brick.execute", R"({"sessionId": ")" + session.id.toString() + R"(", "step": )" + step + "}");
    };

    // This probe has to come first: the tap that follows names no point of its own.
    const auto find = probe(R"({"brickType": "findLabel", "targetText": "Sign in"})");
    ASSERT_TRUE(*find.member("success")->asBool()) << text(find);
    const JSONValue* element = find.member("foundElement");
    ASSERT_TRUE(element && element->isObject()) << text(find);
    // Text recognition gives no exact pixel, so a range is accepted: x from 160 to 560 around the
    // middle of the 720 wide screen, y from 740 to 820.
    EXPECT_NEAR(*element->member("x")->asNumber(), 360, 200);
    EXPECT_NEAR(*element->member("y")->asNumber(), 780, 40);

    const auto tap = probe(R"({"brickType": "tapAtPoint"})");
    ASSERT_TRUE(*tap.member("success")->asBool()) << text(tap);
    // A successful tap reply does not prove that the right spot was hit; finding text of the next
    // screen does.
    EXPECT_TRUE(*probe(R"({"brickType": "findLabel", "targetText": "Your basket"})").member("success")->asBool());

    // A label that is not found is a normal reply with success false, not an RPC error, and it is
    // still written to the run log.
    const auto miss = probe(R"({"brickType": "findLabel", "targetText": "Checkout", "timeout": 2})");
    EXPECT_FALSE(*miss.member("success")->asBool());
    EXPECT_TRUE(*miss.member("logAppended")->asBool());

    const auto events = runLog.events();
    std::vector<RunLogEvent> probes;
    // Events are matched by the untranslated format key, so the filled-in brick type and message
    // do not matter here.
    for (const auto& e : events)
        if (e.text.key() == "ADHOC (MCP) %@ \u2014 %@") probes.push_back(e);
    // One event for each probe, in call order: find, tap, find, miss. Index 3 is therefore the
    // failed one and is logged as a warning, while index 0 is logged as ok.
    ASSERT_EQ(probes.size(), 4u);
    EXPECT_EQ(probes[0].level, SessionLogService::LogLevel::ok);
    EXPECT_EQ(probes[3].level, SessionLogService::LogLevel::warn);
    EXPECT_EQ(probes[3].text.en(), "ADHOC (MCP) findLabel \u2014 " + *miss.member("message")->asString());
    // An unreadable file becomes an empty string, so the check below fails with a clear message
    // instead of an access to a missing value.
    const auto logText = readFile(runLog.logFile).value_or("");
    EXPECT_THAT(logText, HasSubstr("ADHOC (MCP) findLabel \u2014 " + *miss.member("message")->asString()));
}

} // namespace
} // namespace kelvora
