#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <map>
#include <vector>

#include "platform/archive/ArchiveError.h"
#include "support/RandomAccessSource.h"

struct zip;

namespace kelvora {

// Read-only access to the entries of a ZIP archive (an .apk, an .ipa), in memory: nothing is
// extracted, so an entry's name never becomes a path on disk. The archive's consistency is
// checked when it is opened, and the CRC-32 of an entry when it is read to its end. Archives
// come from outside, so every read is capped. Not thread-safe.
class ZipArchive {
public:
    // Entries larger than this are refused rather than inflated (a crafted archive could
    // claim gigabytes for a manifest).
    static constexpr std::uint64_t defaultMaxEntrySize = 32ull * 1024 * 1024;
    // How much of one entry a random-access source inflates at most.
    static constexpr std::uint64_t maxSourceBytes = std::uint64_t(1) << 30;

    // Archives listing more entries are refused when opened: every entry is held in memory
    // and looked at by the searches of entry names.
    static constexpr std::uint64_t defaultMaxEntries = 1'000'000;

    // Throw ArchiveError (unreadable) with libzip's reason, or for more than `maxEntries` entries.
    static ZipArchive open(const std::filesystem::path& path, std::uint64_t maxEntries = defaultMaxEntries);
    static ZipArchive fromBytes(std::string bytes, std::uint64_t maxEntries = defaultMaxEntries);

    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    // Stored names of all entries in archive order (folders end with "/"); indices match read().
    const std::vector<std::string>& entryNames() const { return names_; }
    // The index of the file entry (not a folder) named exactly `name`.
    std::optional<std::size_t> findFile(std::string_view name) const;
    bool containsFile(std::string_view name) const { return findFile(name).has_value(); }

    // The whole entry; throws ArchiveError (entryTooLarge, damagedEntry, a checksum mismatch
    // included).
    std::string read(std::size_t index, std::uint64_t maxBytes = defaultMaxEntrySize) const;
    // The file entry named `name`; throws ArchiveError, missingEntry when there is none.
    std::string readFile(std::string_view name, std::uint64_t maxBytes = defaultMaxEntrySize) const;
    // Random access to a file entry (inflating forward, at most maxSourceBytes in all); it
    // lives no longer than this archive. Throws ArchiveError.
    std::unique_ptr<RandomAccessSource> openSource(std::string_view name) const;

private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    class EntrySource;

    ZipArchive(zip* archive, std::unique_ptr<std::string> bytes, std::uint64_t maxEntries);
    std::uint64_t entrySize(std::size_t index) const;

    std::unique_ptr<std::string> bytes_;  // backs an archive opened from memory
    std::unique_ptr<zip, Closer> archive_;
    std::vector<std::string> names_;
    std::map<std::string, std::size_t, std::less<>> files_;
};

} // namespace kelvora
