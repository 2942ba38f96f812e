// Entry of the test executables: every test process gets its own application folders in a
// fresh temporary folder, so no test touches the user's files.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/process/ShellProcessRunner.h"
#include "support/FileUtil.h"

int main(int argc, char** argv) {
    kelvora::ShellProcessRunner::resetChildSignalHandling();
    kelvora::TempDir home("kelvora-test-home");
    setenv("KELVORA_UNIT_TEST", "1", 1);
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
