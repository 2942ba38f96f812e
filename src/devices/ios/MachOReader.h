#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/KelvoraError.h"
#include "support/RandomAccessSource.h"

namespace kelvora {

// A file that is not a Mach-O executable or universal archive, or that cannot be read.
class MachOFormatError : public KelvoraError {
public:
    using KelvoraError::KelvoraError;
};

// Reads what the build checks need from a Mach-O file, thin or universal (fat): the
// architecture of each slice and the platforms of its LC_BUILD_VERSION load commands.
// The bytes come from outside (a build file the user picked, an archive entry), so every
// offset and size is checked against the file before it is used, and the amounts read are
// bounded: the fat header, then per slice its header and load commands.
class MachOReader {
public:
    // Random access to the file's bytes (a file, an archive entry).
    using Source = RandomAccessSource;

    // A file on disk, read with pread.
    class FileSource final : public Source {
    public:
        explicit FileSource(const std::filesystem::path& path);  // throws MachOFormatError
        ~FileSource() override;
        FileSource(const FileSource&) = delete;
        FileSource& operator=(const FileSource&) = delete;
        std::uint64_t size() const override { return size_; }
        std::string readAt(std::uint64_t offset, std::size_t length) override;

    private:
        int fd_ = -1;
        std::uint64_t size_ = 0;
    };

    // Mach-O platform numbers of LC_BUILD_VERSION.
    enum Platform : std::uint32_t {
        macOS = 1,
        iOS = 2,
        tvOS = 3,
        watchOS = 4,
        bridgeOS = 5,
        macCatalyst = 6,
        iOSSimulator = 7,
        tvOSSimulator = 8,
        watchOSSimulator = 9,
        driverKit = 10,
        visionOS = 11,
        visionOSSimulator = 12,
    };

    struct Slice {
        std::string architecture;             // "arm64", "x86_64", ...
        std::vector<std::uint32_t> platforms;  // of its LC_BUILD_VERSION commands, in order
        bool readable = false;                // its header and load commands could be read
    };

    struct Summary {
        bool isUniversal = false;
        std::vector<Slice> slices;  // in the file's order

        // The architectures separated by blanks, as lipo -info lists them.
        std::string architectures() const;
    };

    // Throws MachOFormatError when the file is neither a Mach-O file nor a universal archive.
    // A slice of a universal archive that cannot be read is returned with `readable` false.
    static Summary read(Source& source);

    static std::string architectureName(std::int32_t cpuType, std::int32_t cpuSubtype);
    // "IOSSIMULATOR", "IOS", "MACOS", ...; "PLATFORM_<n>" for a number it does not know.
    static std::string platformName(std::uint32_t platform);
    static bool isSimulatorPlatform(std::uint32_t platform);

    // Limits on what a crafted file can make the reader do.
    static constexpr std::uint32_t maxFatArchitectures = 64;
    static constexpr std::uint32_t maxLoadCommandBytes = 16u << 20;
};

} // namespace kelvora
