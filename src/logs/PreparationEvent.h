#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "support/Clock.h"

namespace kelvora {

// Appends one run-log event of a preparation step to the session log: origin script, the
// "LogStrings" text of `key` with `args`, stamped with the clock's wall time; the line carries
// "[step] " in front when a step is given.
void appendPreparationEvent(const Clock& clock, const std::filesystem::path& logFileURL, std::optional<int> step,
                            SessionLogService::LogLevel level, std::string key, std::vector<RunTextArg> args = {});

} // namespace kelvora
