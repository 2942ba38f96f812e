#include "connector/AuthoringGuide.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

#include "support/Text.h"

namespace kelvora {

extern const std::string_view embeddedAuthoringGuide; // generated from the guide's Markdown

const std::string_view authoringGuideModeGate =
    "> **MODE GATE (\u00a71.1):** authoring or editing ANY scenario in this conversation \u2014 a test, a utility "
    "scenario, or an exploration errand \u2014 and the user has NOT yet been asked which mode "
    "(step-by-step/supervised vs autonomous)? ASK FIRST \u2014 before probes and before scenario create/update "
    "\u2014 even if earlier scenarios were created without the question. Full contract: request section '1.1'.\n\n";

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Every character with a Unicode numeric value, and every full stop, in order.
std::string numericKey(std::string_view text) {
    std::string out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c == '.' || (c >= 0 && u_getNumericValue(c) != U_NO_NUMERIC_VALUE))
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    const auto first = out.find_first_not_of('.');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of('.') - first + 1);
}

std::string sectionKey(const std::string& requested) {
    const std::string lower = text::lowercased(requested);
    if (lower == "recipes" || lower == "examples" || lower == "use-cases" || lower == "usecases") return "6";
    if (lower == "heuristics" || lower == "tips" || lower == "approaches") return "5";
    return numericKey(requested);
}

std::vector<std::string_view> splitAtLineFeeds(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

std::optional<std::string> loadAuthoringGuideResource() {
    if (embeddedAuthoringGuide.empty()) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uint8_t*>(embeddedAuthoringGuide.data());
    const auto length = static_cast<int32_t>(embeddedAuthoringGuide.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return std::nullopt;
    }
    return std::string(embeddedAuthoringGuide);
}

std::string guideSection(const std::optional<std::string>& requested, const std::string& guide) {
    if (!requested || requested->empty() || text::lowercased(*requested) == "all") return guide;
    const std::string key = sectionKey(*requested);
    if (key.empty()) return guide;

    const auto lines = splitAtLineFeeds(guide);
    const bool subsection = key.find('.') != std::string::npos;
    std::size_t start = lines.size();
    for (std::size_t i = 0; i < lines.size() && start == lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (subsection) {
            const std::string head = "### " + key;
            if (startsWith(line, head) &&
                (line.size() == head.size() || line[head.size()] == ' ' || line[head.size()] == '.'))
                start = i;
        } else if (startsWith(line, "## " + key + ".")) {
            start = i;
        }
    }
    if (start == lines.size()) return guide;

    std::size_t end = start + 1;
    while (end < lines.size() && !startsWith(lines[end], "## ") && !(subsection && startsWith(lines[end], "### ")))
        ++end;
    std::string out;
    for (std::size_t i = start; i < end; ++i) {
        if (i > start) out += '\n';
        out += lines[i];
    }
    return out;
}

std::optional<std::string> modeGatePrefix(std::string_view section) {
    const std::string lower = text::lowercased(section);
    if (lower == "all" || lower == "1" || lower == "1.1") return std::nullopt;
    return std::string(authoringGuideModeGate);
}

} // namespace kelvora
