// The device check models: the AVD check on the test bed's fake emulator and adb, overlapping
// checks, the simulator check and the AVD picker.
#include <chrono>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "devices/android/adb/ADBClient.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/android/emulator/EmulatorProbe.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/devices/AdbCheckViewModel.h"
#include "ui/devices/AvdPickerViewModel.h"
#include "ui/devices/SimCheckViewModel.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeToolBed;
using testing::processEvents;
using testing::waitFor;

// Two AVDs on the bed: Pixel_7 (its emulator not started) and Tablet; both have a folder.
std::string twoAvdScenario(const std::string& rules = "[]") {
    // The rules are pasted in as raw JSON, so the argument must be a complete array. Pixel_7 comes
    // in through the device entry, which also gives the serial it will get once it runs, and
    // Tablet through the plain list.
    return R"({"rules": )" + rules + R"(, "android": {"avds": ["Tablet"], "devices": [
               {"serial": "emulator-5554", "avd": "Pixel_7", "running": false}]}})";
}

// The AVD home of the bed's SDK, and the default one of its home folder, which the folder
// listings read when the emulator lists nothing.
void addAvdFolder(const FakeToolBed& bed, const std::string& name, const std::string& config) {
    // An AVD is an .ini record that points to a folder with the config. Both copies of the record
    // name this one folder, so config.ini is written once.
    const auto folder = bed.avdHome() / (name + ".avd");
    const auto ini = "avd.ini.encoding=UTF-8\npath=" + folder.string() + "\ntarget=android-34\n";
    bed.writeFile("avd/" + name + ".ini", ini);
    bed.writeFile(".android/avd/" + name + ".ini", ini);
    bed.writeFile("avd/" + name + ".avd/config.ini", config);
}

// The names, sorted (the listing gives them in the emulator's order).
std::vector<std::string> avdNames(const AvdStatus& status) {
    // Sorting keeps the comparisons independent of the order of the listing, so the tests can
    // expect Pixel_7 before Tablet.
    std::vector<std::string> out;
    for (const auto& a : status.avds()) out.push_back(a.name);
    std::sort(out.begin(), out.end());
    return out;
}

// A copy: the model's list is replaced while an action runs.
std::optional<AvdInfo> avdNamed(const ui::AdbCheckViewModel& model, const std::string& name) {
    for (const auto& a : model.avdStatus().avds())
        if (a.name == name) return a;
    return std::nullopt;
}

class AdbCheckBed : public ::testing::Test {
protected:
    // The locator is assigned after all members exist, including the supervisor. That works
    // because the supervisor's adb callback captures this and asks locator_ for the path when it
    // is called, not when it is built.
    AdbCheckBed() : bed_(twoAvdScenario()) { locator_ = bed_.androidLocator(); }

    void addBothAvdFolders() {
        addAvdFolder(bed_, "Pixel_7", "hw.lcd.width=1080\nhw.lcd.height=2400\nhw.lcd.density=420\nabi.type=x86_64\n");
        addAvdFolder(bed_, "Tablet", "hw.lcd.width=1600\nhw.lcd.height=2560\n");
    }

    // The executor decides when a check runs: tests pass the context's own to get a result after
    // processing events, or a held one to choose the order in which checks end.
    std::unique_ptr<ui::AdbCheckViewModel> makeModel(ui::WorkExecutor& executor) {
        return std::make_unique<ui::AdbCheckViewModel>(supervisor_, executor, ui_.scheduler,
                                                       ui::AdbCheckViewModel::Tools{locator_, nullptr, nullptr});
    }

    // Counts the supervisor's start messages in the log. rfind with position 0 matches at the
    // start of the text only, so whatever follows the prefix doesn't matter.
    int pollingStarts() const {
        int n = 0;
        for (const auto& m : log_.messages("INFO", "AvdRuntimeSupervisor"))
            if (m.rfind("AvdRuntimeSupervisor polling started", 0) == 0) ++n;
        return n;
    }

    FakeToolBed bed_;
    AndroidSDKLocator locator_;
    testing::LogCapture log_;
    testing::TestUiContext ui_;
    // Polls once when started, then only when the test asks (the interval is never reached).
    AvdRuntimeSupervisor supervisor_{
        std::make_shared<EmulatorProbe>(
            std::make_shared<ADBClient>([this] { return locator_.locateAdb().path; }), 10s),
        std::chrono::hours(1)};
};

TEST_F(AdbCheckBed, AFoundListingComesFromTheEmulatorAndStartsPollingOnce) {
    addBothAvdFolders();
    auto model = makeModel(ui_.executor);
    // The list is returned directly, while the published status is read after the events have been
    // processed. Both must hold the same AVDs.
    const auto avds = model->discoverAvds();
    processEvents();
    EXPECT_EQ(avdNames(model->avdStatus()), (std::vector<std::string>{"Pixel_7", "Tablet"}));
    EXPECT_EQ(model->avdStatus().source(), AvdListingSource::emulator);
    EXPECT_EQ(avds, model->avdStatus().avds());
    EXPECT_FALSE(model->isCheckingAvds());
    EXPECT_TRUE(model->lifecycleManager().isSubscribed());
    // The log keeps the emulator's order, Tablet before Pixel_7, while avdNames gives them sorted.
    EXPECT_TRUE(log_.mentions("AdbCheck", "✅ discoverAvds() avd result: found(avds: [Tablet, Pixel_7], source: emulator)"));

    // The second discovery finds the AVDs again, but polling is already on, so the log must still
    // hold a single start message.
    model->discoverAvds();
    processEvents();
    EXPECT_EQ(pollingStarts(), 1);
    EXPECT_TRUE(log_.contains("INFO", "AdbCheck", "▶️ discoverAvds() called"));
}

TEST_F(AdbCheckBed, TheAvdFolderAloneGivesAnUnverifiedListAndNothingGivesNotFound) {
    addBothAvdFolders();
    // The rule makes the emulator's own listing print nothing, which pushes the check to the
    // folders. The source then reads avdFolder, so the caller can tell this list from a verified
    // one.
    bed_.writeFile("scenario.json", twoAvdScenario(R"([{"tool": "emulator", "args": ["-list-avds"], "stdout": ""}])"));
    auto model = makeModel(ui_.executor);
    model->checkAvds();
    processEvents();
    ASSERT_TRUE(model->avdStatus().isFound()) << log_.dump();
    EXPECT_EQ(model->avdStatus().source(), AvdListingSource::avdFolder);

    // Both homes have to be emptied, because either one would still supply names. They are created
    // again so that the check meets empty folders, not absent ones.
    for (const auto& home : {bed_.avdHome(), bed_.dir() / ".android/avd"}) {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
    }
    // Attached after the first check, so the two signals counted below belong to this discovery
    // alone.
    QSignalSpy checking(model.get(), &ui::AdbCheckViewModel::isCheckingAvdsChanged);
    EXPECT_TRUE(model->discoverAvds().empty());
    processEvents();
    EXPECT_EQ(model->avdStatus(), AvdStatus::notFound());
    EXPECT_EQ(checking.count(), 2);  // up, then down
    EXPECT_TRUE(log_.mentions("AdbCheck", "✅ checkAvds() finished with result: found(avds: ["));
}

TEST_F(AdbCheckBed, ACheckEndingAfterANewerOneChangesNothing) {
    addBothAvdFolders();
    // Keeps the posted work until the test runs it, so two checks can overlap in a fixed order
    // without threads or sleeps.
    testing::HeldExecutor held;
    auto model = makeModel(held);
    model->checkAvds();
    model->checkAvds();
    ASSERT_EQ(held.held.size(), 2u);
    EXPECT_TRUE(model->isCheckingAvds());

    // The older check ends first: the flag stays up for the newer one.
    auto older = std::move(held.held.front().second);
    // Both callables are moved out before the list is cleared, since clearing would destroy the
    // work the test still wants to run.
    auto newer = std::move(held.held.back().second);
    held.held.clear();
    older();
    processEvents();
    EXPECT_TRUE(model->isCheckingAvds());
    // The older check has delivered its result, and it is discarded: the status is still unknown,
    // not a list that the newer check would soon replace.
    EXPECT_EQ(model->avdStatus(), AvdStatus::unknown());
    newer();
    processEvents();
    EXPECT_FALSE(model->isCheckingAvds());
    EXPECT_EQ(avdNames(model->avdStatus()), (std::vector<std::string>{"Pixel_7", "Tablet"}));

    // A slow check that ends after a newer one does not overwrite the newer list.
    model->checkAvds();
    // Taken out before the next check is posted, so that runAll further down runs the newer check
    // and leaves this one pending.
    auto slow = std::move(held.held.front().second);
    held.held.clear();
    const auto tabletIni = bed_.avdHome() / "Tablet.ini";  // the emulator lists names; this is its record
    // Tablet has to vanish from the records as well as from the scenario below, so that the newer
    // check finds Pixel_7 alone.
    std::filesystem::rename(tabletIni, bed_.dir() / "Tablet.ini.aside");
    bed_.writeFile("scenario.json", R"({"android": {"devices": [{"serial": "emulator-5554", "avd": "Pixel_7", "running": false}]}})");
    model->checkAvds();
    held.runAll();
    processEvents();
    EXPECT_EQ(avdNames(model->avdStatus()), std::vector<std::string>{"Pixel_7"});
    EXPECT_FALSE(model->isCheckingAvds());

    std::filesystem::rename(bed_.dir() / "Tablet.ini.aside", tabletIni);
    // Tablet is put back before the slow check runs. That check would now find two AVDs, so if its
    // outdated result were applied, the list would show Tablet again and the test would fail.
    bed_.writeFile("scenario.json", twoAvdScenario());
    slow();
    processEvents();
    EXPECT_EQ(avdNames(model->avdStatus()), std::vector<std::string>{"Pixel_7"});
    EXPECT_FALSE(model->isCheckingAvds());
}

TEST_F(AdbCheckBed, LaunchAndStopThroughTheLifecycleManager) {
    addBothAvdFolders();
    auto model = makeModel(ui_.executor);
    model->checkAvds();
    processEvents();
    ASSERT_TRUE(avdNamed(*model, "Pixel_7")) << log_.dump();

    model->lifecycleManager().launchEmulator(*avdNamed(*model, "Pixel_7"));
    ASSERT_TRUE(waitFor([&] { return avdNamed(*model, "Pixel_7")->isRunning; }, 30s)) << log_.dump();
    // The AVD counts as running from the launch on, before adb knows it. Code that needs the
    // serial must therefore test for it and not rely on isRunning.
    EXPECT_FALSE(avdNamed(*model, "Pixel_7")->emulatorSerial);  // booting

    // A loaded machine starts the fake emulator late: poll again until adb lists it.
    auto nextPoll = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor(
        [&] {
            // The supervisor's own interval is an hour, so the test has to ask for polls itself.
            // It asks at most every 100 ms, since waitFor may evaluate the condition far more
            // often than that.
            if (std::chrono::steady_clock::now() >= nextPoll) {
                supervisor_.pollNow();
                nextPoll = std::chrono::steady_clock::now() + 100ms;
            }
            return avdNamed(*model, "Pixel_7")->emulatorSerial.has_value();
        },
        30s))
        << log_.dump();
    EXPECT_EQ(*avdNamed(*model, "Pixel_7")->emulatorSerial, "emulator-5554");

    model->lifecycleManager().stopEmulator(*avdNamed(*model, "Pixel_7"));
    processEvents();
    // Stopping is shown at once and is cleared later, when the emulator is really gone. By then
    // the running flag and the serial must be gone too.
    EXPECT_TRUE(avdNamed(*model, "Pixel_7")->isStopping);
    ASSERT_TRUE(waitFor([&] { return !avdNamed(*model, "Pixel_7")->isStopping; }, 30s)) << log_.dump();
    EXPECT_FALSE(avdNamed(*model, "Pixel_7")->isRunning);
    EXPECT_FALSE(avdNamed(*model, "Pixel_7")->emulatorSerial);

    // Hiding the page ends the subscription; showing it again while found restarts it.
    model->pageHidden();
    EXPECT_FALSE(model->lifecycleManager().isSubscribed());
    model->pageShown();
    EXPECT_TRUE(model->lifecycleManager().isSubscribed());
}

using SimStatus = IosSimulatorCatalogProvider::SimulatorStatus;

// Builds an available simulator whose name is derived from the udid. The state defaults to
// Shutdown, so a test names it only when it needs a booted one.
SimulatorInfo listedSimulator(const std::string& udid, const std::string& state = "Shutdown") {
    SimulatorInfo s;
    s.udid = udid;
    s.name = "iPhone " + udid;
    s.state = state;
    s.isAvailable = true;
    return s;
}

TEST(SimCheckViewModelTest, OnlyTheNewestReadIsAppliedAndItsEndClearsTheFlag) {
    testing::TestUiContext ui;
    testing::HeldExecutor held;
    int reads = 0;
    ui::SimCheckViewModel::Options options;
    options.readCatalog = [&reads](std::stop_token) {
        ++reads;
        // The answer depends on the order in which the reads run, not on the order in which they
        // were asked for: whichever runs first gets FIRST, the next one SECOND.
        return SimStatus::found({listedSimulator(reads == 1 ? "FIRST" : "SECOND")});
    };
    ui::SimCheckViewModel model(nullptr, held, std::move(options));
    // Without a supervisor there is no lifecycle manager, so callers have to check the pointer
    // before they use it.
    EXPECT_EQ(model.lifecycleManager(), nullptr);
    model.checkSimulators();
    model.checkSimulators();
    EXPECT_TRUE(model.isCheckingSimulators());
    // The newer read (the second call) ends first; the older, slower one ends after it.
    auto newer = std::move(held.held.back().second);
    auto older = std::move(held.held.front().second);
    held.held.clear();
    // The newer check runs first and so reads FIRST. The older one reads SECOND afterwards, and
    // its result must not replace what is shown, although it arrived last.
    newer();
    processEvents();
    EXPECT_FALSE(model.isCheckingSimulators());
    EXPECT_EQ(model.simulatorsShown().at(0).udid, "FIRST");
    older();
    processEvents();
    EXPECT_EQ(model.simulatorsShown().at(0).udid, "FIRST");
}

TEST(SimCheckViewModelTest, ReadsEndFoundOrNotFoundAndDiscoverReturnsTheList) {
    testing::TestUiContext ui;
    std::vector<SimStatus> answers{SimStatus::found({listedSimulator("A")}), SimStatus::notFound()};
    ui::SimCheckViewModel::Options options;
    options.readCatalog = [&answers](std::stop_token) {
        // Hands out one answer per read and drops it, so the list must hold as many answers as the
        // test makes reads: here two.
        auto next = answers.front();
        answers.erase(answers.begin());
        return next;
    };
    ui::SimCheckViewModel model(nullptr, ui.executor, std::move(options));
    QSignalSpy status(&model, &ui::SimCheckViewModel::simulatorStatusChanged);
    const auto found = model.discoverSimulators();
    processEvents();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(model.simulatorStatus(), SimStatus::found(found));
    EXPECT_TRUE(model.discoverSimulators().empty());
    processEvents();
    EXPECT_EQ(model.simulatorStatus(), SimStatus::notFound());
    EXPECT_FALSE(model.isCheckingSimulators());
    // The first discovery starts from unknown, so it signals just once, for found. The second
    // resets the status to unknown and then sets notFound, which makes three.
    EXPECT_EQ(status.count(), 3);  // found, unknown, notFound
}

// Writes down each call with its udid instead of changing any state, so a test can check what the
// lifecycle manager told the supervisor and in which order.
class RecordingOverrides final : public SimulatorStateOverriding {
public:
    void overrideState(const DeviceRuntimeState&, const SimulatorIdentity& identity) override { calls.push_back("override " + identity.udid); }
    void markStartingIfUntracked(const SimulatorIdentity& identity) override { calls.push_back("mark " + identity.udid); }
    std::vector<std::string> calls;
};

// Runs the task inside post, on the caller's thread, so no waiting is needed. A default stop_token
// has no stop source behind it, so the task never sees a request to stop.
class InlineSimTasks final : public BackgroundTasks {
public:
    void post(Task task) override { task(std::stop_token{}); }
};

TEST(SimCheckViewModelTest, TheLifecycleManagerRewritesTheShownRows) {
    testing::TestUiContext ui;
    RecordingOverrides supervisor;
    ui::SimCheckViewModel::Options options;
    options.readCatalog = [](std::stop_token) { return SimStatus::found({listedSimulator("A"), listedSimulator("B", "Booted")}); };
    std::vector<std::string> booted;
    // Records the udid and reports success, in place of starting a real simulator.
    options.operations.bootSimulator = [&booted](const std::string& udid, std::stop_token) {
        booted.push_back(udid);
        return true;
    };
    options.tasks = std::make_shared<InlineSimTasks>();
    ui::SimCheckViewModel model(&supervisor, ui.executor, std::move(options));
    model.checkSimulators();
    processEvents();
    ASSERT_NE(model.lifecycleManager(), nullptr);
    model.lifecycleManager()->boot(model.simulatorsShown().at(0));
    processEvents();
    EXPECT_EQ(booted, std::vector<std::string>{"A"});
    EXPECT_EQ(supervisor.calls, std::vector<std::string>{"mark A"});
    // The catalog stub keeps answering Shutdown for A, so Booted can only come from the manager
    // rewriting the shown row. B was listed as booted and must come through unchanged.
    EXPECT_EQ(model.simulatorsShown().at(0).state, "Booted");
    EXPECT_EQ(model.simulatorsShown().at(1).state, "Booted");
}

// The picker's steps, recorded.
struct PickerSteps {
    AdbStatus adb = AdbStatus::found("/sdk/platform-tools/adb");
    std::vector<std::string> listedWith;
    // The callables capture this, so the steps must outlive the model. The adb status is read when
    // discovery runs, so it can be changed until then.
    ui::AvdPickerViewModel::DiscoverAdb discoverAdb() {
        return [this] { return adb; };
    }
    ui::AvdPickerViewModel::ListAvds listAvds() {
        return [this](const std::string& path) {
            // Keeps each path the listing was asked with. An empty list therefore proves that the
            // listing never ran.
            listedWith.push_back(path);
            return AvdStatus::notFound();
        };
    }
};

TEST(AvdPickerViewModelTest, OneDiscoveryAtATimeWithTheExactAdbPathHandedOn) {
    testing::TestUiContext ui;
    testing::HeldExecutor held;
    testing::LogCapture log;
    PickerSteps steps;
    ui::AvdPickerViewModel model(steps.discoverAdb(), steps.listAvds(), held);
    model.startDiscovery();
    // A second start while the first is still pending must be ignored. The log checked below holds
    // a single startDiscovery line for the two calls.
    model.startDiscovery();
    EXPECT_TRUE(model.isCheckingAdb());
    held.runAll();
    processEvents();
    // The listing was handed over in the same turn: a flag has been up all along.
    EXPECT_FALSE(model.isCheckingAdb());
    EXPECT_TRUE(model.isCheckingAvds());
    // The first runAll ran only the adb step. Its result, applied while the events were processed,
    // posted the listing, so the held work has to be run a second time.
    held.runAll();
    processEvents();
    EXPECT_EQ(steps.listedWith, std::vector<std::string>{"/sdk/platform-tools/adb"});
    EXPECT_EQ(model.avdStatus(), AvdStatus::notFound());
    EXPECT_FALSE(model.isCheckingAvds());
    EXPECT_EQ(log.messages("INFO", "AvdPicker"),
              (std::vector<std::string>{"▶️ startDiscovery() called",
                                        "✅ ADB discovery result: found(path: \"/sdk/platform-tools/adb\")",
                                        "▶️ fetchAvds() called", "✅ AVD discovery result: notFound"}));

    // A repeat clears both results first.
    QSignalSpy changed(&model, &ui::AvdPickerViewModel::changed);
    model.startDiscovery();
    EXPECT_EQ(model.adbStatus(), AdbStatus::unknown());
    EXPECT_EQ(model.avdStatus(), AvdStatus::unknown());
    // The repeated discovery is still held by the executor, so all three signals come from the
    // start itself and not from a result.
    EXPECT_EQ(changed.count(), 3);
}

TEST(AvdPickerViewModelTest, WithoutAdbNothingIsListedAndTheAvdsStayUnknown) {
    testing::TestUiContext ui;
    PickerSteps steps;
    steps.adb = AdbStatus::notFound();
    ui::AvdPickerViewModel model(steps.discoverAdb(), steps.listAvds(), ui.executor);
    model.startDiscovery();
    // One turn is enough here: without adb no listing is posted, and the discovery ends with both
    // flags down.
    processEvents();
    EXPECT_EQ(model.adbStatus(), AdbStatus::notFound());
    // Unknown and notFound are kept apart: nobody looked for AVDs here, so the model must not
    // claim that there are none.
    EXPECT_EQ(model.avdStatus(), AvdStatus::unknown());
    EXPECT_FALSE(model.isCheckingAdb());
    EXPECT_FALSE(model.isCheckingAvds());
    EXPECT_TRUE(steps.listedWith.empty());
}

} // namespace
} // namespace kelvora
