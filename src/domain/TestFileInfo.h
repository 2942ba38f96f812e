/*
 * Holds one build's catalogue data as plain fields, with enum values and the architecture list
 * kept as text. The Raw fields are the stored truth, and the typed getters and setters are views
 * over them. Unknown text therefore survives copying and comparing, and is lost only when a setter
 * or a direct assignment overwrites it. The struct doesn't enforce links between fields, such as
 * an archive flag and its date.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/EntitySyncState.h"
#include "domain/Platform.h"
#include "domain/TestFileBranchKind.h"
#include "domain/TestFileOrigin.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The catalogue record of one test file (a build). Unique by id; the checksum is not a key.
struct TestFileInfo {
    // Not generated here: a default-constructed record has a value-initialized id until one is
    // assigned.
    Uuid id{};
    std::optional<Uuid> orgId{};
    std::optional<std::string> ownerID{};
    std::optional<std::string> ownerDisplayName{};
    std::optional<Uuid> applicationId{};
    std::string fileName{};
    std::optional<std::string> fileDescription{};
    std::optional<std::string> downloadURL{};
    std::optional<std::string> checksum{};
    std::int64_t fileSizeBytes = 0;
    std::optional<std::string> buildVersion{};
    std::optional<std::string> metadataJSON{};
    // Read and written as an enum through platform() and setPlatform(); direct assignment isn't
    // checked against the known texts.
    std::optional<std::string> platformRaw{};
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> shortVersion{};
    std::optional<std::string> buildNumber{};
    std::optional<std::string> minimumOSVersion{};
    // One text holding the comma-separated names; architectures() splits it.
    std::optional<std::string> architecturesRaw{};
    std::optional<bool> isSimulatorCompatible{};
    // Empty means no branch kind is recorded, while unknown text is kept here but reads as none
    // through branchKind().
    std::optional<std::string> branchKindRaw{};
    std::optional<std::string> localFilePath{};
    std::optional<TimePoint> localFileAttachedAt{};
    // May be empty, which origin() reads as cloud.
    std::optional<std::string> originRaw{};
    // Plain text with a default and no typed getter in this struct.
    std::string sharingScopeRaw = "team";
    // Independent of archivedAt and archivedBy: setting one doesn't set the others, so code that
    // archives a record has to assign all three.
    bool isArchived = false;
    std::optional<TimePoint> archivedAt{};
    std::optional<std::string> archivedBy{};
    TimePoint createdAt{};
    std::optional<TimePoint> updatedAt{};
    // Defaults to the same state that syncState() falls back to, so a fresh record and one with
    // unknown text both read as synced.
    std::string syncStateRaw = "synced";

    // The typed arguments of a new record; every other field is assigned directly.
    struct Init {
        Uuid id{};
        std::string fileName{};
        // A record built without naming an origin is stored with the text "cloud", not with an
        // empty originRaw.
        TestFileOrigin origin = TestFileOrigin::cloud;
        TimePoint createdAt{};
        std::optional<Platform> platform{};
        std::vector<std::string> architectures{};
        std::optional<TestFileBranchKind> branchKind{};
    };

    // Leaves originRaw empty, whereas the Init constructor always fills it. Both read as cloud,
    // yet the two records differ under operator==.
    TestFileInfo() = default;
    // Explicit, so an Init isn't turned silently into a record where a TestFileInfo is expected.
    explicit TestFileInfo(const Init& init);

    // Unmatched or absent text reads as no platform / no branch kind.
    std::optional<Platform> platform() const;
    std::optional<TestFileBranchKind> branchKind() const;
    // Only "local" reads as local.
    TestFileOrigin origin() const;
    // The second argument is the result for unmatched text, which is why this getter returns a
    // plain value and not an optional.
    EntitySyncState syncState() const { return fromRaw(syncStateRaw, EntitySyncState::synced); }
    std::vector<std::string> architectures() const;

    // The setters change only their own text field; updatedAt and syncStateRaw stay as they are
    // and must be assigned separately.
    void setPlatform(std::optional<Platform> value);
    void setBranchKind(std::optional<TestFileBranchKind> value);
    void setOrigin(TestFileOrigin value);
    void setArchitectures(const std::vector<std::string>& names);

    // Compares stored text, not typed readings: an empty originRaw and "cloud" both read as cloud
    // but make two records unequal.
    friend bool operator==(const TestFileInfo&, const TestFileInfo&) = default;
};

} // namespace kelvora
