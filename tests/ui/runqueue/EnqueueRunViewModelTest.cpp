// The enqueue sheet's model: platform options, the narrowed lists, the selection rules after
// platform changes and loads, overlapping loads and the submit.
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "testing/RunQueueFakes.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/runqueue/EnqueueRunViewModel.h"

namespace kelvora::ui {
namespace {

using testing::queueAvd;
using testing::queueSimulator;
using testing::queueTestFile;

// Two calls with the same name give equal devices, so tests build the expected value anew instead
// of keeping the first one.
RunQueueDevice avdDevice(const std::string& name) { return RunQueueDevice::android(queueAvd(name)); }

// The UDID is the identity and the state is part of the value: the same UDID with another state is
// the same device for reselection, yet compares unequal.
RunQueueDevice simDevice(const std::string& udid, const std::string& state = "Shutdown") {
    auto sim = queueSimulator(udid);
    sim.state = state;
    return RunQueueDevice::ios(sim);
}

// The raw platform is passed on as it is, so a test can make files with a missing, empty or
// differently cased platform.
TestFileInfo file(std::optional<std::string> platformRaw, bool archived = false) {
    auto f = queueTestFile(std::move(platformRaw));
    f.isArchived = archived;
    return f;
}

// Keeps the order, so comparing the result checks the sequence of the devices as well as which
// ones are there.
std::vector<std::string> idsOf(const std::vector<RunQueueDevice>& devices) {
    std::vector<std::string> ids;
    for (const auto& d : devices) ids.push_back(d.id());
    return ids;
}

// A model whose loads the test completes: each loader answers what the bench holds when its
// work runs.
struct EnqueueBench {
    // The arguments of one submit call, kept so a test can check the number of submits and exactly
    // what was sent.
    struct Submitted {
        RunPlan plan;
        Platform platform;
        RunQueueDevice device;
        TestFileInfo file;
    };

    explicit EnqueueBench(std::set<Platform> platforms, bool withLoaders = true) {
        plan = testing::queuePlan({testing::queueCase("first"), testing::queueCase("second")});
        plan.availablePlatforms = std::move(platforms);
        // Left empty when withLoaders is false, which is how a model without loaders is made.
        EnqueueRunViewModel::DeviceLoader devicesLoader;
        EnqueueRunViewModel::TestFileLoader filesLoader;
        if (withLoaders) {
            // Answers with the bench's list at the time the work runs. A test can therefore change
            // the answer after asking for the load.
            devicesLoader = [this] { return devices; };
            filesLoader = [this] { return files; };
        }
        model = std::make_unique<EnqueueRunViewModel>(
            plan, devicesLoader, filesLoader,
            [this](const RunPlan& p, Platform platform, const RunQueueDevice& device, const TestFileInfo& f) {
                submitted.push_back({p, platform, device, f});
            },
            executor);
    }

    // Both loads, ended at once.
    void load() {
        // Both requests are queued before either runs, so the two loads overlap as they do when
        // the sheet is shown.
        model->loadDevices();
        model->loadTestFiles();
        finish();
    }
    // Running the work is not enough: the results reach the model through the event queue, so
    // events are processed too.
    void finish() {
        executor.runAll();
        testing::processEvents();
    }

    testing::HeldExecutor executor;
    RunPlan plan;
    std::vector<RunQueueDevice> devices;
    std::vector<TestFileInfo> files;
    std::vector<Submitted> submitted;
    // Declared last, so it is destroyed first, while the executor and the lists its callbacks use
    // still exist.
    std::unique_ptr<EnqueueRunViewModel> model;
};

TEST(EnqueueRunViewModelTest, APlanOfOnePlatformIsReadyAfterItsLoadsWithoutAClick) {
    EnqueueBench b({Platform::android});
    EXPECT_EQ(b.model->platformOptions(), std::vector<Platform>{Platform::android});
    // The host preselects the only platform while both lists are still empty.
    b.model->setSelectedPlatform(Platform::android);
    EXPECT_FALSE(b.model->selectedDevice());
    EXPECT_FALSE(b.model->selectedTestFile());

    // One device and one file per platform. The simulator stays in the full list, but the Android
    // filter leaves just Pixel, and a single candidate is selected by itself. The same goes for
    // the file.
    b.devices = {avdDevice("Pixel"), simDevice("SIM-1")};
    const auto apk = file("android");
    b.files = {apk, file("iOS")};
    b.model->loadDevices();
    b.model->loadTestFiles();
    // Both flags are up as soon as the loads are requested, before any held work has run.
    EXPECT_TRUE(b.model->isLoadingDevices());
    EXPECT_TRUE(b.model->isLoadingTestFiles());
    b.finish();
    EXPECT_FALSE(b.model->isLoadingDevices());
    EXPECT_FALSE(b.model->isLoadingTestFiles());
    EXPECT_EQ(b.model->availableDevices().size(), 2u) << "both platforms are kept";
    EXPECT_EQ(b.model->selectedDevice(), avdDevice("Pixel"));
    ASSERT_TRUE(b.model->selectedTestFile());
    EXPECT_EQ(b.model->selectedTestFile()->id, apk.id);
    // An assert, because submit does nothing when it is not allowed and the checks on submitted[0]
    // would then have no element to read.
    ASSERT_TRUE(b.model->canSubmit());

    b.model->submit();
    ASSERT_EQ(b.submitted.size(), 1u);
    // The callback has to get the plan the model was built with, together with the selected
    // platform, device and file.
    EXPECT_EQ(b.submitted[0].plan.id, b.plan.id);
    EXPECT_EQ(b.submitted[0].plan.cases, b.plan.cases);
    EXPECT_EQ(b.submitted[0].platform, Platform::android);
    EXPECT_EQ(b.submitted[0].device, avdDevice("Pixel"));
    EXPECT_EQ(b.submitted[0].file.id, apk.id);
}

TEST(EnqueueRunViewModelTest, PlatformOptionsFollowThePlanInAFixedOrder) {
    struct Row {
        std::set<Platform> platforms;
        std::vector<Platform> options;
    };
    // No platforms give no options. With both, Android comes first even though the row names iOS
    // first.
    const Row rows[] = {{{}, {}},
                        {{Platform::iOS}, {Platform::iOS}},
                        {{Platform::iOS, Platform::android}, {Platform::android, Platform::iOS}}};
    for (const auto& row : rows) {
        EnqueueBench b(row.platforms);
        EXPECT_EQ(b.model->platformOptions(), row.options);
    }
}

TEST(EnqueueRunViewModelTest, EachPlatformSwitchClearsAndReappliesTheSingleCandidateRule) {
    EnqueueBench b({Platform::android, Platform::iOS});
    // Two devices but one file per platform: after each switch the file is selected by itself,
    // while the device waits for the user.
    b.devices = {avdDevice("Pixel"), avdDevice("Tablet"), simDevice("SIM-1"), simDevice("SIM-2")};
    const auto apk = file("android");
    const auto ipa = file("iOS");
    b.files = {apk, ipa};
    b.load();
    // Nothing is chosen for the user and nothing is offered before a platform.
    EXPECT_FALSE(b.model->selectedPlatform());
    EXPECT_TRUE(b.model->filteredDevices().empty());
    EXPECT_TRUE(b.model->filteredTestFiles().empty());

    b.model->setSelectedPlatform(Platform::android);
    EXPECT_EQ(idsOf(b.model->filteredDevices()), (std::vector<std::string>{"avd:Pixel", "avd:Tablet"}));
    EXPECT_EQ(b.model->selectedTestFile()->id, apk.id);
    EXPECT_FALSE(b.model->selectedDevice()) << "two AVDs: the user picks";
    EXPECT_FALSE(b.model->canSubmit());
    // Called although canSubmit is false, to show that submit checks for itself and does not rely
    // on a disabled button.
    b.model->submit();
    EXPECT_TRUE(b.submitted.empty());
    b.model->setSelectedDevice(avdDevice("Tablet"));
    EXPECT_TRUE(b.model->canSubmit());

    // The switch drops Tablet, which iOS does not offer, and replaces the file with the one iOS
    // candidate.
    b.model->setSelectedPlatform(Platform::iOS);
    EXPECT_FALSE(b.model->selectedDevice());
    EXPECT_EQ(b.model->selectedTestFile()->id, ipa.id);

    // Back again: the earlier AVD is not restored.
    b.model->setSelectedPlatform(Platform::android);
    EXPECT_FALSE(b.model->selectedDevice());
    EXPECT_EQ(b.model->selectedTestFile()->id, apk.id);

    // Without a platform nothing is offered, so the file goes as well, although it was selected a
    // moment ago.
    b.model->setSelectedPlatform(std::nullopt);
    EXPECT_FALSE(b.model->selectedDevice());
    EXPECT_FALSE(b.model->selectedTestFile());
}

TEST(EnqueueRunViewModelTest, AReloadReplacesTheSelectionByIdentityOrClearsIt) {
    EnqueueBench b({Platform::iOS, Platform::android});
    // Set before anything is loaded. The selection rules therefore run when the loads end, not
    // when the platform is chosen.
    b.model->setSelectedPlatform(Platform::iOS);
    b.devices = {simDevice("SIM-1"), simDevice("SIM-2")};
    b.load();
    // Two simulators are offered, so neither is selected until the test picks one.
    b.model->setSelectedDevice(simDevice("SIM-1"));

    // Same UDID, new state: still selected, with the fresh value.
    int deviceChanges = 0;
    // Connected after the manual selection, so the counter sees just what the reloads do.
    QObject::connect(b.model.get(), &EnqueueRunViewModel::selectedDeviceChanged, [&] { ++deviceChanges; });
    b.devices = {simDevice("SIM-1", "Booted"), simDevice("SIM-2")};
    b.load();
    EXPECT_EQ(b.model->selectedDevice(), simDevice("SIM-1", "Booted"));
    // One signal for the whole reload: the old value is replaced by the fresh one, without a
    // cleared selection in between being announced.
    EXPECT_EQ(deviceChanges, 1);

    // An equal reload changes nothing observed.
    int listChanges = 0;
    QObject::connect(b.model.get(), &EnqueueRunViewModel::availableDevicesChanged, [&] { ++listChanges; });
    // The loader answers with the same values as before, so neither the list nor the selection may
    // signal. Observers would otherwise redraw on every refresh.
    b.load();
    EXPECT_EQ(listChanges, 0);
    EXPECT_EQ(deviceChanges, 1);

    // The selected one gone, one left: cleared, then the only one is chosen.
    b.devices = {simDevice("SIM-2"), avdDevice("Pixel")};
    b.load();
    EXPECT_EQ(b.model->selectedDevice(), simDevice("SIM-2"));

    // Gone with two others left: nothing chosen.
    b.devices = {simDevice("SIM-3"), simDevice("SIM-4")};
    b.load();
    EXPECT_FALSE(b.model->selectedDevice());
}

TEST(EnqueueRunViewModelTest, OnlyUnarchivedFilesOfExactlyThePlatformAreOffered) {
    EnqueueBench b({Platform::android});
    const auto archived = file("android", true);
    const auto offered = file("android");
    // Six files, one of which qualifies. The others fail for being archived, having no platform,
    // having an empty one, being spelled "Android" with a capital, or being for iOS. The match is
    // exact, including case.
    b.files = {archived, file(std::nullopt), file(""), file("Android"), file("iOS"), offered};
    b.load();
    b.model->setSelectedPlatform(Platform::android);
    EXPECT_EQ(b.model->availableTestFiles().size(), 6u);
    ASSERT_EQ(b.model->filteredTestFiles().size(), 1u);
    EXPECT_EQ(b.model->filteredTestFiles()[0].id, offered.id);
    EXPECT_EQ(b.model->selectedTestFile()->id, offered.id);

    // A selection the filter refuses is cleared at the next reconcile.
    b.model->setSelectedTestFile(archived);
    b.model->reconcileTestFileSelection();
    EXPECT_EQ(b.model->selectedTestFile()->id, offered.id);
}

TEST(EnqueueRunViewModelTest, WithoutLoadersNothingLoadsAndNothingCanBeSubmitted) {
    EnqueueBench b({Platform::android}, false);
    b.model->setSelectedPlatform(Platform::android);
    int flags = 0;
    // Counts every change of the flag, so a loading state that went on and straight off again
    // would be caught too, which reading the flag afterwards would miss.
    QObject::connect(b.model.get(), &EnqueueRunViewModel::isLoadingDevicesChanged, [&] { ++flags; });
    b.model->loadDevices();
    b.model->loadTestFiles();
    // Without a loader no work is queued at all, instead of work that ends with an empty list.
    EXPECT_TRUE(b.executor.held.empty());
    EXPECT_EQ(flags, 0);
    EXPECT_FALSE(b.model->isLoadingDevices());
    EXPECT_TRUE(b.model->availableDevices().empty());
    b.model->submit();
    EXPECT_TRUE(b.submitted.empty());
}

TEST(EnqueueRunViewModelTest, OverlappingLoadsApplyOnlyTheNewestOne) {
    // The second request has to win in either order of completion, so the same steps run once for
    // each order.
    for (const bool newestEndsFirst : {true, false}) {
        SCOPED_TRACE(newestEndsFirst ? "the first load ends after the second" : "in order");
        EnqueueBench b({Platform::android});
        b.model->setSelectedPlatform(Platform::android);
        b.model->loadDevices(); // held[0]
        b.model->loadDevices(); // held[1], a refresh
        ASSERT_EQ(b.executor.held.size(), 2u);
        // The two pieces of work are taken out of the executor because runAll would run them
        // itself, and the test needs to choose which ends first.
        auto first = std::move(b.executor.held[0].second);
        auto second = std::move(b.executor.held[1].second);
        b.executor.held.clear();
        // Sets the bench's list just before running the work, since the loader reads it at that
        // moment. Each load thus gets its own answer, whichever order they run in.
        const auto end = [&](auto& work, std::vector<RunQueueDevice> answer) {
            b.devices = std::move(answer);
            work();
            testing::processEvents();
        };
        if (newestEndsFirst) {
            end(second, {avdDevice("Fresh")});
            EXPECT_FALSE(b.model->isLoadingDevices()) << "the newest load has ended";
            // Arrives after the newest load has been applied and must change nothing. It holds two
            // devices, so applying it would alter the list and also clear the automatic selection.
            end(first, {avdDevice("Stale"), avdDevice("Older")});
        } else {
            // Ending first does not help the older load: its answer is dropped and the loading
            // flag stays up for the newer one.
            end(first, {avdDevice("Stale"), avdDevice("Older")});
            EXPECT_TRUE(b.model->isLoadingDevices()) << "the newest load still runs";
            EXPECT_TRUE(b.model->availableDevices().empty());
            end(second, {avdDevice("Fresh")});
        }
        EXPECT_FALSE(b.model->isLoadingDevices());
        EXPECT_EQ(idsOf(b.model->availableDevices()), std::vector<std::string>{"avd:Fresh"});
        // Fresh is the single candidate for Android, so it is selected in both orders.
        EXPECT_EQ(b.model->selectedDevice(), avdDevice("Fresh"));
    }
}

TEST(EnqueueRunViewModelTest, ClosingDropsLoadsInFlight) {
    EnqueueBench b({Platform::android});
    b.model->setSelectedPlatform(Platform::android);
    b.devices = {avdDevice("Pixel")};
    b.files = {file("android")};
    b.model->loadDevices();
    b.model->loadTestFiles();
    // Clears both flags at once, while the work is still queued in the executor.
    b.model->dropLoadsInFlight();
    EXPECT_FALSE(b.model->isLoadingDevices());
    EXPECT_FALSE(b.model->isLoadingTestFiles());
    // The queued work is not cancelled: it still runs, and the loaders would answer with Pixel and
    // the file. The lists stay empty because those results no longer belong to a current load.
    b.finish();
    EXPECT_TRUE(b.model->availableDevices().empty());
    EXPECT_TRUE(b.model->availableTestFiles().empty());
}

} // namespace
} // namespace kelvora::ui
