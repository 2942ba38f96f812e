#include "persistence/SchemaV2.h"

#include <SQLiteCpp/Database.h>

#include "persistence/SchemaV1.h"

namespace kelvora {

namespace {
// The folded copy is a virtual column, computed by search_fold, and lives only in an index
// that covers the filtered reads: a filtered count walks that index alone.
void addFoldedCopy(SQLite::Database& db) {
    db.exec("ALTER TABLE \"LogLine\" ADD COLUMN \"textFolded\" TEXT GENERATED ALWAYS AS (search_fold(\"text\")) VIRTUAL");
    db.exec("CREATE INDEX \"LogLine_folded\" ON \"LogLine\" (\"sessionId\", \"lineNumber\", \"textFolded\")");
}
} // namespace

void SchemaV2::create(SQLite::Database& db) {
    SchemaV1::create(db);
    addFoldedCopy(db);
}

void SchemaV2::migrateFromV1(SQLite::Database& db) { addFoldedCopy(db); }

} // namespace kelvora
