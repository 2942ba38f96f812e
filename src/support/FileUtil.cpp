/*
 * Replaces files atomically, reads them whole, extracts extensions and owns temporary folders. A
 * replacement is written to a neighbouring temporary file and flushed before it takes the target's
 * name. For a temporary folder, a non-empty path means ownership, which moving and releasing give
 * up by clearing it.
 */
#include "support/FileUtil.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/FileError.h"
#include "support/Text.h"

namespace kelvora {

void writeFileAtomically(const std::filesystem::path& path, std::string_view data, unsigned mode) {
    // rename cannot cross file systems, so the temporary file goes in the target's own folder; a
    // bare name such as "a.txt" uses ".".
    const auto dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string name = ".";  // appended, not concatenated: GCC 12 at -O3 warns falsely on "." + string
    name += path.filename().string();
    name += ".XXXXXX";
    const std::string tmpl = (dir / name).string();
    // mkstemp replaces the X characters in place, so it needs a writable, null-terminated buffer,
    // from which the real name is read afterwards.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const int fd = mkstemp(buf.data());
    if (fd < 0) throw FileError::of("Cannot write file", path, errno);
    const std::string tmp(buf.data());
    std::size_t written = 0;
    while (written < data.size()) {
        // write may take fewer bytes than asked; the next round continues after those already
        // written.
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, as close and unlink may change errno.
            const int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            throw FileError::of("Cannot write file", path, err);
        }
        written += static_cast<std::size_t>(n);
    }
    ::fchmod(fd, static_cast<mode_t>(mode));
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        throw FileError::of("Cannot write file", path);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw FileError::of("Cannot write file", path, err);
    }
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file sets a fail bit on `ss` only, so the result is an empty string, not nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

std::string lowercasedExtension(const std::filesystem::path& file) {
    // "Game.app/" has an empty file name; its parent path is "Game.app", which yields "app".
    const auto name = file.has_filename() ? file : file.parent_path();
    auto ext = name.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    return text::lowercased(ext);
}

TempDir::TempDir(std::string_view prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        const std::string reason = std::strerror(errno);
        throw FileError("Cannot create a temporary folder: " + reason, tmpl, reason);
    }
    path_ = buf.data();
}

// A moved-from path need not be empty, so it is cleared; otherwise both objects could remove the
// same folder.
TempDir::TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempDir::~TempDir() {
    if (path_.empty()) return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::release() {
    auto p = path_;
    path_.clear();
    return p;
}

} // namespace kelvora
