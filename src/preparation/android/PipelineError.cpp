#include "preparation/android/PipelineError.h"

#include "support/DebugText.h"

namespace kelvora {

PipelineError PipelineError::toolingUnavailable(std::string detail) {
    return {Case::toolingUnavailable, std::move(detail)};
}

PipelineError PipelineError::serialDiscoveryFailed(std::string avdName) {
    return {Case::serialDiscoveryFailed, std::move(avdName)};
}

PipelineError PipelineError::bootTimeout(std::optional<std::string> serial) { return {Case::bootTimeout, std::move(serial)}; }

PipelineError PipelineError::appInstallFailed(std::string reason) { return {Case::appInstallFailed, std::move(reason)}; }

PipelineError PipelineError::scriptUnavailable(std::string reason) {
    return {Case::scriptUnavailable, std::move(reason)};
}

PipelineError PipelineError::cancelled() { return {Case::cancelled, std::nullopt}; }

std::string PipelineError::debugDescription() const {
    const auto value = [this] { return payload_ ? text::debugQuoted(*payload_) : std::string("nil"); };
    switch (case_) {
    case Case::toolingUnavailable: return "toolingUnavailable(detail: " + value() + ")";
    case Case::serialDiscoveryFailed: return "serialDiscoveryFailed(avdName: " + value() + ")";
    case Case::bootTimeout: return "bootTimeout(serial: " + value() + ")";
    case Case::appInstallFailed: return "appInstallFailed(reason: " + value() + ")";
    case Case::scriptUnavailable: return "scriptUnavailable(reason: " + value() + ")";
    case Case::cancelled: return "cancelled";
    }
    return "cancelled";
}

} // namespace kelvora
