/*
 * Pins two error classifications as tables: HTTP statuses from storage, and artifact API errors
 * that count as a backend outage. The status table drives S3TransferError::classify, the other
 * BackendAvailabilityMonitor::isOutageError.
 */
#include <gtest/gtest.h>

#include "artifacts/api/ArtifactApiError.h"
#include "artifacts/transfer/S3TransferError.h"
#include "backend/BackendAvailabilityMonitor.h"

namespace kelvora {
namespace {

using S3TransferErrorCase = S3TransferError::Case;

TEST(S3TransferErrorTest, StatusClassesAreTheSameForPutAndGet) {
    // No value means success. The rows sit on the range edges: 299 is still success, 499
    // permanent, 599 transient and 600 invalid. 408 and 429 are the 4xx rows classed as transient,
    // while 100, 304 and 0 fall outside the success and error ranges.
    const std::vector<std::pair<int, std::optional<S3TransferErrorCase>>> table{
        {200, std::nullopt},          {204, std::nullopt},        {299, std::nullopt},
        {408, S3TransferErrorCase::transient},       {429, S3TransferErrorCase::transient},     {500, S3TransferErrorCase::transient},
        {503, S3TransferErrorCase::transient},       {599, S3TransferErrorCase::transient},     {400, S3TransferErrorCase::permanent},
        {403, S3TransferErrorCase::permanent},       {404, S3TransferErrorCase::permanent},     {410, S3TransferErrorCase::permanent},
        {499, S3TransferErrorCase::permanent},       {100, S3TransferErrorCase::invalidResponse}, {304, S3TransferErrorCase::invalidResponse},
        {600, S3TransferErrorCase::invalidResponse}, {0, S3TransferErrorCase::invalidResponse},
    };
    for (const auto& [status, expected] : table) EXPECT_EQ(S3TransferError::classify(status), expected) << status;
}

TEST(S3TransferErrorTest, ArtifactApiOutagesAreTransportFailuresAndGatewayStatuses) {
    // A plain 500 is not an outage: the server did answer. Only 502, 503 and 504 join the network
    // error.
    const std::vector<std::pair<ArtifactApiError, bool>> table{
        {ArtifactApiError::networkError("lost"), true}, {ArtifactApiError::serverError(502), true},
        {ArtifactApiError::serverError(503), true},     {ArtifactApiError::serverError(504), true},
        {ArtifactApiError::serverError(500), false},    {ArtifactApiError::notFound(), false},
        {ArtifactApiError::unauthorized(), false},      {ArtifactApiError::decodingFailed("x"), false},
    };
    for (const auto& [error, outage] : table) EXPECT_EQ(BackendAvailabilityMonitor::isOutageError(error), outage) << error.what();
    // EXPECT_STREQ compares the characters; EXPECT_EQ on what() would compare pointers.
    EXPECT_STREQ(ArtifactApiError::serverError(503).what(), "Server error (HTTP 503).");
    EXPECT_STREQ(ArtifactApiError::networkError("lost").what(), "Network error: lost");
}

} // namespace
} // namespace kelvora
