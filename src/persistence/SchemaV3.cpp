/*
 * Adds the LogImport table on top of SchemaV2. New and migrated stores go through the same helper,
 * so both end up with the same table.
 */
#include "persistence/SchemaV3.h"

#include <SQLiteCpp/Database.h>

#include "persistence/SchemaV2.h"

namespace kelvora {

namespace {
void addLogImport(SQLite::Database& db) {
    db.exec("CREATE TABLE \"LogImport\" (\"sessionId\" TEXT NOT NULL PRIMARY KEY, \"lineCount\" INTEGER NOT NULL, "
            "\"fileSize\" INTEGER NOT NULL, \"modifiedNs\" INTEGER NOT NULL)");
}
} // namespace

void SchemaV3::create(SQLite::Database& db) {
    SchemaV2::create(db);
    addLogImport(db);
}

void SchemaV3::migrateFromV2(SQLite::Database& db) { addLogImport(db); }

} // namespace kelvora
