#include "testing/AppLogMark.h"

#include "logs/FileLogManager.h"
#include "support/FileUtil.h"

namespace kelvora::testing {
namespace {

std::string logFile(int index) {
    const auto& log = FileLogManager::shared();
    return readFile(log.logsDirectoryURL() / FileLogManager::fileName(index)).value_or("");
}

} // namespace

AppLogMark::AppLogMark() : index_(FileLogManager::shared().currentIndex()), offset_(logFile(index_).size()) {}

std::string AppLogMark::since() const {
    const std::string first = logFile(index_);
    std::string out = offset_ < first.size() ? first.substr(offset_) : "";
    const int current = FileLogManager::shared().currentIndex();
    if (current != index_) out += logFile(current);  // the log rotated meanwhile
    return out;
}

} // namespace kelvora::testing
