#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/AppLogger.h"
#include "support/ProcessInfo.h"
#include "ui/harness/SnapshotScreens.h"

class QWidget;

namespace kelvora::ui {

class LogViewerUITestLaunchCoordinator;
class LoginUITestLaunchCoordinator;
class SnapshotUITestLaunchCoordinator;

// The UI-test launch harness: the three coordinators, each started only when its switch is
// on the command line. The switches count only where the environment allows the test harness
// (never in production builds); elsewhere one WARN line says they were ignored.
class UITestHarness {
public:
    struct Options {
        ProcessInfo process;
        bool allowed = false;                 // AppEnvironment::allowsAuthTestHarness
        std::filesystem::path temporaryDirectory;
        std::function<QWidget*()> makeLoginRoot; // the sign-in root; a placeholder when empty
        SnapshotScreens::Services snapshotServices{}; // what the snapshot screens are built over
        // The log viewer over the generated file with the two filters; a placeholder when empty.
        std::function<QWidget*(const std::filesystem::path&, const std::optional<std::string>&,
                               const std::optional<std::string>&)>
            openLogViewer;
    };

    explicit UITestHarness(Options options);
    ~UITestHarness();

    // Starts the coordinators in the order log viewer, login, snapshot.
    void start();

    LogViewerUITestLaunchCoordinator* logViewer() const { return logViewer_.get(); }
    LoginUITestLaunchCoordinator* login() const { return login_.get(); }
    SnapshotUITestLaunchCoordinator* snapshot() const { return snapshot_.get(); }

private:
    Options options_;
    AppLogger logger_{"AppLifecycle"};
    std::unique_ptr<LogViewerUITestLaunchCoordinator> logViewer_;
    std::unique_ptr<LoginUITestLaunchCoordinator> login_;
    std::unique_ptr<SnapshotUITestLaunchCoordinator> snapshot_;
};

} // namespace kelvora::ui
