/*
 * Tags each message with a fixed level and the logger's own category and hands it to the shared
 * FileLogManager, which the first such call creates if nothing has yet.
 */
#include "logs/AppLogger.h"

#include "logs/FileLogManager.h"

namespace kelvora {

void AppLogger::debug(std::string_view message) const { FileLogManager::shared().write(message, "DEBUG", category_); }
void AppLogger::info(std::string_view message) const { FileLogManager::shared().write(message, "INFO", category_); }
void AppLogger::warning(std::string_view message) const { FileLogManager::shared().write(message, "WARN", category_); }
void AppLogger::error(std::string_view message) const { FileLogManager::shared().write(message, "ERROR", category_); }

} // namespace kelvora
