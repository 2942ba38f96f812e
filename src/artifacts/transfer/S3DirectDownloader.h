#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "artifacts/transfer/S3TransferError.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

class HttpClient;

// Fetches one object from a presigned GET URL into a new private file of the temporary folder,
// with up to backoffSeconds.size() + 1 attempts. Logs no URL: a presigned query is a credential.
class S3DirectDownloader {
public:
    struct Configuration {
        HttpClient& urlSession;
        std::vector<std::uint64_t> backoffSeconds{2, 5};
        Clock& clock;
        AppLogger logger{"S3DirectDownloader"};
        // No byte moved for this long ends an attempt.
        Duration inactivityTimeout = std::chrono::seconds(60);
        std::filesystem::path temporaryFolder = std::filesystem::temp_directory_path();
        std::uint64_t maxObjectBytes = 4ull * 1024 * 1024 * 1024;
        // Slower than this on average over the inactivity window ends an attempt: the size is
        // not known before the answer, so no overall limit can be set up front.
        std::uint64_t minimumBytesPerSecond = 1024;
    };

    explicit S3DirectDownloader(Configuration configuration);

    // A new file "artifact-dl-<UUID>.tmp" (0600) holding the body; the caller owns it. A failed
    // attempt leaves no file. Throws S3DirectDownloaderError, or CancellationError when `stop`
    // ends it outside a request.
    std::filesystem::path download(const std::string& url, std::stop_token stop = {});

private:
    Configuration config_;
};

} // namespace kelvora
