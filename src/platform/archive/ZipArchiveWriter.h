#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "support/KelvoraError.h"

namespace kelvora {

// The archive could not be written. what() says why; code() is the system's error number
// (never 0).
class ArchiveWriteError : public KelvoraError {
public:
    ArchiveWriteError(int code, std::string reason) : KelvoraError(std::move(reason)), code_(code == 0 ? 1 : code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

// Packs a folder into a ZIP archive under one top-level folder. Each file is read once: its
// CRC-32 (and, for a late entry, its SHA-256) is taken from the same bytes that are written.
// A few threads read, checksum and compress the files ahead of the calling thread, which
// writes the archive as one sequential stream in the same order a single thread would. Images
// and already compressed files are stored, everything else deflated. Symbolic links and
// special files are left out and never followed. The archive is written under a temporary
// name beside the destination and renamed into place only once complete, so a failure leaves
// no partial archive. Archives past 4 GiB or 65,535 entries use the ZIP64 records.
class ZipArchiveWriter {
public:
    ZipArchiveWriter() = delete;

    // A file made once the folder's own are written, under the top-level folder and listed
    // among them in name order. `content` gets the SHA-256 (lower-case hex) of each regular file
    // directly in the folder, by name, taken from the archive's own read; it answers the bytes,
    // or nothing to leave the file out. A file of that name in the folder is not packed.
    struct LateEntry {
        std::string name;
        std::function<std::optional<std::string>(const std::map<std::string, std::string>& sha256ByName)> content;
    };

    // Throws ArchiveWriteError (the archive cannot be written) and FileError (the source cannot
    // be listed or is not a folder; nothing is created then).
    static void writeFolder(const std::filesystem::path& source, const std::filesystem::path& destination,
                            std::string_view topLevelName, const LateEntry* lateEntry = nullptr);

    // The number of threads that read and checksum files while the archive is written:
    // the processors this process may run on, at least 2 and at most 4.
    static unsigned hashingThreads();

    // Whether a file of this name is stored rather than deflated.
    static bool isStoredUncompressed(const std::filesystem::path& file);
};

} // namespace kelvora
