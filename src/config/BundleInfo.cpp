/*
 * Wraps a JSON object behind typed lookups. Parsed text and the embedded configuration both end in
 * a constructor that swaps anything but an object for an empty one, so the lookups can search
 * without checking the type. The dictionary is shared and const, so copying a BundleInfo does not
 * copy the JSON.
 */
#include "config/BundleInfo.h"

#include <nlohmann/json.hpp>

namespace kelvora {

extern const std::string_view embeddedConfigJson; // generated from the build's configuration
extern const std::string_view buildVersion;       // the project's version
extern const std::string_view buildNumber;        // the build's time in Unix seconds

BundleInfo::BundleInfo() : dictionary_(std::make_shared<const nlohmann::json>(nlohmann::json::object())) {}

BundleInfo BundleInfo::parse(std::string_view json) {
    // With exceptions turned off, malformed text yields a discarded value instead of a throw.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    return parsed.is_discarded() ? BundleInfo() : BundleInfo(parsed);
}

BundleInfo::BundleInfo(const nlohmann::json& dictionary)
    : dictionary_(std::make_shared<const nlohmann::json>(dictionary.is_object() ? dictionary
                                                                                 : nlohmann::json::object())) {}

const BundleInfo& BundleInfo::main() {
    // The version keys are the build's own, whatever the configuration file says.
    static const BundleInfo info = [] {
        auto dictionary = nlohmann::json::parse(embeddedConfigJson, nullptr, false);
        // Must come before the two assignments below, because indexing an array, a number or a
        // discarded value by a text key throws.
        if (!dictionary.is_object()) dictionary = nlohmann::json::object();
        dictionary["CFBundleShortVersionString"] = std::string(buildVersion);
        dictionary["CFBundleVersion"] = std::string(buildNumber);
        return BundleInfo(dictionary);
    }();
    return info;
}

std::optional<nlohmann::json> BundleInfo::value(std::string_view key) const {
    auto it = dictionary_->find(key);
    if (it == dictionary_->end()) return std::nullopt;
    return *it;
}

std::optional<std::string> BundleInfo::string(std::string_view key) const {
    auto it = dictionary_->find(key);
    // A number such as 42 reads as absent here, although value() returns it.
    if (it == dictionary_->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::string> BundleInfo::bundleIdentifier() const { return string("CFBundleIdentifier"); }

} // namespace kelvora
