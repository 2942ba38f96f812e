/*
 * Turns the text of a device listing into runtimes with their devices, in one pass that either
 * returns the complete listing or throws at the first problem, so a caller never gets part of one.
 * The shape is checked level by level before anything is read from it: an object at the top, an
 * object under "devices", an array for each runtime and an object for each device.
 */
#include "devices/ios/SimctlDeviceListing.h"

#include <nlohmann/json.hpp>

#include "support/JsonFields.h"

namespace kelvora {

using nlohmann::json;
using jsonfields::optionalKey;
using jsonfields::requiredKey;

SimctlDeviceListing SimctlDeviceListing::parse(std::string_view text, bool withDetails) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw DecodingError(std::string("The data is not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw DecodingError("Expected an object at the top level.");
    const auto found = doc.find("devices");
    if (found == doc.end()) jsonfields::missingKey("devices");
    const auto& devices = *found;
    if (!devices.is_object()) throw DecodingError("The value of \"devices\" is not an object.");

    SimctlDeviceListing listing;
    // nlohmann::json keeps object keys sorted by default, so the runtimes come in key order, not
    // in the order of the text. A runtime with an empty array stays in the listing, without
    // devices.
    for (const auto& [key, entries] : devices.items()) {
        if (!entries.is_array()) throw DecodingError("The devices of \"" + key + "\" are not an array.");
        Runtime runtime{key, {}};
        for (const auto& entry : entries) {
            if (!entry.is_object()) throw DecodingError("A device entry of \"" + key + "\" is not an object.");
            Device d;
            d.udid = requiredKey<std::string>(entry, "udid");
            d.name = requiredKey<std::string>(entry, "name");
            d.state = requiredKey<std::string>(entry, "state");
            d.isAvailable = requiredKey<bool>(entry, "isAvailable");
            if (withDetails) {
                d.deviceTypeIdentifier = optionalKey<std::string>(entry, "deviceTypeIdentifier");
                d.dataPath = optionalKey<std::string>(entry, "dataPath");
                d.availabilityError = optionalKey<std::string>(entry, "availabilityError");
            }
            runtime.devices.push_back(std::move(d));
        }
        listing.runtimes.push_back(std::move(runtime));
    }
    return listing;
}

} // namespace kelvora
