#pragma once

#include <filesystem>
#include <optional>

namespace kelvora {

// The path with every link, "." and ".." resolved; none when it does not exist or cannot be
// resolved.
std::optional<std::filesystem::path> canonicalPath(const std::filesystem::path& path);

// True when `path` lies below `root`, component by component, and is not `root` itself. Both
// are compared as given: pass canonical paths.
bool liesStrictlyInside(const std::filesystem::path& path, const std::filesystem::path& root);

} // namespace kelvora
