/*
 * Creates the version 4 store from nothing or brings a version 3 store up to it; both paths run
 * the same statement, so the cursor table is identical either way.
 */
#include "persistence/SchemaV4.h"

#include <SQLiteCpp/Database.h>

#include "persistence/SchemaV3.h"

namespace kelvora {

namespace {
void addTeamSyncCursor(SQLite::Database& db) {
    // There is no IF NOT EXISTS, so running this where the table already exists throws instead of
    // passing silently.
    db.exec("CREATE TABLE \"TeamSyncCursor\" (\"id\" INTEGER NOT NULL PRIMARY KEY CHECK (\"id\" = 1), "
            "\"serverCursorISO\" TEXT NOT NULL)");
}
} // namespace

void SchemaV4::create(SQLite::Database& db) {
    SchemaV3::create(db);
    addTeamSyncCursor(db);
}

void SchemaV4::migrateFromV3(SQLite::Database& db) { addTeamSyncCursor(db); }

} // namespace kelvora
