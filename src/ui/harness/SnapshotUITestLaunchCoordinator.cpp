#include "ui/harness/SnapshotUITestLaunchCoordinator.h"

#include <QWidget>

#include "ui/about/AboutWindow.h"
#include "ui/harness/SnapshotScreens.h"

namespace kelvora::ui {

namespace {
constexpr const char* kAboutWindowSwitch = "UITEST_ABOUT_WINDOW";
}

SnapshotUITestLaunchCoordinator::SnapshotUITestLaunchCoordinator(std::string argument,
                                                                 SnapshotScreens::Services services,
                                                                 std::optional<std::filesystem::path> grabFile,
                                                                 QObject* parent)
    : UITestLaunchCoordinator(std::move(grabFile), parent), argument_(std::move(argument)), services_(services) {}

SnapshotUITestLaunchCoordinator::~SnapshotUITestLaunchCoordinator() = default;

void SnapshotUITestLaunchCoordinator::start() {
    logger_.info("🧪 Scheduling Snapshot UI test harness launch — arg=" + argument_);
    schedule();
}

void SnapshotUITestLaunchCoordinator::open(const std::string& via) {
    if (argument_ == kAboutWindowSwitch) {
        if (aboutWindowOpened_) {
            if (aboutWindow_) showInFront(*aboutWindow_);
            return;
        }
        aboutWindowOpened_ = true;
        logger_.info("🧪 Opening the real About window via " + via);
        removeObservers();
        if (services_.context) {
            AboutWindowCoordinator::shared().show(SnapshotScreens::aboutInfo(), *services_.context);
            aboutWindow_ = AboutWindowCoordinator::shared().window();
        }
        if (aboutWindow_) showInFront(*aboutWindow_);
        return;
    }
    if (snapshotWindow_) {
        logger_.info("🧪 Reusing Snapshot UI test window via " + via + " — arg=" + argument_);
        showInFront(*snapshotWindow_);
        return;
    }
    logger_.info("🧪 Opening Snapshot UI test window via " + via + " — arg=" + argument_);
    removeObservers();
    const QString name = QString::fromStdString(argument_);
    snapshotWindow_ = makeWindow({"snapshot." + name, "UI Test Snapshot — " + name, {900, 700}, {600, 480}},
                                 SnapshotScreens::rootView(argument_, services_));
    showInFront(*snapshotWindow_);
}

} // namespace kelvora::ui
