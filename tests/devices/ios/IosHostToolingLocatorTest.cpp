/*
 * Checks how the locator turns simctl and osascript results into values, without the real tools.
 * The parsing tests pass JSON text straight in and read the log from a mark taken beforehand. The
 * probe and discovery tests write a fake osascript or xcrun script into a temporary folder and put
 * that folder on PATH, so the script must be written, and the PATH object still alive, when the
 * locator is called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/ios/IosHostToolingLocator.h"
#include "platform/process/ToolTestSupport.h"
#include "testing/AppLogMark.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(IosHostToolingLocatorTest, ParsesIosRuntimesInListingOrder) {
    const testing::AppLogMark log;
    // The unknown key extra is ignored, the watchOS entry is dropped, and iOS 16.4 stays although
    // it is not available.
    const auto listing = R"({"runtimes":[
        {"identifier":"com.apple.CoreSimulator.SimRuntime.iOS-17-2","version":"17.2","name":"iOS 17.2","isAvailable":true,"extra":1},
        {"identifier":"com.apple.CoreSimulator.SimRuntime.watchOS-10-2","version":"10.2","name":"watchOS 10.2","isAvailable":true},
        {"identifier":"com.apple.CoreSimulator.SimRuntime.iOS-16-4","version":"16.4","name":"iOS 16.4","isAvailable":false}]})";
    EXPECT_EQ(IosHostToolingLocator::parseRuntimes(listing),
              (std::vector<IosRuntime>{{"com.apple.CoreSimulator.SimRuntime.iOS-17-2", "17.2", "iOS 17.2", true},
                                       {"com.apple.CoreSimulator.SimRuntime.iOS-16-4", "16.4", "iOS 16.4", false}}));
    // An empty array is a valid listing: no runtimes, but no error line either, which sets it
    // apart from a failed parse.
    EXPECT_TRUE(IosHostToolingLocator::parseRuntimes(R"({"runtimes":[]})").empty());
    EXPECT_THAT(log.since(), Not(HasSubstr("Failed to parse runtimes JSON")));
}

TEST(IosHostToolingLocatorTest, UndecodableListingGivesNothingAndOneErrorLine) {
    const testing::AppLogMark log;
    const std::string listings[] = {
        R"({"runtimes":[{"identifier":"a","version":"1","name":"iOS 1"}]})",  // no isAvailable
        R"({"runtimes":[{"identifier":"a","version":1,"name":"iOS 1","isAvailable":true}]})",
        R"([{"runtimes":[]}])",
        R"({"devices":{}})",
        "not json",
        "{\"runtimes\":[\xff]}",
    };
    // The mark is taken once before the loop, so the six listings together must add exactly six
    // error lines.
    for (const auto& listing : listings) EXPECT_TRUE(IosHostToolingLocator::parseRuntimes(listing).empty()) << listing;
    EXPECT_EQ(testing::occurrences(log.since(), "[ERROR] [IosToolingLocator] Failed to parse runtimes JSON: "),
              std::size(listings));
}

TEST(IosHostToolingLocatorTest, AssistiveAccessErrors) {
    EXPECT_TRUE(isAssistiveAccessError("osascript is not allowed ASSISTIVE Access."));
    EXPECT_TRUE(isAssistiveAccessError("execution error: (-1719)"));
    EXPECT_FALSE(isAssistiveAccessError("Can't get window 1 of process \"Simulator\". Invalid index."));
    EXPECT_FALSE(isAssistiveAccessError(""));
}

// A fake osascript on PATH: answers with the exit status and text written in its folder,
// and counts its runs.
class IosHostToolingProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake exits 99 without error text unless its third argument is -e, so a probe that
        // calls it differently cannot pass the granted case. It records the run before that check,
        // so rejected calls count too.
        testing::writeScript(dir_ / "bin/osascript",
                             "d=$(dirname \"$0\"); echo run >> \"$d/runs\"\n"
                             "[ \"$3\" = -e ] || exit 99\n"
                             "cat \"$d/stderr\" >&2 2>/dev/null; exit $(cat \"$d/status\")");
    }
    void answer(int status, const std::string& err) {
        testing::writeTextFile(dir_ / "bin/status", std::to_string(status));
        testing::writeTextFile(dir_ / "bin/stderr", err);
    }
    // The runs file appears with the first call, so a missing file counts as zero. Setting a new
    // answer does not reset the count.
    std::size_t runs() const { return testing::occurrences(readFile(dir_ / "bin/runs").value_or(""), "run"); }

    // dir_ has to stay above path_, whose initializer uses it: members are built in declaration
    // order.
    TempDir dir_{"osascript"};
    testing::ScopedEnv path_{"PATH", testing::pathWith(dir_ / "bin")};
};

TEST_F(IosHostToolingProbeTest, OneProbeReadsTheExitStatusAndErrorText) {
    struct Case {
        int status;
        std::string err;
        AccessibilityProbeResult expected;
    };
    // The first case pairs status 0 with the words assistive access, so success must win over the
    // text.
    const Case cases[] = {
        {0, "assistive access", AccessibilityProbeResult::granted},
        {1, "osascript is not allowed assistive access. (-1719)", AccessibilityProbeResult::denied},
        {1, "Can't get window 1. Invalid index.", AccessibilityProbeResult::undetermined},
    };
    for (const auto& c : cases) {
        answer(c.status, c.err);
        EXPECT_EQ(IosHostToolingLocator::probeAccessibilityOnce(10s), c.expected) << c.err;
    }
}

TEST_F(IosHostToolingProbeTest, RetriesOnlyUndeterminedOutcomes) {
    ManualClock clock;
    answer(1, "no window");
    // Three attempts have two pauses between them, so the manual clock records 2s; no pause
    // follows the last attempt.
    EXPECT_EQ(IosHostToolingLocator::probeAccessibility(3, 1s, clock), AccessibilityProbeResult::undetermined);
    EXPECT_EQ(runs(), 3u);
    EXPECT_EQ(clock.slept(), 2s);

    answer(1, "not allowed assistive access");
    // Denied is final: a single run takes the total from 3 to 4, and the clock stays at 2s.
    EXPECT_EQ(IosHostToolingLocator::probeAccessibility(3, 1s, clock), AccessibilityProbeResult::denied);
    EXPECT_EQ(runs(), 4u);
    EXPECT_EQ(clock.slept(), 2s);

    answer(0, "");
    // Zero attempts still probes once, taking the total from 4 to 5.
    EXPECT_EQ(IosHostToolingLocator::probeAccessibility(0, 1s, clock), AccessibilityProbeResult::granted);
    EXPECT_EQ(runs(), 5u);
}

TEST(IosHostToolingDiscoveryTest, NonZeroExitOfTheListingGivesNothing) {
    const testing::AppLogMark log;
    TempDir dir("xcrun");
    testing::writeScript(dir / "xcrun", "echo '{\"runtimes\":[]}'; exit 72");
    testing::ScopedEnv path("PATH", testing::pathWith(dir.path()));
    EXPECT_TRUE(IosHostToolingLocator::discoverRuntimes().empty());
    EXPECT_THAT(log.since(), HasSubstr("[WARN] [IosToolingLocator] simctl list runtimes exited with 72"));

    // With a script that succeeds in the same place, the one runtime found proves that the locator
    // runs this fake.
    testing::writeScript(dir / "xcrun",
                         "echo '{\"runtimes\":[{\"identifier\":\"x.iOS-18-0\",\"version\":\"18.0\",\"name\":\"iOS 18.0\","
                         "\"isAvailable\":true}]}'");
    EXPECT_EQ(IosHostToolingLocator::discoverRuntimes().size(), 1u);
}

TEST(IosHostToolingDiscoveryTest, AListingThatCannotRunGivesNothingAndOneErrorLine) {
    const testing::AppLogMark log;
    TempDir dir("xcrun");
    testing::writeScript(dir / "xcrun", "echo '{\"runtimes\":[]}'");
    testing::ScopedEnv path("PATH", testing::pathWith(dir.path()));
    std::stop_source stop;
    // Stopped before the call, while the script itself would succeed, so the error comes only from
    // the cancellation.
    stop.request_stop();
    EXPECT_TRUE(IosHostToolingLocator::discoverRuntimes(stop.get_token()).empty());
    EXPECT_EQ(testing::occurrences(log.since(),
                                   "[ERROR] [IosToolingLocator] Failed to discover runtimes: The operation was cancelled."),
              1u);
}

} // namespace
} // namespace kelvora
