#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/RawEnum.h"
#include "support/Signal.h"
#include "support/UserDefaults.h"

namespace kelvora {

// How a value of type T is read from and written to the user defaults. A stored value that
// cannot be taken as T reads as nothing (the setting's default then applies); nothing is
// converted from text.
template <class T>
struct SettingCodec;

template <>
struct SettingCodec<int> {
    static std::optional<int> read(const UserDefaults& d, std::string_view key);
    static void write(UserDefaults& d, std::string_view key, int v);
};
template <>
struct SettingCodec<std::int64_t> {
    static std::optional<std::int64_t> read(const UserDefaults& d, std::string_view key);
    static void write(UserDefaults& d, std::string_view key, std::int64_t v);
};
template <>
struct SettingCodec<double> {
    static std::optional<double> read(const UserDefaults& d, std::string_view key);
    static void write(UserDefaults& d, std::string_view key, double v);
};
template <>
struct SettingCodec<bool> {
    static std::optional<bool> read(const UserDefaults& d, std::string_view key);
    static void write(UserDefaults& d, std::string_view key, bool v);
};
template <>
struct SettingCodec<std::string> {
    static std::optional<std::string> read(const UserDefaults& d, std::string_view key);
    static void write(UserDefaults& d, std::string_view key, const std::string& v);
};
// An optional text: absent reads as none (an empty text stays an empty text); none or an
// empty text removes the key.
template <>
struct SettingCodec<std::optional<std::string>> {
    static std::optional<std::optional<std::string>> read(const UserDefaults& d, std::string_view key);
    static void write(UserDefaults& d, std::string_view key, const std::optional<std::string>& v);
};
// An enumeration with raw strings is stored as its raw text; an unknown text reads as nothing.
template <RawEnum E>
struct SettingCodec<E> {
    static std::optional<E> read(const UserDefaults& d, std::string_view key) {
        const auto raw = d.string(key);
        return raw ? fromRaw<E>(*raw) : std::nullopt;
    }
    static void write(UserDefaults& d, std::string_view key, E v) { d.setString(key, toRaw(v)); }
};
// An optional enumeration: an unknown text reads as none; none removes the key.
template <RawEnum E>
struct SettingCodec<std::optional<E>> {
    static std::optional<std::optional<E>> read(const UserDefaults& d, std::string_view key) {
        const auto raw = d.string(key);
        return std::optional<E>(raw ? fromRaw<E>(*raw) : std::nullopt);
    }
    static void write(UserDefaults& d, std::string_view key, const std::optional<E>& v) {
        if (v) d.setString(key, toRaw(*v));
        else d.remove(key);
    }
};

// One user-defaults key with its default and an optional normaliser applied on write.
template <class T>
struct SettingSpec {
    std::string_view key;
    T defaultValue;
    T (*normalize)(T) = nullptr;
};

// Clamps a number from below on write.
template <auto Min>
decltype(Min) atLeast(decltype(Min) v) {
    return v < Min ? Min : v;
}

// A typed, observable preference stored under one key of a UserDefaults.
//
// Read once at construction (absent or unreadable: the default; stored values are not
// normalised on reading). set() normalises, stores, tells the observers only when the value
// changed, and writes the key every time. Thread-safe.
template <class T>
class Setting {
public:
    Setting(UserDefaults& defaults, SettingSpec<T> spec)
        : defaults_(defaults), spec_(spec), value_(SettingCodec<T>::read(defaults, spec.key).value_or(spec.defaultValue)) {}
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

    T get() const { return value_.get(); }
    T operator()() const { return get(); }

    void set(T v) {
        if (spec_.normalize) v = spec_.normalize(std::move(v));
        value_.set(v);
        SettingCodec<T>::write(defaults_, spec_.key, v);
    }
    void reset() { set(spec_.defaultValue); }

    [[nodiscard]] Connection observe(std::function<void(const T&)> slot) { return value_.changed.connect(std::move(slot)); }

    std::string_view key() const { return spec_.key; }
    const T& defaultValue() const { return spec_.defaultValue; }

private:
    UserDefaults& defaults_;
    SettingSpec<T> spec_;
    ObservableValue<T> value_;
};

} // namespace kelvora
