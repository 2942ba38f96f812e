/*
 * Implements the fake team API, the outbox that can fail and the fixture helpers shared by the
 * catalog tests. A faked API call first records its request under the mutex, then either runs the
 * test's hook or throws the offline error. The fixture helpers seed entities directly through the
 * repositories, so seeding queues no outbox row, and they move the manual clock on after each
 * insert.
 */
#include "CatalogTestSupport.h"

#include "persistence/ModelStoreError.h"
#include "team/records/ISO8601Date.h"

namespace kelvora::testing {

namespace {
TeamApiError offline() { return TeamApiError::networkError("The Internet connection appears to be offline."); }
} // namespace

// Returns a copy made under the lock, so a test can inspect it while other threads still make
// calls.
std::vector<CreateTestCaseRequestDTO> FakeTeamApiClient::createdTestCases() const {
    std::lock_guard lock(mutex_);
    return createdTestCases_;
}

std::vector<Uuid> FakeTeamApiClient::archivedTestCases() const {
    std::lock_guard lock(mutex_);
    return archivedTestCases_;
}

std::vector<CreateTestFileInfoRequestDTO> FakeTeamApiClient::createdTestFileInfos() const {
    std::lock_guard lock(mutex_);
    return createdTestFileInfos_;
}

// Reads the three vectors directly under one lock; calling the getters here would lock the
// non-recursive mutex twice. Calls that end in unexpected() are not counted.
std::size_t FakeTeamApiClient::requestCount() const {
    std::lock_guard lock(mutex_);
    return createdTestCases_.size() + archivedTestCases_.size() + createdTestFileInfos_.size();
}

TestCaseDTO FakeTeamApiClient::createTestCase(const CreateTestCaseRequestDTO& body, std::stop_token) {
    {
        std::lock_guard lock(mutex_);
        createdTestCases_.push_back(body);
    }
    if (!onCreateTestCase) throw offline();
    return onCreateTestCase(body);
}

void FakeTeamApiClient::archiveTestCase(const Uuid& id, std::stop_token) {
    {
        std::lock_guard lock(mutex_);
        archivedTestCases_.push_back(id);
    }
    if (!onArchiveTestCase) throw offline();
    onArchiveTestCase(id);
}

TestFileInfoDTO FakeTeamApiClient::createTestFileInfo(const CreateTestFileInfoRequestDTO& body, std::stop_token) {
    {
        std::lock_guard lock(mutex_);
        createdTestFileInfos_.push_back(body);
    }
    if (!onCreateTestFileInfo) throw offline();
    return onCreateTestFileInfo(body);
}

void FakeTeamApiClient::unexpected(const char* call) {
    // ADD_FAILURE only marks the test as failed and carries on; the throw is what keeps the
    // noreturn promise.
    ADD_FAILURE() << "unexpected team API call " << call;
    throw offline();
}

void BreakableOutbox::enqueue(const TeamOutboxMutation& mutation) {
    // Throws before the real repository is touched, so no row is written by this call.
    if (failEnqueue) throw ModelStoreError(ModelStoreError::Kind::sqlite, "disk I/O error", 10);
    real_.enqueue(mutation);
}

TestedApplication CatalogTest::storedApplication(const std::string& name, bool hidden, bool archived) {
    TestedApplication app(Uuid::generate(), name, "", "", clock.now());
    app.isHidden = hidden;
    app.isArchived = archived;
    applications.insert(app);
    // Gives the next entity a later creation time: two applications stored in a row are one second
    // apart.
    clock.advance(std::chrono::seconds(1));
    return app;
}

TestCase CatalogTest::storedTestCase(const std::string& title, const std::function<void(TestCase&)>& change) {
    TestCase c(Uuid::generate(), title, "Signs in", std::string(R"([{"brickType":"wait"}])"), Uuid::generate(), "Shop",
               clock.now());
    c.ownerID = "owner-1";
    // Runs after the defaults are set and before the insert, so it can override any of them, the
    // owner included.
    if (change) change(c);
    testCases.insert(c);
    clock.advance(std::chrono::seconds(1));
    return c;
}

TeamOutboxMutation CatalogTest::onlyRow(TeamOutboxEntityType kind, const Uuid& entityId,
                                        TeamOutboxOperation operation) {
    const auto rows = queuedRows();
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. The check below then keeps front() off an empty vector.
    EXPECT_EQ(rows.size(), 1u);
    if (rows.empty()) return {};
    const auto& row = rows.front();
    EXPECT_EQ(row.entityTypeRaw, toRaw(kind));
    EXPECT_EQ(row.entityId, entityId);
    EXPECT_EQ(row.operationRaw, toRaw(operation));
    EXPECT_EQ(row.attempts, 0);
    EXPECT_EQ(row.lastError, std::nullopt);
    EXPECT_EQ(row.nextRetryAt, std::nullopt);
    // Holds only if the clock has not moved since the write, so call this before storing another
    // entity.
    EXPECT_EQ(row.queuedAt, clock.now());
    EXPECT_GE(drain.requests.load(), 1);
    return row;
}

void CatalogTest::expectNothingQueued() {
    EXPECT_TRUE(queuedRows().empty());
    EXPECT_EQ(drain.requests.load(), 0);
}

TestCaseDTO testCaseRecord(const CreateTestCaseRequestDTO& request, const std::string& ownerId) {
    TestCaseDTO record;
    // Keeps the id the client sent, if any, so that the answer refers to the same test case;
    // otherwise a new one is made up.
    record.id = request.id.value_or(Uuid::generate());
    record.orgId = Uuid::generate();
    record.ownerId = ownerId;
    record.title = request.title;
    record.testDescription = request.testDescription;
    record.testScript = request.testScript;
    record.applicationId = request.applicationId;
    record.applicationName = request.applicationName;
    record.createdVia = request.createdVia;
    record.sharingScope = "TEAM";
    record.status = "DRAFT";
    record.version = 4;
    record.createdAt = "2026-03-01T09:15:02.500Z";
    record.updatedAt = "2026-03-01T09:15:02.500Z";
    return record;
}

// Catches AppError only; another exception type passes through to the caller. The value returned
// after the failure is just there to satisfy the return type.
AppError appErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e;
    }
    ADD_FAILURE() << "no AppError thrown";
    return AppError::validation("");
}

} // namespace kelvora::testing
