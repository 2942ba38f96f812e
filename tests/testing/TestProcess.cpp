#include "testing/TestProcess.h"

#include <cstdlib>

namespace kelvora::testing {

std::unique_ptr<TempDir> prepareTestProcess() {
    auto home = std::make_unique<TempDir>("kelvora-test-home");
    setenv("KELVORA_UNIT_TEST", "1", 1);
    setenv("HOME", home->path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home->path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home->path() / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home->path() / "config").c_str(), 1);
    return home;
}

} // namespace kelvora::testing
