#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "domain/SessionSearchCursorDTO.h"
#include "domain/SessionSearchHit.h"
#include "support/Uuid.h"

namespace kelvora {

// The hits gathered for one search of the sessions list, merged newest first.
struct SessionSearchState {
    enum class Mode { serverHybrid, localComplete };
    enum class UIState { loading = 0, results = 1, partialOffline = 2, emptyComplete = 3 };

    std::int64_t epoch = 0;
    Mode mode = Mode::serverHybrid;
    std::optional<std::string> searchStartedAt{};
    std::optional<SessionSearchCursorDTO> serverCursor{};
    bool serverExhausted = false;
    bool serverOffline = false;
    bool localLoaded = false;
    std::unordered_map<Uuid, SessionSearchHit> hitsById{};
    std::vector<Uuid> orderedIds{};

    SessionSearchState() = default;
    // A fresh state for a new search.
    SessionSearchState(std::int64_t epoch, Mode mode) : epoch(epoch), mode(mode) {}

    // Keeps the first hit stored per id; when anything new was stored, orders all ids by
    // creation time, newest first, equal times by descending id.
    void mergeHits(const std::vector<SessionSearchHit>& hits);
    UIState uiState() const;
};

} // namespace kelvora
