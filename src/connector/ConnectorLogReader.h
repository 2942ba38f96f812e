#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "support/Clock.h"

namespace kelvora {

// The logs the connector hands out. Never fails: what cannot be read gives no lines.
class ConnectorLogReader {
public:
    virtual ~ConnectorLogReader() = default;
    // The last `maxLines` (at least 1) lines of the application log since `since`, oldest first.
    virtual std::vector<std::string> readAppLog(std::optional<TimePoint> since, std::int64_t maxLines,
                                                std::stop_token stop = {}) = 0;
    // The last `maxLines` (at least 1) pieces of the file split at line feeds, empty pieces
    // kept (a file ending in a line feed ends with an empty line).
    virtual std::vector<std::string> tailFile(const std::string& path, std::int64_t maxLines) = 0;
};

} // namespace kelvora
