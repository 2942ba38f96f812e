#pragma once

#include <string_view>

namespace SQLite {
class Database;
}

namespace kelvora {

// Version 3.0.0 of the store: SchemaV2 with "LogImport", one row per imported session log
// (sessionId, lineCount, fileSize, modifiedNs), written once every line of the import is stored.
// Lines without a matching row are an unfinished or outdated import and are imported again.
// Frozen once shipped: a later schema is a new class with a migration stage to it.
class SchemaV3 {
public:
    static constexpr std::string_view versionIdentifier = "3.0.0";
    static constexpr int version = 3;

    static void create(SQLite::Database& db);
    // The stage from SchemaV2: adds the table; logs stored before it get no row, so they are
    // imported once more when next opened (nothing tells a complete import from a cut one).
    static void migrateFromV2(SQLite::Database& db);
};

} // namespace kelvora
