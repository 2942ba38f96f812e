/*
 * Small text helpers for tool output, leaning on the text functions for splitting and for counting
 * characters.
 */
#include "devices/android/ToolOutput.h"

#include "support/Text.h"

namespace kelvora {

std::vector<std::string_view> ToolOutput::splitTabs(std::string_view line) { return text::split(line, '\t', true); }

std::string ToolOutput::quotedList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first. Quotes inside items are not escaped.
        if (i) out += ", ";
        out += "\"" + items[i] + "\"";
    }
    return out + "]";
}

std::string ToolOutput::prefixChars(std::string_view text, std::size_t n) {
    return text::graphemePrefix(text, n);
}

} // namespace kelvora
