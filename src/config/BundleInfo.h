#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace kelvora {

// The application's information dictionary: the JSON configuration compiled into the
// executable (src/app/config/default.json unless the build names another). Only text values
// count as texts; a key holding another type reads as absent.
class BundleInfo {
public:
    // An empty dictionary.
    BundleInfo();
    // A dictionary that is not a JSON object counts as empty.
    explicit BundleInfo(const nlohmann::json& dictionary);
    // From JSON text; text that is not a JSON object gives an empty dictionary.
    static BundleInfo parse(std::string_view json);

    // The embedded configuration of this build, with the build's version and build number as
    // "CFBundleShortVersionString" and "CFBundleVersion".
    static const BundleInfo& main();

    std::optional<std::string> string(std::string_view key) const;
    // The value as stored, of any type, or nothing.
    std::optional<nlohmann::json> value(std::string_view key) const;
    // "CFBundleIdentifier" as text, or nothing.
    std::optional<std::string> bundleIdentifier() const;

private:
    std::shared_ptr<const nlohmann::json> dictionary_;
};

} // namespace kelvora
