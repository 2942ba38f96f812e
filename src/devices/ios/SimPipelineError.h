#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// The errors of the simulator preparation pipeline. what() is the user-facing description.
// Two errors are equal when they are the same case with equal payloads.
class SimPipelineError : public KelvoraError {
public:
    enum class Case {
        toolingUnavailable,
        simulatorNotFound,
        runtimeMissing,
        bootTimeout,
        readinessTimeout,
        architectureMismatch,
        installationFailed,
        launchFailed,
        runtimeLost,
        cleanupFailed,
        accessibilityNotGranted,
        cancelled,
        // The session's test case or its script could not be read; no script step may run.
        scriptUnreadable,
    };

    static SimPipelineError toolingUnavailable(std::string detail);
    static SimPipelineError simulatorNotFound(std::string udid);
    static SimPipelineError runtimeMissing(std::string identifier);
    static SimPipelineError bootTimeout(std::string udid, double timeoutSeconds);
    static SimPipelineError readinessTimeout(std::string udid, double timeoutSeconds);
    static SimPipelineError architectureMismatch(std::string appPath, std::string archs, std::string expected);
    static SimPipelineError installationFailed(std::string udid, std::string appPath, std::string detail);
    static SimPipelineError launchFailed(std::string udid, std::string bundleId, std::string detail);
    static SimPipelineError runtimeLost(std::string udid);
    static SimPipelineError cleanupFailed(std::string detail);
    static SimPipelineError accessibilityNotGranted();
    static SimPipelineError cancelled();
    static SimPipelineError scriptUnreadable(std::string detail);

    Case errorCase() const { return case_; }
    const std::string& errorDescription() const { return description(); }
    // The case name with its labelled payloads, texts quoted and escaped, for log lines:
    // bootTimeout(udid: "A1B2", timeout: 120.0); a case without payload is its bare name.
    std::string textualForm() const;

    // The payloads; empty (0 for the time-out) where the case has none.
    const std::string& udid() const { return udid_; }
    const std::string& detail() const { return detail_; }
    const std::string& appPath() const { return appPath_; }
    const std::string& bundleId() const { return bundleId_; }
    const std::string& identifier() const { return identifier_; }
    const std::string& archs() const { return archs_; }
    const std::string& expected() const { return expected_; }
    double timeoutSeconds() const { return timeout_; }

    friend bool operator==(const SimPipelineError& a, const SimPipelineError& b);

private:
    SimPipelineError(Case c, std::string description);

    Case case_;
    std::string udid_;
    std::string detail_;
    std::string appPath_;
    std::string bundleId_;
    std::string identifier_;
    std::string archs_;
    std::string expected_;
    double timeout_ = 0;
};

} // namespace kelvora
