#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kelvora::testing {

// Writes a ZIP archive holding these entries in this order: a name ending in "/" is a
// folder; files are stored uncompressed when `store`.
void writeZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool store = false);

} // namespace kelvora::testing
