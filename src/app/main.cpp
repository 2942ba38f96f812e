// Process entry: waits for a previous instance when relaunched, hands a second start over to
// the running instance, runs the start-up sequence, then hands control to the Qt event loop.
#include <chrono>
#include <cstdlib>

#include <QApplication>

#include "app/AppRelauncher.h"
#include "app/gui/KelvoraApp.h"
#include "app/gui/TerminationSignal.h"
#include "app/instance/SingleInstanceGuard.h"
#include "config/AppEnvironment.h"
#include "config/BundleInfo.h"
#include "logs/FileLogManager.h"
#include "platform/process/ShellProcessRunner.h"
#include "support/AppPaths.h"

int main(int argc, char** argv) {
    using namespace kelvora;
    FileLogManager::installShared();
    ShellProcessRunner::resetChildSignalHandling();
    const auto process = ProcessInfo::current();
    if (const auto previous = AppRelauncher::waitArgument(process.arguments))
        AppRelauncher::waitForProcessExit(*previous, std::chrono::seconds(30));

    // A second start builds nothing: no window, no container, and above all no emulator kill,
    // which would stop the running instance's devices.
    SingleInstanceGuard guard(AppPaths::runtime(), BundleInfo::main().bundleIdentifier().value_or(
                                                       std::string(AppEnvironment::defaultBundleID)));
    if (guard.check() == SingleInstanceGuard::Role::duplicate) {
        const auto outcome = guard.forward(ForwardedLaunch::fromProcess(process), Clock::system());
        return outcome == SingleInstanceGuard::ForwardOutcome::forwarded ? EXIT_SUCCESS : EXIT_FAILURE;
    }

    KelvoraApp kelvora(process);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kelvora");
    const TerminationSignal termination;
    kelvora.start(application);
    kelvora.serveSecondStarts(guard.takeListeningSocket());
    if (const auto url = ForwardedLaunch::firstUrlArgument(process.arguments)) kelvora.openUrl(*url);
    const int status = QApplication::exec();
    kelvora.stop();
    return status;
}
