#include "persistence/SchemaV2.h"

#include <string>

#include <SQLiteCpp/Database.h>

#include "persistence/ModelSpec.h"
#include "persistence/SchemaV1.h"

namespace kelvora {

namespace {
constexpr std::string_view logLineModel = "LogLine";

// The LogLine table of this schema under `table`, without its unique index.
std::string createLogLineTable(std::string_view table) {
    return "CREATE TABLE " + quoteIdentifier(table) +
           " (\"sessionId\" TEXT NOT NULL, \"lineNumber\" INTEGER NOT NULL, \"text\" TEXT NOT NULL,"
           " \"importedAt\" INTEGER NOT NULL,"
           " \"textFolded\" TEXT NOT NULL GENERATED ALWAYS AS (search_fold(\"text\")) STORED) STRICT";
}

void createLogLineIndex(SQLite::Database& db) {
    db.exec("CREATE UNIQUE INDEX \"LogLine_unique\" ON \"LogLine\" (\"sessionId\", \"lineNumber\")");
}
} // namespace

void SchemaV2::create(SQLite::Database& db) {
    for (const auto& model : SchemaV1::models()) {
        if (model.name == logLineModel) {
            db.exec(createLogLineTable(logLineModel));
            createLogLineIndex(db);
            continue;
        }
        for (const auto& statement : createStatements(model)) db.exec(statement);
    }
    for (const auto& index : SchemaV1::indexes()) db.exec(createStatement(index));
}

void SchemaV2::migrateFromV1(SQLite::Database& db) {
    db.exec(createLogLineTable("LogLine_v2"));
    // Session by session in line order, as an import writes them.
    db.exec("INSERT INTO \"LogLine_v2\" (\"sessionId\", \"lineNumber\", \"text\", \"importedAt\") "
            "SELECT \"sessionId\", \"lineNumber\", \"text\", \"importedAt\" FROM \"LogLine\" "
            "ORDER BY \"sessionId\", \"lineNumber\"");
    db.exec("DROP TABLE \"LogLine\"");
    db.exec("ALTER TABLE \"LogLine_v2\" RENAME TO \"LogLine\"");
    createLogLineIndex(db);
}

} // namespace kelvora
