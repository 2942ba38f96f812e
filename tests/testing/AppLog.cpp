#include "testing/AppLog.h"

#include <gtest/gtest.h>

#include "logs/FileLogManager.h"
#include "support/FileUtil.h"

namespace kelvora::testing {
namespace {

std::string slotText(int slot) {
    return readFile(FileLogManager::shared().logsDirectoryURL() / FileLogManager::fileName(slot)).value_or("");
}

// The file the running test started on; -1 before the first test, or where nothing watches.
int testStartSlot = -1;

class TestStartWatch final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { testStartSlot = FileLogManager::shared().currentIndex(); }
};

// The watch is set up with this file, so a binary that never reads the log has none.
[[maybe_unused]] const bool watching = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestStartWatch);
    return true;
}();

} // namespace

std::filesystem::path currentAppLogFile() {
    auto& log = FileLogManager::shared();
    return log.logsDirectoryURL() / FileLogManager::fileName(log.currentIndex());
}

std::string appLogText() {
    const int current = FileLogManager::shared().currentIndex();
    if (testStartSlot < 0 || testStartSlot == current) return slotText(current);
    return appLogSince(testStartSlot, 0);
}

std::string appLogSince(int slot, std::size_t offset) {
    const std::string first = slotText(slot);
    std::string out = offset < first.size() ? first.substr(offset) : "";
    const int current = FileLogManager::shared().currentIndex();
    while (slot != current) {
        slot = (slot + 1) % FileLogManager::maxFileCount;
        const std::string text = slotText(slot);
        const auto body = text.starts_with("[") ? 0 : text.find("\n[");
        if (body != std::string::npos) out += text.substr(body == 0 ? 0 : body + 1);
    }
    return out;
}

} // namespace kelvora::testing
