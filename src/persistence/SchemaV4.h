#pragma once

#include <string_view>

namespace SQLite {
class Database;
}

namespace kelvora {

// Version 4.0.0 of the store: SchemaV3 with "TeamSyncCursor", at most one row (id 1) holding the
// server cursor of the team pull. The cursor lives with the data it describes, so a store that
// is wiped or replaced starts its pull from the beginning again.
// Frozen once shipped: a later schema is a new class with a migration stage to it.
class SchemaV4 {
public:
    static constexpr std::string_view versionIdentifier = "4.0.0";
    static constexpr int version = 4;

    static void create(SQLite::Database& db);
    // The stage from SchemaV3: adds the empty table.
    static void migrateFromV3(SQLite::Database& db);
};

} // namespace kelvora
