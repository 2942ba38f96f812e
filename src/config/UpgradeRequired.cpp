#include "config/UpgradeRequired.h"

#include <nlohmann/json.hpp>

namespace kelvora {

void from_json(const nlohmann::json& j, UpgradeRequired& value) {
    const auto integer = [&](const char* key) {
        const auto& v = j.at(key);
        if (!v.is_number_integer()) throw nlohmann::json::type_error::create(302, std::string(key) + " is not an integer", &j);
        return v.get<std::int64_t>();
    };
    UpgradeRequired out;
    out.minVersion = integer("min_version");
    out.latestVersion = integer("latest_version");
    out.channel = j.at("channel").get<std::string>();
    out.downloadUrl = j.at("download_url").get<std::string>();
    if (auto it = j.find("release_notes_url"); it != j.end() && !it->is_null()) out.releaseNotesUrl = it->get<std::string>();
    value = std::move(out);
}

} // namespace kelvora
