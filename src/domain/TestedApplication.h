/*
 * Holds the data of one application under test as plain fields that callers assign directly.
 * Hiding and archiving are separate states with their own flags and dates, and the struct keeps
 * neither pair in step.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "domain/EntitySyncState.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

// The catalogue record of one application under test; unique by id.
struct TestedApplication {
    Uuid id{};
    std::string appName{};
    std::string tag{};
    std::string appDescription{};
    TimePoint registrationDate{};
    // Assigning this leaves hiddenAt untouched, so both have to be set together.
    bool isHidden = false;
    std::optional<TimePoint> updatedAt{};
    std::optional<TimePoint> hiddenAt{};
    std::optional<std::string> ownerID{};
    std::string sharingScopeRaw = "team";
    // Starts at 1 and isn't raised by anything in this struct.
    std::int64_t version = 1;
    bool isArchived = false;
    std::optional<TimePoint> archivedAt{};
    std::optional<std::string> archivedBy{};
    // Kept as text, so an unknown state is preserved even though syncState() reads it as synced.
    std::string syncStateRaw = "synced";

    // Leaves the id and the registration date value-initialized; the caller has to assign them.
    TestedApplication() = default;
    TestedApplication(Uuid id, std::string appName, std::string tag, std::string appDescription,
                      TimePoint registrationDate);

    // Unmatched text reads as synced.
    EntitySyncState syncState() const { return fromRaw(syncStateRaw, EntitySyncState::synced); }

    // Covers every field and compares syncStateRaw as text, so two records that both read as
    // synced can still differ.
    friend bool operator==(const TestedApplication&, const TestedApplication&) = default;
};

} // namespace kelvora
