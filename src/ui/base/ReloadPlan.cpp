#include "ui/base/ReloadPlan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace kelvora::ui {

namespace {

// The positions of `seq` that form its longest strictly increasing subsequence.
std::vector<bool> longestIncreasing(const std::vector<int>& seq) {
    std::vector<int> tails;   // index into seq of the smallest tail of each length
    std::vector<int> previous(seq.size(), -1);
    for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
        const auto it = std::lower_bound(tails.begin(), tails.end(), seq[i],
                                         [&seq](int index, int value) { return seq[index] < value; });
        if (it != tails.begin()) previous[i] = *(it - 1);
        if (it == tails.end()) tails.push_back(i);
        else *it = i;
    }
    std::vector<bool> kept(seq.size(), false);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i]) kept[i] = true;
    return kept;
}

} // namespace

ReloadPlan ReloadPlan::make(const std::vector<Uuid>& before, const std::vector<Uuid>& after) {
    ReloadPlan plan;
    const std::unordered_set<Uuid> inAfter(after.begin(), after.end());
    const std::unordered_set<Uuid> inBefore(before.begin(), before.end());

    // Removals, bottom-up, one per run of removed rows.
    for (int row = static_cast<int>(before.size()) - 1; row >= 0;) {
        if (inAfter.count(before[row])) {
            --row;
            continue;
        }
        const int last = row;
        while (row >= 0 && !inAfter.count(before[row])) --row;
        plan.removals.push_back({row + 1, last});
    }

    std::vector<Uuid> current;
    for (const auto& key : before)
        if (inAfter.count(key)) current.push_back(key);
    std::vector<Uuid> target;
    for (const auto& key : after)
        if (inBefore.count(key)) target.push_back(key);

    // Moves: the rows already in target order stay; each other row goes right after its
    // predecessor in the target, taken in target order.
    std::unordered_map<Uuid, int> targetIndex;
    for (int i = 0; i < static_cast<int>(target.size()); ++i) targetIndex[target[i]] = i;
    std::vector<int> sequence;
    for (const auto& key : current) sequence.push_back(targetIndex.at(key));
    const auto inOrder = longestIncreasing(sequence);
    std::unordered_set<Uuid> stays;
    for (std::size_t i = 0; i < current.size(); ++i)
        if (inOrder[i]) stays.insert(current[i]);
    const auto rowOf = [&current](const Uuid& key) {
        return static_cast<int>(std::find(current.begin(), current.end(), key) - current.begin());
    };
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (stays.count(target[i])) continue;
        const int from = rowOf(target[i]);
        const int to = i == 0 ? 0 : rowOf(target[i - 1]) + 1;
        if (from == to) continue;
        plan.moves.push_back({from, to});
        const Uuid key = current[from];
        current.erase(current.begin() + from);
        current.insert(current.begin() + (to > from ? to - 1 : to), key);
    }

    // Insertions, top-down, one per run of new rows.
    for (int row = 0; row < static_cast<int>(after.size());) {
        if (inBefore.count(after[row])) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < static_cast<int>(after.size()) && !inBefore.count(after[row])) ++row;
        plan.insertions.push_back({first, row - first});
    }
    return plan;
}

} // namespace kelvora::ui
