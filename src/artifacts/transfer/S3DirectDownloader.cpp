/*
 * Downloads one object to a freshly claimed temporary file, retrying failures classed as transient
 * after configured waits. Each attempt sends one request and turns its outcome into either success
 * or a stored failure; the code after the try block alone decides between returning, waiting and
 * throwing. A file is handed to the caller only on success and removed otherwise.
 */
#include "artifacts/transfer/S3DirectDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include <fmt/format.h>

#include "platform/http/HttpClient.h"
#include "platform/http/UrlError.h"
#include "support/Uuid.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// Claims a new owner-only file name in `folder`; the exclusive create makes a collision fail
// instead of reusing someone else's file.
fs::path claimTemporaryFile(const fs::path& folder) {
    for (int tries = 0;; ++tries) {
        fs::path file = folder / ("artifact-dl-" + Uuid::generate().toString() + ".tmp");
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            return file;
        }
        // Only a name collision is retried, up to nine tries in all; any other error is thrown at
        // once.
        if (errno != EEXIST || tries >= 8)
            throw fs::filesystem_error("cannot create a download file", file, std::error_code(errno, std::generic_category()));
    }
}

void removePartialQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

} // namespace

S3DirectDownloader::S3DirectDownloader(Configuration configuration) : config_(std::move(configuration)) {}

fs::path S3DirectDownloader::download(const std::string& url, std::stop_token stop) {
    const std::size_t count = config_.backoffSeconds.size();
    for (std::size_t attempt = 1;; ++attempt) {
        // Checked before a file is claimed, so a stop seen here leaves nothing to remove.
        if (stop.stop_requested()) throw CancellationError();
        const fs::path file = claimTemporaryFile(config_.temporaryFolder);
        std::optional<S3DirectDownloaderError> failure;
        try {
            HttpRequest request;
            request.method = "GET";
            request.url = url;
            request.downloadTo = file;
            request.inactivityTimeout = config_.inactivityTimeout;
            request.minimumRate = HttpRequest::MinimumRate{config_.minimumBytesPerSecond, config_.inactivityTimeout};
            request.maxResponseBytes = config_.maxObjectBytes;
            const HttpResponse response = config_.urlSession.send(request, stop);
            if (const auto c = S3TransferError::classify(response.statusCode)) {
                failure = *c == S3TransferError::Case::invalidResponse
                              ? S3DirectDownloaderError(*c)
                              : S3DirectDownloaderError(*c, response.statusCode);
            }
        } catch (const UrlError& e) {
            // Every transport error except cancellation counts as transient and may be retried.
            failure = e.code() == UrlErrorCode::cancelled ? S3DirectDownloaderError(S3TransferError::Case::cancelled)
                                                          : S3DirectDownloaderError::transient(std::nullopt);
        } catch (...) {
            // Other exceptions are not retried, but the claimed file must still go.
            removePartialQuietly(file);
            throw;
        }
        if (!failure) return file;
        removePartialQuietly(file);
        // With waits {2, 5}, failures of attempts 1 and 2 wait 2 and 5 seconds; the third is
        // thrown, which also keeps the index below in range.
        if (failure->kind() != S3TransferError::Case::transient || attempt > count) throw *failure;
        const auto wait = config_.backoffSeconds[attempt - 1];
        config_.logger.warning(
            fmt::format("GET transient failure (attempt {}/{}) — retrying in {}s", attempt, count + 1, wait));
        config_.clock.sleepFor(std::chrono::seconds(wait), stop);
    }
}

} // namespace kelvora
