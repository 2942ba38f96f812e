/*
 * Builds a run-log event and passes it to SessionLogService with its English line, both made from
 * the same data.
 */
#include "logs/PreparationEvent.h"

#include "logs/RunLogEvent.h"

namespace kelvora {

void appendPreparationEvent(const Clock& clock, const std::filesystem::path& logFileURL, std::optional<int> step,
                            SessionLogService::LogLevel level, std::string key, std::vector<RunTextArg> args) {
    RunLogEvent event;
    event.ts = clock.now();
    event.origin = SessionLogService::LogOrigin::script;
    event.level = level;
    if (step) event.step = *step;
    event.text = RunText(std::move(key), std::string(RunText::logStrings), std::move(args));
    // The step must be set before this call, since linePrefix reads it.
    SessionLogService::appendToLog(event, event.linePrefix() + event.text.en(), logFileURL);
}

} // namespace kelvora
