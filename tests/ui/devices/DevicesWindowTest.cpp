// The Devices window, its two pages, and the verbose logcat warning sheet.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "devices/android/adb/ADBClient.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "devices/android/emulator/EmulatorProbe.h"
#include "preflight/FeatureAvailability.h"
#include "preflight/PreflightService.h"
#include "testing/LogCapture.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/base/Texts.h"
#include "ui/devices/AdbCheckView.h"
#include "ui/devices/AdbCheckViewModel.h"
#include "ui/devices/DevicesView.h"
#include "ui/devices/DevicesWindowCoordinator.h"
#include "ui/devices/SimCheckView.h"
#include "ui/devices/SimCheckViewModel.h"
#include "ui/devices/VerboseLogcatWarningSheet.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::processEvents;
using SimStatus = IosSimulatorCatalogProvider::SimulatorStatus;

// Answers nothing: no tool exists.
class SilentProbe final : public EmulatorProbing {
public:
    // Returns at once with an empty list, so the supervisor never learns of a running emulator and
    // no test depends on the machine it runs on.
    std::vector<EmulatorSnapshot> collectSnapshots(std::stop_token) override { return {}; }
};

// The single entry of the fake catalog; the window test expects exactly one simulator to be shown.
SimulatorInfo windowSimulator() {
    SimulatorInfo s;
    s.udid = "SIM-1";
    s.name = "iPhone 15";
    s.state = "Shutdown";
    s.isAvailable = true;
    s.runtimeVersion = "17.5";
    return s;
}

// A toolchain report from the cache: none (tools count as available) or one whose every check
// failed.
struct Toolchain {
    // Naming only seeded here is enough: members are built in the order they are declared, so dir
    // and defaults exist by the time seed() writes to them, and service is built afterwards.
    // Moving the members around would break this.
    explicit Toolchain(bool missing) : seeded(seed(missing)) {}
    // Stores an encoded default report under the service's cache key when tools should be missing,
    // and otherwise leaves the cache empty. It hands its argument back so that it can serve as a
    // member's initializer.
    bool seed(bool missing) {
        if (missing) defaults.setString(PreflightService::cacheKey, PreflightReport().encode());
        return missing;
    }
    TempDir dir{"devices-toolchain"};
    UserDefaults defaults{dir.path() / "defaults.json"};
    bool seeded;  // before the service, which reads the cache when made
    // The runner answers with empty output and -1 instead of starting a process, so the service
    // cannot reach real tools.
    PreflightService service{[](const std::string&, const std::vector<std::string>&,
                                const std::optional<ShellProcessRunner::Environment>&,
                                Duration) { return ShellProcessRunner::ProcessResult{"", "", -1}; },
                             defaults};
    FeatureAvailability availability{service};
};

// The window's parts are plain widgets (no meta-object of their own): found by name.
template <class T>
T* partNamed(QWidget& window, const char* name) {
    // The cast also checks the type: an absent widget and one of another class both come back as
    // nullptr, so callers test the result before relying on it.
    return dynamic_cast<T*>(testing::findByName(window, QString::fromLatin1(name)));
}

ui::DevicesView* devicesView(QWidget* window) { return partNamed<ui::DevicesView>(*window, "devices.view"); }

// Builds coordinators over the fixture's own context, defaults and supervisor. Tests keep the
// coordinator in a local variable, so it is gone before the members it points to.
class DevicesWindowTest : public ::testing::Test {
protected:
    // A coordinator whose models run over fakes.
    std::unique_ptr<ui::DevicesWindowCoordinator> coordinator(FeatureAvailability* availability) {
        ui::DevicesWindowCoordinator::Dependencies d{.avdRuntimeSupervisor = supervisor_,
                                                     .simulatorRuntimeSupervisor = nullptr,
                                                     .featureAvailability = availability,
                                                     .defaults = &ui_.defaults};
        ui::DevicesWindowCoordinator::ModelFactories f;
        // Both factories capture the fixture and run when the coordinator asks for a model, so
        // they must not be called after the test object has ended.
        f.android = [this] {
            // No SDK anywhere: the listing finds nothing.
            AndroidSDKLocator::Sources sources;
            // Every source the locator could search is pinned to the temporary home or left empty.
            // PATH names a "none" entry below it, so an SDK installed on the test machine cannot
            // change the result.
            sources.environment = ShellProcessRunner::Environment{{"PATH", (ui_.home.path() / "none").string()}};
            sources.homeDirectory = ui_.home.path().string();
            sources.systemSdkRoots = std::vector<std::string>{};
            sources.defaults = &ui_.defaults;
            return std::make_unique<ui::AdbCheckViewModel>(supervisor_, ui_.executor, ui_.scheduler,
                                                           ui::AdbCheckViewModel::Tools{AndroidSDKLocator(sources), nullptr, nullptr});
        };
        f.ios = [this] {
            ui::SimCheckViewModel::Options options;
            // Answers with the one fixed simulator in place of a real catalog read, which lets the
            // iOS page be tested on any platform.
            options.readCatalog = [](std::stop_token) { return SimStatus::found({windowSimulator()}); };
            return std::make_unique<ui::SimCheckViewModel>(nullptr, ui_.executor, std::move(options));
        };
        return std::make_unique<ui::DevicesWindowCoordinator>(ui_.context, d, std::move(f));
    }

    testing::TestUiContext ui_;
    testing::LogCapture log_;
    AvdRuntimeSupervisor supervisor_{std::make_shared<SilentProbe>(), 1h};
};

// Opens three times: first fresh, then with the window up, then after closing it. The models must
// live through all three, while the window is only raised the second time and built anew the
// third.
TEST_F(DevicesWindowTest, ASecondOpeningChecksNothingAndAClosedWindowIsRebuiltAroundTheSameModels) {
    auto owned = coordinator(nullptr);
    // From here on this name hides the fixture's method, which is why the owning pointer is made
    // first under another name.
    auto& coordinator = *owned;
    coordinator.open();
    // Lets the results of the checks started by opening arrive before the models are read.
    processEvents();
    QWidget* window = coordinator.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Devices"));
    EXPECT_EQ(window->size(), QSize(680, 560));
    EXPECT_EQ(coordinator.androidViewModel()->avdStatus(), AvdStatus::notFound());
    EXPECT_EQ(coordinator.iosViewModel()->simulatorsShown().size(), 1u);
    // Kept to compare addresses later: the same pointer after the rebuild shows that the model was
    // reused, not made again.
    auto* android = coordinator.androidViewModel();

    coordinator.open();
    EXPECT_TRUE(log_.contains("DEBUG", "DevicesWindow", "Devices window brought to front"));
    window->close();
    processEvents();
    // A deferred delete is not carried out by a plain round of event processing here, so it is
    // flushed by hand. Without this the closed window could still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(coordinator.window(), nullptr);
    coordinator.open();
    processEvents();
    ASSERT_NE(coordinator.window(), nullptr);
    EXPECT_EQ(coordinator.androidViewModel(), android);
    // The full list holds one start and one finish for three calls to open, so neither raising nor
    // rebuilding the window ran the check again.
    EXPECT_EQ(log_.messages("INFO", "AdbCheck"),
              (std::vector<std::string>{"▶️ checkAvds() called", "✅ checkAvds() finished with result: notFound"}));
    // Two entries for three calls: raising an existing window is logged separately, at DEBUG.
    EXPECT_EQ(log_.messages("INFO", "DevicesWindow"), (std::vector<std::string>{"Opened Devices window", "Opened Devices window"}));
    // The closed window must have left the registry, or the rebuilt one would make this 2.
    EXPECT_EQ(ui_.context.windows().count(ui::DevicesWindowCoordinator::windowKind), 1);
}

// Only "iOS" selects the iOS page. No stored value, "android" and the unknown "watchOS" all show
// the Android page.
TEST_F(DevicesWindowTest, TheStoredPlatformChoiceIsShownAndKept) {
    const struct {
        std::optional<std::string> stored;
        bool showsIos;
    } cases[] = {{std::nullopt, false}, {"iOS", true}, {"android", false}, {"watchOS", false}};
    for (const auto& c : cases) {
        // Each case sets or removes the key itself, so the value from the case before cannot leak
        // into this one.
        if (c.stored) ui_.defaults.setString(ui::DevicesView::selectedPlatformKey, *c.stored);
        else ui_.defaults.remove(ui::DevicesView::selectedPlatformKey);
        // The explicit this is required: the local variable is already in scope in its own
        // initializer and would hide the method.
        auto coordinator = this->coordinator(nullptr);
        coordinator->open();
        auto* view = devicesView(coordinator->window());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->showsIos(), c.showsIos) << c.stored.value_or("none");
    }
    // The loop leaves "watchOS" stored, so this window starts on the Android page and the click is
    // a real change. It must both switch the page and write "iOS".
    auto chosen = coordinator(nullptr);
    chosen->open();
    testing::findByName<QPushButton>(*chosen->window(), QStringLiteral("devices.platform.ios"))->click();
    EXPECT_EQ(ui_.defaults.string(ui::DevicesView::selectedPlatformKey), std::optional<std::string>("iOS"));
    EXPECT_TRUE(devicesView(chosen->window())->showsIos());
}

TEST_F(DevicesWindowTest, SmokeBothPagesWithAndWithoutTooling) {
    for (const bool missing : {false, true}) {
        // Declared before the coordinator, which holds a pointer to its availability and must
        // therefore be destroyed first.
        Toolchain toolchain(missing);
        auto owned = coordinator(&toolchain.availability);
        auto& coordinator = *owned;
        coordinator.open();
        QWidget& window = *coordinator.window();
        testing::showAtDefaultSize(window);
        auto* android = partNamed<ui::AdbCheckView>(window, "devices.androidPage");
        auto* ios = partNamed<ui::SimCheckView>(window, "devices.iosPage");
        ASSERT_TRUE(android && ios);
        // Both pages follow the same report: the banner appears on each when the checks failed and
        // on neither when nothing is cached.
        EXPECT_EQ(android->showsBanner(), missing);
        EXPECT_EQ(ios->showsBanner(), missing);
        EXPECT_TRUE(testing::layoutProblems(window).empty()) << ::testing::PrintToString(testing::layoutProblems(window));
        EXPECT_EQ(testing::wrappedLabelProblems(window), std::vector<std::string>{});
        // With no banner the Android page still shows the missing hint, because the fake locator
        // finds no SDK. The iOS page is then selected and checked for layout before going back to
        // the Android page for its link.
        if (!missing) {
            EXPECT_NE(testing::findByName(window, QStringLiteral("setup.avdMissingHint")), nullptr);
            EXPECT_TRUE(testing::findByName(window, QStringLiteral("setup.avdMissingHint"))->isVisible());
            devicesView(coordinator.window())->select(true);
            processEvents();
            EXPECT_TRUE(testing::findByName(window, QStringLiteral("setup.simListTitle"))->isVisible());
            EXPECT_TRUE(testing::layoutProblems(window).empty());
            devicesView(coordinator.window())->select(false);
            // The guide's link goes to the browser.
            testing::findByName<QPushButton>(*android, QStringLiteral("setup.guideDownloadLink"))->click();
            // Guards the call to back() below, which must not be made on an empty list.
            ASSERT_FALSE(ui_.urlOpener.opened.empty());
            EXPECT_EQ(ui_.urlOpener.opened.back(), "https://developer.android.com/studio");
        }
        window.close();
        processEvents();
    }
}

TEST(VerboseLogcatWarningSheetTest, EachVariantShowsItsTextsAndReportsTheChoice) {
    using Variant = ui::VerboseLogcatWarningSheet::Variant;
    for (const auto variant : {Variant::enable, Variant::preRun}) {
        QWidget parent;
        parent.resize(600, 500);
        parent.show();
        // Counted afresh for each variant, but shared by the two sheets shown within one, so the
        // totals at the end cover both Escape and Confirm.
        int confirmed = 0;
        int cancelled = 0;
        auto* sheet = ui::VerboseLogcatWarningSheet::present(&parent, variant, [&] { ++confirmed; }, [&] { ++cancelled; });
        processEvents();
        const auto keys = ui::VerboseLogcatWarningSheet::keys(variant);
        EXPECT_EQ(sheet->width(), 440);
        EXPECT_EQ(testing::findByName<QLabel>(*sheet, QStringLiteral("verboseWarning.title"))->text(),
                  ui::Texts::shared().text(keys.title));
        EXPECT_EQ(testing::findByName<QPushButton>(*sheet, QStringLiteral("verboseWarning.confirm"))->text(),
                  ui::Texts::shared().text(keys.confirm));
        // Compares the subtitle's text with its own key, so a lookup that merely gave the key back
        // would fail.
        EXPECT_NE(ui::Texts::shared().text(keys.subtitle).toStdString(), std::string(keys.subtitle));
        EXPECT_TRUE(testing::layoutProblems(*sheet).empty());

        // Return answers nothing; Escape cancels and closes.
        QTest::keyClick(sheet, Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
        // Turns null by itself when the dialog is destroyed, so the deletion can be checked; the
        // plain sheet pointer would be left dangling.
        QPointer<QDialog> open(sheet);
        QTest::keyClick(sheet, Qt::Key_Escape);
        processEvents();
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(confirmed, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(open.isNull());

        // The first sheet has been deleted by now, so confirming needs a new one and the pointer
        // is reused for it.
        sheet = ui::VerboseLogcatWarningSheet::present(&parent, variant, [&] { ++confirmed; }, [&] { ++cancelled; });
        testing::findByName<QPushButton>(*sheet, QStringLiteral("verboseWarning.confirm"))->click();
        processEvents();
        EXPECT_EQ(confirmed, 1);
        // Still 1 from the Escape above: confirming closes the sheet without also reporting a
        // cancel.
        EXPECT_EQ(cancelled, 1);
    }
    // Guards against both variants sharing one title, which the per-variant checks above would not
    // notice.
    EXPECT_NE(ui::VerboseLogcatWarningSheet::keys(Variant::enable).title,
              ui::VerboseLogcatWarningSheet::keys(Variant::preRun).title);
}

} // namespace
} // namespace kelvora
