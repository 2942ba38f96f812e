#pragma once

#include <memory>
#include <string>

#include "config/AppEnvironment.h"
#include "config/AppRuntime.h"
#include "support/AppLogger.h"
#include "support/ProcessInfo.h"

class QApplication;
class QMainWindow;

namespace kelvora {

class DIContainer;

// The application type: runs the start-up sequence, then owns the main window.
class KelvoraApp {
public:
    // The start-up sequence up to the start-up line. A failure to resolve the app mode is
    // logged and ends the process. Needs no QApplication yet.
    explicit KelvoraApp(const ProcessInfo& process);
    ~KelvoraApp();

    // Wires the application's activation and termination to AppSignals and opens the main
    // window, titled with the display name.
    void start(QApplication& application);

    const AppRuntime& runtime() const { return runtime_; }
    const AppEnvironment& environment() const { return environment_; }
    DIContainer& container() { return *container_; }

private:
    AppLogger logger_{"AppLifecycle"};
    AppRuntime runtime_;
    AppEnvironment environment_;
    std::string launchLanguage_ = "en";
    std::unique_ptr<DIContainer> container_;
    std::unique_ptr<QMainWindow> mainWindow_;
};

} // namespace kelvora
