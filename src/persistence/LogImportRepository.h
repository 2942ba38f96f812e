#pragma once

#include <cstdint>
#include <optional>

#include "support/Uuid.h"

namespace kelvora {

class ModelStore;

// What a finished import of a session log stored, and of which file state.
struct LogImportRecord {
    std::int64_t lineCount = 0;
    std::int64_t fileSize = 0;
    std::int64_t modifiedNs = 0; // the file's modification time, nanoseconds since the epoch

    friend bool operator==(const LogImportRecord&, const LogImportRecord&) = default;
};

// The completion rows of session log imports.
class LogImportRepository {
public:
    explicit LogImportRepository(ModelStore& store) : store_(store) {}

    std::optional<LogImportRecord> record(const Uuid& sessionId) const;
    void save(const Uuid& sessionId, const LogImportRecord& record);
    void remove(const Uuid& sessionId);

private:
    ModelStore& store_;
};

} // namespace kelvora
