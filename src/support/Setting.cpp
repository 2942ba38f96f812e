/*
 * Moves typed values between Setting and UserDefaults, one codec per type. A read that yields
 * nothing lets the setting's default apply, so the codecs hand on an empty result instead of
 * choosing a substitute. Optional text differs: there absence is itself a value, and writing none
 * removes the key.
 */
#include "support/Setting.h"

#include <limits>

namespace kelvora {

std::optional<int> SettingCodec<int>::read(const UserDefaults& d, std::string_view key) {
    const auto v = d.integer(key);
    // The store holds wider integers than int. A value such as 3000000000 is refused here, since
    // the cast below would change it to another number.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}
void SettingCodec<int>::write(UserDefaults& d, std::string_view key, int v) { d.setInteger(key, v); }

std::optional<std::int64_t> SettingCodec<std::int64_t>::read(const UserDefaults& d, std::string_view key) {
    return d.integer(key);
}
void SettingCodec<std::int64_t>::write(UserDefaults& d, std::string_view key, std::int64_t v) { d.setInteger(key, v); }

std::optional<double> SettingCodec<double>::read(const UserDefaults& d, std::string_view key) { return d.number(key); }
void SettingCodec<double>::write(UserDefaults& d, std::string_view key, double v) { d.setNumber(key, v); }

std::optional<bool> SettingCodec<bool>::read(const UserDefaults& d, std::string_view key) { return d.boolean(key); }
void SettingCodec<bool>::write(UserDefaults& d, std::string_view key, bool v) { d.setBool(key, v); }

std::optional<std::string> SettingCodec<std::string>::read(const UserDefaults& d, std::string_view key) {
    return d.string(key);
}
void SettingCodec<std::string>::write(UserDefaults& d, std::string_view key, const std::string& v) {
    d.setString(key, v);
}

std::optional<std::optional<std::string>> SettingCodec<std::optional<std::string>>::read(const UserDefaults& d,
                                                                                       std::string_view key) {
    // The outer optional is always filled, so a missing key gives a present "none" and Setting's
    // value_or never falls back to the default.
    return std::optional<std::string>(d.string(key));
}
void SettingCodec<std::optional<std::string>>::write(UserDefaults& d, std::string_view key,
                                                     const std::optional<std::string>& v) {
    // Since empty text is stored as no key, it comes back as none on the next read.
    if (v && !v->empty()) d.setString(key, *v);
    else d.remove(key);
}

} // namespace kelvora
