#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "support/RawEnum.h"

namespace kelvora {

// The deployment of the backend the process works against.
enum class AppMode { local, staging, production };

template <>
struct RawEnumTraits<AppMode> {
    static constexpr std::array values{
        std::pair{AppMode::local, std::string_view("local")},
        std::pair{AppMode::staging, std::string_view("staging")},
        std::pair{AppMode::production, std::string_view("production")},
    };
};

// "Local", "Staging", "Production": the form used in texts.
std::string capitalized(AppMode mode);

} // namespace kelvora
