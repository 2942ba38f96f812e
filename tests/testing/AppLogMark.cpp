/*
 * Notes the log's current file and its size, and later has appLogSince return the text beyond
 * them.
 */
#include "testing/AppLogMark.h"

#include "logs/FileLogManager.h"
#include "support/FileUtil.h"
#include "testing/AppLog.h"

namespace kelvora::testing {

AppLogMark::AppLogMark()
    : index_(FileLogManager::shared().currentIndex()), offset_(readFile(currentAppLogFile()).value_or("").size()) {}

std::string AppLogMark::since() const { return appLogSince(index_, offset_); }

} // namespace kelvora::testing
