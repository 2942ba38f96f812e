/*
 * Builds SimPipelineError values through their factory functions and compares the textual form
 * with exact strings, then checks one description meant for people.
 */
#include <gtest/gtest.h>

#include "devices/ios/SimPipelineError.h"

namespace kelvora {
namespace {

TEST(SimPipelineErrorTest, TextualFormIsTheCaseWithItsLabelledPayload) {
    // Each pair holds an error and its exact text: the case name, then the labelled payload in
    // parentheses, with strings quoted and time-outs written as decimals, so 120.0 stays "120.0".
    // A case without payload, such as cancelled, is the bare name with no parentheses.
    const std::vector<std::pair<SimPipelineError, std::string>> cases{
        {SimPipelineError::toolingUnavailable("no xcrun"), R"(toolingUnavailable(detail: "no xcrun"))"},
        {SimPipelineError::simulatorNotFound("A1B2"), R"(simulatorNotFound(udid: "A1B2"))"},
        {SimPipelineError::runtimeMissing("iOS-17-2"), R"(runtimeMissing(identifier: "iOS-17-2"))"},
        {SimPipelineError::bootTimeout("A1B2", 120.0), R"(bootTimeout(udid: "A1B2", timeout: 120.0))"},
        {SimPipelineError::readinessTimeout("A1B2", 29.9), R"(readinessTimeout(udid: "A1B2", timeout: 29.9))"},
        {SimPipelineError::architectureMismatch("/b/Demo.app", "arm64", "x86_64"),
         R"(architectureMismatch(appPath: "/b/Demo.app", archs: "arm64", expected: "x86_64"))"},
        {SimPipelineError::installationFailed("A1B2", "/b/Demo.app", "code 2"),
         R"(installationFailed(udid: "A1B2", appPath: "/b/Demo.app", detail: "code 2"))"},
        {SimPipelineError::launchFailed("A1B2", "com.example", "no pid"),
         R"(launchFailed(udid: "A1B2", bundleId: "com.example", detail: "no pid"))"},
        {SimPipelineError::runtimeLost("A1B2"), R"(runtimeLost(udid: "A1B2"))"},
        {SimPipelineError::cleanupFailed("busy"), R"(cleanupFailed(detail: "busy"))"},
        {SimPipelineError::accessibilityNotGranted(), "accessibilityNotGranted"},
        {SimPipelineError::cancelled(), "cancelled"},
        // Texts from outside cannot break the form: quotes, backslashes and line ends are escaped.
        {SimPipelineError::cleanupFailed("say \"hi\"\\\nit's\t\x01"),
         R"(cleanupFailed(detail: "say \"hi\"\\\nit\'s\t\u{1}"))"},
    };
    // EXPECT instead of ASSERT lets the remaining pairs run after a mismatch, and the two printed
    // strings show which case differed.
    for (const auto& [error, text] : cases) EXPECT_EQ(error.textualForm(), text);
    // The description cuts the time-out down to whole seconds; the textual form keeps it.
    EXPECT_STREQ(SimPipelineError::readinessTimeout("A1B2", 29.9).what(),
                 "Simulator A1B2 readiness check timed out after 29s");
}

} // namespace
} // namespace kelvora
