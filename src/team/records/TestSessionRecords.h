#pragma once

// The two records of a test session: the server's record (decoded only) and the registration
// body built from a local session (encoded only).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/Uuid.h"
#include "team/records/ArtifactSummaryDTO.h"

namespace kelvora {

struct TestSession;

// A test session as the backend holds it. Only id, orgId, ownerId, isArchived and createdAt
// are required; one bad artifact fails the record. decode throws DecodingError.
struct TestSessionDTO {
    Uuid id;
    Uuid orgId;
    std::string ownerId;
    std::optional<std::string> platform;
    std::optional<std::string> applicationName;
    std::optional<std::string> fileName;
    std::optional<Uuid> applicationId;
    std::optional<Uuid> fileId;
    std::optional<Uuid> testCaseId;
    std::optional<std::string> testCaseName;
    std::optional<std::string> testCaseSnapshot;
    std::optional<std::string> avdName;
    std::optional<std::string> avdDisplayName;
    std::optional<std::string> avdApiLevel;
    std::optional<std::string> avdAndroidVersion;
    std::optional<std::int64_t> avdScreenWidth;
    std::optional<std::int64_t> avdScreenHeight;
    std::optional<std::int64_t> avdDensity;
    std::optional<std::string> avdAbi;
    std::optional<std::string> avdPath;
    std::optional<std::string> simulatorUdid;
    std::optional<std::string> simulatorName;
    std::optional<std::string> simulatorRuntimeIdentifier;
    std::optional<std::string> simulatorRuntimeVersion;
    std::optional<std::string> simulatorDeviceTypeIdentifier;
    std::optional<std::string> origin;
    std::optional<Uuid> originSuiteId;
    std::optional<std::string> originSuiteName;
    std::optional<bool> wipeData;
    std::optional<bool> keepAlive;
    std::optional<std::int64_t> sessionTimeout;
    std::optional<bool> verboseLogcat;
    std::optional<std::string> status;
    std::optional<std::string> reportPath;
    std::optional<std::string> logFolderPath;
    std::optional<std::string> logFilePath;
    std::optional<bool> scriptSucceeded;
    std::optional<std::string> sharingScope;
    std::optional<std::vector<Uuid>> sharedRecipientIds;
    bool isArchived = false;
    std::optional<std::string> archivedAt;
    std::optional<std::string> archivedBy;
    std::string createdAt;
    std::optional<std::string> startedAt;
    std::optional<std::string> finishedAt;
    std::optional<std::vector<ArtifactSummaryDTO>> artifacts;
    std::optional<std::vector<Uuid>> archivedByUserIds;
    std::optional<std::vector<Uuid>> tagIds;

    static TestSessionDTO decode(std::string_view json);
    friend bool operator==(const TestSessionDTO&, const TestSessionDTO&) = default;
};

// The body that registers a local session on the backend. The simulator runtime identifier
// travels under "simulatorRuntime"; optional values without a value are left out.
struct CreateTestSessionRequestDTO {
    Uuid id;
    std::string platform;
    std::string applicationName;
    std::string fileName;
    std::optional<Uuid> applicationId;
    std::optional<Uuid> fileId;
    std::optional<Uuid> testCaseId;
    std::optional<std::string> testCaseName;
    std::optional<std::string> testCaseSnapshot;
    std::string status;
    std::optional<std::string> reportPath;
    std::optional<std::string> logFolderPath;
    std::optional<std::string> logFilePath;
    std::string createdAt;
    std::optional<std::string> startedAt;
    std::optional<std::string> finishedAt;
    std::optional<bool> scriptSucceeded;
    std::int64_t sessionTimeout = 0;
    bool wipeData = false;
    bool keepAlive = false;
    bool verboseLogcat = false;
    std::optional<std::string> avdName;
    std::optional<std::string> avdDisplayName;
    std::optional<std::string> avdApiLevel;
    std::optional<std::string> avdAndroidVersion;
    std::optional<std::string> simulatorUdid;
    std::optional<std::string> simulatorName;
    std::optional<std::string> simulatorRuntime;
    std::optional<std::int64_t> avdScreenWidth;
    std::optional<std::int64_t> avdScreenHeight;
    std::optional<std::int64_t> avdDensity;
    std::optional<std::string> avdAbi;
    std::optional<std::string> avdPath;
    std::optional<std::string> simulatorRuntimeVersion;
    std::optional<std::string> simulatorDeviceTypeIdentifier;
    std::optional<std::string> origin;
    std::optional<Uuid> originSuiteId;
    std::optional<std::string> originSuiteName;

    CreateTestSessionRequestDTO() = default;
    // Every field from the session; times written with milliseconds in UTC. Cannot fail.
    explicit CreateTestSessionRequestDTO(const TestSession& session);

    // Throws RecordEncodingError for a text that is not UTF-8.
    std::string encode() const;
    friend bool operator==(const CreateTestSessionRequestDTO&, const CreateTestSessionRequestDTO&) = default;
};

void from_json(const nlohmann::json& j, TestSessionDTO& d);

} // namespace kelvora
