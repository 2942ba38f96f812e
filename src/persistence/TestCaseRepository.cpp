/*
 * Stores test cases directly as rows, without a separate entity type, by passing SQL tails, values
 * or a change function to the shared helpers. Replacing, archiving and deleting all supply the
 * same not-found wording.
 */
#include "persistence/TestCaseRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view testCaseNotFoundWords = "Test case not found for id: ";
} // namespace

std::vector<TestCase> TestCaseRepository::fetchAll(bool includeArchived) const {
    return repository::fetchList<TestCase>(
        store_, includeArchived ? "ORDER BY createdAt DESC" : "WHERE isArchived = 0 ORDER BY createdAt DESC");
}

std::optional<TestCase> TestCaseRepository::fetch(const Uuid& id) const {
    return repository::fetchById<TestCase>(store_, id);
}

void TestCaseRepository::insert(const TestCase& testCase) { repository::insert(store_, testCase); }

void TestCaseRepository::save(const TestCase& testCase) { repository::replaceStored(store_, testCase, testCaseNotFoundWords); }

void TestCaseRepository::setArchived(const Uuid& id, bool isArchived, std::optional<TimePoint> archivedAt,
                                     std::optional<std::string> archivedBy) {
    // Edits the stored row in place, so the test case's other fields survive.
    repository::modifyById<TestCase>(store_, id, testCaseNotFoundWords, [&](TestCase& row) {
        row.isArchived = isArchived;
        row.archivedAt = archivedAt;
        row.archivedBy = std::move(archivedBy);
        row.isHidden = isArchived;
        // Restoring clears the hidden date whatever archivedAt holds: with isArchived false and a
        // date passed in, archivedAt keeps that date while hiddenAt becomes empty.
        row.hiddenAt = isArchived ? archivedAt : std::nullopt;
    });
}

void TestCaseRepository::remove(const Uuid& id) {
    repository::deleteByIdOrThrow<TestCase>(store_, id, testCaseNotFoundWords);
}

} // namespace kelvora
