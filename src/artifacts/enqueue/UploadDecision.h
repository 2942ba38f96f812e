#pragma once

#include <optional>
#include <string>

#include "artifacts/enqueue/TrimLogcatUseCase.h"

namespace kelvora {

// What the tester decided about an oversized logcat; calls that carry no choice pass
// automatic, which changes nothing.
struct UploadDecision {
    enum class Kind { trimLogcat, automatic, skipLogcat };

    Kind kind = Kind::automatic;
    std::optional<TrimLogcatUseCase::Strategy> strategy; // trimLogcat only

    static UploadDecision automatic() { return {}; }
    static UploadDecision skipLogcat() { return {Kind::skipLogcat, std::nullopt}; }
    static UploadDecision trimLogcat(TrimLogcatUseCase::Strategy strategy) { return {Kind::trimLogcat, strategy}; }

    // "auto", "skipLogcat", or "trimLogcat(" + the strategy + ")".
    std::string description() const {
        switch (kind) {
        case Kind::automatic: return "auto";
        case Kind::skipLogcat: return "skipLogcat";
        case Kind::trimLogcat: return "trimLogcat(" + (strategy ? strategy->description() : std::string()) + ")";
        }
        return "auto";
    }

    // Same case and, for trimLogcat, equal strategies.
    friend bool operator==(const UploadDecision& a, const UploadDecision& b) {
        return a.kind == b.kind && (a.kind != Kind::trimLogcat || a.strategy == b.strategy);
    }
};

} // namespace kelvora
