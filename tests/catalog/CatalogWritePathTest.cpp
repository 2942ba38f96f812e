/*
 * Runs the same two checks over each local write of the catalog: offline it must succeed with a
 * pending entity and one outbox row, and when the row insert fails nothing may remain of the
 * change. A table of LocalWrite entries supplies the use case to run and the row it should leave;
 * GoogleTest creates one instance of both tests per entry. Each instance has its own fixture, and
 * so its own store, clock and outbox. To cover another write, add an entry, and extend
 * syncStateOf() if it touches a new entity type.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CatalogTestSupport.h"
#include "catalog/CreateTestFileInfoUseCase.h"
#include "catalog/PublishTestCaseUseCase.h"
#include "catalog/RegisterTestCaseUseCase.h"
#include "catalog/RestoreTestCaseUseCase.h"
#include "catalog/SoftDeleteTestCaseUseCase.h"
#include "catalog/TeamCreateApplicationUseCase.h"
#include "catalog/TeamUpdateApplicationUseCase.h"
#include "catalog/UpdateTestCaseUseCase.h"
#include "persistence/ModelStoreError.h"

namespace kelvora {
namespace {

// One local write of the catalog: runs it and says which entity and row it should leave.
struct LocalWrite {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    TeamOutboxEntityType kind;
    TeamOutboxOperation operation;
    // True for publish, restore and archive, where the entity id and the operation say it all;
    // create and update rows carry a payload.
    bool emptyPayload;
    // Runs the use case; returns the id of the entity it changed or created.
    std::function<Uuid(testing::CatalogTest&)> run;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const LocalWrite& write, std::ostream* os) { *os << write.name; }

// Inside kelvora, a plain testing:: means kelvora::testing, so GoogleTest's own namespace needs
// the leading colons. The fixture already derives from ::testing::Test, and the interface only
// adds GetParam().
class CatalogWritePathTest : public testing::CatalogTest, public ::testing::WithParamInterface<LocalWrite> {
protected:
    // The pending state of the entity the write touched, from the store.
    std::optional<std::string> syncStateOf(TeamOutboxEntityType kind, const Uuid& id) {
        // A missing entity and an entity type not handled here both give nullopt, which never
        // equals "pending", so the check in the test fails instead of passing unnoticed.
        switch (kind) {
        case TeamOutboxEntityType::testCase:
            if (auto c = testCases.fetch(id)) return c->syncStateRaw;
            return std::nullopt;
        case TeamOutboxEntityType::testedApplication:
            if (auto a = applications.fetch(id)) return a->syncStateRaw;
            return std::nullopt;
        case TeamOutboxEntityType::testFileInfo:
            if (auto f = testFiles.fetch(id)) return f->syncStateRaw;
            return std::nullopt;
        default: return std::nullopt;
        }
    }
};

std::vector<LocalWrite> localWrites() {
    // The lambdas that need it capture it by value, since they run long after this function has
    // returned.
    const auto provider = [] { return std::optional<std::string>("user-7"); };
    return {
        {"RegisterTestCase", TeamOutboxEntityType::testCase, TeamOutboxOperation::create, false,
         [=](testing::CatalogTest& t) {
             RegisterTestCaseUseCase useCase(t.api, t.testCases, t.localWrite(), provider);
             // The application is stored while the arguments are evaluated, before execute()
             // starts. Its one-second clock step therefore comes before the row is queued, and the
             // row's time still equals clock.now() in onlyRow().
             return useCase.execute(std::nullopt, "Login", "", std::nullopt, t.storedApplication(), std::nullopt).id;
         }},
        {"UpdateTestCase", TeamOutboxEntityType::testCase, TeamOutboxOperation::update, false,
         [](testing::CatalogTest& t) {
             const auto stored = t.storedTestCase();
             UpdateTestCaseUseCase(t.testCases, t.localWrite()).execute(stored.id, "Renamed", "", std::nullopt);
             return stored.id;
         }},
        {"PublishTestCase", TeamOutboxEntityType::testCase, TeamOutboxOperation::publish, true,
         [](testing::CatalogTest& t) {
             const auto stored = t.storedTestCase();
             PublishTestCaseUseCase(t.testCases, t.localWrite()).execute(stored.id);
             return stored.id;
         }},
        {"RestoreTestCase", TeamOutboxEntityType::testCase, TeamOutboxOperation::restore, true,
         [](testing::CatalogTest& t) {
             // Restoring needs an archived case to start from. The title "Old" is how the failure
             // test recognises the one case that must stay archived.
             const auto stored = t.storedTestCase("Old", [](TestCase& c) { c.isArchived = true; });
             RestoreTestCaseUseCase(t.testCases, t.localWrite()).execute(stored.id);
             return stored.id;
         }},
        {"SoftDeleteTestCase", TeamOutboxEntityType::testCase, TeamOutboxOperation::archive, true,
         [=](testing::CatalogTest& t) {
             const auto stored = t.storedTestCase();
             SoftDeleteTestCaseUseCase(t.testCases, t.localWrite(), provider).execute(stored.id);
             return stored.id;
         }},
        {"CreateApplication", TeamOutboxEntityType::testedApplication, TeamOutboxOperation::create, false,
         [=](testing::CatalogTest& t) {
             return TeamCreateApplicationUseCase(t.applications, t.localWrite(), provider).execute("Shop", "", "").id;
         }},
        {"UpdateApplication", TeamOutboxEntityType::testedApplication, TeamOutboxOperation::update, false,
         [](testing::CatalogTest& t) {
             const auto app = t.storedApplication();
             // The new name differs from the seeded "Shop", so the failure test can see whether
             // the rename was rolled back.
             TeamUpdateApplicationUseCase(t.applications, t.localWrite()).execute(app.id, "Store", "", "");
             return app.id;
         }},
        {"CreateTestFileInfo", TeamOutboxEntityType::testFileInfo, TeamOutboxOperation::create, false,
         [=](testing::CatalogTest& t) {
             CreateTestFileInfoUseCase useCase(t.api, t.testFiles, t.localWrite(), provider);
             CreateTestFileInfoUseCase::Input input;
             // No application with this id is stored; the write is expected to succeed all the
             // same.
             input.applicationId = Uuid::generate();
             input.fileName = "shop.apk";
             input.downloadUrl = "https://builds.example/shop.apk";
             input.checksum = "ab12";
             return useCase.execute(input).id;
         }},
    };
}

// With no backend at all every local write succeeds at once: the entity pending, one due row.
TEST_P(CatalogWritePathTest, SucceedsOfflineWithOnePendingEntityAndOneDueRow) {
    const auto& write = GetParam();
    // Seeds and writes in one go; everything below inspects the state it left.
    const Uuid id = write.run(*this);
    EXPECT_EQ(syncStateOf(write.kind, id), "pending");
    const auto row = onlyRow(write.kind, id, write.operation);
    EXPECT_EQ(row.payloadJSON.empty(), write.emptyPayload) << row.payloadJSON;
    // Stricter than onlyRow(), which accepts one or more requests: a single write asks for exactly
    // one pass.
    EXPECT_EQ(drain.requests.load(), 1);
    EXPECT_EQ(api.requestCount(), 0u);
}

// The entity change and its row land together or not at all: a pending entity without a row
// would never be sent.
TEST_P(CatalogWritePathTest, AFailingRowInsertLeavesNeitherTheChangeNorTheRow) {
    const auto& write = GetParam();
    // Set before the run, yet seeding still works, because the stored entities are inserted
    // without going through the outbox.
    outbox.failEnqueue = true;
    try {
        write.run(*this);
        ADD_FAILURE() << "the write succeeded";
    } catch (const ModelStoreError& e) {
        EXPECT_EQ(std::string(e.what()), "disk I/O error");
    }
    EXPECT_TRUE(queuedRows().empty());
    EXPECT_EQ(drain.requests.load(), 0);
    // Passing true includes archived cases, so "Old" is checked as well. A test case left behind
    // by RegisterTestCase would show up here as pending, though its title "Login" is allowed
    // below.
    for (const auto& c : testCases.fetchAll(true)) EXPECT_NE(c.syncStateRaw, "pending") << c.title;
    for (const auto& a : applications.fetchAll(true)) {
        EXPECT_NE(a.syncStateRaw, "pending") << a.appName;
        EXPECT_EQ(a.appName, "Shop");
    }
    // No entry seeds a file info, so one found here can only come from the write that failed.
    for (const auto& f : testFiles.fetchAll(true)) ADD_FAILURE() << "stored " << f.fileName;
    for (const auto& c : testCases.fetchAll(true)) {
        // Only seeded titles may remain; "Renamed" would mean that the update was kept.
        EXPECT_TRUE(c.title == "Login" || c.title == "Old") << c.title;
        // A publish that had been kept would show here as another status.
        EXPECT_EQ(c.statusRaw, "draft");
        // Covers both directions: a kept soft delete would leave "Login" archived, and a kept
        // restore would leave "Old" not archived.
        EXPECT_EQ(c.isArchived, c.title == "Old");
    }
}

// The last argument names each instance after its entry instead of its index, for example
// UpdateTestCase, so a single write can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(LocalWrites, CatalogWritePathTest, ::testing::ValuesIn(localWrites()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvora
