/*
 * Keeps the cursor as one text in row 1 of its table. The store forms open a read or write and
 * pass its connection to the connection forms, so each SQL statement exists once.
 */
#include "team/sync/TeamSyncCursorStore.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "persistence/ModelStore.h"

namespace kelvora {

std::optional<std::string> TeamSyncCursorStore::read(SQLite::Database& db) {
    SQLite::Statement query(db, "SELECT \"serverCursorISO\" FROM \"TeamSyncCursor\" WHERE \"id\" = 1");
    // No row means no cursor has been saved since the last clear.
    if (!query.executeStep()) return std::nullopt;
    return query.getColumn(0).getString();
}

void TeamSyncCursorStore::write(SQLite::Database& db, const std::string& cursor) {
    // The fixed id keeps the table at one row: the first write inserts it and later ones replace
    // its text.
    SQLite::Statement statement(db, "INSERT INTO \"TeamSyncCursor\" (\"id\", \"serverCursorISO\") VALUES (1, ?) "
                                    "ON CONFLICT (\"id\") DO UPDATE SET \"serverCursorISO\" = excluded.\"serverCursorISO\"");
    statement.bind(1, cursor);
    statement.exec();
}

void TeamSyncCursorStore::clear(SQLite::Database& db) { db.exec("DELETE FROM \"TeamSyncCursor\""); }

std::optional<std::string> TeamSyncCursorStore::load(const ModelStore& store) {
    return store.read([](SQLite::Database& db) { return read(db); });
}

void TeamSyncCursorStore::save(ModelStore& store, const std::string& cursor) {
    store.write([&](SQLite::Database& db) { write(db, cursor); });
}

void TeamSyncCursorStore::clear(ModelStore& store) {
    // The argument's type picks the connection form, so this does not call itself.
    store.write([](SQLite::Database& db) { clear(db); });
}

} // namespace kelvora
