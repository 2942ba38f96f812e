#pragma once

// Helpers of the process, locator and preflight tests: small programs written as /bin/sh
// scripts, the application log's current text, and PATH changes undone at the end.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "logs/FileLogManager.h"
#include "platform/process/ToolchainPathSource.h"
#include "support/FileUtil.h"
#include "testing/ScopedEnv.h"
#include "testing/TestHelpers.h"
#include "testing/AppLog.h"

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


inline std::size_t occurrences(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
    return n;
}

// Puts `folder` first on PATH.
inline std::string pathWith(const std::filesystem::path& folder) {
    const char* old = std::getenv("PATH");
    return folder.string() + (old && *old ? std::string(":") + old : std::string());
}

} // namespace kelvora::testing
