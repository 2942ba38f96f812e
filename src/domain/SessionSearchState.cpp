#include "domain/SessionSearchState.h"

#include <algorithm>

namespace kelvora {

void SessionSearchState::mergeHits(const std::vector<SessionSearchHit>& hits) {
    bool changed = false;
    for (const auto& hit : hits) changed |= hitsById.try_emplace(hit.id, hit).second;
    if (!changed) return;
    std::vector<SessionSearchHit> all;
    all.reserve(hitsById.size());
    for (const auto& [id, hit] : hitsById) all.push_back(hit);
    std::sort(all.begin(), all.end(), [](const SessionSearchHit& a, const SessionSearchHit& b) {
        if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
        return a.id > b.id;
    });
    orderedIds.clear();
    orderedIds.reserve(all.size());
    for (const auto& hit : all) orderedIds.push_back(hit.id);
}

SessionSearchState::UIState SessionSearchState::uiState() const {
    const bool complete = mode == Mode::localComplete || serverExhausted;
    if (!orderedIds.empty()) {
        if (complete && localLoaded) return UIState::results;
        if (serverOffline) return UIState::partialOffline;
        return UIState::results;
    }
    if (complete && localLoaded) return UIState::emptyComplete;
    if (serverOffline && localLoaded) return UIState::partialOffline;
    return UIState::loading;
}

} // namespace kelvora
