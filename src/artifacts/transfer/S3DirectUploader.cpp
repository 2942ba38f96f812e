#include "artifacts/transfer/S3DirectUploader.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/http/HttpClient.h"
#include "platform/http/UrlBuilder.h"
#include "platform/http/UrlError.h"
#include "support/Text.h"

namespace kelvora {

S3DirectUploader::S3DirectUploader(Configuration configuration) : config_(std::move(configuration)) {
    if (config_.backoffSeconds.empty()) config_.backoffSeconds.push_back(5);
}

namespace {

// One attempt: nothing on success (with `result` filled), else the failure.
std::optional<S3DirectUploaderError> attemptPut(const HttpRequest& request, HttpClient& http, std::stop_token stop,
                                                S3DirectUploader::Result& result) {
    HttpResponse response;
    try {
        response = http.send(request, stop);
    } catch (const UrlError& e) {
        if (e.code() == UrlErrorCode::cancelled) return S3DirectUploaderError(S3TransferError::Case::cancelled);
        return S3DirectUploaderError::transient(std::nullopt);
    }
    const auto failure = S3TransferError::classify(response.statusCode);
    if (!failure) {
        result.statusCode = response.statusCode;
        result.etag = response.header("ETag");
        return std::nullopt;
    }
    if (*failure == S3TransferError::Case::invalidResponse) return S3DirectUploaderError(*failure);
    return S3DirectUploaderError(*failure, response.statusCode);
}

} // namespace

S3DirectUploader::Result S3DirectUploader::upload(const std::filesystem::path& file, const std::string& putURL,
                                                  const std::map<std::string, std::string>& headers,
                                                  std::stop_token stop) {
    const std::string name = file.filename().string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    const auto url = parseAbsoluteURL(putURL);
    const std::string host = url && !url->host.empty() ? url->host : "s3";
    config_.logger.info(fmt::format("⬆️ PUT S3 {} ({}) → {}", name, ec ? std::string("size?") : std::to_string(size) + " bytes",
                                    host));
    const SteadyTime start = config_.clock.steadyNow();
    if (stop.stop_requested()) throw CancellationError();

    HttpRequest request;
    request.method = "PUT";
    request.url = putURL;
    request.bodyFile = file;
    request.inactivityTimeout = config_.inactivityTimeout;
    request.timeout = HttpRequest::scaledTimeout(ec ? 0 : size, config_.fixedTimeout, config_.minimumBytesPerSecond);
    for (const auto& [field, value] : headers)
        if (text::lowercased(field) != "authorization") request.headers.emplace_back(field, value);

    for (int attempt = 1;; ++attempt) {
        Result result;
        const auto failure = attemptPut(request, config_.urlSession, stop, result);
        if (!failure) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(config_.clock.elapsedSince(start));
            config_.logger.info(fmt::format("✅ PUT S3 {} — {} in {}ms (attempt {})", name, result.statusCode,
                                            elapsed.count(), attempt));
            return result;
        }
        const S3DirectUploaderError& outcome = *failure;
        switch (outcome.kind()) {
        case S3TransferError::Case::transient:
            if (attempt < maxAttempts) {
                const std::size_t index = std::min<std::size_t>(attempt, config_.backoffSeconds.size()) - 1;
                const auto wait = config_.backoffSeconds[index];
                config_.logger.warning(fmt::format("⚠️ PUT S3 {} transient ({}, attempt {}/{}) — retrying in {}s", name,
                                                   outcome.status() ? std::to_string(*outcome.status()) : "net",
                                                   attempt, maxAttempts, wait));
                config_.clock.sleepFor(std::chrono::seconds(wait), stop);
                continue;
            }
            config_.logger.error(fmt::format("❌ PUT S3 {} — transient, exhausted {} attempts", name, maxAttempts));
            throw outcome;
        case S3TransferError::Case::permanent:
            config_.logger.error(fmt::format("❌ PUT S3 {} — permanent {}, no retry", name, *outcome.status()));
            throw outcome;
        case S3TransferError::Case::cancelled:
            config_.logger.warning(fmt::format("⏹️ PUT S3 {} — cancelled", name));
            throw outcome;
        case S3TransferError::Case::invalidResponse:
            config_.logger.error(fmt::format("❌ PUT S3 {} — invalid response", name));
            throw outcome;
        }
    }
}

} // namespace kelvora
