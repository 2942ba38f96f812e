#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/AppSettings.h"
#include "devices/android/AndroidTestSupport.h"
#include "domain/TestSession.h"
#include "runqueue/SessionRerunHandler.h"
#include "sessions/AppDefaultDeviceStore.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/CoordinatorFakes.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

AvdInfo avd(const std::string& name) {
    AvdInfo a;
    a.name = name;
    a.displayName = name + " Phone";
    return a;
}

SimulatorInfo simulator(const std::string& udid) {
    SimulatorInfo s;
    s.udid = udid;
    s.name = "iPhone " + udid;
    return s;
}

std::vector<std::string> names(const std::vector<AvdInfo>& avds) {
    std::vector<std::string> out;
    for (const auto& a : avds) out.push_back(a.name);
    return out;
}

struct Enqueued {
    RunPlan plan;
    Platform platform;
    RunQueueDevice device;
    TestFileInfo file;
    RunSessionOptions options;
};

class SessionRerunHandlerTest : public ::testing::Test {
public:
    SessionRerunHandlerTest() {
        settings.defaultSessionTimeout.set(300);
        handler.onError = [this](const std::string& text) { errors.push_back(text); };
        handler.onSessionsChanged = [this] { ++reloads; };
        testCase.id = Uuid::generate();
        testCase.title = "Checkout";
        testCase.applicationId = application;
        testFile.id = Uuid::generate();
        testFile.fileName = "shop.apk";
        testFile.platformRaw = "android";
        testFile.localFilePath = "/builds/shop.apk";
        handler.findTestCase = [this](const Uuid& id) {
            return id == testCase.id ? std::optional(testCase) : std::nullopt;
        };
        handler.findTestFile = [this](const Uuid& id) {
            return id == testFile.id ? std::optional(testFile) : std::nullopt;
        };
        handler.enqueueRun = [this](const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                    const TestFileInfo& file, const RunSessionOptions& options) {
            enqueued.push_back({plan, platform, device, file, options});
            return outcome;
        };
    }

    TestSession session(Platform platform) const {
        TestSession s(Uuid::generate(), platform, "Shop", "shop.apk", application, testFile.id,
                      TestSessionStatus::completed, {});
        s.testCaseId = testCase.id;
        s.wipeData = false;
        s.keepAlive = true;
        s.sessionTimeout = 45;
        s.verboseLogcat = true;
        return s;
    }
    void setDefaultDevice(const std::string& platform, const std::string& device) {
        defaults.setValue(AppDefaultDeviceStore::defaultsKey,
                          nlohmann::json{{platform + "|" + application.toString(), device}});
    }

    TempDir dir{"kelvora-rerun"};
    UserDefaults defaults{dir.path() / "defaults.json"};
    AppSettings settings{defaults};
    testing::HeldTasks tasks;
    testing::FakeAndroidSdk sdk;
    SessionRerunHandler handler{{settings, defaults, tasks, sdk.locator(), {}}};
    Uuid application = Uuid::generate();
    TestCase testCase;
    TestFileInfo testFile;
    RunEnqueueOutcome outcome = RunEnqueueOutcome::enqueued;
    std::vector<Enqueued> enqueued;
    std::vector<std::string> errors;
    int reloads = 0;
    testing::LogCapture log;
};

TEST_F(SessionRerunHandlerTest, PreselectsTheSessionsDeviceThenTheApplicationsDefault) {
    handler.availableAvdsProvider = [] { return std::vector<AvdInfo>{avd("Pixel"), avd("Tablet")}; };
    handler.availableSimulatorsProvider = [] { return std::vector<SimulatorInfo>{simulator("A"), simulator("B")}; };
    const struct {
        Platform platform;
        std::optional<std::string> sessionDevice;
        std::optional<std::string> defaultDevice;
        std::optional<std::string> selected;
    } cases[] = {
        {Platform::android, "Tablet", "Pixel", "Tablet"},
        {Platform::android, "Gone", "Pixel", "Pixel"},
        {Platform::android, std::nullopt, "Pixel", "Pixel"},
        {Platform::android, "Gone", std::nullopt, std::nullopt},
        {Platform::android, "Gone", "AlsoGone", std::nullopt},
        {Platform::iOS, "B", "A", "B"},
        {Platform::iOS, "Gone", "A", "A"},
        {Platform::iOS, "Gone", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        defaults.remove(AppDefaultDeviceStore::defaultsKey);
        if (c.defaultDevice) setDefaultDevice(c.platform == Platform::iOS ? "iOS" : "android", *c.defaultDevice);
        auto s = session(c.platform);
        (c.platform == Platform::iOS ? s.simulatorUdid : s.avdName) = c.sessionDevice;
        handler.selectedAvd.set(avd("Stale"));
        handler.presentRerunSheet(s);

        EXPECT_TRUE(handler.showRerunSheet.get());
        const auto avdSelected = handler.selectedAvd.get();
        const auto simSelected = handler.selectedSimulator.get();
        if (c.platform == Platform::iOS) {
            EXPECT_FALSE(avdSelected);
            EXPECT_EQ(simSelected ? std::optional(simSelected->udid) : std::nullopt, c.selected);
        } else {
            EXPECT_FALSE(simSelected);
            EXPECT_EQ(avdSelected ? std::optional(avdSelected->name) : std::nullopt, c.selected);
        }
        EXPECT_EQ(handler.rerunSession.get(), s);
        EXPECT_FALSE(handler.wipeData.get());
        EXPECT_TRUE(handler.keepAlive.get());
        EXPECT_EQ(handler.sessionTimeout.get(), 45);
        handler.cancelRerun();
    }
    EXPECT_EQ(tasks.size(), 0u);  // the provider's AVDs: no discovery
}

TEST_F(SessionRerunHandlerTest, AnEmptyAvdListIsFilledByTheFallbackDiscovery) {
    sdk.addAvd("Pixel_7");
    sdk.addAvd("Api30");
    sdk.setListedAvds("Api30\nPixel_7\n");
    auto s = session(Platform::android);
    s.avdName = "Pixel_7";
    handler.presentRerunSheet(s);
    EXPECT_TRUE(handler.isDiscoveringAvds.get());
    EXPECT_TRUE(handler.availableAvds.get().empty());
    EXPECT_FALSE(handler.selectedAvd.get());

    tasks.runAll();
    EXPECT_FALSE(handler.isDiscoveringAvds.get());
    EXPECT_EQ(names(handler.availableAvds.get()), (std::vector<std::string>{"Api30", "Pixel_7"}));
    ASSERT_TRUE(handler.selectedAvd.get());
    EXPECT_EQ(handler.selectedAvd.get()->name, "Pixel_7");
    EXPECT_TRUE(log.contains("INFO", "SessionRerunHandler", "🔁 presentRerunSheet() — fallback discovery found 2 AVD(s)"));
}

TEST_F(SessionRerunHandlerTest, ALateDiscoveryNeverReplacesAFilledList) {
    sdk.addAvd("Found");
    sdk.setListedAvds("Found\n");
    handler.presentRerunSheet(session(Platform::android));
    handler.availableAvds.set({avd("Meanwhile")});
    tasks.runAll();
    EXPECT_FALSE(handler.isDiscoveringAvds.get());
    EXPECT_EQ(names(handler.availableAvds.get()), std::vector<std::string>{"Meanwhile"});

    // Nothing found: the sheet says no AVD is available.
    sdk.setListedAvds("");
    std::filesystem::remove_all(sdk.avdHome());
    handler.availableAvds.set({});
    handler.presentRerunSheet(session(Platform::android));
    tasks.runAll();
    EXPECT_FALSE(handler.isDiscoveringAvds.get());
    EXPECT_TRUE(handler.availableAvds.get().empty());
}

TEST_F(SessionRerunHandlerTest, RefusesInOrderAndKeepsTheSheetOpen) {
    handler.availableAvdsProvider = [] { return std::vector<AvdInfo>{avd("Pixel")}; };
    const struct {
        const char* name;
        Platform platform;
        std::function<void(SessionRerunHandlerTest&, TestSession&)> breakIt;
        const char* message;
    } cases[] = {
        {"no test case id", Platform::android, [](auto&, TestSession& s) { s.testCaseId.reset(); },
         "Cannot re-run: the original test case no longer exists."},
        {"test case gone", Platform::android, [](auto& t, TestSession&) { t.handler.findTestCase = nullptr; },
         "Cannot re-run: the original test case no longer exists."},
        {"test file gone", Platform::android, [](auto&, TestSession& s) { s.fileId = Uuid::generate(); },
         "Cannot re-run: the build file is not attached on this device."},
        {"no local copy, no device either", Platform::android,
         [](auto& t, TestSession&) {
             t.testFile.localFilePath = "";
             t.handler.availableAvdsProvider = [] { return std::vector<AvdInfo>{}; };
         },
         "Cannot re-run: the build file is not attached on this device."},
        {"no emulator", Platform::android, [](auto&, TestSession& s) { s.avdName = "Gone"; },
         "Select an emulator to re-run on."},
        {"no simulator", Platform::iOS, [](auto&, TestSession&) {}, "Select a simulator to re-run on."},
        {"no application", Platform::android, [](auto& t, TestSession&) { t.testCase.applicationId.reset(); },
         "Cannot re-run: the test case has no linked application."},
        {"no run queue", Platform::android, [](auto& t, TestSession&) { t.handler.enqueueRun = nullptr; },
         "Failed to start session: the run queue is not available."},
    };
    for (const auto& c : cases) {
        SessionRerunHandlerTest& self = *this;
        auto saved = std::make_tuple(testCase, testFile);
        auto find = handler.findTestCase;
        auto enqueue = handler.enqueueRun;
        auto provider = handler.availableAvdsProvider;
        auto s = session(c.platform);
        s.avdName = "Pixel";
        c.breakIt(self, s);
        handler.presentRerunSheet(s);
        errors.clear();
        handler.confirmRerun();

        EXPECT_EQ(errors, std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(handler.showRerunSheet.get()) << c.name;
        EXPECT_EQ(handler.rerunSession.get(), s) << c.name;
        EXPECT_TRUE(enqueued.empty()) << c.name;
        std::tie(testCase, testFile) = saved;
        handler.findTestCase = find;
        handler.enqueueRun = enqueue;
        handler.availableAvdsProvider = provider;
        handler.cancelRerun();
    }
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(log.contains("ERROR", "SessionRerunHandler", "🔁 confirmRerun() — enqueue bridge unavailable"));

    errors.clear();
    handler.confirmRerun();  // no session: logged only
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(log.contains("WARN", "SessionRerunHandler", "🔁 confirmRerun() — no rerunSession set"));
}

TEST_F(SessionRerunHandlerTest, EnqueuesTheUsersChoicesAndTheOldSessionsSettingsUnchanged) {
    handler.availableAvdsProvider = [] { return std::vector<AvdInfo>{avd("Pixel"), avd("Tablet")}; };
    auto s = session(Platform::android);
    s.avdName = "Pixel";
    handler.presentRerunSheet(s);
    handler.selectedAvd.set(avd("Tablet"));
    handler.wipeData.set(true);
    handler.keepAlive.set(false);
    handler.sessionTimeout.set(600);
    handler.confirmRerun();

    ASSERT_EQ(enqueued.size(), 1u);
    const auto& e = enqueued[0];
    EXPECT_EQ(e.platform, Platform::android);
    EXPECT_EQ(e.device, RunQueueDevice::android(avd("Tablet")));
    EXPECT_EQ(e.file.id, testFile.id);
    EXPECT_EQ(e.options, (RunSessionOptions{true, false, 600, true}));
    EXPECT_TRUE(e.plan.isAdhocCase());
    ASSERT_EQ(e.plan.cases.size(), 1u);
    EXPECT_EQ(e.plan.cases[0].id, testCase.id);
    EXPECT_EQ(e.plan.applicationId, application);
    EXPECT_EQ(e.plan.availablePlatforms, std::set<Platform>{Platform::android});
    EXPECT_TRUE(log.contains("INFO", "SessionRerunHandler",
                             "🔁 confirmRerun() — enqueueing 'Checkout' on Tablet Phone, wipe=true, keepAlive=false, "
                             "timeout=600"));

    // Closed and reset to the current default; the old record is untouched by design.
    EXPECT_FALSE(handler.showRerunSheet.get());
    EXPECT_FALSE(handler.rerunSession.get());
    EXPECT_FALSE(handler.selectedAvd.get());
    EXPECT_FALSE(handler.keepAlive.get());
    EXPECT_EQ(handler.sessionTimeout.get(), 300);
    EXPECT_TRUE(handler.wipeData.get());
    EXPECT_EQ(reloads, 1);
}

TEST_F(SessionRerunHandlerTest, ToolchainPromptCancelKeepsTheSheetAndFixClosesIt) {
    handler.availableSimulatorsProvider = [] { return std::vector<SimulatorInfo>{simulator("A")}; };
    auto s = session(Platform::iOS);
    s.simulatorUdid = "A";
    handler.presentRerunSheet(s);
    handler.sessionTimeout.set(900);

    outcome = RunEnqueueOutcome::blockedCancelled;
    handler.confirmRerun();
    EXPECT_TRUE(handler.showRerunSheet.get());
    EXPECT_EQ(handler.sessionTimeout.get(), 900);
    EXPECT_EQ(handler.selectedSimulator.get(), simulator("A"));
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(log.contains("INFO", "SessionRerunHandler", "🔁 confirmRerun() — blocked on toolchain, user cancelled"));

    outcome = RunEnqueueOutcome::blockedFixRequested;
    handler.confirmRerun();
    EXPECT_FALSE(handler.showRerunSheet.get());
    EXPECT_EQ(handler.sessionTimeout.get(), 300);
    EXPECT_EQ(reloads, 1);
    ASSERT_EQ(enqueued.size(), 2u);
    EXPECT_EQ(enqueued[1].platform, Platform::iOS);
    EXPECT_EQ(enqueued[1].device, RunQueueDevice::ios(simulator("A")));
    EXPECT_TRUE(log.contains("INFO", "SessionRerunHandler", "🔁 confirmRerun() — blocked on toolchain, user chose Fix"));
}

TEST_F(SessionRerunHandlerTest, ScriptNeedsAdbRootAsksAboutTheSessionsTestCase) {
    std::vector<std::optional<Uuid>> asked;
    handler.scriptNeedsAdbRootProvider = [&](const std::optional<Uuid>& id) {
        asked.push_back(id);
        return true;
    };
    EXPECT_TRUE(handler.scriptNeedsAdbRoot());
    handler.availableSimulatorsProvider = [] { return std::vector<SimulatorInfo>{}; };
    handler.presentRerunSheet(session(Platform::iOS));
    EXPECT_TRUE(handler.scriptNeedsAdbRoot());
    EXPECT_EQ(asked, (std::vector<std::optional<Uuid>>{std::nullopt, testCase.id}));
}

} // namespace
} // namespace kelvora
