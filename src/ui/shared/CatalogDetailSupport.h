#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <QString>

#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora::ui {

// What a detail window's action is told when its work ends: nothing, or the error's text.
using ActionCompletion = std::function<void(const std::optional<std::string>& error)>;
// An action of a detail window; absent hides it.
template <class... Args>
using DetailAction = std::function<void(Args..., ActionCompletion)>;

// The list's standard move: the rows at `sources` keep their relative order and land before
// the row that stood at `destination` (at the end when it equals the size). Positions out of
// range are ignored.
template <class T>
std::vector<T> movedRows(const std::vector<T>& rows, std::vector<int> sources, int destination) {
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    std::erase_if(sources, [&](int s) { return s < 0 || s >= static_cast<int>(rows.size()); });
    destination = std::clamp(destination, 0, static_cast<int>(rows.size()));
    std::vector<T> moved;
    std::vector<T> kept;
    int insertAt = 0;
    std::size_t next = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (i == destination) insertAt = static_cast<int>(kept.size());
        if (next < sources.size() && sources[next] == i) {
            moved.push_back(rows[i]);
            ++next;
        } else {
            kept.push_back(rows[i]);
        }
    }
    if (destination == static_cast<int>(rows.size())) insertAt = static_cast<int>(kept.size());
    kept.insert(kept.begin() + insertAt, moved.begin(), moved.end());
    return kept;
}

// Writes the new order of the shown ids into the full list: every slot holding a shown id
// takes the next id of `shownInNewOrder`, and every id that is not shown (an archived or
// missing member) keeps its slot, so a drag never drops a hidden member.
std::vector<Uuid> mergeShownOrder(const std::vector<Uuid>& all, const std::vector<Uuid>& shownInNewOrder);

// The owner row: the display name when given (even empty), else the owner id, else "—".
QString ownerText(const std::optional<std::string>& displayName, const std::optional<std::string>& ownerID);

// The detail windows' date: abbreviated month, day, year, hour and minute in the locale's order.
QString formattedDetailDate(TimePoint date);

} // namespace kelvora::ui
