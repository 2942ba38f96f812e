#include "devices/ios/SimPipelineError.h"

#include <cmath>
#include <filesystem>

#include "support/DebugText.h"
#include "support/NumberText.h"

namespace kelvora {

namespace {

// Whole seconds with the fraction dropped: 120.0 gives "120", 2.9 gives "2".
std::string wholeSecondsText(double seconds) {
    const double truncated = std::trunc(seconds);
    if (!std::isfinite(truncated) || std::fabs(truncated) > 9.0e18) return std::to_string(truncated);
    return std::to_string(static_cast<long long>(truncated));
}

const char* caseName(SimPipelineError::Case c) {
    using C = SimPipelineError::Case;
    switch (c) {
    case C::toolingUnavailable: return "toolingUnavailable";
    case C::simulatorNotFound: return "simulatorNotFound";
    case C::runtimeMissing: return "runtimeMissing";
    case C::bootTimeout: return "bootTimeout";
    case C::readinessTimeout: return "readinessTimeout";
    case C::architectureMismatch: return "architectureMismatch";
    case C::installationFailed: return "installationFailed";
    case C::launchFailed: return "launchFailed";
    case C::runtimeLost: return "runtimeLost";
    case C::cleanupFailed: return "cleanupFailed";
    case C::accessibilityNotGranted: return "accessibilityNotGranted";
    case C::cancelled: return "cancelled";
    case C::scriptUnreadable: return "scriptUnreadable";
    }
    return "unknown";
}

} // namespace

SimPipelineError::SimPipelineError(Case c, std::string description) : KelvoraError(std::move(description)), case_(c) {}

SimPipelineError SimPipelineError::toolingUnavailable(std::string detail) {
    SimPipelineError e(Case::toolingUnavailable, "iOS tooling unavailable: " + detail);
    e.detail_ = std::move(detail);
    return e;
}

SimPipelineError SimPipelineError::simulatorNotFound(std::string udid) {
    SimPipelineError e(Case::simulatorNotFound, "Simulator not found: " + udid);
    e.udid_ = std::move(udid);
    return e;
}

SimPipelineError SimPipelineError::runtimeMissing(std::string identifier) {
    SimPipelineError e(Case::runtimeMissing, "iOS runtime missing: " + identifier);
    e.identifier_ = std::move(identifier);
    return e;
}

SimPipelineError SimPipelineError::bootTimeout(std::string udid, double timeoutSeconds) {
    SimPipelineError e(Case::bootTimeout,
                       "Simulator " + udid + " did not boot within " + wholeSecondsText(timeoutSeconds) + "s");
    e.udid_ = std::move(udid);
    e.timeout_ = timeoutSeconds;
    return e;
}

SimPipelineError SimPipelineError::readinessTimeout(std::string udid, double timeoutSeconds) {
    SimPipelineError e(Case::readinessTimeout,
                       "Simulator " + udid + " readiness check timed out after " + wholeSecondsText(timeoutSeconds) + "s");
    e.udid_ = std::move(udid);
    e.timeout_ = timeoutSeconds;
    return e;
}

SimPipelineError SimPipelineError::architectureMismatch(std::string appPath, std::string archs, std::string expected) {
    const auto bundleName = std::filesystem::path(appPath).filename().string();
    SimPipelineError e(Case::architectureMismatch, "App '" + bundleName + "' has architecture [" + archs +
                                                       "] — simulator requires [" + expected + "]");
    e.appPath_ = std::move(appPath);
    e.archs_ = std::move(archs);
    e.expected_ = std::move(expected);
    return e;
}

SimPipelineError SimPipelineError::installationFailed(std::string udid, std::string appPath, std::string detail) {
    SimPipelineError e(Case::installationFailed, "App installation failed (" + appPath + "): " + detail);
    e.udid_ = std::move(udid);
    e.appPath_ = std::move(appPath);
    e.detail_ = std::move(detail);
    return e;
}

SimPipelineError SimPipelineError::launchFailed(std::string udid, std::string bundleId, std::string detail) {
    SimPipelineError e(Case::launchFailed, "App launch failed (" + bundleId + "): " + detail);
    e.udid_ = std::move(udid);
    e.bundleId_ = std::move(bundleId);
    e.detail_ = std::move(detail);
    return e;
}

SimPipelineError SimPipelineError::runtimeLost(std::string udid) {
    SimPipelineError e(Case::runtimeLost, "Simulator " + udid + " disappeared during preparation");
    e.udid_ = std::move(udid);
    return e;
}

SimPipelineError SimPipelineError::cleanupFailed(std::string detail) {
    SimPipelineError e(Case::cleanupFailed, "Cleanup failed: " + detail);
    e.detail_ = std::move(detail);
    return e;
}

SimPipelineError SimPipelineError::accessibilityNotGranted() {
    return {Case::accessibilityNotGranted,
            "macOS Accessibility permission not granted — enable Kelvora in System Settings → Privacy & Security → "
            "Accessibility, then re-run"};
}

SimPipelineError SimPipelineError::cancelled() { return {Case::cancelled, "Preparation cancelled"}; }

SimPipelineError SimPipelineError::scriptUnreadable(std::string detail) {
    SimPipelineError e(Case::scriptUnreadable, "Test script could not be read: " + detail);
    e.detail_ = std::move(detail);
    return e;
}

std::string SimPipelineError::textualForm() const {
    std::string payload;
    switch (case_) {
    case Case::toolingUnavailable:
    case Case::scriptUnreadable:
    case Case::cleanupFailed: payload = "detail: " + text::debugQuoted(detail_); break;
    case Case::simulatorNotFound:
    case Case::runtimeLost: payload = "udid: " + text::debugQuoted(udid_); break;
    case Case::runtimeMissing: payload = "identifier: " + text::debugQuoted(identifier_); break;
    case Case::bootTimeout:
    case Case::readinessTimeout:
        payload = "udid: " + text::debugQuoted(udid_) + ", timeout: " + shortestWithDecimal(timeout_);
        break;
    case Case::architectureMismatch:
        payload = "appPath: " + text::debugQuoted(appPath_) + ", archs: " + text::debugQuoted(archs_) + ", expected: " + text::debugQuoted(expected_);
        break;
    case Case::installationFailed:
        payload = "udid: " + text::debugQuoted(udid_) + ", appPath: " + text::debugQuoted(appPath_) + ", detail: " + text::debugQuoted(detail_);
        break;
    case Case::launchFailed:
        payload = "udid: " + text::debugQuoted(udid_) + ", bundleId: " + text::debugQuoted(bundleId_) + ", detail: " + text::debugQuoted(detail_);
        break;
    case Case::accessibilityNotGranted:
    case Case::cancelled: break;
    }
    const std::string name = caseName(case_);
    return payload.empty() ? name : name + "(" + payload + ")";
}

bool operator==(const SimPipelineError& a, const SimPipelineError& b) {
    return a.case_ == b.case_ && a.udid_ == b.udid_ && a.detail_ == b.detail_ && a.appPath_ == b.appPath_ &&
           a.bundleId_ == b.bundleId_ && a.identifier_ == b.identifier_ && a.archs_ == b.archs_ &&
           a.expected_ == b.expected_ && a.timeout_ == b.timeout_;
}

} // namespace kelvora
