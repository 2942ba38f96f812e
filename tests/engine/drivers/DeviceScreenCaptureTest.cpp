#include <gtest/gtest.h>

#include "devices/android/AndroidTestSupport.h"
#include "engine/drivers/DeviceScreenCapture.h"
#include "support/FileUtil.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeToolBed;
using testing::LogCapture;
using Args = std::vector<std::string>;

const std::string kDeviceScreenCaptureCategory = "DeviceScreenCapture";
const std::string kSerial = "emulator-5554";
const std::string kDevice = R"("android": {"devices": [{"serial": "emulator-5554", "screen": [320, 640]}]})";
const std::string kSignature = "\x89PNG";

std::string captureScenario(const std::string& rules = "") {
    return "{" + kDevice + (rules.empty() ? "" : ", \"rules\": [" + rules + "]") + "}";
}

// A screencap rule answering the bytes of `file` for the n-th call (every call when 0).
std::string screencapRule(const std::string& answer, int call = 0) {
    return R"({"tool": "adb", "argsGlob": ["**", "exec-out", "screencap", "-p"])" +
           (call > 0 ? ", \"call\": " + std::to_string(call) : std::string()) + ", " + answer + "}";
}

class DeviceScreenCaptureTest : public ::testing::Test {
protected:
    std::string adb() const { return FakeToolBed::toolPath("adb").string(); }
    std::filesystem::path shot() const { return tmp_ / "shot.png"; }
    std::size_t screencapCalls(const FakeToolBed& bed) const {
        std::size_t n = 0;
        for (const auto& c : bed.callsTo("adb"))
            if (c.args.size() >= 3 && c.args[c.args.size() - 2] == "screencap") ++n;
        return n;
    }

    TempDir tmp_;
};

TEST_F(DeviceScreenCaptureTest, WritesTheDevicePngWithTheSerial) {
    FakeToolBed bed(captureScenario());
    LogCapture log;
    ASSERT_TRUE(DeviceScreenCapture::capture(shot(), adb(), kSerial)) << log.dump();

    const auto bytes = readFile(shot()).value_or("");
    EXPECT_TRUE(DeviceScreenCapture::looksLikePng(bytes));
    ASSERT_EQ(bed.callsTo("adb").size(), 1u);
    EXPECT_EQ(bed.callsTo("adb")[0].args, (Args{"-s", kSerial, "exec-out", "screencap", "-p"}));
    EXPECT_EQ(log.messages("DEBUG", kDeviceScreenCaptureCategory),
              (Args{" capture() — destination=" + shot().string() + ", serial=" + kSerial}));
    EXPECT_EQ(log.messages("INFO", kDeviceScreenCaptureCategory),
              (Args{" Screenshot saved: shot.png (" + std::to_string(bytes.size()) + " bytes)"}));
}

TEST_F(DeviceScreenCaptureTest, WithoutASerialTheCommandNamesNoDevice) {
    FakeToolBed bed(captureScenario());
    LogCapture log;
    ASSERT_TRUE(DeviceScreenCapture::capture(shot(), adb(), std::nullopt)) << log.dump();
    EXPECT_EQ(bed.callsTo("adb").at(0).args, (Args{"exec-out", "screencap", "-p"}));
    EXPECT_EQ(log.messages("DEBUG", kDeviceScreenCaptureCategory).at(0), " capture() — destination=" + shot().string() + ", serial=any");
    // An empty serial is passed on as it is.
    EXPECT_EQ(DeviceScreenCapture::captureArguments(std::string()), (Args{"-s", "", "exec-out", "screencap", "-p"}));
}

TEST_F(DeviceScreenCaptureTest, AnEmptyAdbPathRunsNothing) {
    FakeToolBed bed(captureScenario());
    LogCapture log;
    EXPECT_FALSE(DeviceScreenCapture::capture(shot(), "", kSerial));
    EXPECT_TRUE(bed.calls().empty());
    EXPECT_EQ(log.messages("WARN", kDeviceScreenCaptureCategory), (Args{" capture() — skipped, adb path is empty"}));
    EXPECT_TRUE(log.messages("ERROR", kDeviceScreenCaptureCategory).empty());
    EXPECT_FALSE(std::filesystem::exists(shot()));
}

TEST_F(DeviceScreenCaptureTest, OutputUpToTheCapIsAcceptedAndOneByteMoreIsRefused) {
    std::string exact = kSignature + "\r\n";
    exact.resize(DeviceScreenCapture::outputCap, 'x');
    FakeToolBed bed(captureScenario(screencapRule(R"("stdoutFile": "exact.bin")", 1) + "," +
                             screencapRule(R"("stdoutFile": "over.bin")", 2)));
    bed.writeFile("exact.bin", exact);
    bed.writeFile("over.bin", exact + "y");
    LogCapture log;

    ASSERT_TRUE(DeviceScreenCapture::captureOnce(adb(), shot(), kSerial)) << log.dump();
    EXPECT_EQ(std::filesystem::file_size(shot()), DeviceScreenCapture::outputCap);

    EXPECT_FALSE(DeviceScreenCapture::captureOnce(adb(), shot(), kSerial));
    EXPECT_EQ(log.messages("ERROR", kDeviceScreenCaptureCategory),
              (Args{" capture() — output exceeds 52428800 bytes, killing process", " capture() — timed out or failed"}));
    // The picture of the first capture is still there, whole.
    EXPECT_EQ(std::filesystem::file_size(shot()), DeviceScreenCapture::outputCap);
}

TEST_F(DeviceScreenCaptureTest, RefusesWhatIsNotAPngOrNotASuccess) {
    struct Case {
        std::string answer;
        std::string error;
    };
    const std::vector<Case> cases = {
        {R"("stdoutFile": "four.bin")", " capture() — invalid PNG data (4 bytes)"},
        {R"("stdout": "")", " capture() — invalid PNG data (0 bytes)"},
        {R"("stdout": "error: screencap failed")", " capture() — invalid PNG data (23 bytes)"},
        {R"("stdoutFile": "good.bin", "exitCode": 1)", " capture() — timed out or failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        FakeToolBed bed(captureScenario(screencapRule(c.answer)));
        bed.writeFile("four.bin", kSignature);
        bed.writeFile("good.bin", kSignature + "\r\n\x1a\n");
        writeFileAtomically(shot(), "old picture");
        LogCapture log;
        EXPECT_FALSE(DeviceScreenCapture::captureOnce(adb(), shot(), kSerial));
        EXPECT_EQ(log.messages("ERROR", kDeviceScreenCaptureCategory), (Args{c.error}));
        EXPECT_EQ(readFile(shot()), "old picture");
    }
}

TEST_F(DeviceScreenCaptureTest, AProgramThatCannotStartFails) {
    LogCapture log;
    EXPECT_FALSE(DeviceScreenCapture::captureOnce((tmp_ / "no-adb").string(), shot(), kSerial));
    EXPECT_EQ(log.messages("ERROR", "ShellProcessRunner"),
              (Args{"Failed to start " + (tmp_ / "no-adb").string() + ": No such file or directory"}));
    EXPECT_EQ(log.messages("ERROR", kDeviceScreenCaptureCategory), (Args{" capture() — timed out or failed"}));
}

TEST_F(DeviceScreenCaptureTest, AHangingDeviceIsTerminatedAtTheTimeBound) {
    FakeToolBed bed(captureScenario(screencapRule(R"("stdoutFile": "good.bin", "hang": true)")));
    bed.writeFile("good.bin", kSignature + "\r\n\x1a\n");
    LogCapture log;
    EXPECT_FALSE(DeviceScreenCapture::captureOnce(adb(), shot(), kSerial, 200ms));
    EXPECT_EQ(log.messages("WARN", kDeviceScreenCaptureCategory), (Args{" capture() — timeout reached, terminating process"}));
    EXPECT_EQ(log.messages("ERROR", kDeviceScreenCaptureCategory), (Args{" capture() — timed out or failed"}));
    EXPECT_FALSE(std::filesystem::exists(shot()));
}

TEST_F(DeviceScreenCaptureTest, RetriesOnceWhenTheTransportComesBack) {
    FakeToolBed bed(captureScenario(screencapRule(R"("stderr": "error: closed", "exitCode": 1)", 1)));
    LogCapture log;
    ASSERT_TRUE(DeviceScreenCapture::capture(shot(), adb(), kSerial)) << log.dump();
    const auto calls = bed.callsTo("adb");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].args, (Args{"-s", kSerial, "wait-for-device"}));
    EXPECT_EQ(calls[2].args, calls[0].args);
    EXPECT_EQ(log.messages("WARN", kDeviceScreenCaptureCategory),
              (Args{" capture() — first attempt failed, device reachable again, retrying once"}));
    EXPECT_TRUE(DeviceScreenCapture::looksLikePng(readFile(shot()).value_or("")));
}

TEST_F(DeviceScreenCaptureTest, TheRetryResultIsTheCaptureResult) {
    FakeToolBed bed(captureScenario(screencapRule(R"("stdout": "nope")")));
    writeFileAtomically(shot(), "old picture");
    LogCapture log;
    EXPECT_FALSE(DeviceScreenCapture::capture(shot(), adb(), std::nullopt));
    EXPECT_EQ(screencapCalls(bed), 2u);
    // The transport wait is made without a serial too.
    EXPECT_EQ(bed.callsTo("adb").at(1).args, (Args{"wait-for-device"}));
    EXPECT_EQ(readFile(shot()), "old picture");
}

TEST_F(DeviceScreenCaptureTest, GivesUpWhenTheDeviceDoesNotComeBack) {
    FakeToolBed bed(captureScenario(screencapRule(R"("stdout": "nope")") + "," +
                             R"({"tool": "adb", "argsGlob": ["**", "wait-for-device"], "stderr": "error: unknown", "exitCode": 1})"));
    writeFileAtomically(shot(), "old picture");
    LogCapture log;
    EXPECT_FALSE(DeviceScreenCapture::capture(shot(), adb(), kSerial));
    EXPECT_EQ(screencapCalls(bed), 1u);
    EXPECT_EQ(log.messages("ERROR", kDeviceScreenCaptureCategory).back(), " capture() — device did not come back, giving up");
    EXPECT_EQ(readFile(shot()), "old picture");
}

TEST_F(DeviceScreenCaptureTest, AWriteFailureLeavesNoFile) {
    FakeToolBed bed(captureScenario());
    LogCapture log;
    const auto destination = tmp_ / "missing-folder" / "shot.png";
    EXPECT_FALSE(DeviceScreenCapture::captureOnce(adb(), destination, kSerial));
    const auto errors = log.messages("ERROR", kDeviceScreenCaptureCategory);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with(" capture() — failed to write file: ")) << errors[0];
    EXPECT_FALSE(std::filesystem::exists(destination));
}

} // namespace
} // namespace kelvora
