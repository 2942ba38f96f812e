#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/AppLogger.h"
#include "support/Clock.h"
#include "team/records/SyncRecords.h"

namespace kelvora {

class ModelStore;

// What one upsert did: for the entities (new, updated), for change records (inserted,
// duplicates). Skipped rows count in neither.
struct UpsertCounts {
    int created = 0;
    int updated = 0;

    int total() const { return created + updated; }
    UpsertCounts& operator+=(const UpsertCounts& other) {
        created += other.created;
        updated += other.updated;
        return *this;
    }
    friend bool operator==(const UpsertCounts&, const UpsertCounts&) = default;
};

struct TeamSyncPageCounts {
    UpsertCounts applications;
    UpsertCounts testCases;
    UpsertCounts testFileInfos;
    UpsertCounts presets;
    UpsertCounts testSessions;
    UpsertCounts testSuites;
    UpsertCounts testPlans;
    UpsertCounts sessionTags;
    UpsertCounts changeRecords; // created: inserted, updated: duplicates

    TeamSyncPageCounts& operator+=(const TeamSyncPageCounts& other);
    // New and updated catalogue and session rows plus inserted change records.
    int totalProcessed() const;
};

// Writes pulled records into the model store. An entity whose local sync state is "pending" or
// "failed" still has changes on their way to the server and is left as it is. Test cases and
// presets change only for a higher version. Each call is one transaction: its lookups and
// writes see no other writer in between, and a failure leaves nothing of it stored.
class TeamSyncPageApplier {
public:
    TeamSyncPageApplier(ModelStore& store, const Clock& clock, AppLogger logger = AppLogger("TeamSyncService"));

    // Every list of the page, in the fixed order; `cursor`, when given, is stored with them.
    // Throws the store's error.
    TeamSyncPageCounts apply(const SyncResponseDTO& page, const std::optional<std::string>& cursor = std::nullopt);
    // Sessions (with their artifacts) found by the server search.
    UpsertCounts applySessions(const std::vector<TestSessionDTO>& sessions);

private:
    ModelStore& store_;
    const Clock& clock_;
    AppLogger logger_;
};

} // namespace kelvora
