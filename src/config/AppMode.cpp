/*
 * Turns a mode's raw value into display text by shifting its first ASCII letter, so "local"
 * becomes "Local".
 */
#include "config/AppMode.h"

namespace kelvora {

std::string capitalized(AppMode mode) {
    std::string text(toRaw(mode));
    if (!text.empty()) text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace kelvora
