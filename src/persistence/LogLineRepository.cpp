/*
 * Stores, counts, pages and deletes the log lines of one session at a time. The counting and
 * paging methods first fold their filters, then build a WHERE clause with one placeholder per
 * value and bind in the same order: session, filters, then the method's own bounds. Pages come
 * back in ascending line order, whether reached by offset or from a known line number. A filtered
 * count of a long log is the exception to the single query: it is split into slices of line
 * numbers that are counted in parallel and summed.
 */
#include "persistence/LogLineRepository.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <thread>
#include <utility>

#include "persistence/RepositorySupport.h"
#include "persistence/SqlTextFunctions.h"
#include "support/UsableCores.h"

namespace kelvora {

namespace {

constexpr std::int64_t maxCountingThreads = 4;

// The filters in force, folded: none, the first, or both.
std::vector<std::string> activeFilters(const std::optional<std::string>& filter,
                                       const std::optional<std::string>& secondFilter) {
    // A second filter without a first is ignored: the result is empty and the caller works on all
    // the lines. Folding here matches the folded column that the query searches.
    std::vector<std::string> out;
    if (!filter || filter->empty()) return out;
    out.push_back(SqlTextFunctions::fold(*filter));
    if (secondFilter && !secondFilter->empty()) out.push_back(SqlTextFunctions::fold(*secondFilter));
    return out;
}

// WHERE clause over the session and the filters; the folded filter texts are bound, never
// spliced, and found in the stored folded copy of each line.
// The index is named: the folded one carries the copy the filters read, the unique one is the
// narrowest walk in line order without them.
std::string whereClause(std::size_t filterCount, std::string_view extra = {}) {
    // INDEXED BY is binding in SQLite: if the named index is missing or unusable, preparing the
    // statement fails instead of falling back to another plan. Renaming an index in the schema
    // therefore means changing it here too.
    std::string sql = filterCount ? "INDEXED BY \"LogLine_folded\" " : "INDEXED BY \"LogLine_unique\" ";
    sql += "WHERE sessionId = ?";
    for (std::size_t i = 0; i < filterCount; ++i) sql += " AND folded_contains(textFolded, ?)";
    // This text goes into the SQL as it is, so callers pass fixed conditions with placeholders and
    // bind the values themselves.
    if (!extra.empty()) sql += " AND " + std::string(extra);
    return sql;
}

// Fills placeholder 1 with the session and the following ones with the filters. The caller's own
// values start at filters.size() + 2, so with two filters they start at 4.
void bindFilters(SQLite::Statement& statement, const Uuid& sessionId, const std::vector<std::string>& filters) {
    sql::bindValue(statement, 1, sessionId);
    int index = 2;
    for (const auto& f : filters) sql::bindValue(statement, index++, f);
}

} // namespace

void LogLineRepository::insertLines(const std::vector<LogLine>& lines) {
    store_.write([&](SQLite::Database& db) { modelMapping<LogLine>().upsertAll(db, lines); });
}

std::int64_t LogLineRepository::countLines(const Uuid& sessionId, const std::optional<std::string>& filter,
                                           const std::optional<std::string>& secondFilter) const {
    const auto filters = activeFilters(filter, secondFilter);
    // Without a filter no text has to be tested, so one walk of the index is enough and no threads
    // are started.
    if (filters.empty())
        return store_.read([&](SQLite::Database& db) {
            SQLite::Statement query(db, "SELECT count(*) FROM \"LogLine\" " + whereClause(0));
            bindFilters(query, sessionId, filters);
            query.executeStep();
            return query.getColumn(0).getInt64();
        });

    // A filter tests every line: a long log is counted in slices of line numbers at once.
    const auto [first, last] = store_.read([&](SQLite::Database& db) {
        // Two subqueries let SQLite look up each end of the index directly; min and max in one
        // SELECT would scan the session's rows. ?1 is used twice but bound once.
        SQLite::Statement query(db, "SELECT (SELECT min(lineNumber) FROM \"LogLine\" WHERE sessionId = ?1), "
                                    "(SELECT max(lineNumber) FROM \"LogLine\" WHERE sessionId = ?1)");
        sql::bindValue(query, 1, sessionId);
        query.executeStep();
        return std::pair(query.getColumn(0).getInt64(), query.getColumn(1).getInt64());
    });
    // For a session without lines both ends are NULL and read as 0. The span is then 1, which
    // leads to a single slice and a count of 0. Gaps in the numbering are part of the span.
    const std::int64_t span = last - first + 1;
    // Each slice must cover at least linesPerCountingThread_ numbers. With 250,000 per thread and
    // 8 cores, a span of 600,000 gives 2 slices, 1,000,000 or more gives 4, and less than 500,000
    // stays at 1. The inner maxima prevent a division by zero and keep the upper bound of clamp
    // from falling below its lower one.
    const auto slices = static_cast<std::size_t>(std::clamp<std::int64_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(usableCores()), maxCountingThreads), 1,
        std::max<std::int64_t>(span / std::max<std::int64_t>(linesPerCountingThread_, 1), 1)));
    if (slices == 1) return countBetween(sessionId, filters, first, last);

    std::vector<std::int64_t> counts(slices, 0);
    std::vector<std::exception_ptr> errors(slices);
    // Multiplying before dividing spreads the remainder, and each slice ends just before the next
    // begins, so no line is missed or counted twice. With first 1, span 10 and 3 slices the starts
    // are 1, 4 and 7, and the end marker is 11.
    const auto sliceFirst = [&](std::size_t i) { return first + span * static_cast<std::int64_t>(i) / static_cast<std::int64_t>(slices); };
    {
        // The block's end joins the threads, so counts and errors are complete before they are
        // read below. Both vectors are declared outside it because the workers write into them.
        std::vector<std::jthread> workers;
        for (std::size_t i = 1; i < slices; ++i)
            workers.emplace_back([&, i] {
                try {
                    // Each worker writes only to its own element, so no lock is needed.
                    counts[i] = countBetween(sessionId, filters, sliceFirst(i), sliceFirst(i + 1) - 1);
                } catch (...) {
                    // An exception that left the thread function would end the process, so it is
                    // carried over to the calling thread.
                    errors[i] = std::current_exception();
                }
            });
        try {
            // The calling thread counts the first slice itself, so one thread fewer than there are
            // slices is started.
            counts[0] = countBetween(sessionId, filters, first, sliceFirst(1) - 1);
        } catch (...) {
            errors[0] = std::current_exception();
        }
    }
    // One failed slice fails the whole count, so a partial sum is never returned. If several
    // failed, the lowest slice's error is thrown.
    for (const auto& error : errors)
        if (error) std::rethrow_exception(error);
    return std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
}

// Both bounds are inclusive. This may run on several threads at once, each with its own read call
// and statement.
std::int64_t LogLineRepository::countBetween(const Uuid& sessionId, const std::vector<std::string>& filters,
                                             std::int64_t first, std::int64_t last) const {
    return store_.read([&](SQLite::Database& db) {
        SQLite::Statement query(db, "SELECT count(*) FROM \"LogLine\" " +
                                        whereClause(filters.size(), "lineNumber BETWEEN ? AND ?"));
        bindFilters(query, sessionId, filters);
        const int next = static_cast<int>(filters.size()) + 2;
        sql::bindValue(query, next, first);
        sql::bindValue(query, next + 1, last);
        query.executeStep();
        return query.getColumn(0).getInt64();
    });
}

std::vector<LogLine> LogLineRepository::fetchLines(const Uuid& sessionId, std::int64_t offset, std::int64_t pageSize,
                                                   const std::optional<std::string>& filter,
                                                   const std::optional<std::string>& secondFilter) const {
    const auto filters = activeFilters(filter, secondFilter);
    return store_.read([&](SQLite::Database& db) {
        const auto& mapping = modelMapping<LogLine>();
        SQLite::Statement query(
            db, mapping.selectSql(whereClause(filters.size()) + " ORDER BY lineNumber ASC LIMIT ? OFFSET ?"));
        bindFilters(query, sessionId, filters);
        const int next = static_cast<int>(filters.size()) + 2;
        // A negative limit means "no limit" to SQLite; a negative page is an empty one here.
        sql::bindValue(query, next, std::max<std::int64_t>(pageSize, 0));
        // The offset counts matching lines, not line numbers, and a negative one starts at the
        // first match.
        sql::bindValue(query, next + 1, std::max<std::int64_t>(offset, 0));
        return mapping.readRows(query);
    });
}

std::vector<LogLine> LogLineRepository::fetchLinesAfter(const Uuid& sessionId, std::int64_t afterLineNumber,
                                                        std::int64_t pageSize, const std::optional<std::string>& filter,
                                                        const std::optional<std::string>& secondFilter) const {
    const auto filters = activeFilters(filter, secondFilter);
    return store_.read([&](SQLite::Database& db) {
        const auto& mapping = modelMapping<LogLine>();
        // The bound is strict, so passing the last line number of one page yields the next page
        // without repeating a line.
        SQLite::Statement query(
            db, mapping.selectSql(whereClause(filters.size(), "lineNumber > ?") + " ORDER BY lineNumber ASC LIMIT ?"));
        bindFilters(query, sessionId, filters);
        const int next = static_cast<int>(filters.size()) + 2;
        sql::bindValue(query, next, afterLineNumber);
        sql::bindValue(query, next + 1, std::max<std::int64_t>(pageSize, 0));
        return mapping.readRows(query);
    });
}

std::vector<LogLine> LogLineRepository::fetchLinesBefore(const Uuid& sessionId, std::int64_t beforeLineNumber,
                                                         std::int64_t pageSize, const std::optional<std::string>& filter,
                                                         const std::optional<std::string>& secondFilter) const {
    const auto filters = activeFilters(filter, secondFilter);
    auto lines = store_.read([&](SQLite::Database& db) {
        const auto& mapping = modelMapping<LogLine>();
        SQLite::Statement query(
            db, mapping.selectSql(whereClause(filters.size(), "lineNumber < ?") + " ORDER BY lineNumber DESC LIMIT ?"));
        bindFilters(query, sessionId, filters);
        const int next = static_cast<int>(filters.size()) + 2;
        sql::bindValue(query, next, beforeLineNumber);
        sql::bindValue(query, next + 1, std::max<std::int64_t>(pageSize, 0));
        return mapping.readRows(query);
    });
    std::reverse(lines.begin(), lines.end());
    return lines;
}

std::int64_t LogLineRepository::countLinesBefore(const Uuid& sessionId, std::int64_t lineNumber,
                                                 const std::optional<std::string>& filter,
                                                 const std::optional<std::string>& secondFilter) const {
    const auto filters = activeFilters(filter, secondFilter);
    return store_.read([&](SQLite::Database& db) {
        SQLite::Statement query(db, "SELECT count(*) FROM \"LogLine\" " + whereClause(filters.size(), "lineNumber < ?"));
        bindFilters(query, sessionId, filters);
        sql::bindValue(query, static_cast<int>(filters.size()) + 2, lineNumber);
        query.executeStep();
        return query.getColumn(0).getInt64();
    });
}

bool LogLineRepository::hasLines(const Uuid& sessionId) const {
    return store_.read([&](SQLite::Database& db) {
        SQLite::Statement query(db, "SELECT 1 FROM \"LogLine\" WHERE sessionId = ? LIMIT 1");
        sql::bindAll(query, sessionId);
        // A step that yields a row is the answer, so the search stops at the first line found.
        return query.executeStep();
    });
}

void LogLineRepository::deleteLines(const Uuid& sessionId) {
    store_.write([&](SQLite::Database& db) {
        SQLite::Statement statement(db, "DELETE FROM \"LogLine\" WHERE sessionId = ?");
        sql::bindAll(statement, sessionId);
        statement.exec();
    });
}

} // namespace kelvora
