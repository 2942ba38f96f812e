#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Writes `data` to a temporary file beside `path` and renames it into place, so
// readers see the old or the new content, never a partial one; the file gets `mode`.
// Throws FileError.
void writeFileAtomically(const std::filesystem::path& path, std::string_view data, unsigned mode = 0644);

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// The extension without its dot, lower-cased: "apk" for Game.APK; empty without one. A
// trailing "/" of a bundle path is ignored.
std::string lowercasedExtension(const std::filesystem::path& file);

// A private temporary folder (mkdtemp, mode 0700), removed with its content on destruction.
// The constructor throws FileError.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "kelvora");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }
    // Keeps the folder on destruction and returns its path.
    std::filesystem::path release();

private:
    std::filesystem::path path_;
};

} // namespace kelvora
