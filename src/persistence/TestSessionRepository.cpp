/*
 * Reads and changes TestSession rows through the shared persistence helpers. Whole sessions go in
 * by insert and save; the narrower updates each pass a lambda that edits a few fields of the row
 * with the given id. The clock is used only for status changes, while the time of hiding comes
 * from the caller.
 */
#include "persistence/TestSessionRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view testSessionNotFoundWords = "Test session not found for id: ";
} // namespace

std::vector<TestSession> TestSessionRepository::fetchAll(bool includeHidden) const {
    return repository::fetchList<TestSession>(
        store_, includeHidden ? "ORDER BY createdAt DESC" : "WHERE isHidden = 0 ORDER BY createdAt DESC");
}

std::optional<TestSession> TestSessionRepository::fetch(const Uuid& id) const {
    return repository::fetchById<TestSession>(store_, id);
}

void TestSessionRepository::insert(const TestSession& session) { repository::insert(store_, session); }

void TestSessionRepository::save(const TestSession& session) {
    repository::replaceStored(store_, session, testSessionNotFoundWords);
}

// Sets the status and its time stamps in one row edit. A session completed at 10:30 and then
// marked stopped at 10:40 takes the new status but keeps 10:30 as its finishedAt.
void TestSessionRepository::updateStatus(const Uuid& id, TestSessionStatus status) {
    repository::modifyById<TestSession>(store_, id, testSessionNotFoundWords, [&](TestSession& row) {
        row.statusRaw = std::string(toRaw(status));
        // There is no default branch, so a compiler with switch warnings can point here when a
        // status is added.
        switch (status) {
        case TestSessionStatus::created:
            break;
        case TestSessionStatus::running:
            row.startedAt = clock_.now();
            break;
        case TestSessionStatus::completed:
        case TestSessionStatus::stopped:
        case TestSessionStatus::interrupted:
            if (!row.finishedAt) row.finishedAt = clock_.now();
            break;
        }
    });
}

void TestSessionRepository::updateReportPath(const Uuid& id, const std::string& path) {
    repository::modifyById<TestSession>(store_, id, testSessionNotFoundWords, [&](TestSession& row) { row.reportPath = path; });
}

// The flag and the time are stored exactly as given, so a caller showing a session again must pass
// an empty hiddenAt to clear the old one.
void TestSessionRepository::setHidden(const Uuid& id, bool isHidden, std::optional<TimePoint> hiddenAt) {
    repository::modifyById<TestSession>(store_, id, testSessionNotFoundWords, [&](TestSession& row) {
        row.isHidden = isHidden;
        row.hiddenAt = hiddenAt;
    });
}

void TestSessionRepository::updateLogPaths(const Uuid& id, const std::string& folderPath,
                                           const std::string& filePath) {
    repository::modifyById<TestSession>(store_, id, testSessionNotFoundWords, [&](TestSession& row) {
        row.logFolderPath = folderPath;
        row.logFilePath = filePath;
    });
}

} // namespace kelvora
