/*
 * Reads a chosen file within a size limit and turns each refusal into an error with a finished
 * message. The file is opened first and examined through the same descriptor, so the type and size
 * checked belong to the file being read even if the path is replaced meanwhile. The limit is
 * tested before reading and again on each chunk.
 */
#include "support/ImportedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora {

namespace {

std::string describe(ImportedFileError::Case c, const std::filesystem::path& file, const std::string& reason,
                     std::uint64_t maxBytes) {
    const std::string name = "\"" + file.filename().string() + "\"";
    switch (c) {
    case ImportedFileError::Case::cannotOpen: return "The file " + name + " couldn't be opened: " + reason;
    case ImportedFileError::Case::notARegularFile: return "The file " + name + " is not a regular file.";
    case ImportedFileError::Case::tooLarge:
        // The shift divides by 1,048,576 and drops the remainder: 10,485,760 bytes read as 10 MiB.
        return "The file " + name + " is larger than " + std::to_string(maxBytes >> 20) + " MiB.";
    case ImportedFileError::Case::cannotRead: return "The file " + name + " couldn't be read.";
    }
    return {};
}

} // namespace

// The base class is initialized before the members, so describe uses `file` and `reason` before
// they are moved from.
ImportedFileError::ImportedFileError(Case c, std::filesystem::path file, std::string reason, std::uint64_t maxBytes)
    : KelvoraError(describe(c, file, reason, maxBytes)), case_(c), file_(std::move(file)), reason_(std::move(reason)),
      maxBytes_(maxBytes) {}

std::string readImportedFile(const std::filesystem::path& file, std::uint64_t maxBytes) {
    using Case = ImportedFileError::Case;
    // Non-blocking, so that opening a pipe nobody writes to returns at once.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw ImportedFileError(Case::cannotOpen, file, std::strerror(errno), maxBytes);
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0) throw ImportedFileError(Case::cannotRead, file, std::strerror(errno), maxBytes);
    if (!S_ISREG(st.st_mode)) throw ImportedFileError(Case::notARegularFile, file, "", maxBytes);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) throw ImportedFileError(Case::tooLarge, file, "", maxBytes);

    std::string bytes;
    // Reserved after the size check, so the request never exceeds `maxBytes`.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65'536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ImportedFileError(Case::cannotRead, file, std::strerror(errno), maxBytes);
        }
        if (n == 0) break;
        // The earlier size was a snapshot. With a limit of 100,000, a first chunk of 65,536 fits,
        // but a second of 34,465 would make 100,001 and is refused before being appended.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            throw ImportedFileError(Case::tooLarge, file, "", maxBytes);
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

} // namespace kelvora
