#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "support/RawEnum.h"

namespace kelvora {

// Where the backend session is kept: only in the process, or in the keychain.
enum class SessionStoreMode { memory, keychain };

template <>
struct RawEnumTraits<SessionStoreMode> {
    static constexpr std::array values{
        std::pair{SessionStoreMode::memory, std::string_view("memory")},
        std::pair{SessionStoreMode::keychain, std::string_view("keychain")},
    };
};

} // namespace kelvora
