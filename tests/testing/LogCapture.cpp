/*
 * Turns the log text since a mark into entries of the form "LEVEL [Category] message" and answers
 * questions about them. lines() does the parsing and the other queries build on it, so each query
 * fetches the text from the mark afresh.
 */
#include "testing/LogCapture.h"

#include <sstream>

namespace kelvora::testing {

namespace {

// The log file writes a message's line breaks as escapes: read back, they are breaks again.
std::string unescapedLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto rest = text.substr(i);
        if (rest.starts_with("\\n")) out += '\n';
        else if (rest.starts_with("\\r")) out += '\r';
        else if (rest.starts_with("\\u2028")) out += "\u2028";
        else if (rest.starts_with("\\u2029")) out += "\u2029";
        else {
            out += text[i];
            continue;
        }
        i += rest[1] == 'u' ? 5 : 1;
    }
    return out;
}

} // namespace

std::vector<std::string> LogCapture::lines() const {
    std::istringstream in(mark_.since());
    std::vector<std::string> out;
    std::string line;
    // Remembers that the last entry was dropped, so that its continuation lines go too instead of
    // joining the entry kept before it.
    bool skipping = false;
    while (std::getline(in, line)) {
        // "[timestamp] [LEVEL] [Category] message"; a message's own line breaks continue it.
        const auto first = line.find("] [");
        const auto levelEnd = first == std::string::npos ? first : line.find("] [", first + 3);
        const auto catEnd = levelEnd == std::string::npos ? levelEnd : line.find("] ", levelEnd + 3);
        if (!line.starts_with("[") || catEnd == std::string::npos) {
            // A continuation with no entry before it is dropped.
            if (!out.empty() && !skipping) out.back() += "\n" + line;
            continue;
        }
        // The memory monitor writes on its own schedule; no test here is about it.
        skipping = line.compare(levelEnd + 3, 7, "Memory]") == 0;
        if (skipping) continue;
        out.push_back(line.substr(first + 3, levelEnd - first - 3) + " [" +
                      line.substr(levelEnd + 3, catEnd - levelEnd - 3) + "] " +
                      unescapedLineBreaks(std::string_view(line).substr(catEnd + 2)));
    }
    return out;
}

std::vector<std::string> LogCapture::messages(const std::string& level, const std::string& category) const {
    const std::string prefix = level + " [" + category + "] ";
    std::vector<std::string> out;
    for (const auto& l : lines())
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}

// Needs the whole message to be equal; mentions accepts a part of it.
bool LogCapture::contains(const std::string& level, const std::string& category, const std::string& message) const {
    for (const auto& m : messages(level, category))
        if (m == message) return true;
    return false;
}

std::string LogCapture::dump() const {
    std::string out;
    for (const auto& l : lines()) out += l + "\n";
    return out;
}

// Ignores the level, and `part` may match anywhere in the entry, its level and category included.
bool LogCapture::mentions(const std::string& category, const std::string& part) const {
    const std::string tag = " [" + category + "] ";
    for (const auto& l : lines())
        if (l.find(tag) != std::string::npos && l.find(part) != std::string::npos) return true;
    return false;
}

std::vector<std::string> LogCapture::category(const std::string& category) const {
    const std::string tag = " [" + category + "] ";
    std::vector<std::string> out;
    for (const auto& l : lines()) {
        const auto at = l.find(tag);
        // Cuts the category out: "INFO [Sync] done" becomes "INFO done".
        if (at != std::string::npos) out.push_back(l.substr(0, at) + " " + l.substr(at + tag.size()));
    }
    return out;
}

} // namespace kelvora::testing
