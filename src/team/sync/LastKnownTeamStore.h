#pragma once

#include <optional>
#include <string>

namespace kelvora {

class UserDefaults;

// Remembers the name of the user's team, so that a user who lost access can be told which one.
// The key is "team.lastKnownName." followed by the scope (the app mode), or "unknown".
class LastKnownTeamStore {
public:
    LastKnownTeamStore(UserDefaults& defaults, const std::string& scope);

    const std::string& key() const { return key_; }
    // The stored name trimmed; none when nothing or only white space is stored.
    std::optional<std::string> lastKnownName() const;
    // Stores the trimmed name; a name that is empty once trimmed changes nothing.
    void remember(const std::string& name);

private:
    UserDefaults& defaults_;
    std::string key_;
};

} // namespace kelvora
