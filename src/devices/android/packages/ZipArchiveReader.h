#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace kelvora {

// Reads entries of a ZIP archive (an .apk or .ipa) into memory, never onto disk. The CRC-32
// of an entry is checked when it is read to its end.
class ZipArchiveReader {
public:
    // Entries larger than this are refused rather than inflated (a crafted archive could
    // claim gigabytes for a manifest).
    static constexpr std::uint64_t maxEntrySize = 32ull * 1024 * 1024;

    // None when the file cannot be opened as a ZIP archive; `error` then says why.
    static std::optional<ZipArchiveReader> open(const std::filesystem::path& path, std::string* error = nullptr);

    ZipArchiveReader(ZipArchiveReader&&) noexcept = default;
    ZipArchiveReader& operator=(ZipArchiveReader&&) noexcept = default;
    ~ZipArchiveReader();

    // Stored paths of the entries, in archive order.
    const std::vector<std::string>& entryNames() const { return names_; }
    // The bytes of entry `index`, read in chunks of 16 KiB; none with `error` set on failure
    // (a checksum mismatch included).
    std::optional<std::string> read(std::size_t index, std::string* error = nullptr) const;

private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    explicit ZipArchiveReader(zip* archive);

    std::unique_ptr<zip, Closer> archive_;
    std::vector<std::string> names_;
};

} // namespace kelvora
