/*
 * Keeps test suites as TestSuiteEntity rows while callers insert, update and list plain TestSuite
 * values. Both writing paths build a new row through the same conversion, which fills a missing
 * creation time from the clock. Single lookups and removal work with the entity itself.
 */
#include "persistence/TestSuiteRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view testSuiteNotFoundWords = "Test suite not found for id: ";

// Argument order must follow the entity's constructor: neighbouring fields can share a type, so a
// swap might still compile. A given createdAt wins over the clock.
TestSuiteEntity newEntity(const TestSuite& suite, const Clock& clock) {
    return TestSuiteEntity(suite.id, suite.name, suite.suiteDescription, suite.status, suite.ownerID,
                           suite.applicationId, suite.caseIds, suite.isArchived, suite.archivedAt, suite.archivedBy,
                           suite.createdAt.value_or(clock.now()), suite.updatedAt);
}
} // namespace

std::vector<TestSuite> TestSuiteRepository::fetchAll(bool includeArchived) const {
    return repository::fetchAllValues<TestSuiteEntity>(store_, includeArchived);
}

std::optional<TestSuiteEntity> TestSuiteRepository::fetchEntity(const Uuid& id) const {
    return repository::fetchById<TestSuiteEntity>(store_, id);
}

void TestSuiteRepository::insert(const TestSuite& suite) {
    repository::insertEntity(store_, log_, newEntity(suite, clock_));
}

void TestSuiteRepository::update(const TestSuite& suite) {
    // The conversion is handed over as a function so that the helper can call it when no row is
    // stored.
    repository::updateOrInsert<TestSuiteEntity>(store_, log_, suite,
                                          [&](const TestSuite& value) { return newEntity(value, clock_); });
}

void TestSuiteRepository::updateSyncState(const Uuid& id, EntitySyncState state) {
    repository::updateSyncState<TestSuiteEntity>(store_, id, state, testSuiteNotFoundWords);
}

void TestSuiteRepository::remove(const TestSuiteEntity& entity) {
    // Removal goes by id alone; the entity's other fields are not compared.
    repository::deleteById<TestSuiteEntity>(store_, entity.id);
}

} // namespace kelvora
