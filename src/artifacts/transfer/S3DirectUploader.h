#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "artifacts/transfer/S3TransferError.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

class HttpClient;

// Sends one staged file to a presigned PUT URL, streamed from disk, in up to three attempts
// with the back-off waits between them. The presigned query is a credential: only the host is
// logged, and an authorization header is never sent whatever the caller passes.
class S3DirectUploader {
public:
    struct Configuration {
        HttpClient& urlSession;
        std::vector<std::uint64_t> backoffSeconds{5, 30, 120};
        Clock& clock;
        AppLogger logger{"S3DirectUploader"};
        // No byte moved for this long ends an attempt.
        Duration inactivityTimeout = std::chrono::seconds(60);
        // An attempt's whole exchange: this, plus the file's size at the slowest rate taken.
        Duration fixedTimeout = std::chrono::seconds(60);
        std::uint64_t minimumBytesPerSecond = 16 * 1024;
    };

    struct Result {
        std::optional<std::string> etag;
        int statusCode = 0;
    };

    static constexpr int maxAttempts = 3;

    explicit S3DirectUploader(Configuration configuration);

    // Throws S3DirectUploaderError, or CancellationError when `stop` ends it outside a request.
    Result upload(const std::filesystem::path& file, const std::string& putURL,
                  const std::map<std::string, std::string>& headers, std::stop_token stop = {});

private:
    Configuration config_;
};

} // namespace kelvora
