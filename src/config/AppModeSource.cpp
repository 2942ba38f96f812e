/*
 * Maps each mode source to its fixed display label, with an empty text for a value outside the
 * enumerators.
 */
#include "config/AppModeSource.h"

namespace kelvora {

std::string_view label(AppModeSource source) {
    switch (source) {
    case AppModeSource::defaultValue: return "Default";
    case AppModeSource::launchArgument: return "Launch Argument";
    case AppModeSource::environmentVariable: return "Environment Variable";
    case AppModeSource::infoPlist: return "Info.plist";
    }
    return {};
}

} // namespace kelvora
