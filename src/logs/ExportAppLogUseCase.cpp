/*
 * Has the exporter assemble one merged log in a temporary folder, then copies that file under a
 * free name into the chosen folder or the default one. The name is claimed by creating the file,
 * and the open descriptor travels from createTarget to copyInto, so the copy goes into the very
 * file that was claimed. Until the final close succeeds the target counts as unfinished, and a
 * failure deletes it before the error leaves.
 */
#include "logs/ExportAppLogUseCase.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

#include "logs/MergedLogExporting.h"
#include "support/AppPaths.h"
#include "support/FileError.h"

namespace kelvora {

namespace {
namespace fs = std::filesystem;

// Bounds the search for a free name: the last one tried is "name (10000).ext".
constexpr int maxNumberedNames = 10'000;

std::string describe(ExportAppLogUseCase::ExportError::Kind kind) {
    switch (kind) {
    case ExportAppLogUseCase::ExportError::Kind::exportFailed: return "Could not assemble the app log for export.";
    case ExportAppLogUseCase::ExportError::Kind::noDestination: return "Could not determine an export destination.";
    }
    return {};
}

// Removes the export's temporary folder when the use case leaves, whichever way.
struct FolderRemover {
    fs::path folder;
    // Runs during unwinding too, where a second exception would end the process, hence the
    // error_code overload.
    ~FolderRemover() {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
};

// "name.ext", then "name (2).ext", "name (3).ext"…
fs::path candidate(const fs::path& folder, const fs::path& fileName, int n) {
    if (n == 1) return folder / fileName;
    // Only the last extension is split off: "a.tar.gz" with n = 2 becomes "a.tar (2).gz".
    return folder / (fileName.stem().string() + " (" + std::to_string(n) + ")" + fileName.extension().string());
}

// Creates the first free name exclusively, so an existing file is never replaced, even one
// that appears while we look.
std::pair<fs::path, int> createTarget(const fs::path& folder, const fs::path& fileName) {
    for (int n = 1; n <= maxNumberedNames; ++n) {
        const fs::path target = candidate(folder, fileName, n);
        // O_EXCL makes the existence test and the creation one step. The caller owns the returned
        // descriptor and must close it.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return {target, fd};
        // Only a taken name is worth another try; a missing permission or a full disk would fail
        // for the next number too.
        if (errno != EEXIST) throw FileError::of("Cannot create", target, errno);
    }
    throw FileError::of("Cannot create", candidate(folder, fileName, maxNumberedNames), EEXIST);
}

// Leaves `fd` open on success and on a throw; execute closes it.
void copyInto(const fs::path& source, int fd, const fs::path& target) {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw FileError::of("Cannot read", source, errno);
    std::string buffer(1 << 20, '\0');
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually comes up short and sets the fail bit, yet gcount still tells how
        // many bytes arrived, so the tail is written before the loop ends.
        const auto n = static_cast<std::size_t>(in.gcount());
        std::size_t done = 0;
        // write may take fewer bytes than offered, so the rest is offered again from `done`.
        while (done < n) {
            const ssize_t w = ::write(fd, buffer.data() + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) throw FileError::of("Cannot write", target, errno);
            done += static_cast<std::size_t>(w);
        }
    }
    // Plain end of file sets eof and fail but not bad, which marks a real read error.
    if (in.bad()) throw FileError::of("Cannot read", source);
}
} // namespace

ExportAppLogUseCase::ExportError::ExportError(Kind kind) : KelvoraError(describe(kind)), kind_(kind) {}

ExportAppLogUseCase::ExportAppLogUseCase(MergedLogExporting& exporter,
                                         std::function<std::optional<fs::path>()> downloads)
    : exporter_(exporter),
      downloads_(std::move(downloads)) {
    if (!downloads_) downloads_ = [] { return std::optional<fs::path>(AppPaths::downloads()); };
}

std::optional<fs::path> ExportAppLogUseCase::execute(std::optional<TimePoint> since,
                                                     const std::optional<fs::path>& destination) {
    const auto result = exporter_.exportMergedLog(since, true);
    if (!result) throw ExportError(ExportError::Kind::exportFailed);
    // Must stand before the early return and the throws below; it goes out of scope after the copy
    // has read the merged file.
    FolderRemover remover{result->folder};
    if (!result->mergedFileURL) return std::nullopt;

    const auto folder = destination ? destination : downloads_();
    if (!folder || folder->empty()) throw ExportError(ExportError::Kind::noDestination);
    std::error_code ec;
    // A folder that already exists is not an error here.
    fs::create_directories(*folder, ec);
    if (ec) throw FileError::of("Cannot create", *folder, ec.value());

    const auto created = createTarget(*folder, result->mergedFileURL->filename());
    const fs::path& target = created.first;
    const int fd = created.second;
    const auto discard = [&target] {
        std::error_code ignored;
        fs::remove(target, ignored); // the file we created, never another
    };
    try {
        copyInto(*result->mergedFileURL, fd, target);
    } catch (...) {
        ::close(fd);
        // From createTarget on, the file on disk is ours, so a partial copy can be deleted without
        // touching the user's files.
        discard();
        throw;
    }
    // Some file systems report a delayed write error only at close, so success is not known before
    // this.
    if (::close(fd) != 0) {
        // Saved first, because removing the file may overwrite errno.
        const int error = errno;
        discard();
        throw FileError::of("Cannot write", target, error);
    }
    return target;
}

} // namespace kelvora
