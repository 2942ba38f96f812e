/*
 * Stages offline work by failing one backend operation around a single store call. The
 * expectations are non-fatal, so the operation is switched back on even if the store unexpectedly
 * does not throw.
 */
#include "notes/NotesFixture.h"

#include <SQLiteCpp/Database.h>

namespace kelvora::testing {

void NotesFixture::writeOffline(const std::string& slug, const std::string& body, const Uuid* appId) {
    api.setFailing("put", true);
    EXPECT_ANY_THROW(notes.writeTopic(appId ? *appId : app, slug, body, std::nullopt, std::nullopt));
    api.setFailing("put", false);
}

void NotesFixture::deleteOffline(const std::string& slug) {
    api.setFailing("delete", true);
    EXPECT_ANY_THROW(notes.deleteTopic(app, slug));
    api.setFailing("delete", false);
}

void NotesFixture::execSql(const std::string& sql) {
    store.write([&](SQLite::Database& db) { db.exec(sql); });
}

} // namespace kelvora::testing
