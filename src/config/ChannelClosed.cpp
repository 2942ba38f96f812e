/*
 * Fills a local first and moves it over last, so a throw leaves the caller's value as it was.
 */
#include "config/ChannelClosed.h"

#include <nlohmann/json.hpp>

namespace kelvora {

void from_json(const nlohmann::json& j, ChannelClosed& value) {
    ChannelClosed out;
    out.channel = j.at("channel").get<std::string>();
    if (auto it = j.find("message"); it != j.end() && !it->is_null()) out.message = it->get<std::string>();
    value = std::move(out);
}

} // namespace kelvora
