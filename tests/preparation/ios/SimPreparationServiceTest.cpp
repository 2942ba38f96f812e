/*
 * Calls the service's static helpers isAborted and failureResult directly, with hand-made stop
 * tokens and bridges, so no run or tool is involved. Both treat a stop from the task's token and
 * one from the session's bridge alike.
 */
#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "preparation/ios/SimPreparationService.h"

namespace kelvora {
namespace {

using Steps = std::map<std::string, PipelineStepOutcome>;

TEST(SimPreparationServiceTest, AStopFromEitherSideAborts) {
    std::stop_source task;
    SessionControlBridge bridge;
    EXPECT_FALSE(SimPreparationService::isAborted(task.get_token(), nullptr));
    EXPECT_FALSE(SimPreparationService::isAborted(task.get_token(), &bridge));
    bridge.abortRequested.set(true);
    EXPECT_TRUE(SimPreparationService::isAborted(task.get_token(), &bridge));
    // The bridge's flag is still set, but without the bridge only the token counts.
    EXPECT_FALSE(SimPreparationService::isAborted(task.get_token(), nullptr));
    // Lowered again so that the token alone is tested next. The token comes last because a
    // requested stop cannot be taken back.
    bridge.abortRequested.set(false);
    task.request_stop();
    EXPECT_TRUE(SimPreparationService::isAborted(task.get_token(), &bridge));
    EXPECT_TRUE(SimPreparationService::isAborted(task.get_token(), nullptr));
}

TEST(SimPreparationServiceTest, AFailureAfterAStopIsReportedAsCancelled) {
    const Steps steps{{"preflight", PipelineStepOutcome::succeeded()},
                      {"boot", PipelineStepOutcome::failed("Simulator A1B2 did not boot within 120s")}};
    const auto error = SimPipelineError::bootTimeout("A1B2", 120.0);
    SessionControlBridge bridge;

    // The empty braces give a token without a stop source, which never reports a stop.
    auto result = SimPreparationService::failureResult(error, {}, &bridge, steps);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.steps, steps);
    EXPECT_EQ(result.error, error);
    EXPECT_FALSE(result.scriptResult);

    // The operator pressed stop.
    bridge.requestStop(false, false, StopInitiator::operator_);
    // Same error and steps as before: the stop replaces the error, while the step outcomes are
    // kept.
    result = SimPreparationService::failureResult(error, {}, &bridge, steps);
    EXPECT_EQ(result.error, SimPipelineError::cancelled());
    EXPECT_EQ(result.steps, steps);

    std::stop_source task;
    task.request_stop();
    EXPECT_EQ(SimPreparationService::failureResult(error, task.get_token(), nullptr, {}).error,
              SimPipelineError::cancelled());
}

} // namespace
} // namespace kelvora
