#include "testing/AppLogMark.h"

#include "logs/FileLogManager.h"
#include "testing/AppLog.h"

namespace kelvora::testing {

AppLogMark::AppLogMark() : index_(FileLogManager::shared().currentIndex()), offset_(appLogSince(index_, 0).size()) {}

std::string AppLogMark::since() const { return appLogSince(index_, offset_); }

} // namespace kelvora::testing
