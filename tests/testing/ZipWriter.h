#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvora::testing {

// Writes a ZIP archive holding these entries in this order: a name ending in "/" is a
// folder; files are stored uncompressed when `store`.
void writeZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool store = false);

// An entry with the Unix mode a ZIP tool records (file type bits included, so 0120777 is a
// symbolic link whose target is `data`).
struct ZipEntry {
    ZipEntry(std::string name, std::string data, std::optional<std::uint32_t> unixMode = std::nullopt)
        : name(std::move(name)), data(std::move(data)), unixMode(unixMode) {}

    std::string name;
    std::string data;
    std::optional<std::uint32_t> unixMode;
};
void writeZipEntries(const std::filesystem::path& path, const std::vector<ZipEntry>& entries, bool store = false);

} // namespace kelvora::testing
