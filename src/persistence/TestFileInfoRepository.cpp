/*
 * Serves the TestFileInfo calls by handing each to a shared persistence helper or to the model
 * mapping, and adds what is specific to this record: the SQL tail, the fields to change and the
 * words for a missing id. Rows go straight between the caller and the store; the object keeps none
 * between calls. Saving, attaching and removing pass the same not-found words, while inserting and
 * the reads pass none.
 */
#include "persistence/TestFileInfoRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view testFileInfoNotFoundWords = "TestFileInfo not found for id: ";
} // namespace

std::vector<TestFileInfo> TestFileInfoRepository::fetchAll(bool includeArchived) const {
    return repository::fetchList<TestFileInfo>(
        store_, includeArchived ? "ORDER BY createdAt DESC" : "WHERE isArchived = 0 ORDER BY createdAt DESC");
}

std::optional<TestFileInfo> TestFileInfoRepository::fetch(const Uuid& id) const {
    return repository::fetchById<TestFileInfo>(store_, id);
}

std::optional<TestFileInfo> TestFileInfoRepository::findByChecksum(const Uuid& applicationId,
                                                                   const std::string& checksum) const {
    // Plain = on TEXT compares bytes: no case folding, no trimming.
    return store_.read([&](SQLite::Database& db) {
        // Placeholders bind in argument order, applicationId before checksum; swapping the two
        // would compare the wrong columns.
        return modelMapping<TestFileInfo>().fetchOne(
            db, "WHERE applicationId = ? AND checksum = ? AND isArchived = 0 LIMIT 1", applicationId, checksum);
    });
}

void TestFileInfoRepository::insert(const TestFileInfo& info) { repository::insert(store_, info); }

void TestFileInfoRepository::save(const TestFileInfo& info) { repository::replaceStored(store_, info, testFileInfoNotFoundWords); }

void TestFileInfoRepository::attachLocalFile(const Uuid& id, std::optional<std::string> localPath,
                                             std::optional<TimePoint> attachedAt) {
    repository::modifyById<TestFileInfo>(store_, id, testFileInfoNotFoundWords, [&](TestFileInfo& row) {
        // The path is moved out of the by-value parameter, so this lambda is good for one run
        // only.
        row.localFilePath = std::move(localPath);
        row.localFileAttachedAt = attachedAt;
    });
}

void TestFileInfoRepository::remove(const Uuid& id) {
    repository::deleteByIdOrThrow<TestFileInfo>(store_, id, testFileInfoNotFoundWords);
}

} // namespace kelvora
