#include <gtest/gtest.h>

#include "logs/FileLogManager.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

// A test that runs while the shared log turns over to its next slot still sees its own lines,
// and none of the new slot's header block.
TEST(LogCaptureTest, FollowsTheSharedLogThroughItsTurnover) {
    auto& log = FileLogManager::shared();
    testing::LogCapture capture;
    const int before = log.currentIndex();
    log.write("first", "INFO", "Capture");
    for (int i = 0; i <= FileLogManager::maxLinesPerFile; ++i) log.write("filler", "INFO", "Filler");
    log.write("last\nline", "WARN", "Capture");
    ASSERT_NE(log.currentIndex(), before);

    EXPECT_EQ(capture.category("Capture"), (std::vector<std::string>{"INFO first", "WARN last\nline"}));
    EXPECT_EQ(capture.messages("INFO", "Filler").size(), static_cast<std::size_t>(FileLogManager::maxLinesPerFile) + 1);
    EXPECT_EQ(capture.dump().find("App:"), std::string::npos);
}

} // namespace
} // namespace kelvora
