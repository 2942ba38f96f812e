/*
 * Computes the SHA-256 of a file or of a whole bundle folder, reading through one reusable buffer
 * of bufferSize_ bytes. A bundle is first listed and sorted by bundleFiles, then each path and its
 * content go into the same digest in that order. The plain and the progress call must feed the
 * digest identically, or their checksums would differ; the second only adds a ProgressMeter that
 * reports and looks for a stop request between chunks. The service holds only two constants, so
 * calls share no changing state.
 */
#include "platform/files/SHA256HashingService.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/AppError.h"
#include "support/FileError.h"
#include "support/FileTreeWalk.h"
#include "support/KelvoraError.h"
#include "support/Sha256.h"
#include "support/Text.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

AppError cannotOpen(const fs::path& path) { return AppError::hashing("Cannot open file for hashing: " + path.string()); }

// Owns one file descriptor and closes it on each way out. It cannot be copied, since two owners
// would close the same descriptor twice. When the constructor throws, the destructor does not run,
// so a descriptor of -1 is never closed.
class ReadHandle {
public:
    // A file that cannot be opened throws the hashing error, or, for the whole read of a
    // small file, the platform's error.
    enum class OnFailure { hashingError, fileError };

    explicit ReadHandle(const fs::path& path, OnFailure onFailure = OnFailure::hashingError)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0) return;
        if (onFailure == OnFailure::fileError) throw FileError::of("Cannot read", path, errno);
        throw cannotOpen(path);
    }
    ~ReadHandle() { ::close(fd_); }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;

    // Bytes read into `buffer`; 0 at the end.
    std::size_t read(std::vector<char>& buffer, const fs::path& path) const {
        // A signal can interrupt the read before any byte arrives, which is retried. A short read
        // is normal, so callers loop until 0. The buffer must not be empty: a read of no bytes
        // also gives 0 and would look like the end of the file.
        for (;;) {
            const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw FileError::of("Cannot read", path, errno);
        }
    }

private:
    int fd_;
};

// One file as it was found by the listing. The size serves only as part of the progress total; the
// content is read to its actual end.
struct BundleFile {
    std::string relativePath; // with its leading "/"
    fs::path path;
    std::uintmax_t size = 0;
};

// The regular, non-hidden files of a bundle in digest order. `beforeEntry` runs before each
// entry's values are read (the cancellation point of the progress road).
std::vector<BundleFile> bundleFiles(const fs::path& folder, const std::function<void()>& beforeEntry) {
    // The key is the normalized path and decides the order only; the digest gets the path as
    // stored. An "é" stored as "e" plus a combining accent starts with byte 65 and would sort
    // before "f", but its NFC form starts with C3 and sorts after it.
    std::vector<std::pair<std::string, BundleFile>> keyed;
    try {
        walkFileTree(folder, {.skipHidden = true}, [&](const FileTreeEntry& entry) {
            if (beforeEntry) beforeEntry();
            if (entry.kind != FileTreeEntry::Kind::file) return true;
            const std::string relative = "/" + entry.relativePath;
            // One badly encoded name fails the whole bundle; skipping the file would give a
            // checksum that silently leaves it out.
            if (!text::isValidUtf8(relative))
                throw AppError::hashing("The file name is not valid UTF-8: " + entry.path.string());
            keyed.emplace_back(text::nfc(relative), BundleFile{relative, entry.path, entry.size});
            return true;
        });
    } catch (const FileError&) {
        throw AppError::hashing("Cannot enumerate bundle: " + folder.string());
    }
    // UTF-8 byte order is code-point order.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<BundleFile> files;
    files.reserve(keyed.size());
    for (auto& item : keyed) files.push_back(std::move(item.second));
    return files;
}

// Follows links, so a link to a folder hashes as a bundle. A missing item gives false, and the
// itemSize call that follows in both hash methods then reports the error.
bool isFolder(const fs::path& item) {
    struct stat info {};
    return ::stat(item.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The size of the item, following links; FileError when it cannot be read.
std::int64_t itemSize(const fs::path& item) {
    struct stat info {};
    if (::stat(item.c_str(), &info) != 0) throw FileError::of("Cannot read the attributes of", item, errno);
    return static_cast<std::int64_t>(info.st_size);
}

void feedFile(Sha256& digest, const fs::path& path, std::vector<char>& buffer) {
    const ReadHandle handle(path);
    while (const std::size_t n = handle.read(buffer, path)) digest.update(buffer.data(), n);
}

// Whole-percentage progress across one or more files.
class ProgressMeter {
public:
    ProgressMeter(std::int64_t total, const std::function<void(double)>& progress, std::stop_token stop)
        : total_(total), progress_(progress), stop_(std::move(stop)) {}

    void checkStop() const {
        if (stop_.stop_requested()) throw CancellationError();
    }
    // Rounds down and reports only a changed percentage. With a total of 1,500,000 bytes, a first
    // chunk of 1,048,576 is 69.9 percent and reports 0.69. A file that grew since it was measured
    // can pass 100 percent, so the reported value is capped at 1.0.
    void add(std::size_t bytes) {
        processed_ += static_cast<std::int64_t>(bytes);
        // Empty files and bundles have a total of 0; nothing is divided then, and finish sends the
        // only report.
        if (total_ > 0) {
            const auto percentage =
                static_cast<int>(std::floor(static_cast<double>(processed_) / static_cast<double>(total_) * 100.0));
            if (percentage != lastReported_) {
                report(std::min(percentage / 100.0, 1.0));
                lastReported_ = percentage;
            }
        }
        checkStop();
    }
    void finish() {
        checkStop();
        // Skipped when add already reported 1.0, so that the end is not announced twice.
        if (lastReported_ <= 99) report(1.0);
    }

private:
    void report(double value) const {
        if (progress_) progress_(value);
    }

    std::int64_t total_;
    std::int64_t processed_ = 0;
    int lastReported_ = -1;
    // A reference, so the caller's function must outlive the meter; here both last for one
    // hashFileWithProgress call.
    const std::function<void(double)>& progress_;
    std::stop_token stop_;
};

void feedFileMetered(Sha256& digest, const fs::path& path, std::vector<char>& buffer, ProgressMeter& meter) {
    const ReadHandle handle(path);
    // An empty file yields no chunk and so never reaches the check in add.
    meter.checkStop();
    while (const std::size_t n = handle.read(buffer, path)) {
        digest.update(buffer.data(), n);
        meter.add(n);
    }
}

} // namespace

// At least one byte, because an empty buffer would make every file read as empty.
SHA256HashingService::SHA256HashingService(std::int64_t streamingThreshold, std::int64_t bufferSize)
    : streamingThreshold_(streamingThreshold), bufferSize_(std::max<std::int64_t>(bufferSize, 1)) {}

std::string SHA256HashingService::hashFile(const fs::path& item) const {
    Sha256 digest;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize_));
    if (isFolder(item)) {
        for (const auto& file : bundleFiles(item, {})) {
            digest.update(file.relativePath);
            feedFile(digest, file.path, buffer);
        }
        return Sha256::toHex(digest.finish());
    }
    const std::int64_t size = itemSize(item);
    // A file of exactly the threshold is still read whole. Both roads give the same checksum and
    // differ in memory use and in the error thrown when the file cannot be opened.
    if (size > streamingThreshold_) {
        feedFile(digest, item, buffer);
        return Sha256::toHex(digest.finish());
    }
    // Small files are read whole; a failure here is the platform's, not a hashing one.
    const ReadHandle handle(item, ReadHandle::OnFailure::fileError);
    std::string whole;
    // The size is only a hint for the allocation; the loop hashes what is really there if the file
    // changed in between.
    whole.reserve(static_cast<std::size_t>(size));
    while (const std::size_t n = handle.read(buffer, item)) whole.append(buffer.data(), n);
    return Sha256::hex(whole);
}

std::string SHA256HashingService::hashFileWithProgress(const fs::path& item,
                                                       const std::function<void(double)>& progress,
                                                       std::stop_token stop) const {
    Sha256 digest;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize_));
    if (isFolder(item)) {
        const auto checkStop = [&stop] {
            if (stop.stop_requested()) throw CancellationError();
        };
        // The whole listing comes before the first byte is hashed, because the percentages need
        // the total.
        const auto files = bundleFiles(item, checkStop);
        std::int64_t total = 0;
        for (const auto& file : files) total += static_cast<std::int64_t>(file.size);
        ProgressMeter meter(total, progress, stop);
        for (const auto& file : files) {
            meter.checkStop();
            digest.update(file.relativePath);
            feedFileMetered(digest, file.path, buffer, meter);
        }
        meter.finish();
        return Sha256::toHex(digest.finish());
    }
    // There is no small-file road here: a file that cannot be opened throws the hashing error
    // whatever its size.
    ProgressMeter meter(itemSize(item), progress, stop);
    feedFileMetered(digest, item, buffer, meter);
    meter.finish();
    return Sha256::toHex(digest.finish());
}

} // namespace kelvora
