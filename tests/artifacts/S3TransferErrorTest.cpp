#include <gtest/gtest.h>

#include "artifacts/api/ArtifactApiError.h"
#include "artifacts/transfer/S3TransferError.h"
#include "backend/BackendAvailabilityMonitor.h"

namespace kelvora {
namespace {

using Case = S3TransferError::Case;

TEST(S3TransferErrorTest, StatusClassesAreTheSameForPutAndGet) {
    const std::vector<std::pair<int, std::optional<Case>>> table{
        {200, std::nullopt},          {204, std::nullopt},        {299, std::nullopt},
        {408, Case::transient},       {429, Case::transient},     {500, Case::transient},
        {503, Case::transient},       {599, Case::transient},     {400, Case::permanent},
        {403, Case::permanent},       {404, Case::permanent},     {410, Case::permanent},
        {499, Case::permanent},       {100, Case::invalidResponse}, {304, Case::invalidResponse},
        {600, Case::invalidResponse}, {0, Case::invalidResponse},
    };
    for (const auto& [status, expected] : table) EXPECT_EQ(S3TransferError::classify(status), expected) << status;
}

TEST(S3TransferErrorTest, ArtifactApiOutagesAreTransportFailuresAndGatewayStatuses) {
    const std::vector<std::pair<ArtifactApiError, bool>> table{
        {ArtifactApiError::networkError("lost"), true}, {ArtifactApiError::serverError(502), true},
        {ArtifactApiError::serverError(503), true},     {ArtifactApiError::serverError(504), true},
        {ArtifactApiError::serverError(500), false},    {ArtifactApiError::notFound(), false},
        {ArtifactApiError::unauthorized(), false},      {ArtifactApiError::decodingFailed("x"), false},
    };
    for (const auto& [error, outage] : table) EXPECT_EQ(BackendAvailabilityMonitor::isOutageError(error), outage) << error.what();
    EXPECT_STREQ(ArtifactApiError::serverError(503).what(), "Server error (HTTP 503).");
    EXPECT_STREQ(ArtifactApiError::networkError("lost").what(), "Network error: lost");
}

} // namespace
} // namespace kelvora
