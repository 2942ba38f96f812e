/*
 * A launch is built from a process's arguments and environment, written as one JSON line, and read
 * back by parseLine after LaunchLineReader has cut the bytes into lines. toLine and parseLine must
 * agree on the key names. JSON escaping keeps a newline inside a value from ending the line early.
 */
#include "app/instance/ForwardedLaunch.h"

#include <nlohmann/json.hpp>

#include "platform/http/UrlComponents.h"

namespace kelvora {

std::optional<std::string> ForwardedLaunch::firstUrlArgument(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        if (argument.starts_with("-")) continue;
        if (UrlComponents::parse(argument)) return argument;
    }
    return std::nullopt;
}

ForwardedLaunch ForwardedLaunch::fromProcess(const ProcessInfo& process) {
    ForwardedLaunch launch;
    launch.url = firstUrlArgument(process.arguments);
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (auto token = process.environmentValue(name); token && !token->empty()) {
            // An empty token counts as absent, so an empty first variable still lets the second
            // one through.
            launch.activationToken = std::move(token);
            break;
        }
    return launch;
}

std::string ForwardedLaunch::toLine() const {
    nlohmann::json object = nlohmann::json::object();
    if (url) object["url"] = *url;
    if (activationToken) object["activationToken"] = *activationToken;
    // Invalid UTF-8 from a command line is replaced rather than refused.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<ForwardedLaunch> ForwardedLaunch::parseLine(std::string_view line) {
    // With exceptions off, malformed text gives a discarded value, which is no object and so ends
    // in none.
    const auto object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object()) return std::nullopt;
    ForwardedLaunch launch;
    for (const auto& [key, field] : {std::pair{"url", &launch.url}, std::pair{"activationToken", &launch.activationToken}}) {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null()) continue;
        if (!it->is_string()) return std::nullopt;
        *field = it->get<std::string>();
    }
    return launch;
}

// Unfinished text waits in pending_ between calls: "a\nb" returns "a", and a later "c\n" returns
// "bc".
std::vector<std::string> LaunchLineReader::append(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const auto newline = bytes.find('\n');
        const auto chunk = bytes.substr(0, newline);
        if (!discarding_) {
            pending_.append(chunk);
            // The cap counts the line with its newline.
            if (pending_.size() + 1 > ForwardedLaunch::maxLineBytes) {
                // 8191 bytes plus the newline just fit the cap of 8192; one more lands here, even
                // before a newline arrives.
                pending_.clear();
                discarding_ = true;
                ++dropped_;
            }
        }
        if (newline == std::string_view::npos) break;
        if (!discarding_) lines.push_back(std::move(pending_));
        // A moved-from string has no specified content, so it is cleared before the next line.
        pending_.clear();
        discarding_ = false;
        bytes.remove_prefix(newline + 1);
    }
    return lines;
}

} // namespace kelvora
