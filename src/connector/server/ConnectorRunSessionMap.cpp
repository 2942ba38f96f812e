/*
 * Keeps a small persistent table from run to session in the user defaults. A change reads the
 * whole object, edits a copy, prunes it and writes it back; lookups read it afresh, so no copy is
 * held in memory between calls. The time in an entry serves only for pruning.
 */
#include "connector/server/ConnectorRunSessionMap.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/UserDefaults.h"

namespace kelvora {

namespace {

// Splits at bars and skips empty pieces: "A||5" gives A and 5. The views point into the text
// behind value, which must outlive them.
std::vector<std::string_view> pieces(std::string_view value) {
    std::vector<std::string_view> out;
    while (!value.empty()) {
        const auto bar = value.find('|');
        const auto piece = value.substr(0, bar);
        if (!piece.empty()) out.push_back(piece);
        if (bar == std::string_view::npos) break;
        value.remove_prefix(bar + 1);
    }
    return out;
}

// The last piece must be a whole number, with an optional leading plus that from_chars would not
// take. Otherwise the time is 0: "A|12x" or a bare session counts as from 1970, so prune normally
// drops it.
std::int64_t entryTime(std::string_view value) {
    const auto p = pieces(value);
    if (p.empty()) return 0;
    std::string_view last = p.back();
    std::int64_t t = 0;
    const char* begin = last.data();
    if (!last.empty() && last.front() == '+') ++begin;
    const auto [end, ec] = std::from_chars(begin, last.data() + last.size(), t);
    if (ec != std::errc() || end != last.data() + last.size() || begin == end) return 0;
    return t;
}

std::int64_t seconds(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

} // namespace

ConnectorRunSessionMap::ConnectorRunSessionMap() : ConnectorRunSessionMap(UserDefaults::standard(), Clock::system()) {}

ConnectorRunSessionMap::ConnectorRunSessionMap(UserDefaults& defaults, Clock& clock)
    : defaults_(defaults), clock_(clock) {}

std::optional<ConnectorRunSessionMap::Entries> ConnectorRunSessionMap::read() const {
    const auto stored = defaults_.value(key);
    if (!stored || !stored->is_object()) return std::nullopt;
    Entries out;
    for (const auto& [k, v] : stored->items()) {
        // One value that is not text makes the whole table unreadable: sessionId then finds
        // nothing, and record starts from an empty one.
        if (!v.is_string()) return std::nullopt;
        out.emplace(k, v.get<std::string>());
    }
    return out;
}

void ConnectorRunSessionMap::record(const Uuid& run, const Uuid& session) {
    Entries entries = read().value_or(Entries{});
    const std::string runKey = run.toString();
    const std::string sessionText = session.toString();
    // Nothing is written or pruned in this case; a different session replaces the entry and gets a
    // new time.
    if (const auto it = entries.find(runKey); it != entries.end() && it->second.starts_with(sessionText)) return;
    const TimePoint now = clock_.now();
    entries[runKey] = sessionText + "|" + std::to_string(seconds(now));
    const Entries pruned = prune(entries, maxEntries, now, maxAgeSeconds);
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [k, v] : pruned) out[k] = v;
    defaults_.setValue(key, out);
}

std::optional<Uuid> ConnectorRunSessionMap::sessionId(const Uuid& run) const {
    const auto entries = read();
    if (!entries) return std::nullopt;
    const auto it = entries->find(run.toString());
    if (it == entries->end()) return std::nullopt;
    const auto p = pieces(it->second);
    if (p.empty()) return std::nullopt;
    return Uuid::parse(p.front());
}

ConnectorRunSessionMap::Entries ConnectorRunSessionMap::prune(const Entries& entries, std::size_t limit,
                                                              TimePoint now, std::int64_t maxAge) {
    const std::int64_t cutoff = seconds(now) - maxAge;
    // An entry exactly at the cut-off stays: with now at 10,000,000 and maxAge 2,592,000, time
    // 7,408,000 is kept and 7,407,999 dropped. The pointers lead into entries, which is not
    // changed here.
    std::vector<std::pair<std::int64_t, const Entries::value_type*>> kept;
    for (const auto& e : entries) {
        const std::int64_t t = entryTime(e.second);
        if (t >= cutoff) kept.emplace_back(t, &e);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (kept.size() > limit) kept.resize(limit);
    Entries out;
    for (const auto& [t, e] : kept) out.insert(*e);
    return out;
}

} // namespace kelvora
