#include "config/BundleInfo.h"

#include <nlohmann/json.hpp>

namespace kelvora {

extern const std::string_view embeddedConfigJson; // generated from the build's configuration

BundleInfo::BundleInfo() : dictionary_(std::make_shared<const nlohmann::json>(nlohmann::json::object())) {}

BundleInfo BundleInfo::parse(std::string_view json) {
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    return parsed.is_discarded() ? BundleInfo() : BundleInfo(parsed);
}

BundleInfo::BundleInfo(const nlohmann::json& dictionary)
    : dictionary_(std::make_shared<const nlohmann::json>(dictionary.is_object() ? dictionary
                                                                                 : nlohmann::json::object())) {}

const BundleInfo& BundleInfo::main() {
    static const BundleInfo info = parse(embeddedConfigJson);
    return info;
}

std::optional<nlohmann::json> BundleInfo::value(std::string_view key) const {
    auto it = dictionary_->find(key);
    if (it == dictionary_->end()) return std::nullopt;
    return *it;
}

std::optional<std::string> BundleInfo::string(std::string_view key) const {
    auto it = dictionary_->find(key);
    if (it == dictionary_->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::string> BundleInfo::bundleIdentifier() const { return string("CFBundleIdentifier"); }

} // namespace kelvora
