#pragma once

#include <string_view>

namespace kelvora {

class UserDefaults;

// Remembers, across a crash or a failed keychain delete, that the user signed out while the
// stored session may still exist: the next start then deletes it and restores nothing. Set when
// a sign-out starts, cleared once a delete of the stored session has succeeded.
class SignOutMarker {
public:
    explicit SignOutMarker(UserDefaults& defaults) : defaults_(defaults) {}

    bool isSet() const;
    void set();
    void clear();

    static constexpr std::string_view key = "signOut.storedSessionDeletePending";

private:
    UserDefaults& defaults_;
};

} // namespace kelvora
