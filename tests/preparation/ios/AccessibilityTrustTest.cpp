/*
 * Checks that the host form of the trust check answers false with or without the prompt option,
 * and that each request leaves one INFO line giving the prompt value, where an empty option map
 * counts as prompt=false.
 */
#include <gtest/gtest.h>

#include "preparation/ios/AccessibilityTrust.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

TEST(AccessibilityTrustTest, TheHostFormOnlyLogsTheRequestAndIsNeverTrusted) {
    testing::LogCapture log;
    auto& trust = AccessibilityTrust::host();
    EXPECT_FALSE(trust.isProcessTrustedWithOptions({{AccessibilityTrust::promptOption, true}}));
    EXPECT_FALSE(trust.isProcessTrustedWithOptions({}));
    EXPECT_EQ(log.messages("INFO", "AccessibilityTrust"),
              (std::vector<std::string>{
                  "Accessibility trust requested (prompt=true) — this host has no such permission",
                  "Accessibility trust requested (prompt=false) — this host has no such permission"}));
}

} // namespace
} // namespace kelvora
