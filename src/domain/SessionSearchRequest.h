#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/SessionListFilters.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The search of the sessions list, built from its filters.
struct SessionSearchRequest {
    std::string query{};                      // as typed, not trimmed
    std::optional<Uuid> applicationId{};      // only when exactly one application is chosen
    std::optional<std::string> platform{};    // "iOS" or "android"
    std::optional<std::string> outcome{};     // "succeeded" or "failed"
    std::optional<std::string> createdFromISO{};
    std::optional<std::string> createdToISO{}; // for a custom range: the start of the day after its last day

    SessionSearchRequest() = default;
    // Days are those of the given time zone (the machine's when empty); bounds are written in
    // UTC as "2025-03-03T00:00:00Z".
    SessionSearchRequest(const SessionListFilters& filters, TimePoint now, std::string_view timeZoneId = {});

    // A query with more than blanks and tabs, or any other criterion.
    bool isActive() const;

    friend bool operator==(const SessionSearchRequest&, const SessionSearchRequest&) = default;
};

} // namespace kelvora
