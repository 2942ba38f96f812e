/*
 * Sends single steps through the executor's execute and checks what it does around a brick:
 * setting the step index, moving the logcat window, reaching the right operation and honouring a
 * stop. One form of execute changes the given context in place, the other takes a stop token and
 * hands the context back with the result. The remaining tests cover the values this relies on,
 * such as a new context's defaults, time limits, screen sizes per device and the finder's
 * languages.
 */
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "domain/script/BrickCatalogue.h"
#include "engine/bricks/BrickTestSupport.h"
#include "engine/bricks/DeviceBrickFakes.h"
#include "engine/bricks/core/StepValues.h"
#include "support/UserDefaults.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using testing::BrickFixture;

// Sets only the type and the position. execute carries the index over into the context's
// stepIndex, which also shows in screenshot names.
ScriptStep stepOf(BrickType type, std::int64_t index) {
    ScriptStep step;
    step.brickType = type;
    step.orderIndex = index;
    return step;
}

class BrickExecutorDispatchTest : public BrickFixture {
protected:
    // Only the length counts, as the offsets are sizes of this file. A second call replaces the
    // content: 1000 and then 1500 bytes leave 1500, not 2500.
    void setCaptureSize(std::size_t bytes) {
        testing::writeTextFile(context.logFolderURL / "avd_logcat.log", std::string(bytes, 'x'));
    }
};

// When a step starts, the previous offset becomes the window's start and the present file size the
// new offset; the first step uses the size for both. Sizes of 1000 and then 1500 give 1000/1000
// and 1000/1500. A missing file counts as 0 and still seeds the anchor, so 700 bytes that appear
// later are covered from 0.
TEST_F(BrickExecutorDispatchTest, TheLogcatWindowStartsWhereThePreviousStepStarted) {
    struct Case {
        const char* name;
        Platform platform;
        std::optional<std::size_t> firstSize;   // none: no capture file
        std::optional<std::size_t> secondSize;
        std::uint64_t firstStart, firstOffset, secondStart, secondOffset;
        bool seeded;
    };
    const Case cases[] = {
        {"growing capture", Platform::android, 1000, 1500, 1000, 1000, 1000, 1500, true},
        {"missing file", Platform::android, std::nullopt, std::nullopt, 0, 0, 0, 0, true},
        {"file appears", Platform::android, std::nullopt, 700, 0, 0, 0, 700, true},
        {"iOS untouched", Platform::iOS, 1000, 1500, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by the rows, and a capture left by the row before would give
        // "missing file" a size.
        std::filesystem::remove(context.logFolderURL / "avd_logcat.log");
        auto ctx = context;
        ctx.platform = c.platform;
        if (c.firstSize) setCaptureSize(*c.firstSize);
        executor->execute(stepOf(BrickType::wait, 0), ctx);
        EXPECT_EQ(ctx.logcatWindowStart, c.firstStart);
        EXPECT_EQ(ctx.logcatStepStartOffset, c.firstOffset);
        if (c.secondSize) setCaptureSize(*c.secondSize);
        executor->execute(stepOf(BrickType::wait, 1), ctx);
        EXPECT_EQ(ctx.logcatWindowStart, c.secondStart);
        EXPECT_EQ(ctx.logcatStepStartOffset, c.secondOffset);
        EXPECT_EQ(ctx.logcatAnchorSeeded, c.seeded);
    }
}

// Runs each catalogue entry on its own copy of the context. The "not available" failure has to
// carry the raw name of the requested type, so a step sent to the wrong unbuilt brick shows up by
// its name.
TEST_F(BrickExecutorDispatchTest, EveryBrickTypeReachesItsOwnOperation) {
    driver->setStanding(testing::pngBytes(4, 4, 0xffffff));
    // The device bricks act on fakes here, with settings of their own.
    context.emulatorControlOverride = std::make_shared<testing::FakeEmulatorControl>();
    context.appInstallerOverride = std::make_shared<testing::FakeAppInstaller>();
    context.simulatorControlOverride = std::make_shared<testing::FakeSimulatorControl>();
    // The executor below gets plain addresses of settings and the other services, so they have to
    // live through the whole loop. The fixture's own executor is replaced because it has no
    // settings.
    UserDefaults defaults;
    AppSettings settings(defaults);
    BrickExecutor::Services services;
    services.clock = &clock;
    services.textFinder = finder;
    services.settings = &settings;
    services.screenSizes = &screenSizes;
    executor = std::make_shared<BrickExecutor>(services);
    for (const auto& entry : BrickCatalogue::entries()) {
        SCOPED_TRACE(std::string(toRaw(entry.type)));
        auto ctx = context;
        const auto result = executor->execute(stepOf(entry.type, 4), ctx);
        EXPECT_EQ(ctx.stepIndex, 4);
        if (entry.type == BrickType::takeScreenshot) {
            EXPECT_TRUE(result.success);
            EXPECT_EQ(result.message.en(), "Screenshot saved: 4_screenshot.png");
            continue;
        }
        // A brick that is built has tests of its own.
        if (result.message.key() != "%@ is not available in this build") continue;
        // Not built yet: a plain failure naming the brick that was reached.
        EXPECT_FALSE(result.success);
        ASSERT_EQ(result.message.args().size(), 1u);
        EXPECT_EQ(result.message.args()[0].stringValue(), toRaw(entry.type));
    }
}

// The stop is requested beforehand and noticed before the driver is asked, so captures stays 0.
// The returned context holds a token that cannot be stopped; otherwise the spent one would end
// whatever runs with that context next. Step index 2 is logged as [3], counted from one.
TEST_F(BrickExecutorDispatchTest, AnAttemptAskedToStopFailsAndReturnsTheContextWithoutItsToken) {
    driver->setStanding(testing::pngBytes(4, 4, 0xffffff));
    std::stop_source source;
    source.request_stop();
    auto [result, returned] = executor->execute(stepOf(BrickType::takeScreenshot, 2), context, source.get_token());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message.en(), "Stopped before the brick finished");
    EXPECT_EQ(driver->captures(), 0);
    EXPECT_FALSE(returned.stop.stop_possible());
    EXPECT_EQ(returned.stepIndex, 2);
    EXPECT_THAT(brickLines(),
                Contains("[3] STOPPED — the attempt was asked to stop; nothing more goes to the device"));
}

// The driver is made before the stop is requested, so the token has to be looked at on each call
// and not once at creation. The second tap throws before the scripted driver can record it.
TEST_F(BrickExecutorDispatchTest, ADriverFromAStoppedContextSendsNothing) {
    std::stop_source source;
    context.stop = source.get_token();
    auto d = deviceDriver(context);
    EXPECT_TRUE(d->tap(1, 2, std::nullopt, std::nullopt));
    source.request_stop();
    EXPECT_THROW(d->tap(1, 2, std::nullopt, std::nullopt), CancellationError);
    EXPECT_THROW(d->captureScreenshot(context.logFolderURL / "x.png"), CancellationError);
    EXPECT_EQ(driver->gestures(), std::vector<std::string>{"tap 1,2"});
}

// runProcess already holds a callable, so a context can start commands before anyone sets a
// runner. lastStepSucceeded is true although no step has run.
TEST_F(BrickExecutorDispatchTest, ANewContextStartsAsEveryBuilderNeeds) {
    const BrickExecutionContext fresh;
    EXPECT_TRUE(fresh.lastStepSucceeded);
    EXPECT_FALSE(fresh.logcatAnchorSeeded);
    EXPECT_FALSE(fresh.permissionAutoHandle);
    EXPECT_FALSE(fresh.rootCompatible);
    EXPECT_FALSE(fresh.rootAcquired);
    EXPECT_FALSE(fresh.gestureAgentInstalled);
    EXPECT_FALSE(fresh.foundElementX);
    EXPECT_TRUE(fresh.runProcess);
}

// One rule serves all three fields: NaN and both infinities count as no value, a negative number
// becomes 0, and a large one is cut to 1e7, as 1e12 shows.
TEST(StepValuesTest, ReadsTimeValuesWithTheEnginesRules) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::optional<double> in;
        std::optional<double> out;
    } cases[] = {
        {std::nullopt, std::nullopt}, {2.5, 2.5},  {std::nan(""), std::nullopt}, {inf, std::nullopt},
        {-inf, std::nullopt},         {-3, 0.0},   {1e12, 1e7},
    };
    for (const auto& c : cases) {
        ScriptStep step;
        step.timeout = c.in;
        step.retryDelay = c.in;
        step.duration = c.in;
        EXPECT_EQ(StepValues::timeout(step), c.out);
        EXPECT_EQ(StepValues::retryDelay(step), c.out);
        EXPECT_EQ(StepValues::duration(step), c.out);
    }
    EXPECT_EQ(StepValues::toDuration(1.5), std::chrono::milliseconds(1500));
}

// An unknown or forgotten key gives no size instead of the last one remembered.
TEST(RememberedScreenSizesTest, OneDevicesSizeNeverAnswersForAnother) {
    RememberedScreenSizes sizes;
    sizes.remember("emulator-5554", {1080, 2400});
    sizes.remember("UDID-1", {1179, 2556});
    EXPECT_EQ(sizes.get("emulator-5554"), (DeviceDriver::PixelSize{1080, 2400}));
    EXPECT_EQ(sizes.get("UDID-1"), (DeviceDriver::PixelSize{1179, 2556}));
    EXPECT_FALSE(sizes.get("emulator-5556"));
    sizes.forget("UDID-1");
    EXPECT_FALSE(sizes.get("UDID-1"));

    // Both ids are set here, so the platform alone decides which one becomes the key.
    BrickExecutionContext ios;
    ios.platform = Platform::iOS;
    ios.simulatorUDID = "UDID-1";
    ios.serial = "emulator-5554";
    EXPECT_EQ(ios.deviceKey(), "UDID-1");
    ios.platform = Platform::android;
    EXPECT_EQ(ios.deviceKey(), "emulator-5554");
}

// English comes first in each list. The first argument wins over the second unless it is "system":
// "de" with "fr" gives en and de, while "system" with "fr" gives en and fr. An empty second
// argument adds nothing.
TEST(BrickExecutorFinderTest, TheSharedFinderIsMadeFromEnglishAndTheInterfaceLanguage) {
    using W = std::vector<std::string>;
    EXPECT_EQ(BrickExecutor::finderLanguageWishes("de", "fr"), (W{"en", "de"}));
    EXPECT_EQ(BrickExecutor::finderLanguageWishes("system", "fr"), (W{"en", "fr"}));
    EXPECT_EQ(BrickExecutor::finderLanguageWishes("system", ""), (W{"en"}));
    // English twice resolves to English once.
    EXPECT_EQ(ScreenTextFinder::recognitionLanguages(BrickExecutor::finderLanguageWishes("system", "en"),
                                                     {"en-US", "fr-FR"}),
              (W{"en-US"}));
}

} // namespace
} // namespace kelvora
