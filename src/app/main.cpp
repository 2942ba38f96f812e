// Process entry: waits for a previous instance when relaunched, runs the start-up sequence,
// then hands control to the Qt event loop.
#include <chrono>

#include <QApplication>

#include "app/AppRelauncher.h"
#include "app/gui/KelvoraApp.h"
#include "logs/FileLogManager.h"
#include "platform/process/ShellProcessRunner.h"

int main(int argc, char** argv) {
    using namespace kelvora;
    FileLogManager::installShared();
    ShellProcessRunner::resetChildSignalHandling();
    const auto process = ProcessInfo::current();
    if (const auto previous = AppRelauncher::waitArgument(process.arguments))
        AppRelauncher::waitForProcessExit(*previous, std::chrono::seconds(30));

    KelvoraApp kelvora(process);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kelvora");
    kelvora.start(application);
    const int status = QApplication::exec();
    kelvora.stop();
    return status;
}
