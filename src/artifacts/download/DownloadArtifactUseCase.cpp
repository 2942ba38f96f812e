/*
 * Fetches one artifact through a presigned link, checks it against its database row and puts it
 * into the cache. The content moves from the downloader's temporary file to a staging file beside
 * the destination, then to the destination itself, and only then is the row updated. Scope guards
 * delete whatever file a failure leaves at each stage. An artifact the cloud no longer has ends in
 * an empty result, other failures in an exception.
 */
#include "artifacts/download/DownloadArtifactUseCase.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fmt/format.h>

#include "artifacts/api/ArtifactApiClientProtocol.h"
#include "artifacts/api/ArtifactApiError.h"
#include "artifacts/transfer/ArtifactCacheStoreProtocol.h"
#include "artifacts/transfer/ArtifactGzipper.h"
#include "artifacts/transfer/S3DirectDownloader.h"
#include "persistence/TestSessionArtifactRepositoryProtocol.h"
#include "support/Text.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

void removeQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// Removes a file when the scope ends, unless told it was handed on.
struct FileGuard {
    fs::path file;
    ~FileGuard() {
        if (!file.empty()) removeQuietly(file);
    }
};

// A new private file in `folder` for content on its way into the cache.
fs::path stagingFile(const fs::path& folder) {
    std::string pattern = (folder / ".artifact-XXXXXX").string();
    // mkostemp replaces the X's in the string with a unique name and creates the file readable and
    // writable by its owner only. The descriptor is closed at once because later steps work by
    // path; the empty file keeps the name taken.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw fs::filesystem_error("cannot create a file in the cache", folder,
                                           std::error_code(errno, std::generic_category()));
    ::close(fd);
    return pattern;
}

// Moves a file, copying it where a rename cannot (another file system).
void moveFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return;
    if (ec != std::errc::cross_device_link) throw fs::filesystem_error("cannot move the download", from, to, ec);
    // The target already exists as the empty staging file, so the copy has to be allowed to
    // overwrite it.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    removeQuietly(from);
}

} // namespace

DownloadArtifactUseCase::IntegrityError::IntegrityError(const Uuid& artifactId)
    : KelvoraError("The downloaded artifact " + artifactId.toString() + " does not match its record.") {}

DownloadArtifactUseCase::DownloadArtifactUseCase(Configuration configuration) : config_(std::move(configuration)) {}

std::optional<fs::path> DownloadArtifactUseCase::execute(const Uuid& artifactId, const Uuid& sessionId,
                                                         std::stop_token stop) {
    const std::string id = artifactId.toString();
    const auto row = config_.repository.fetch(artifactId);
    // A file without a row could never be checked, found or evicted.
    if (!row) {
        config_.logger.warning("artifact " + id + " has no record — not downloaded");
        return std::nullopt;
    }

    ArtifactDownloadResponseDTO link;
    try {
        link = config_.apiClient.downloadURL(sessionId, artifactId, stop);
    } catch (const ArtifactApiError& e) {
        // Only a notFound answer is final. Other API errors go to the caller with the row
        // untouched, so a later call can try again.
        if (e.kind() != ArtifactApiError::Case::notFound) throw;
        config_.logger.warning("artifact " + id + " no longer available (presign 404) — marking unavailable");
        // A failed row update is swallowed: the artifact is gone either way, and the caller still
        // gets the empty result.
        try {
            config_.repository.markUnavailable(artifactId);
        } catch (...) {
        }
        return std::nullopt;
    }

    fs::path downloaded;
    try {
        downloaded = config_.downloader.download(link.url, stop);
    } catch (const S3DirectDownloaderError& e) {
        // An error without an HTTP status becomes 0, which matches neither 404 nor 410 and is
        // therefore rethrown.
        const int status = e.status().value_or(0);
        if (e.kind() != S3TransferError::Case::permanent || (status != 404 && status != 410)) throw;
        config_.logger.warning(
            fmt::format("artifact {} expired on S3 (GET {}) — marking unavailable", id, status));
        try {
            config_.repository.markUnavailable(artifactId);
        } catch (...) {
        }
        return std::nullopt;
    }
    // Covers both paths below: after decompression the compressed file is still there to delete,
    // after a move the quiet removal finds nothing.
    FileGuard temporary{downloaded};

    const fs::path destination = config_.cacheStore.fileURL(artifactId, link.originalContentType);
    fs::create_directories(destination.parent_path());
    // Staging in the destination's own folder keeps the final rename within one file system, where
    // it replaces the target in one step and readers never see a half-written file.
    FileGuard staging{stagingFile(destination.parent_path())};

    // The row's size bounds what decompression may produce; its digest is checked below.
    const bool knowsSize = row->sizeBytes > 0;
    if (link.isCompressed) {
        // A row with sizeBytes 5000 allows 5000 bytes of output; a row with 0 falls back to
        // unknownSizeCap.
        ArtifactGzipper::gunzipFile(downloaded, staging.file,
                                    knowsSize ? static_cast<std::uint64_t>(row->sizeBytes) : config_.unknownSizeCap);
    } else {
        moveFile(downloaded, staging.file);
    }
    const bool sizeMatches = !knowsSize || fs::file_size(staging.file) == static_cast<std::uintmax_t>(row->sizeBytes);
    // A row without a digest passes on size alone, and one without either value passes unchecked.
    // A wrong size skips the hashing, since the download is rejected anyway.
    const bool digestMatches =
        row->sha256.empty() || (sizeMatches && fileSHA256(staging.file) == text::lowercased(row->sha256));
    if (!sizeMatches || !digestMatches) throw IntegrityError(artifactId);
    fs::rename(staging.file, destination);
    staging.file.clear();

    // A row that went away meanwhile takes its file with it.
    FileGuard unrecorded{destination};
    // If this throws, the guard deletes the file just renamed into place, so the cache holds no
    // file that its row does not name.
    config_.repository.setLocalFile(artifactId, destination.string(), config_.clock());
    unrecorded.file.clear();
    config_.logger.info("downloaded artifact " + id + " → " + destination.filename().string());
    return destination;
}

} // namespace kelvora
