#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "support/RawEnum.h"

namespace kelvora {

// The sign-in providers; stored by raw value (the settings keep the provider used last).
enum class AuthProviderKind { google, apple };

template <>
struct RawEnumTraits<AuthProviderKind> {
    static constexpr std::array values{
        std::pair{AuthProviderKind::google, std::string_view("google")},
        std::pair{AuthProviderKind::apple, std::string_view("apple")},
    };
};

} // namespace kelvora
