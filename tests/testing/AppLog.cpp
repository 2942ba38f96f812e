#include "testing/AppLog.h"

#include "logs/FileLogManager.h"
#include "support/FileUtil.h"

namespace kelvora::testing {

std::filesystem::path currentAppLogFile() {
    auto& log = FileLogManager::shared();
    return log.logsDirectoryURL() / FileLogManager::fileName(log.currentIndex());
}

std::string appLogText() { return readFile(currentAppLogFile()).value_or(""); }

} // namespace kelvora::testing
