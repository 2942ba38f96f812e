#pragma once

#include <filesystem>
#include <string>

#include "support/FileUtil.h"

namespace kelvora::testing {

// Writes `content` to `path`, creating parent folders.
void writeTextFile(const std::filesystem::path& path, const std::string& content);

} // namespace kelvora::testing
