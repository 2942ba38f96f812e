#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/EntitySyncState.h"
#include "domain/Platform.h"
#include "domain/TargetKind.h"
#include "domain/TestSessionStatus.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The record of one run of a test case on one device. Unique by id.
struct TestSession {
    Uuid id{};
    std::string platformRaw{};
    std::string applicationName{};
    std::string fileName{};
    Uuid applicationId{};
    Uuid fileId{};
    std::optional<Uuid> testCaseId{};
    std::optional<std::string> testCaseName{};
    // The Android virtual device of an Android run.
    std::optional<std::string> avdName{};
    std::optional<std::string> avdDisplayName{};
    std::optional<std::string> avdApiLevel{};
    std::optional<std::string> avdAndroidVersion{};
    std::optional<std::int64_t> avdScreenWidth{};
    std::optional<std::int64_t> avdScreenHeight{};
    std::optional<std::int64_t> avdDensity{};
    std::optional<std::string> avdAbi{};
    std::optional<std::string> avdPath{};
    // The simulator of an iOS run.
    std::optional<std::string> simulatorUdid{};
    std::optional<std::string> simulatorName{};
    std::optional<std::string> simulatorRuntimeIdentifier{};
    std::optional<std::string> simulatorRuntimeVersion{};
    std::optional<std::string> simulatorDeviceTypeIdentifier{};
    // Run options.
    bool wipeData = true;
    bool keepAlive = false;
    std::int64_t sessionTimeout = 120;
    bool verboseLogcat = false;
    std::string statusRaw{};
    std::optional<std::string> reportPath{};
    std::optional<std::string> logFolderPath{};
    std::optional<std::string> logFilePath{};
    TimePoint createdAt{};
    bool isHidden = false;
    std::optional<TimePoint> hiddenAt{};
    std::optional<std::string> ownerID{};
    std::optional<std::string> testCaseSnapshot{}; // JSON text of the test case as it was run
    bool isArchived = false;
    std::optional<TimePoint> archivedAt{};
    std::optional<std::string> archivedBy{};
    std::string syncStateRaw = "synced";
    std::optional<std::string> sharedRecipientIdsRaw{};
    std::optional<std::string> archivedByUserIdsRaw{};
    std::optional<std::string> tagIdsRaw{};
    std::optional<TimePoint> startedAt{};
    std::optional<TimePoint> finishedAt{};
    std::optional<bool> scriptSucceeded{};
    std::optional<std::string> originRaw{};
    std::optional<Uuid> originSuiteId{};
    std::optional<std::string> originSuiteName{};

    TestSession() = default;
    // The given fields; every optional field starts empty, the run options at their defaults.
    TestSession(Uuid id, Platform platform, std::string applicationName, std::string fileName, Uuid applicationId,
                Uuid fileId, TestSessionStatus status, TimePoint createdAt);

    // Unmatched text reads as completed.
    TestSessionStatus status() const { return fromRaw(statusRaw, TestSessionStatus::completed); }
    // Anything but "android" reads as iOS.
    Platform platform() const { return fromRaw(platformRaw, Platform::iOS); }
    EntitySyncState syncState() const { return fromRaw(syncStateRaw, EntitySyncState::synced); }
    // Absent or unmatched text reads as no origin.
    std::optional<TargetKind> origin() const;
    void setOrigin(std::optional<TargetKind> value);

    std::vector<Uuid> sharedRecipientIds() const;
    void setSharedRecipientIds(const std::vector<Uuid>& ids);
    std::vector<Uuid> archivedByUserIds() const;
    void setArchivedByUserIds(const std::vector<Uuid>& ids);
    std::vector<Uuid> tagIds() const;
    void setTagIds(const std::vector<Uuid>& ids);

    friend bool operator==(const TestSession&, const TestSession&) = default;
};

} // namespace kelvora
