/*
 * Checks the verdict a report states: first how it is derived from session status, recorded
 * success and run summary, then how it is worded. Both tests are mainly tables of inputs and
 * expected results. A failed or stopped verdict carries its own step numbers, while the
 * interrupted title takes them from the run model, which is why summaryLine() is given one.
 */
#include <gtest/gtest.h>

#include "report/ReportRunModel.h"
#include "report/ReportVerdict.h"
#include "report/SessionRunSummary.h"

namespace kelvora {
namespace {

using S = TestSessionStatus;
using V = ReportVerdict;

SessionRunSummary summary(std::optional<std::int64_t> failureStep, std::optional<std::int64_t> stoppedAt,
                          std::optional<std::int64_t> planned = std::nullopt) {
    SessionRunSummary s;
    // Without a failure step the summary has no failure at all, rather than one with an empty
    // step.
    if (failureStep) s.failure = SessionRunSummary::Failure{failureStep, "Timeout", std::nullopt};
    s.stoppedAtStep = stoppedAt;
    s.plannedStepCount = planned;
    return s;
}

TEST(ReportVerdictTest, Derive) {
    // Success has three states: true, false and not recorded.
    const std::optional<bool> yes = true, no = false, unknown;
    const struct {
        S status;
        std::optional<bool> succeeded;
        std::optional<SessionRunSummary> summary;
        std::optional<std::int64_t> planned;
        V expected;
    } cases[] = {
        {S::running, no, std::nullopt, 3, V::of(V::Kind::inProgress)},
        {S::created, yes, std::nullopt, 3, V::of(V::Kind::notStarted)},
        {S::completed, yes, std::nullopt, 3, V::of(V::Kind::passed)},
        {S::completed, unknown, std::nullopt, 3, V::of(V::Kind::noVerdict)},
        {S::completed, no, std::nullopt, std::nullopt, V::failed(std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {S::completed, no, summary(2, 4), 10, V::failed(2, 10, "Timeout", std::nullopt)},
        {S::stopped, unknown, summary(std::nullopt, 4), 10, V::stopped(4, 10)},
        {S::stopped, yes, summary(std::nullopt, std::nullopt, 7), std::nullopt, V::stopped(std::nullopt, 7)},
        {S::stopped, no, summary(2, 4), 10, V::failed(2, 10, "Timeout", 4)},
        {S::interrupted, no, summary(2, 4), std::nullopt, V::failed(2, std::nullopt, "Timeout", std::nullopt)},
        {S::interrupted, unknown, summary(2, 4), 10, V::of(V::Kind::interrupted)},
    };
    // Running and created sessions ignore the recorded success. A recorded false outranks a stop
    // or an interruption, but the stop step is kept just for a stopped session: summary(2, 4)
    // gives 4 there and nothing for a completed or interrupted one. The planned count falls back
    // to the summary's, as with 7.
    for (const auto& c : cases) {
        EXPECT_EQ(V::derive(c.status, c.succeeded, c.summary, c.planned), c.expected)
            << toRaw(c.status) << " " << (c.succeeded ? (*c.succeeded ? "true" : "false") : "none");
    }
}

TEST(ReportVerdictTest, TitleLinesAndHeadlines) {
    ReportRunModel model;
    for (int i = 1; i <= 10; ++i) {
        ReportStep step;
        step.logNumber = i;
        // Four of ten rows are reached, which gives "INTERRUPTED after step 4 of 10" below.
        step.status = i <= 4 ? ReportStep::Status::ok : ReportStep::Status::notReached;
        model.steps.push_back(step);
    }
    const struct {
        V verdict;
        const char* title;
        std::optional<std::string> headline;
    } cases[] = {
        {V::failed(3, 10, "Timeout", 5), "FAILED at step 3 of 10", "Failed at step 3 of 10 — Timeout · stopped by the operator at step 5"},
        {V::failed(3, std::nullopt, "", std::nullopt), "FAILED at step 3", "Failed at step 3"},
        {V::failed(std::nullopt, 10, std::nullopt, std::nullopt), "FAILED", "Failed"},
        {V::stopped(4, 10), "STOPPED at step 4 of 10", "Stopped at step 4 of 10 — by the operator"},
        {V::stopped(4, std::nullopt), "STOPPED at step 4", "Stopped at step 4 — by the operator"},
        {V::stopped(std::nullopt, 10), "STOPPED", "Stopped by the operator"},
        {V::of(V::Kind::passed), "PASSED", std::nullopt},
        {V::of(V::Kind::interrupted), "INTERRUPTED after step 4 of 10", std::nullopt},
        {V::of(V::Kind::noVerdict), "COMPLETED — no verdict recorded", std::nullopt},
        {V::of(V::Kind::inProgress), "IN PROGRESS", std::nullopt},
        {V::of(V::Kind::notStarted), "NOT STARTED", std::nullopt},
    };
    // The total needs a step number beside it: a failure with 10 planned steps but no step is
    // plain "FAILED". An empty message adds no dash to the headline.
    for (const auto& c : cases) {
        EXPECT_EQ(c.verdict.summaryLine(model), c.title);
        EXPECT_EQ(c.verdict.headline(), c.headline) << c.title;
    }
    // With no reached row there is no step to name.
    EXPECT_EQ(V::of(V::Kind::interrupted).summaryLine(ReportRunModel{}), "INTERRUPTED");
    EXPECT_EQ(V::of(V::Kind::passed).badge().colour, "#22c55e");
    EXPECT_EQ(V::of(V::Kind::passed).badge().glyph, "✅");
}

} // namespace
} // namespace kelvora
