#pragma once

#include <string_view>

namespace SQLite {
class Database;
}

namespace kelvora {

// Version 2.0.0 of the store: SchemaV1's models and indexes, with a folded copy of each log line
// ("textFolded", generated from "text" by search_fold) kept in the index LogLine_folded over
// (sessionId, lineNumber, textFolded), so that the log viewer's case- and diacritic-insensitive
// filters compare stored bytes instead of calling ICU per row. The column is generated: every
// writer of "text" keeps the copy right.
// Frozen once shipped: a later schema is a new class with a migration stage to it.
class SchemaV2 {
public:
    static constexpr std::string_view versionIdentifier = "2.0.0";
    static constexpr int version = 2;

    // Creates every table and index in an empty database (the caller's transaction).
    static void create(SQLite::Database& db);
    // The stage from SchemaV1: adds the folded copy and its index, keeping every line.
    static void migrateFromV1(SQLite::Database& db);
};

} // namespace kelvora
