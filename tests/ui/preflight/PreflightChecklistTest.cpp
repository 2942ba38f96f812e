/*
 * Drives the environment checklist through its model, its window and the coordinator that raises
 * the window. The fake availability supplies the rows, and a test ends a re-check by calling
 * `finish`, usually after setting `next`, then processes events before it looks at the model
 * again. File panels, the clipboard and application starts are recorded by fakes in the fixture,
 * so a user action can be followed to its effect. The window tests set `stale` to false first, so
 * that opening the window leaves no re-check running.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "domain/Platform.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/preflight/DesktopAppLauncher.h"
#include "ui/preflight/FakeToolchainAvailability.h"
#include "ui/preflight/PreflightChecklistModel.h"
#include "ui/preflight/PreflightChecklistView.h"

namespace kelvora::ui {
namespace {

using K = ToolchainCheckKind;
using testing::FakeToolchainAvailability;

// Opens just the ids a test has put in `installed` and records those; a refused id leaves no trace
// in `opened`.
struct RecordingAppLauncher final : AppLauncher {
    std::vector<std::string> installed;
    std::vector<std::string> opened;
    bool open(const std::string& bundleID) override {
        if (std::find(installed.begin(), installed.end(), bundleID) == installed.end()) return false;
        opened.push_back(bundleID);
        return true;
    }
};

struct PreflightChecklistTest : ::testing::Test {
    testing::TestUiContext ui;
    FakeToolchainAvailability availability;
    RecordingAppLauncher apps;

    // The registry's windows delete themselves once closed, as at the application's end.
    ~PreflightChecklistTest() override {
        // This body runs before the members are destroyed, so windows built on `availability`,
        // `ui.context` and `apps` go first. Closing merely schedules the deletion; sending the
        // deferred deletes carries it out here without waiting for an event loop.
        ui.context.windows().closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<PreflightChecklistModel> makeModel() {
        // The model is given fixture members to work on, so it must be gone before the fixture is.
        return std::make_unique<PreflightChecklistModel>(availability, ui.context, apps);
    }
    const ToolchainRow& row(const PreflightChecklistModel& model, K kind) {
        // Needs a model that has a snapshot, since the result is dereferenced unchecked. A kind
        // without a row throws, which fails the calling test instead of handing back a wrong row.
        for (const auto& r : model.snapshot()->rows)
            if (r.kind == kind) return r;
        throw std::logic_error("no row");
    }
};

TEST_F(PreflightChecklistTest, SectionsFollowReadinessAndAFlippedHeaderStaysAcrossRechecks) {
    // Every Android row ok; one of the four iOS rows failing.
    availability.current = FakeToolchainAvailability::rows({K::simulators});
    auto model = makeModel();
    auto sections = model->sections();
    ASSERT_EQ(sections.size(), 2U);
    EXPECT_EQ(sections[0].name, "Android");
    // Before any toggle, a ready section is collapsed and one with a failing row is expanded. With
    // simulators alone failing, Android passes 6 of 6 and iOS 3 of 4.
    EXPECT_TRUE(sections[0].ready);
    EXPECT_EQ(sections[0].status, "Ready");
    EXPECT_FALSE(sections[0].expanded);
    EXPECT_EQ(sections[0].rows.size(), 6U);
    EXPECT_EQ(sections[1].name, "iOS");
    EXPECT_EQ(sections[1].status, "Not ready · 3 of 4");
    EXPECT_TRUE(sections[1].expanded);

    model->toggle(Platform::android);
    model->toggle(Platform::iOS);
    model->rerunChecks();
    // Set while the re-check is running: `finish` moves it into `current`, so that one row now
    // fails in each section.
    availability.next = FakeToolchainAvailability::rows({K::simulators, K::adb});
    availability.finish();
    testing::processEvents();
    sections = model->sections();
    EXPECT_TRUE(sections[0].expanded);
    EXPECT_EQ(sections[0].status, "Not ready · 5 of 6");
    // This is the telling case: iOS is still not ready and would be expanded by default, so
    // staying collapsed shows that the flip outlives the re-check. Android's failing adb row would
    // expand that section either way.
    EXPECT_FALSE(sections[1].expanded);
}

TEST_F(PreflightChecklistTest, RerunIsDisabledForTheWholeRecheckIncludingTheOneAtOpening) {
    auto model = makeModel();
    EXPECT_EQ(model->headerText(), "Not checked yet");
    EXPECT_TRUE(model->sections().empty());
    model->start();
    testing::processEvents();
    EXPECT_TRUE(model->isRefreshing());
    // Asked during the opening re-check, this must not reach the availability; if it did, `calls`
    // would hold a second entry, "refresh".
    model->rerunChecks();
    EXPECT_EQ(availability.calls, std::vector<std::string>{"refreshIfStale"});
    // Must come before `finish`: with both `next` and `current` empty there would still be no
    // snapshot to show.
    availability.next = FakeToolchainAvailability::rows({});
    availability.finish();
    testing::processEvents();
    EXPECT_FALSE(model->isRefreshing());
    EXPECT_TRUE(model->headerText().startsWith("Last checked: "));
    model->rerunChecks();
    EXPECT_TRUE(model->isRefreshing());
    EXPECT_EQ(availability.calls, (std::vector<std::string>{"refreshIfStale", "refresh"}));
}

TEST_F(PreflightChecklistTest, ANonExecutableAdbIsRefusedAndARealOneIsSetManually) {
    TempDir dir{"kelvora-environment"};
    const auto document = dir.path() / "adb.txt";
    // Each stream is a temporary that closes at the end of its statement, so the content is
    // written out before the path is used. Neither file starts out executable; the permissions
    // call below sets the program apart.
    std::ofstream(document) << "not a program";
    const auto program = dir.path() / "adb";
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    availability.current = FakeToolchainAvailability::rows({K::adb});
    auto model = makeModel();
    QWidget parent;
    model->pickPath(K::adb, &parent);
    ASSERT_EQ(ui.filePanels.requests.size(), 1U);
    EXPECT_EQ(ui.filePanels.requests.front().kind, FilePanelKind::openFile);
    EXPECT_EQ(ui.filePanels.requests.front().acceptLabel, "Use this program");
    EXPECT_TRUE(ui.filePanels.requests.front().showHidden);
    // The answer reaches `applyOverride`, which finds no execute permission and refuses. The model
    // turns that refusal into the message expected below.
    ui.filePanels.answer(document);
    testing::processEvents();
    EXPECT_EQ(model->pickerError(),
              std::optional<QString>("That file isn't runnable. Pick the program itself, not a folder or a document."));

    model->pickPath(K::adb, &parent);
    ui.filePanels.answer(program);
    testing::processEvents();
    // The accepted pick clears the message left by the refused one, even before the re-check ends.
    EXPECT_FALSE(model->pickerError().has_value());
    // `applyOverride` left a row with the chosen path in `next`; this call makes it the current
    // one.
    availability.finish();
    testing::processEvents();
    const auto& adb = row(*model, K::adb);
    EXPECT_EQ(adb.resolvedPath, program.string());
    EXPECT_EQ(PreflightChecklistModel::sourceLabel(*adb.pathSource), "Set manually");
    const auto actions = PreflightChecklistModel::actions(adb);
    ASSERT_EQ(actions.size(), 2U);
    EXPECT_EQ(actions[0].title, "Change…");
    EXPECT_EQ(actions[1].title, "Use auto-detection");

    // A cancelled panel changes nothing.
    model->pickPath(K::adb, &parent);
    ui.filePanels.answer(std::nullopt);
    // The two entries are the refused path and the accepted one. The cancelled panel adds no
    // third, and `start` was not called, so there is no "refreshIfStale" either.
    EXPECT_EQ(availability.calls.size(), 2U);

    model->useAutoDetection(K::adb);
    testing::processEvents();
    EXPECT_EQ(availability.calls.back(), "clear adb");
}

TEST_F(PreflightChecklistTest, AVanishedOverrideShowsItsWarningLine) {
    auto snapshot = FakeToolchainAvailability::rows({K::emulator});
    // The three overrides cover three outcomes. adb has a resolved path to fall back on, so its
    // line names that path; emulator has none in these rows, so its line speaks of auto-detection;
    // an active override gives no line.
    snapshot.overrides.emplace(K::adb, ToolchainOverrideState::invalid("/gone/adb"));
    snapshot.overrides.emplace(K::emulator, ToolchainOverrideState::invalid("/gone/emulator"));
    snapshot.overrides.emplace(K::buildTools, ToolchainOverrideState::active("/opt/sdk/build-tools"));
    availability.current = snapshot;
    auto model = makeModel();
    EXPECT_EQ(model->warningLine(row(*model, K::adb)),
              std::optional<QString>("You chose /gone/adb, which is no longer there. Using /opt/sdk/platform-tools/adb instead."));
    EXPECT_EQ(model->warningLine(row(*model, K::emulator)),
              std::optional<QString>("You chose /gone/emulator, which is no longer there. Using auto-detection instead."));
    EXPECT_FALSE(model->warningLine(row(*model, K::buildTools)).has_value());
}

TEST_F(PreflightChecklistTest, RemediesOfRowsWithoutAnOverride) {
    availability.current = FakeToolchainAvailability::rows({K::commandLineTools, K::avds, K::buildTools});
    auto model = makeModel();
    const auto& tools = row(*model, K::commandLineTools);
    EXPECT_EQ(PreflightChecklistModel::hintLine(tools),
              std::optional<QString>("Xcode and its simulators exist only on macOS: there is nothing to install on Linux."));
    ASSERT_EQ(PreflightChecklistModel::actions(tools).size(), 1U);
    EXPECT_EQ(PreflightChecklistModel::actions(tools)[0].title, "Copy command");
    model->perform(tools.remediation, nullptr);
    EXPECT_EQ(ui.clipboard.copied, std::vector<std::string>{"xcode-select --install"});

    // A failing build-tools row takes an override: "Change…", no remedy.
    const auto buildTools = PreflightChecklistModel::actions(row(*model, K::buildTools));
    ASSERT_EQ(buildTools.size(), 1U);
    EXPECT_EQ(buildTools[0].kind, PreflightChecklistModel::ActionKind::change);

    // Android Studio missing, then installed.
    const auto& avds = row(*model, K::avds);
    EXPECT_EQ(PreflightChecklistModel::actions(avds)[0].title, "Open Android Studio");
    // `installed` is still empty, so the launcher refuses, and the model reports it through the
    // same `pickerError` that a refused path uses.
    model->perform(avds.remediation, nullptr);
    ASSERT_TRUE(model->pickerError().has_value());
    EXPECT_TRUE(model->pickerError()->startsWith("Android Studio is not installed. Download it from https://"));
    apps.installed = {"com.google.android.studio"};
    model->perform(avds.remediation, nullptr);
    // A successful start clears the earlier message.
    EXPECT_FALSE(model->pickerError().has_value());
    EXPECT_EQ(apps.opened, std::vector<std::string>{"com.google.android.studio"});

    // Passed in directly, since no row built by the fake carries a remedy for this id. It is not
    // in `installed`, so the launcher refuses it as well.
    model->perform(PreflightRemediation::openApp("com.apple.dt.Xcode"), nullptr);
    EXPECT_TRUE(model->pickerError()->startsWith("Xcode is not installed."));
}

// Uses the real launcher instead of the recording one. An id without desktop entries is refused,
// so the Xcode id can be tried here without starting a program.
TEST(DesktopEntries, OnlyAndroidStudioHasEntriesHere) {
    EXPECT_FALSE(desktopEntryIds("com.google.android.studio").empty());
    EXPECT_TRUE(desktopEntryIds("com.apple.dt.Xcode").empty());
    EXPECT_FALSE(DesktopAppLauncher().open("com.apple.dt.Xcode"));
}

TEST_F(PreflightChecklistTest, CoordinatorRaisesAVisibleWindowAndBuildsAFreshOneAfterClose) {
    testing::LogCapture log;
    availability.current = FakeToolchainAvailability::rows({K::simulators});
    // With `stale` left true, a `refreshIfStale` call would start a re-check that nothing in this
    // test finishes.
    availability.stale = false;
    EnvironmentWindowCoordinator coordinator(availability, ui.context, apps);
    coordinator.showWindow();
    auto* first = coordinator.window();
    ASSERT_NE(first, nullptr);
    testing::processEvents();
    auto& view = static_cast<PreflightChecklistView&>(*first);
    // Collapses the iOS section, which its failing row had expanded. The flip is the mark by which
    // the test later tells a new model from the old one.
    view.model().toggle(Platform::iOS);
    coordinator.showWindow();
    EXPECT_EQ(coordinator.window(), first);
    EXPECT_TRUE(log.contains("INFO", "EnvironmentWindowCoordinator", "Opened Environment window"));
    EXPECT_TRUE(log.contains("DEBUG", "EnvironmentWindowCoordinator", "Environment window brought to front"));

    first->close();
    coordinator.showWindow();
    // Finding iOS expanded again shows that the flip went with the closed window's model. The old
    // pointer is not compared, because a closed window deletes itself.
    auto& fresh = static_cast<PreflightChecklistView&>(*coordinator.window());
    EXPECT_TRUE(fresh.model().sections()[1].expanded);
}

// Each failing row says what to install on Linux; a passing one has no such line.
TEST_F(PreflightChecklistTest, EveryFailingRowNamesWhatToInstallOnLinux) {
    // `avdFolder` and `avds` share one text. `commandLineTools` is not in this table; its hint is
    // checked in the test of the remedies.
    const std::vector<std::pair<K, const char*>> cases = {
        {K::androidSdk, "On Debian: apt install android-sdk sdkmanager"},
        {K::adb, "On Debian: apt install adb"},
        {K::emulator, "sdkmanager \"emulator\" (Debian packages sdkmanager, not the emulator)"},
        {K::buildTools, "On Debian: apt install aapt"},
        {K::avdFolder, "avdmanager create avd (from sdkmanager \"cmdline-tools;latest\")"},
        {K::avds, "avdmanager create avd (from sdkmanager \"cmdline-tools;latest\")"},
        {K::simulators, "Xcode and its simulators exist only on macOS: there is nothing to install on Linux."},
    };
    std::vector<K> failing;
    for (const auto& c : cases) failing.push_back(c.first);
    availability.current = FakeToolchainAvailability::rows(failing);
    auto model = makeModel();
    for (const auto& [kind, text] : cases) {
        // Names the kind in a failure message, as every case runs through the same expectation.
        SCOPED_TRACE(std::string(toRaw(kind)));
        EXPECT_EQ(PreflightChecklistModel::hintLine(row(*model, kind)), std::optional<QString>(QString::fromUtf8(text)));
    }
    availability.current = FakeToolchainAvailability::rows({});
    // Builds a new model on the changed rows. The temporary lives until the end of this statement,
    // long enough for `hintLine` to read the row.
    EXPECT_FALSE(PreflightChecklistModel::hintLine(row(*makeModel(), K::adb)).has_value());
}

// A long failure reason is shown whole, wrapped under the title, not cut at "…".
TEST_F(PreflightChecklistTest, ALongFailureReasonWrapsInsteadOfBeingCut) {
    auto snapshot = FakeToolchainAvailability::rows({K::adb});
    const std::string reason = "adb not found in /home/someone/Android/Sdk/platform-tools nor on PATH. Install it (on "
                               "Debian: apt install adb), or choose the SDK folder with “Change…” on the Android SDK row.";
    // Replaces the text of the adb row alone, where `rows` had put "not found".
    for (auto& r : snapshot.rows)
        if (r.kind == K::adb) r.detail = reason;
    availability.current = snapshot;
    availability.stale = false;
    EnvironmentWindowCoordinator coordinator(availability, ui.context, apps);
    coordinator.showWindow();
    auto& window = *coordinator.window();
    testing::showAtDefaultSize(window);
    // The label exists because the failing adb row keeps the Android section expanded; a collapsed
    // section builds no rows.
    auto* detail = testing::findByName<QLabel>(window, "environment.row.adb.detail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->text().toStdString(), reason);
    EXPECT_TRUE(detail->wordWrap());
    // Comparing with an empty list, rather than asking whether the result is empty, makes a
    // failure print the problems found.
    EXPECT_EQ(testing::layoutProblems(window), std::vector<std::string>{});
}

TEST_F(PreflightChecklistTest, WindowSmoke) {
    availability.current = FakeToolchainAvailability::rows({K::simulators, K::commandLineTools});
    availability.stale = false;
    EnvironmentWindowCoordinator coordinator(availability, ui.context, apps);
    coordinator.showWindow();
    auto& window = *coordinator.window();
    testing::showAtDefaultSize(window);
    // Two of the four iOS rows fail, so two are counted as passing.
    EXPECT_EQ(testing::findByName<QLabel>(window, "environment.section.iOS.status")->text(), "Not ready · 2 of 4");
    EXPECT_NE(testing::findByName(window, "environment.row.commandLineTools.hint"), nullptr);
    // Android is ready, so collapsed: its rows are not built.
    EXPECT_EQ(testing::findByName(window, "environment.row.adb"), nullptr);
    testing::findByName<QToolButton>(window, "environment.section.android")->click();
    testing::processEvents();
    EXPECT_NE(testing::findByName(window, "environment.row.adb.path"), nullptr);
    // The button is enabled because no re-check is running, which follows from `stale` being
    // false.
    EXPECT_TRUE(testing::findByName<QPushButton>(window, "environment.rerun")->isEnabled());
    EXPECT_EQ(testing::layoutProblems(window), std::vector<std::string>{});
}

} // namespace
} // namespace kelvora::ui
