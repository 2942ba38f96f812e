#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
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
    // The last `pageSize` lines numbered below `beforeLineNumber`, in line-number order: the last
    // page, or the line a hidden target falls back to, read by key at any depth.
    virtual std::vector<LogLine> fetchLinesBefore(const Uuid& sessionId, std::int64_t beforeLineNumber,
                                                  std::int64_t pageSize, const std::optional<std::string>& filter,
                                                  const std::optional<std::string>& secondFilter) const {
        std::vector<LogLine> all;
        for (std::int64_t after = 0;;) {
            auto page = fetchLinesAfter(sessionId, after, 1000, filter, secondFilter);
            if (page.empty()) break;
            after = page.back().lineNumber;
            for (auto& line : page)
                if (line.lineNumber < beforeLineNumber) all.push_back(std::move(line));
            if (after >= beforeLineNumber) break;
        }
        const auto keep = static_cast<std::size_t>(pageSize > 0 ? pageSize : 0);
        if (all.size() > keep) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(keep));
        return all;
    }
    // How many matching lines are numbered below `lineNumber`: the position of a line among them.
    virtual std::int64_t countLinesBefore(const Uuid& sessionId, std::int64_t lineNumber,
                                          const std::optional<std::string>& filter,
                                          const std::optional<std::string>& secondFilter) const {
        return static_cast<std::int64_t>(
            fetchLinesBefore(sessionId, lineNumber, std::numeric_limits<std::int64_t>::max(), filter, secondFilter).size());
    }
    virtual bool hasLines(const Uuid& sessionId) const = 0;
    virtual void deleteLines(const Uuid& sessionId) = 0;
};

} // namespace kelvora
