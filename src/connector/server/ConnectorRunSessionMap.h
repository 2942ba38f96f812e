#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class UserDefaults;

// Remembers which session each connector run became, so a finished run can still be read
// after the suite driver forgot it: "connector.runSessionMap" in the user defaults, entries
// "<SESSION-UUID>|<seconds since 1970>", at most 200, none older than 30 days.
class ConnectorRunSessionMap {
public:
    static constexpr const char* key = "connector.runSessionMap";
    static constexpr std::size_t maxEntries = 200;
    static constexpr std::int64_t maxAgeSeconds = 2'592'000;

    using Entries = std::map<std::string, std::string>;

    // The application's standard user defaults and the system clock.
    ConnectorRunSessionMap();
    ConnectorRunSessionMap(UserDefaults& defaults, Clock& clock);

    // Records the run's session; a run already recorded with that session keeps its first time.
    void record(const Uuid& run, const Uuid& session);
    std::optional<Uuid> sessionId(const Uuid& run) const;

    // Drops entries older than the cut-off and keeps the `limit` newest.
    static Entries prune(const Entries& entries, std::size_t limit, TimePoint now, std::int64_t maxAgeSeconds);

private:
    std::optional<Entries> read() const;

    UserDefaults& defaults_;
    Clock& clock_;
};

} // namespace kelvora
