// The local roads of the archive and restore of applications and test file records; the server
// roads run against the local backend (tests/tools/backend).
#include <gtest/gtest.h>

#include "CatalogTestSupport.h"
#include "catalog/TeamEntityArchiveUseCase.h"
#include "persistence/ModelStoreError.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

// Each test stores its entity before the call, which keeps archive and restore on the local road.
// The use cases are still given the api, so its request count can show that no call was made.
class TeamEntityArchiveUseCaseTest : public testing::CatalogTest {
protected:
    // Fills in an id, a name and a creation time and leaves the rest at its defaults. The returned
    // copy is what a later fetch is compared with.
    TestFileInfo storedRecord() {
        TestFileInfo r;
        r.id = Uuid::generate();
        r.fileName = "Shop.apk";
        r.createdAt = clock.now();
        testFiles.insert(r);
        return r;
    }

    std::optional<std::string> user = "user-7";
    ArchiveTeamEntityUseCase archive{api, applications, testFiles, localWrite(), [this] { return user; }};
    RestoreTeamEntityUseCase restore{api, applications, testFiles, localWrite()};
};

TEST_F(TeamEntityArchiveUseCaseTest, ArchivesAndRestoresStoredEntitiesWithoutTheBackend) {
    const auto app = storedApplication("Shop");
    const auto file = storedRecord();
    struct Case {
        TeamOutboxEntityType kind;
        Uuid id;
    };
    for (const auto& c : std::vector<Case>{{TeamOutboxEntityType::testedApplication, app.id},
                                           {TeamOutboxEntityType::testFileInfo, file.id}}) {
        // The log names an entity by its raw kind and its id, for example "TEST_FILE_INFO"
        // followed by a space and the id.
        const std::string entity = std::string(toRaw(c.kind)) + " " + c.id.toString();
        // Applications and file records are different types, so the four fields that archiving
        // touches are copied into one local struct and both kinds can share the checks. Each call
        // fetches again, so the values are those in the store at that moment.
        const auto readBack = [&] {
            struct Fields {
                bool isArchived;
                std::optional<TimePoint> archivedAt;
                std::optional<std::string> archivedBy;
                std::string syncStateRaw;
            };
            if (c.kind == TeamOutboxEntityType::testedApplication) {
                const auto a = *applications.fetch(c.id);
                return Fields{a.isArchived, a.archivedAt, a.archivedBy, a.syncStateRaw};
            }
            const auto f = *testFiles.fetch(c.id);
            return Fields{f.isArchived, f.archivedAt, f.archivedBy, f.syncStateRaw};
        };

        testing::LogCapture log;
        archive.execute(c.kind, c.id);
        auto fields = readBack();
        EXPECT_TRUE(fields.isArchived) << entity;
        EXPECT_EQ(fields.archivedAt, clock.now()) << entity;
        EXPECT_EQ(fields.archivedBy, "user-7") << entity;
        EXPECT_EQ(fields.syncStateRaw, "pending") << entity;
        EXPECT_EQ(onlyRow(c.kind, c.id, TeamOutboxOperation::archive).payloadJSON, "") << entity;
        // The whole list is compared, level included, so a missing, extra or reordered line in
        // this category fails.
        EXPECT_EQ(log.category("ArchiveTeamEntityUseCase"),
                  (std::vector<std::string>{"INFO Archiving " + entity,
                                            "INFO Archived " + entity + " locally, mutation queued"}));

        // Archived again: not refused, another row; nobody signed in leaves no archiving user.
        user.reset();
        archive.execute(c.kind, c.id);
        EXPECT_EQ(readBack().archivedBy, std::nullopt) << entity;

        testing::LogCapture restoreLog;
        restore.execute(c.kind, c.id);
        fields = readBack();
        EXPECT_FALSE(fields.isArchived) << entity;
        EXPECT_EQ(fields.archivedAt, std::nullopt) << entity;
        EXPECT_EQ(fields.archivedBy, std::nullopt) << entity;
        EXPECT_EQ(fields.syncStateRaw, "pending") << entity;
        EXPECT_EQ(restoreLog.category("RestoreTeamEntityUseCase"),
                  (std::vector<std::string>{"INFO Restoring " + entity,
                                            "INFO Restored " + entity + " locally, mutation queued"}));
        const auto rows = queuedRows();
        // Archive, archive again, restore: each call queued its own row.
        ASSERT_EQ(rows.size(), 3u) << entity;
        EXPECT_EQ(rows.back().operationRaw, "restore");
        EXPECT_EQ(rows.back().payloadJSON, "");

        // Puts the second kind in the same position as the first. Left as they were, the rows
        // would add up to six and the archiving user would be missing.
        for (const auto& row : rows) outbox.remove(row);
        user = "user-7";
    }
    EXPECT_EQ(api.requestCount(), 0u);
}

TEST_F(TeamEntityArchiveUseCaseTest, TheArchiveAndItsRowLandTogether) {
    const auto app = storedApplication("Shop");
    const auto file = storedRecord();
    // Set only after both entities are stored, and from then on no row can be queued.
    outbox.failEnqueue = true;
    EXPECT_THROW(archive.execute(TeamOutboxEntityType::testedApplication, app.id), ModelStoreError);
    // The record was not archived before, but its restore has to queue a row all the same and so
    // fails with it.
    EXPECT_THROW(restore.execute(TeamOutboxEntityType::testFileInfo, file.id), ModelStoreError);
    // Whole records are compared, so a sync state left at pending would show even if the archive
    // fields had been put back.
    EXPECT_EQ(applications.fetch(app.id), app);
    EXPECT_EQ(testFiles.fetch(file.id), file);
    expectNothingQueued();

    // A test case is not a kind this use case accepts. Queuing is still set to fail, so a
    // validation error here also shows that the kind is refused before a row is tried.
    const auto error = testing::appErrorOf([&] { archive.execute(TeamOutboxEntityType::testCase, app.id); });
    EXPECT_EQ(error.kind(), AppError::Kind::validation);
}

} // namespace
} // namespace kelvora
