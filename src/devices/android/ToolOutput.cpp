#include "devices/android/ToolOutput.h"

#include "support/Text.h"

namespace kelvora {

namespace {

// Length in bytes of the line break starting at `i`, or 0.
std::size_t lineBreakAt(std::string_view t, std::size_t i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c >= 0x0A && c <= 0x0D) return 1;
    if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0x85) return 2;
    if (c == 0xE2 && i + 2 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0x80) {
        const auto c2 = static_cast<unsigned char>(t[i + 2]);
        if (c2 == 0xA8 || c2 == 0xA9) return 3;
    }
    return 0;
}

} // namespace

std::vector<std::string_view> ToolOutput::splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const auto n = lineBreakAt(text, i)) {
            lines.push_back(text.substr(start, i - start));
            i += n;
            start = i;
        } else {
            ++i;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::string_view ToolOutput::firstLine(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lineBreakAt(text, i)) return text.substr(0, i);
    return text;
}

std::vector<std::string_view> ToolOutput::splitTabs(std::string_view line) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= line.size()) {
        auto tab = line.find('\t', start);
        if (tab == std::string_view::npos) tab = line.size();
        if (tab > start) pieces.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return pieces;
}

std::string ToolOutput::quotedList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += "\"" + items[i] + "\"";
    }
    return out + "]";
}

std::string ToolOutput::prefixChars(std::string_view text, std::size_t n) {
    return text::graphemePrefix(text, n);
}

} // namespace kelvora
