#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "domain/TestSession.h"
#include "ui/review/ReviewArtifactSource.h"

namespace kelvora::testing {

// An artifact download the test moves by hand; every change is announced.
class FakeArtifactSource final : public ui::ReviewArtifactSource {
public:
    Phase phase() const override { return phaseValue; }
    SessionArtifactBundle bundle() const override { return bundleValue; }
    std::vector<std::string> pendingScreenshotNames() const override { return pendingNames; }
    std::int64_t pendingScreenshotCount() const override { return pendingCount; }
    void load() override { ++loads; }
    void retry() override { ++retries; }
    void cancel() override { ++cancels; }

    // The value is stored before the signal, so a listener that calls phase() sees the new one.
    void set(Phase phase) {
        phaseValue = std::move(phase);
        changed.emit();
    }
    void set(SessionArtifactBundle bundle) {
        bundleValue = std::move(bundle);
        changed.emit();
    }

    Phase phaseValue = Phase::idle();
    SessionArtifactBundle bundleValue;
    // Names and count are set separately, and assigning them announces nothing.
    std::vector<std::string> pendingNames;
    std::int64_t pendingCount = 0;
    // Calls are just counted; load() does not move the phase.
    int loads = 0;
    int retries = 0;
    int cancels = 0;
};

// A finished iOS session of the "Shop" application.
inline TestSession reviewedSession(TestSessionStatus status = TestSessionStatus::completed) {
    TestSession s(Uuid::generate(), Platform::iOS, "Shop", "shop.ipa", Uuid::generate(), Uuid::generate(), status,
                  TimePoint{});
    // Nothing creates this file. Tests that read a log put their own path here.
    s.logFilePath = "/sessions/own.log";
    return s;
}

} // namespace kelvora::testing
