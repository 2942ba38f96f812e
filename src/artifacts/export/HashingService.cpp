/*
 * Computes SHA-256 digests for a single file or a whole folder tree. hashFile() picks the case
 * from the item's own type; for a folder, collect() gathers the relative paths, which are sorted
 * and fed with the file contents through appendFile() into one running hash.
 */
#include "artifacts/export/HashingServiceProtocol.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/KelvoraError.h"
#include "support/Sha256.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

KelvoraError cannotOpen(const fs::path& path) { return KelvoraError("Cannot open file for hashing: " + path.string()); }
KelvoraError cannotEnumerate(const fs::path& path) { return KelvoraError("Cannot enumerate bundle: " + path.string()); }

void appendFile(Sha256& hash, const fs::path& path, std::vector<char>& buffer) {
    // O_NOFOLLOW makes the open fail if the last path component is a link, even one put there
    // after the type was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw cannotOpen(path);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            throw cannotOpen(path);
        }
        hash.update(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
}

// Regular files below `folder` as paths relative to it; hidden entries and links left out.
void collect(const fs::path& folder, const std::string& prefix, std::vector<std::string>& out) {
    std::error_code ec;
    // On an error the iterator becomes the end iterator, so the loop stops with ec set and the
    // check after it throws.
    for (fs::directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.starts_with(".")) continue;
        const auto status = it->symlink_status(ec);
        if (ec) throw cannotEnumerate(folder);
        if (fs::is_directory(status))
            collect(it->path(), prefix + name + "/", out);
        else if (fs::is_regular_file(status))
            out.push_back(prefix + name);
    }
    if (ec) throw cannotEnumerate(folder);
}

} // namespace

std::string Sha256HashingService::hashFile(const fs::path& item) const {
    struct stat info {};
    if (::lstat(item.c_str(), &info) != 0) throw cannotOpen(item);
    Sha256 hash;
    std::vector<char> buffer(chunkSize);
    if (S_ISREG(info.st_mode)) {
        appendFile(hash, item, buffer);
    } else if (S_ISDIR(info.st_mode)) {
        std::vector<std::string> files;
        collect(item, "", files);
        // Directory order is unspecified, so sorting keeps the digest stable. Whole paths are
        // compared by byte: "a.txt" comes before "a/b", as "." is 0x2E and "/" is 0x2F.
        std::sort(files.begin(), files.end());
        for (const auto& relative : files) {
            // Hashing the path too makes a rename change the digest.
            hash.update(relative);
            appendFile(hash, item / relative, buffer);
        }
    } else {
        throw cannotOpen(item);
    }
    return Sha256::toHex(hash.finish());
}

} // namespace kelvora
