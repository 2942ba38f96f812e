#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// Splitting the text output of the SDK tools and of the AVD files (lines: text::splitLines).
class ToolOutput {
public:
    // Pieces between TAB characters, empty pieces dropped.
    static std::vector<std::string_view> splitTabs(std::string_view line);
    // The list notation of log lines: ["a", "b"], or [] for none.
    static std::string quotedList(const std::vector<std::string>& items);
    // The first `n` characters (not bytes) of a UTF-8 text.
    static std::string prefixChars(std::string_view text, std::size_t n);
};

} // namespace kelvora
