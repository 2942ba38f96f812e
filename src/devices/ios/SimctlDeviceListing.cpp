#include "devices/ios/SimctlDeviceListing.h"

#include <nlohmann/json.hpp>

#include "support/KelvoraError.h"

namespace kelvora {

namespace {

using nlohmann::json;

const json& required(const json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end()) throw KelvoraError(std::string("The key \"") + key + "\" is missing.");
    return *it;
}

std::string requiredString(const json& entry, const char* key) {
    const auto& v = required(entry, key);
    if (!v.is_string()) throw KelvoraError(std::string("The value of \"") + key + "\" is not a string.");
    return v.get<std::string>();
}

bool requiredBool(const json& entry, const char* key) {
    const auto& v = required(entry, key);
    if (!v.is_boolean()) throw KelvoraError(std::string("The value of \"") + key + "\" is not a Boolean.");
    return v.get<bool>();
}

// Absent and null both mean absent.
std::optional<std::string> optionalString(const json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw KelvoraError(std::string("The value of \"") + key + "\" is not a string.");
    return it->get<std::string>();
}

} // namespace

SimctlDeviceListing SimctlDeviceListing::parse(std::string_view text, bool withDetails) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw KelvoraError(std::string("The data is not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw KelvoraError("Expected an object at the top level.");
    const auto& devices = required(doc, "devices");
    if (!devices.is_object()) throw KelvoraError("The value of \"devices\" is not an object.");

    SimctlDeviceListing listing;
    for (const auto& [key, entries] : devices.items()) {
        if (!entries.is_array()) throw KelvoraError("The devices of \"" + key + "\" are not an array.");
        Runtime runtime{key, {}};
        for (const auto& entry : entries) {
            if (!entry.is_object()) throw KelvoraError("A device entry of \"" + key + "\" is not an object.");
            Device d;
            d.udid = requiredString(entry, "udid");
            d.name = requiredString(entry, "name");
            d.state = requiredString(entry, "state");
            d.isAvailable = requiredBool(entry, "isAvailable");
            if (withDetails) {
                d.deviceTypeIdentifier = optionalString(entry, "deviceTypeIdentifier");
                d.dataPath = optionalString(entry, "dataPath");
                d.availabilityError = optionalString(entry, "availabilityError");
            }
            runtime.devices.push_back(std::move(d));
        }
        listing.runtimes.push_back(std::move(runtime));
    }
    return listing;
}

} // namespace kelvora
