/*
 * Runs one use case in two arrangements. Given a local write and an owner lookup, it stores a
 * pending record and queues the create in the outbox; given just the API and the repository, it
 * sends the request and stores the answer. Both arrangements share the fixture's repository and
 * API, so a test can look at stored records, queued rows and sent requests after a call. The log
 * lines are compared word for word, which makes their wording part of what is tested.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogTestSupport.h"
#include "catalog/CreateTestFileInfoUseCase.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

constexpr const char* category = "CreateTestFileInfoUseCase";

class CreateTestFileInfoUseCaseTest : public testing::CatalogTest {
protected:
    // The last two arguments turn on the local path: the write that also queues the create, and
    // the callback whose "u1" ends up as the stored record's ownerID.
    CreateTestFileInfoUseCase localFirst{api, testFiles, localWrite(), [] { return std::optional<std::string>("u1"); }};
    // Without a local write, execute has to wait for the API's answer, and the owner comes from
    // that answer.
    CreateTestFileInfoUseCase serverFirst{api, testFiles};
    Uuid appId = Uuid::generate();

    // Only the checksum and the application are parameters because together they decide whether a
    // record is a duplicate. With both left at their defaults, a second call collides with the
    // first through the shared appId.
    CreateTestFileInfoUseCase::Input input(std::optional<std::string> checksum = "ab12cd",
                                           std::optional<Uuid> application = std::nullopt) {
        CreateTestFileInfoUseCase::Input in;
        in.applicationId = application.value_or(appId);
        in.fileName = "shop.ipa";
        in.downloadUrl = "https://builds.example/a/shop.ipa";
        in.checksum = std::move(checksum);
        in.platform = Platform::iOS;
        in.bundleIdentifier = "com.example.shop";
        in.shortVersion = "2.1";
        in.buildNumber = "42";
        in.minimumOSVersion = "16.0";
        // The padding and the blank entry are deliberate: both the stored record and the request
        // must show "arm64,x86_64".
        in.architectures = {" arm64 ", "", "\tx86_64"};
        in.isSimulatorCompatible = true;
        in.branchKind = TestFileBranchKind::production;
        in.fileDescription = "Release candidate";
        return in;
    }

    // The id of the existing record a duplicate refusal names, or none when it was accepted.
    std::optional<Uuid> duplicateOf(const CreateTestFileInfoUseCase::Input& in) {
        try {
            localFirst.execute(in);
            return std::nullopt;
        } catch (const TeamApiError& e) {
            // A refusal of another kind is reported here without ending the test, and the id is
            // still returned for the caller to compare.
            EXPECT_EQ(e.kind(), TeamApiError::Case::duplicateChecksum);
            return e.existingId();
        }
    }
};

TEST_F(CreateTestFileInfoUseCaseTest, NormalisesTheArchitectures) {
    struct Case {
        std::vector<std::string> names;
        std::optional<std::string> text;
    };
    // Spaces and tabs are trimmed at the ends but a newline is kept, so "arm64\n" comes out as
    // "arm64\n". Entries that are blank after trimming drop out, and when none remain the result
    // is nullopt, not an empty string.
    const std::vector<Case> cases{
        {{" arm64 ", "", "\tx86_64"}, "arm64,x86_64"},
        {{"arm64\n", "x86_64"}, "arm64\n,x86_64"},
        {{" ", "\t", ""}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CreateTestFileInfoUseCase::normalizedArchitectures(c.names), c.text);
}

TEST_F(CreateTestFileInfoUseCaseTest, StoresAPendingRecordLocallyAndQueuesItsCreate) {
    testing::LogCapture log;
    const auto created = localFirst.execute(input());

    const auto stored = testFiles.fetch(created.id);
    ASSERT_TRUE(stored);
    // Comparing whole records shows that execute returns exactly what was stored, including fields
    // not checked one by one below.
    EXPECT_EQ(*stored, created);
    EXPECT_EQ(stored->ownerID, "u1");
    EXPECT_EQ(stored->applicationId, appId);
    EXPECT_EQ(stored->downloadURL, "https://builds.example/a/shop.ipa");
    EXPECT_EQ(stored->checksum, "ab12cd");
    // The input gives no size. The record holds 0 for that, while the queued request leaves the
    // size out instead of claiming a file of zero bytes.
    EXPECT_EQ(stored->fileSizeBytes, 0);
    EXPECT_EQ(stored->platformRaw, "iOS");
    EXPECT_EQ(stored->architecturesRaw, "arm64,x86_64");
    EXPECT_EQ(stored->branchKindRaw, "production");
    EXPECT_EQ(stored->originRaw, "cloud");
    EXPECT_EQ(stored->sharingScopeRaw, "team");
    EXPECT_EQ(stored->syncStateRaw, "pending");
    EXPECT_EQ(stored->createdAt, clock.now());
    EXPECT_EQ(stored->localFilePath, std::nullopt);

    const auto row = onlyRow(TeamOutboxEntityType::testFileInfo, created.id, TeamOutboxOperation::create);
    const auto request = CreateTestFileInfoRequestDTO::decode(row.payloadJSON);
    // The client chooses the id on this path and sends it along, so the record and the later
    // create refer to the same thing.
    EXPECT_EQ(request.id, created.id);
    EXPECT_EQ(request.fileSizeBytes, std::nullopt);
    // The raw JSON is checked too, because the decoded optional alone doesn't tell whether the key
    // was left out.
    EXPECT_FALSE(nlohmann::json::parse(row.payloadJSON).contains("fileSizeBytes"));
    EXPECT_EQ(request.platform, "iOS");
    EXPECT_EQ(request.architectures, "arm64,x86_64");
    EXPECT_EQ(request.branchKind, "production");
    EXPECT_EQ(request.fileDescription, "Release candidate");
    // The call itself sends nothing; the queued row is the only trace of the create.
    EXPECT_EQ(api.requestCount(), 0u);
    EXPECT_TRUE(log.contains("INFO", category,
                             "Creating test file info locally: shop.ipa (clientId=" + created.id.toString() + ")"));
}

TEST_F(CreateTestFileInfoUseCaseTest, RefusesOnlyAnUnarchivedRecordOfTheSameApplicationAndChecksum) {
    const auto first = localFirst.execute(input("ab12cd"));
    auto archived = localFirst.execute(input("ffee00"));
    // The record is archived after it was created, so its checksum is still in the store but must
    // no longer block a new one.
    archived.isArchived = true;
    testFiles.save(archived);
    // Counted after the setup, so that only rows added by the cases below make a difference.
    const auto before = queuedRows().size();

    struct Case {
        const char* name;
        CreateTestFileInfoUseCase::Input in;
        std::optional<Uuid> duplicate;
    };
    // The cases run in order against one store. That is why the empty checksum comes twice: the
    // second finds a record with an equal empty checksum and must still be accepted.
    const std::vector<Case> cases{
        {"same application and checksum", input("ab12cd"), first.id},
        {"another application", input("ab12cd", Uuid::generate()), std::nullopt},
        {"only an archived record", input("ffee00"), std::nullopt},
        {"checksum in other letter case", input("AB12CD"), std::nullopt},
        {"empty checksum", input(""), std::nullopt},
        {"empty checksum again", input(""), std::nullopt},
        {"no checksum", input(std::nullopt), std::nullopt},
    };
    std::size_t accepted = 0;
    for (const auto& c : cases) {
        testing::LogCapture log;
        EXPECT_EQ(duplicateOf(c.in), c.duplicate) << c.name;
        if (!c.duplicate) ++accepted;
        // The comparison works both ways: the line must appear for a refusal and must not appear
        // for an accepted input.
        EXPECT_EQ(log.contains("INFO", category,
                               "Create rejected locally — duplicate checksum, existingId=" + first.id.toString()),
                  c.duplicate.has_value())
            << c.name;
    }
    EXPECT_EQ(queuedRows().size(), before + accepted);
    // Six of the seven cases are accepted, so with the two records of the setup there are 8, the
    // archived one included.
    EXPECT_EQ(testFiles.fetchAll(true).size(), 2 + accepted);
}

TEST_F(CreateTestFileInfoUseCaseTest, ServerFirstStoresTheBackendsRecord) {
    // The answer gets an id and an owner of its own, so the test can tell the backend's values
    // from the client's.
    api.onCreateTestFileInfo = [](const CreateTestFileInfoRequestDTO& r) {
        TestFileInfoDTO record;
        record.id = Uuid::generate();
        record.orgId = Uuid::generate();
        record.ownerId = "owner-2";
        record.applicationId = r.applicationId;
        record.fileName = r.fileName;
        record.downloadUrl = r.downloadUrl;
        record.checksum = r.checksum;
        record.platform = r.platform;
        record.branchKind = r.branchKind;
        record.sharingScope = "TEAM";
        record.createdAt = "2026-03-01T09:15:02Z";
        record.updatedAt = "2026-03-01T09:15:02Z";
        return record;
    };
    testing::LogCapture log;
    const auto created = serverFirst.execute(input());
    ASSERT_EQ(api.createdTestFileInfos().size(), 1u);
    // No client id is sent here, unlike in the queued create; the record is stored under the id
    // from the answer.
    EXPECT_EQ(api.createdTestFileInfos()[0].id, std::nullopt);
    EXPECT_EQ(api.createdTestFileInfos()[0].architectures, "arm64,x86_64");
    EXPECT_EQ(testFiles.fetch(created.id), created);
    EXPECT_EQ(created.ownerID, "owner-2");
    // The backend already knows the record, so it is stored as synced and nothing may be queued
    // for it.
    EXPECT_EQ(created.syncStateRaw, "synced");
    EXPECT_EQ(created.originRaw, "cloud");
    expectNothingQueued();
    EXPECT_TRUE(log.contains("INFO", category,
                             "Creating test file info: shop.ipa — applicationId=" + appId.toString()));
    EXPECT_TRUE(log.contains("INFO", category, "Test file info created: " + created.id.toString()));
}

TEST_F(CreateTestFileInfoUseCaseTest, ServerFirstPassesTheClientErrorsOnAndStoresNothing) {
    const Uuid existing = Uuid::generate();
    struct Case {
        std::optional<Uuid> existingId;
        bool offline;
        std::optional<std::string> warning;
    };
    const std::vector<Case> cases{
        {existing, false, "createTestFileInfo: 409 DUPLICATE_CHECKSUM — existingId=" + existing.toString()},
        {std::nullopt, false, "createTestFileInfo: 409 DUPLICATE_CHECKSUM — existingId=nil"},
        {std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // Without a handler the API fails with networkError, which plays the offline case.
        // Resetting it each time also drops the previous lambda, which refers to that round's
        // case.
        api.onCreateTestFileInfo = nullptr;
        if (!c.offline) {
            api.onCreateTestFileInfo = [&](const CreateTestFileInfoRequestDTO&) -> TestFileInfoDTO {
                throw TeamApiError::duplicateChecksum(c.existingId);
            };
        }
        testing::LogCapture log;
        try {
            serverFirst.execute(input());
            ADD_FAILURE() << "no error";
        } catch (const TeamApiError& e) {
            EXPECT_EQ(e.kind(), c.offline ? TeamApiError::Case::networkError : TeamApiError::Case::duplicateChecksum);
            if (!c.offline) {
                EXPECT_EQ(e.existingId(), c.existingId);
            }
        }
        // The whole list is compared: a duplicate gives exactly one warning, with "nil" when the
        // backend named no record, and a network error gives none from this category.
        EXPECT_EQ(log.messages("WARN", category),
                  c.warning ? std::vector<std::string>{*c.warning} : std::vector<std::string>{});
    }
    EXPECT_TRUE(testFiles.fetchAll(true).empty());
    expectNothingQueued();
}

} // namespace
} // namespace kelvora
