#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// Why a file the user chose to import was not read.
class ImportedFileError : public KelvoraError {
public:
    enum class Case { cannotOpen, notARegularFile, tooLarge, cannotRead };

    ImportedFileError(Case c, std::filesystem::path file, std::string reason, std::uint64_t maxBytes);
    Case kind() const noexcept { return case_; }
    const std::filesystem::path& file() const noexcept { return file_; }
    // The system's text for cannotOpen and cannotRead.
    const std::string& reason() const noexcept { return reason_; }
    std::uint64_t maxBytes() const noexcept { return maxBytes_; }

private:
    Case case_;
    std::filesystem::path file_;
    std::string reason_;
    std::uint64_t maxBytes_;
};

// The bytes of a file the user chose to import, read whole only when it is a regular file of
// at most `maxBytes`: a named pipe or a device is refused without waiting on it, and a file
// that grows while it is read is refused once it passes the bound. Throws ImportedFileError.
// Blocking (a slow disk): call it off the interface thread.
std::string readImportedFile(const std::filesystem::path& file, std::uint64_t maxBytes);

} // namespace kelvora
