#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/LogLine.h"

namespace kelvora {

// A session log, one row per line, for the log viewer. The two filters narrow to lines that
// contain them, ignoring case and diacritics; the second counts only when the first is set.
class LogLineRepositoryProtocol {
public:
    virtual ~LogLineRepositoryProtocol() = default;
    // Inserts all in one transaction; a stored (sessionId, lineNumber) takes the new values.
    virtual void insertLines(const std::vector<LogLine>& lines) = 0;
    virtual std::int64_t countLines(const Uuid& sessionId, const std::optional<std::string>& filter,
                                    const std::optional<std::string>& secondFilter) const = 0;
    // A page in line-number order.
    virtual std::vector<LogLine> fetchLines(const Uuid& sessionId, std::int64_t offset, std::int64_t pageSize,
                                            const std::optional<std::string>& filter,
                                            const std::optional<std::string>& secondFilter) const = 0;
    // The page of lines numbered above `afterLineNumber` (0 for the first page), in line-number
    // order: paging by key costs the same at any depth, where an offset walks every line before it.
    virtual std::vector<LogLine> fetchLinesAfter(const Uuid& sessionId, std::int64_t afterLineNumber,
                                                 std::int64_t pageSize, const std::optional<std::string>& filter,
                                                 const std::optional<std::string>& secondFilter) const = 0;
    virtual bool hasLines(const Uuid& sessionId) const = 0;
    virtual void deleteLines(const Uuid& sessionId) = 0;
};

} // namespace kelvora
