/*
 * Hands each message, with its level name and the logger's category, to whichever sink is
 * installed at the moment of the call, so a logger may be built before the sink; without one the
 * message is dropped.
 */
#include "support/AppLogger.h"

#include "support/LogSink.h"

namespace kelvora {

namespace {
void writeToSink(std::string_view message, std::string_view level, const std::string& category) {
    if (auto* sink = LogSink::installed()) sink->write(message, level, category);
}
} // namespace

void AppLogger::debug(std::string_view message) const { writeToSink(message, "DEBUG", category_); }
void AppLogger::info(std::string_view message) const { writeToSink(message, "INFO", category_); }
void AppLogger::warning(std::string_view message) const { writeToSink(message, "WARN", category_); }
void AppLogger::error(std::string_view message) const { writeToSink(message, "ERROR", category_); }

} // namespace kelvora
