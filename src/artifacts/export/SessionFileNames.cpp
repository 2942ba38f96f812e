/*
 * Shared helpers for naming, hashing and cleaning up session files. They keep no state; a recorded
 * path is usually cut to its last component first and then checked, since the cut alone can still
 * yield "" or "..".
 */
#include "artifacts/export/SessionFileNames.h"

#include <system_error>

#include "platform/files/HashingServiceProtocol.h"
#include "support/AppError.h"

namespace kelvora {

namespace fs = std::filesystem;

std::string lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/") return "";
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string hashSessionEntry(const HashingServiceProtocol& hashing, const fs::path& entry) {
    std::error_code ec;
    // symlink_status looks at the link itself; a plain status call would follow it and report the
    // target.
    if (fs::is_symlink(fs::symlink_status(entry, ec)))
        throw AppError::hashing("Cannot open file for hashing: " + entry.string());
    return hashing.hashFile(entry);
}

std::optional<std::string> safePathComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // A NUL would end the name early once it is passed to the system as a C string.
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(name);
}

void removeTemporaryRoot(const std::optional<fs::path>& root) {
    if (!root) return;
    std::error_code ignored;
    fs::remove_all(*root, ignored);
}

fs::path firstFreeName(const fs::path& folder, const std::string& name, bool keepExtension) {
    std::error_code ec;
    fs::path candidate = folder / name;
    // A dangling link also counts as taken, because the link itself is examined.
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    std::string stem = name;
    std::string extension;
    if (keepExtension) {
        const auto dot = name.rfind('.');
        // A leading dot starts no extension: ".zip" becomes ".zip (2)", while "a.zip" becomes "a
        // (2).zip".
        if (dot != std::string::npos && dot > 0) {
            stem = name.substr(0, dot);
            extension = name.substr(dot);
        }
    }
    for (int n = 2;; ++n) {
        candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
}

} // namespace kelvora
