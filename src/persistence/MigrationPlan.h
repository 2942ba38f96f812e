#pragma once

#include <functional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace kelvora {

// One version of the store's schema. `create` builds it in an empty database.
struct VersionedSchema {
    int version = 0; // the store's PRAGMA user_version at this schema
    std::string versionIdentifier;
    std::function<void(SQLite::Database&)> create;
};

// One ordered step from a schema version to the next.
struct MigrationStage {
    int fromVersion = 0;
    int toVersion = 0;
    std::function<void(SQLite::Database&)> migrate;
};

// The schemas of the store, oldest first, and the stages between them. A new store is created
// at the latest schema; an older store walks the stages in order, each in its own transaction.
struct MigrationPlan {
    std::vector<VersionedSchema> schemas;
    std::vector<MigrationStage> stages;

    const VersionedSchema& latest() const { return schemas.back(); }
};

} // namespace kelvora
