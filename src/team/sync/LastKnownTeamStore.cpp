#include "team/sync/LastKnownTeamStore.h"

#include "support/UserDefaults.h"

namespace kelvora {

namespace {
std::string trimmed(const std::string& text) {
    constexpr const char* space = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}
} // namespace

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
    if (!value.empty()) defaults_.setString(key_, value);
}

} // namespace kelvora
