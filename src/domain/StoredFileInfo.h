#pragma once

#include <filesystem>
#include <string>

namespace kelvora {

// A build file after it was copied into the application's Files folder.
struct StoredFileInfo {
    std::string internalFileName{};   // a fresh UUID text, plus "." and the extension when there is one
    std::filesystem::path internalURL{};
    std::string originalFileName{};   // last path component of the picked file

    friend bool operator==(const StoredFileInfo&, const StoredFileInfo&) = default;
};

} // namespace kelvora
