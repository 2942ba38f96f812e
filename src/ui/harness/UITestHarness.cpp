#include "ui/harness/UITestHarness.h"

#include "ui/harness/LogViewerUITestLaunchCoordinator.h"
#include "ui/harness/LoginUITestLaunchCoordinator.h"
#include "ui/harness/SnapshotScreens.h"
#include "ui/harness/SnapshotUITestLaunchCoordinator.h"

namespace kelvora::ui {

UITestHarness::UITestHarness(Options options) : options_(std::move(options)) {}

UITestHarness::~UITestHarness() = default;

void UITestHarness::start() {
    const auto& process = options_.process;
    const bool logViewer = process.hasArgument("UITEST_LOG_VIEWER_LARGE_FILE");
    const bool login = process.hasArgument("UITEST_LOGIN_GOOGLE_CLICK") || process.hasArgument("UITEST_LOGIN_GOOGLE_SUCCESS");
    const auto snapshot = SnapshotScreens::requestedArgument(process.arguments);
    if (!logViewer && !login && !snapshot) return;
    if (!options_.allowed) {
        logger_.warning("🧪 UI test switches ignored: this build does not allow the test harness");
        return;
    }
    std::optional<std::filesystem::path> grab;
    if (auto file = process.environmentValue("KELVORA_UITEST_GRAB"); file && !file->empty()) grab = *file;

    if (logViewer) {
        logViewer_ = std::make_unique<LogViewerUITestLaunchCoordinator>(
            options_.temporaryDirectory,
            LogViewerUITestLaunchCoordinator::Filters{process.environmentValue("UITEST_LOG_VIEWER_FILTER1"),
                                                      process.environmentValue("UITEST_LOG_VIEWER_FILTER2")},
            grab);
        logViewer_->setOpenLogViewer(options_.openLogViewer);
        logViewer_->start();
    }
    if (login) {
        login_ = std::make_unique<LoginUITestLaunchCoordinator>(options_.makeLoginRoot, grab);
        login_->start();
    }
    if (snapshot) {
        snapshot_ = std::make_unique<SnapshotUITestLaunchCoordinator>(*snapshot, options_.snapshotServices, grab);
        snapshot_->start();
    }
}

} // namespace kelvora::ui
