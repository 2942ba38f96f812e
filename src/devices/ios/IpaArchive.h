#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/ios/MachOReader.h"
#include "support/KelvoraError.h"

struct zip;

namespace kelvora {

// An .ipa (or any ZIP archive) that cannot be opened.
class IpaArchiveError : public KelvoraError {
public:
    using KelvoraError::KelvoraError;
};

// Read-only access to the entries of an .ipa archive, in memory: nothing is extracted, so an
// entry's name never becomes a path on disk. Not thread-safe; one archive per check.
class IpaArchive {
public:
    // Throws IpaArchiveError with libzip's reason when the file is not a readable ZIP archive.
    explicit IpaArchive(const std::filesystem::path& path);
    ~IpaArchive();
    IpaArchive(const IpaArchive&) = delete;
    IpaArchive& operator=(const IpaArchive&) = delete;

    // Entry names in archive order; folders end with "/".
    const std::vector<std::string>& entryNames() const { return names_; }
    // A file entry (not a folder) named exactly `name`.
    bool containsFile(const std::string& name) const;
    // The entry's bytes; none when it is missing, larger than `maxBytes` or unreadable.
    std::optional<std::string> readFile(const std::string& name, std::size_t maxBytes) const;
    // Random access to a file entry for the Mach-O reader; throws IpaArchiveError when missing.
    std::unique_ptr<MachOReader::Source> openSource(const std::string& name) const;

    // How much of one entry a source decompresses at most.
    static constexpr std::uint64_t maxSourceBytes = std::uint64_t(1) << 30;

private:
    class EntrySource;

    ::zip* archive_ = nullptr;
    std::vector<std::string> names_;
    std::map<std::string, std::uint64_t> fileIndex_;
};

} // namespace kelvora
