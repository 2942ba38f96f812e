#pragma once

// A composition root in a fresh home: its own folders, caches, runtime folder, defaults,
// settings and signals.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/DIContainer.h"
#include "config/AppEnvironment.h"
#include "config/AppRuntime.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "logs/FileLogManager.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/ScopedEnv.h"

namespace kelvora::testing {

inline AppEnvironment environmentFor(AppMode mode) {
    AppEnvironment env;
    env.environment = mode;
    env.isProduction = mode == AppMode::production;
    env.apiBaseURL = "http://127.0.0.1:9";
    env.googleClientID = "kelvora-test.apps.googleusercontent.com";
    env.allowsAuthTestHarness = mode != AppMode::production;
    // The stub sign-in client refuses production; the real one makes no request while built.
    env.enableRealBackendAuth = mode == AppMode::production;
    env.sessionStoreMode = SessionStoreMode::memory;
    return env;
}

class DIContainerTest : public ::testing::Test {
protected:
    // The application log keeps the folder of its first use: the test process's, not this home.
    const bool logOpened = (FileLogManager::shared(), true);
    TempDir home;
    testing::ScopedEnv data{"XDG_DATA_HOME", (home / "data").string()};
    testing::ScopedEnv cache{"XDG_CACHE_HOME", (home / "cache").string()};
    testing::ScopedEnv runtimeFolder{"XDG_RUNTIME_DIR", (home / "run").string()};
    UserDefaults defaults;
    AppSettings settings{defaults};
    AppSignals signals;

    std::unique_ptr<DIContainer> make(AppMode mode, std::vector<std::string> arguments = {"kelvora"},
                                      std::optional<AppEnvironment> env = std::nullopt,
                                      KeychainStore* keychain = nullptr) {
        DIContainer::Options options;
        options.process = ProcessInfo{std::move(arguments), {}};
        options.defaults = &defaults;
        options.signals = &signals;
        options.settings = &settings;
        options.keychain = keychain;
        AppRuntime runtime;
        runtime.mode = mode;
        return std::make_unique<DIContainer>(runtime, env.value_or(environmentFor(mode)), options);
    }

    std::filesystem::path appFolder() const { return home / "data" / "Kelvora"; }

    std::set<std::string> tree() const {
        std::set<std::string> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(appFolder()))
            entries.insert(std::filesystem::relative(entry.path(), appFolder()).string());
        return entries;
    }
};

} // namespace kelvora::testing
