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
    // The log turned over meanwhile: the slots after the first one, each without its header block.
    const int current = FileLogManager::shared().currentIndex();
    for (int slot = index_; slot != current;) {
        slot = (slot + 1) % FileLogManager::maxFileCount;
        const std::string text = logFile(slot);
        const auto body = text.starts_with("[") ? 0 : text.find("\n[");
        if (body != std::string::npos) out += text.substr(body == 0 ? 0 : body + 1);
    }
    return out;
}

} // namespace kelvora::testing
