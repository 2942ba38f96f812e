#pragma once

// Helpers of the process, locator and preflight tests: small programs written as /bin/sh
// scripts, the application log's current text, and PATH changes undone at the end.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "logs/FileLogManager.h"
#include "preflight/ToolchainPathSource.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {

inline void PrintTo(const ResolvedToolPath& p, std::ostream* os) {
    *os << "{\"" << p.path << "\", source " << static_cast<int>(p.source.kind()) << " " << p.source.variableName() << "}";
}

} // namespace kelvora

namespace kelvora::testing {

// Writes an executable /bin/sh script.
inline std::string writeScript(const std::filesystem::path& path, const std::string& body) {
    writeTextFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

// The text of the application log's current file.
inline std::string appLogText() {
    auto& log = FileLogManager::shared();
    return readFile(log.logsDirectoryURL() / FileLogManager::fileName(log.currentIndex())).value_or("");
}

inline std::size_t occurrences(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
    return n;
}

// Sets an environment variable for the life of the object (a test process is alone in its
// environment: CTest runs each test in its own process).
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value) ::setenv(name_.c_str(), value->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Puts `folder` first on PATH.
inline std::string pathWith(const std::filesystem::path& folder) {
    const char* old = std::getenv("PATH");
    return folder.string() + (old && *old ? std::string(":") + old : std::string());
}

} // namespace kelvora::testing
