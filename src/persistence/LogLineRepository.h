#pragma once

#include "persistence/LogLineRepositoryProtocol.h"

namespace kelvora {

class ModelStore;

class LogLineRepository final : public LogLineRepositoryProtocol {
public:
    explicit LogLineRepository(ModelStore& store) : store_(store) {}
    void insertLines(const std::vector<LogLine>& lines) override;
    std::int64_t countLines(const Uuid& sessionId, const std::optional<std::string>& filter,
                            const std::optional<std::string>& secondFilter) const override;
    std::vector<LogLine> fetchLines(const Uuid& sessionId, std::int64_t offset, std::int64_t pageSize,
                                    const std::optional<std::string>& filter,
                                    const std::optional<std::string>& secondFilter) const override;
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
    ModelStore& store_;
};

} // namespace kelvora
