#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "support/RawEnum.h"

namespace kelvora {

// The deployment whose shared configuration is used; same raw values as AppMode.
enum class SharedConfigurationSource { local, staging, production };

template <>
struct RawEnumTraits<SharedConfigurationSource> {
    static constexpr std::array values{
        std::pair{SharedConfigurationSource::local, std::string_view("local")},
        std::pair{SharedConfigurationSource::staging, std::string_view("staging")},
        std::pair{SharedConfigurationSource::production, std::string_view("production")},
    };
};

// The shared configuration derived from the app mode; the resolver sets every field to it.
struct AppConfiguration {
    SharedConfigurationSource source = SharedConfigurationSource::production;
    SharedConfigurationSource backendSource = SharedConfigurationSource::production;
    SharedConfigurationSource diagnosticsSource = SharedConfigurationSource::production;

    // "shared." + the raw value of source, as shown in the start-up line and the sidebar.
    std::string displayText() const { return "shared." + std::string(toRaw(source)); }

    friend bool operator==(const AppConfiguration&, const AppConfiguration&) = default;
};

} // namespace kelvora
