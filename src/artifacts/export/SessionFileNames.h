#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

class HashingServiceProtocol;

// The last component of a path text, trailing "/" ignored ("a/b/" gives "b"); "" for "" or "/".
std::string lastPathComponent(std::string_view path);

// `name` when it can safely name one entry inside a folder: not empty, not "." or "..", no
// "/" and no NUL. Names that come from records (possibly from the cloud) go through this
// before they become paths.
std::optional<std::string> safePathComponent(std::string_view name);

// The first path that does not exist among `folder`/`name`, then "<stem> (2)<.ext>",
// "<stem> (3)<.ext>", ... With `keepExtension` false the whole name is the stem.
// Deletes a materialized temporary root when there is one; errors are ignored.
void removeTemporaryRoot(const std::optional<std::filesystem::path>& root);

// Deletes the root when it goes out of scope, on every path out of an export.
class TemporaryRootGuard {
public:
    explicit TemporaryRootGuard(std::optional<std::filesystem::path> root = std::nullopt) : root_(std::move(root)) {}
    ~TemporaryRootGuard() { removeTemporaryRoot(root_); }
    TemporaryRootGuard(const TemporaryRootGuard&) = delete;
    TemporaryRootGuard& operator=(const TemporaryRootGuard&) = delete;
    void reset(std::optional<std::filesystem::path> root) {
        removeTemporaryRoot(root_);
        root_ = std::move(root);
    }

private:
    std::optional<std::filesystem::path> root_;
};

// The checksum of one entry of a session folder. A link is refused ("Cannot open file for
// hashing: "), so neither export nor import reads through it to a file outside the folder.
std::string hashSessionEntry(const HashingServiceProtocol& hashing, const std::filesystem::path& entry);

std::filesystem::path firstFreeName(const std::filesystem::path& folder, const std::string& name, bool keepExtension);

} // namespace kelvora
