/*
 * Trims the team name both when storing and when reading, so blank text counts as no name.
 */
#include "team/sync/LastKnownTeamStore.h"

#include "support/Text.h"
#include "support/UserDefaults.h"

namespace kelvora {

namespace {
// Every Unicode white space and line break, as the name is shown.
std::string trimmed(const std::string& text) { return text::trimWhitespaceAndNewlines(text); }
} // namespace

// An empty scope shares the key of a scope named "unknown".
LastKnownTeamStore::LastKnownTeamStore(UserDefaults& defaults, const std::string& scope)
    : defaults_(defaults), key_("team.lastKnownName." + (scope.empty() ? std::string("unknown") : scope)) {}

std::optional<std::string> LastKnownTeamStore::lastKnownName() const {
    const auto stored = defaults_.string(key_);
    if (!stored) return std::nullopt;
    auto name = trimmed(*stored);
    if (name.empty()) return std::nullopt;
    return name;
}

void LastKnownTeamStore::remember(const std::string& name) {
    const auto value = trimmed(name);
    // A blank name must not erase the last one known, so it is dropped here.
    if (!value.empty()) defaults_.setString(key_, value);
}

} // namespace kelvora
