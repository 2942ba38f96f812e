/*
 * Stores change records in batches through the repository and reads the rows back through the
 * mapping, so the check does not lean on the repository's own queries. Sending a record again with
 * the same id must overwrite its row.
 */
#include <gtest/gtest.h>

#include "persistence/ChangeRecordRepository.h"
#include "persistence/EntityMappings.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class ChangeRecordRepositoryTest : public testing::RepositoryTestBase {
protected:
    ChangeRecordRepository repo{store};
};

TEST_F(ChangeRecordRepositoryTest, InsertsAllAndLaterRecordsReplaceEarlierOnes) {
    const auto id = Uuid::generate();
    const auto entity = Uuid::generate();
    ChangeRecord first(id, std::nullopt, "TEST_CASE", entity, "u1", "Ann", ChangeType::created, "{}", at(1));
    ChangeRecord second(Uuid::generate(), std::nullopt, "TEST_CASE", entity, "u1", "Ann", ChangeType::updated,
                        std::nullopt, at(2));
    // An empty batch must be accepted and add no row, as the size of 2 below confirms.
    repo.insertRecords({});
    repo.insertRecords({first, second});
    auto changed = first;
    changed.authorName = "Bea";
    repo.insertRecords({changed});

    const auto rows = store.read([](SQLite::Database& db) {
        return modelMapping<ChangeRecord>().fetch(db, "ORDER BY createdAt ASC");
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], changed);
    EXPECT_EQ(rows[1], second);
}

} // namespace
} // namespace kelvora
