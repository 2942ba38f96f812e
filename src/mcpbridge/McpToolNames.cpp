/*
 * Turns a dotted connector method into a snake-case tool name. The method is cut at its dots, each
 * part is split into lower-case words, and a leading verb in the last part moves to the front of
 * the name.
 */
#include "mcpbridge/McpToolNames.h"

#include <array>
#include <cctype>
#include <vector>

namespace kelvora {

namespace {

constexpr std::array<std::string_view, 19> verbs = {
    "get",    "list",   "create", "update", "delete", "publish", "validate", "start",    "wait",     "cancel",
    "pause",  "resume", "stop",   "export", "read",   "check",   "execute",  "describe", "register",
};

// Expects a lower-case word, as words() returns it.
bool isVerb(std::string_view word) {
    for (const auto v : verbs)
        if (v == word) return true;
    return false;
}

// "getAuthoringNotes" → get, authoring, notes; anything but letters and digits splits too.
std::vector<std::string> words(std::string_view part) {
    std::vector<std::string> out;
    std::string current;
    for (const char c : part) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            if (!current.empty()) out.push_back(std::move(current));
            current.clear();
            continue;
        }
        // Each capital starts a word, so "readURL" gives read, u, r, l. Digits stay with the word
        // before them.
        if (std::isupper(u) && !current.empty()) out.push_back(std::move(current)), current.clear();
        current.push_back(static_cast<char>(std::tolower(u)));
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

} // namespace

std::string mcpToolName(std::string_view method) {
    std::vector<std::string_view> parts;
    // Yields at least one part, possibly empty: an empty method ends up as "klvr_get".
    for (std::size_t start = 0;;) {
        const auto dot = method.find('.', start);
        parts.push_back(method.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    auto last = words(parts.back());
    std::string verb = "get";
    // Only the first word can be the verb, and it leaves the noun. So "run.getStatus" and
    // "run.status" both become klvr_get_run_status.
    if (!last.empty() && isVerb(last.front())) {
        verb = last.front();
        last.erase(last.begin());
    }
    std::vector<std::string> noun;
    // Earlier parts come first in the noun. Writing i + 1 < size leaves out the last part, whose
    // remaining words follow below.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        for (auto& w : words(parts[i])) noun.push_back(std::move(w));
    for (auto& w : last) noun.push_back(std::move(w));
    std::string name = "klvr_" + verb;
    for (const auto& w : noun) name += "_" + w;
    return name;
}

} // namespace kelvora
