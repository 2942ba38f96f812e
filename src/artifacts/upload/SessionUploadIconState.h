#pragma once

#include <optional>
#include <string>

#include "support/Clock.h"

namespace kelvora {

// The upload icon of a session, with the payload of its case.
struct SessionUploadIconState {
    enum class Case {
        uploading,
        partial,
        failed,
        waitingForServer,
        none,
        localOnly,
        locked,
        awaitingDecision,
        inaccessible,
        uploaded,
        waitingForEntity,
    };

    Case kind = Case::none;
    std::optional<double> progress{};  // uploading
    int uploadedCount = 0;             // partial
    int totalCount = 0;                // partial
    std::string reason{};              // failed
    std::optional<TimePoint> since{};  // waitingForServer

    static SessionUploadIconState of(Case c) { return {c}; }
    static SessionUploadIconState uploading(std::optional<double> progress = std::nullopt) {
        return {Case::uploading, progress};
    }
    static SessionUploadIconState partial(int uploadedCount, int totalCount) {
        return {Case::partial, std::nullopt, uploadedCount, totalCount};
    }
    static SessionUploadIconState failed(std::string reason) { return {Case::failed, std::nullopt, 0, 0, std::move(reason)}; }
    static SessionUploadIconState waitingForServer(std::optional<TimePoint> since) {
        return {Case::waitingForServer, std::nullopt, 0, 0, {}, since};
    }

    friend bool operator==(const SessionUploadIconState&, const SessionUploadIconState&) = default;
};

// The failure of a session's upload, for tooltips and popovers.
struct UploadFailureDetail {
    std::string summary;
    std::optional<std::string> lastError;
    std::optional<TimePoint> occurredAt;

    friend bool operator==(const UploadFailureDetail&, const UploadFailureDetail&) = default;
};

} // namespace kelvora
