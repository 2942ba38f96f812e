#pragma once

#include <filesystem>
#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// A file or folder that could not be created, read or written; `reason` is the system's
// text for errno (empty when there is none).
class FileError : public KelvoraError {
public:
    FileError(std::string description, std::filesystem::path path, std::string reason)
        : KelvoraError(std::move(description)), path_(std::move(path)), reason_(std::move(reason)) {}

    // "<action> <path>: <errno text>", or without the reason when there is none.
    static FileError of(const std::string& action, const std::filesystem::path& path, int error);
    static FileError of(const std::string& action, const std::filesystem::path& path);

    const std::filesystem::path& path() const noexcept { return path_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    std::filesystem::path path_;
    std::string reason_;
};

} // namespace kelvora
