#include "testing/TestProcess.h"

#include <cstdlib>
#include <filesystem>

#include "logs/FileLogManager.h"
#include "platform/process/ShellProcessRunner.h"

namespace kelvora::testing {

std::unique_ptr<TempDir> prepareTestProcess() {
    ShellProcessRunner::resetChildSignalHandling();
    auto home = std::make_unique<TempDir>("kelvora-test-home");
    setenv("HOME", home->path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home->path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home->path() / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home->path() / "config").c_str(), 1);
    // The record of launched emulators lives in the runtime folder, shared by the user's
    // processes: the tests keep their own.
    const auto runtime = home->path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The application log, in this process's own folder.
    FileLogManager::installShared();
    return home;
}

} // namespace kelvora::testing
