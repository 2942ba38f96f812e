/*
 * Composes error descriptions and also keeps the path and the reason as separate fields.
 */
#include "support/FileError.h"

#include <cstring>

namespace kelvora {

FileError FileError::of(const std::string& action, const std::filesystem::path& path, int error) {
    // Copied at once, since a later strerror call may overwrite its text.
    std::string reason = std::strerror(error);
    return FileError(action + " " + path.string() + ": " + reason, path, reason);
}

FileError FileError::of(const std::string& action, const std::filesystem::path& path) {
    return FileError(action + " " + path.string(), path, {});
}

} // namespace kelvora
