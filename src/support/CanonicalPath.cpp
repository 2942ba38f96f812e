/*
 * Resolves paths and tests containment by whole components from the front, so "/data2" does not
 * count as inside "/data".
 */
#include "support/CanonicalPath.h"

#include <system_error>

namespace kelvora {

namespace fs = std::filesystem;

std::optional<fs::path> canonicalPath(const fs::path& path) {
    // With an error_code, a missing path is reported here instead of thrown as filesystem_error.
    std::error_code error;
    auto resolved = fs::canonical(path, error);
    if (error) return std::nullopt;
    return resolved;
}

bool liesStrictlyInside(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        // A trailing "/" of the root shows as an empty last component.
        if (r->empty() && std::next(r) == root.end()) break;
        if (p == path.end() || *p != *r) return false;
    }
    // An empty component comes from a trailing "/", so "/a/" is not inside "/a".
    for (; p != path.end(); ++p)
        if (!p->empty()) return true;
    return false;
}

} // namespace kelvora
