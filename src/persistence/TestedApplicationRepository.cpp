/*
 * Lists, searches and edits TestedApplication rows through the shared persistence helpers. Listing
 * and searching apply the same visibility filter and order, and differ in the text match that
 * search adds.
 */
#include "persistence/TestedApplicationRepository.h"

#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view testedApplicationNotFoundWords = "Tested application not found for id: ";
} // namespace

std::vector<TestedApplication> TestedApplicationRepository::fetchAll(bool includeHidden) const {
    return repository::fetchList<TestedApplication>(
        store_, includeHidden ? "ORDER BY registrationDate DESC"
                              : "WHERE isHidden = 0 AND isArchived = 0 ORDER BY registrationDate DESC");
}

std::optional<TestedApplication> TestedApplicationRepository::fetch(const Uuid& id) const {
    return repository::fetchById<TestedApplication>(store_, id);
}

std::vector<TestedApplication> TestedApplicationRepository::search(const std::string& query,
                                                                   bool includeHidden) const {
    // The function localized_contains is not built into SQLite, so the connection must have it
    // registered. One bound query fills both uses of ?1. The outer parentheses matter because AND
    // binds tighter than OR: without them a hidden application whose tag matches would pass the
    // filter.
    constexpr std::string_view match = "(localized_contains(appName, ?1) OR localized_contains(tag, ?1))";
    const std::string tail = includeHidden
                                 ? "WHERE " + std::string(match) + " ORDER BY registrationDate DESC"
                                 : "WHERE isHidden = 0 AND isArchived = 0 AND " + std::string(match) +
                                       " ORDER BY registrationDate DESC";
    // The query is bound as a parameter, not joined into the SQL, so quotes in it remain plain
    // text.
    return repository::fetchList<TestedApplication>(store_, tail, query);
}

void TestedApplicationRepository::insert(const TestedApplication& application) {
    repository::insert(store_, application);
}

void TestedApplicationRepository::save(const TestedApplication& application) {
    repository::replaceStored(store_, application, testedApplicationNotFoundWords);
}

void TestedApplicationRepository::remove(const Uuid& id) {
    repository::deleteByIdOrThrow<TestedApplication>(store_, id, testedApplicationNotFoundWords);
}

} // namespace kelvora
