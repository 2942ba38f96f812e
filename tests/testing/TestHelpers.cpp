/*
 * Replaces a file's content with the given bytes unchanged, first making the parent folders if the
 * path names any.
 */
#include "testing/TestHelpers.h"

#include <fstream>

namespace kelvora::testing {

void writeTextFile(const std::filesystem::path& path, const std::string& content) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

} // namespace kelvora::testing
