/*
 * Declares the store-backed access to a session's log lines behind the protocol interface. Callers
 * can page by offset or continue from a line number they already hold, and the counting methods
 * take the same filters, so that counts and pages agree. The object holds no lines or filters
 * between calls, just the store reference and a tuning value for counting.
 */
#pragma once

#include <string>
#include <vector>

#include "persistence/LogLineRepositoryProtocol.h"

namespace kelvora {

class ModelStore;

class LogLineRepository final : public LogLineRepositoryProtocol {
public:
    // A filtered count over more than `linesPerCountingThread` lines is split by line number
    // over several readers, one thread each (as many as the process may run at once, at most 4).
    explicit LogLineRepository(ModelStore& store, std::int64_t linesPerCountingThread = 250'000)
        : store_(store), linesPerCountingThread_(linesPerCountingThread) {}
    // Goes through the mapping's upsert, with the whole batch in one write call.
    void insertLines(const std::vector<LogLine>& lines) override;
    std::int64_t countLines(const Uuid& sessionId, const std::optional<std::string>& filter,
                            const std::optional<std::string>& secondFilter) const override;
    std::vector<LogLine> fetchLines(const Uuid& sessionId, std::int64_t offset, std::int64_t pageSize,
                                    const std::optional<std::string>& filter,
                                    const std::optional<std::string>& secondFilter) const override;
    // The lines are chosen by number rather than by position, so earlier lines need not be skipped
    // one by one as with an offset.
    std::vector<LogLine> fetchLinesAfter(const Uuid& sessionId, std::int64_t afterLineNumber, std::int64_t pageSize,
                                         const std::optional<std::string>& filter,
                                         const std::optional<std::string>& secondFilter) const override;
    std::vector<LogLine> fetchLinesBefore(const Uuid& sessionId, std::int64_t beforeLineNumber, std::int64_t pageSize,
                                          const std::optional<std::string>& filter,
                                          const std::optional<std::string>& secondFilter) const override;
    std::int64_t countLinesBefore(const Uuid& sessionId, std::int64_t lineNumber, const std::optional<std::string>& filter,
                                  const std::optional<std::string>& secondFilter) const override;
    bool hasLines(const Uuid& sessionId) const override;
    void deleteLines(const Uuid& sessionId) override;

private:
    // Counts one inclusive range of line numbers for countLines, which calls it from several
    // threads for a long log.
    std::int64_t countBetween(const Uuid& sessionId, const std::vector<std::string>& filters, std::int64_t first,
                              std::int64_t last) const;

    // Not owned: the store must outlive this repository.
    ModelStore& store_;
    // Values below 1 are treated as 1 when countLines divides by it.
    std::int64_t linesPerCountingThread_;
};

} // namespace kelvora
