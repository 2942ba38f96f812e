/*
 * Builds the three forms of the HTTP 426 error, pairing a readable description with the payload
 * that the accessors later hand out. The description is composed first, because the notice or text
 * is moved into the error afterwards.
 */
#include "backend/HTTPInterceptionError.h"

namespace kelvora {

HTTPInterceptionError HTTPInterceptionError::upgradeRequired(UpgradeRequired notice) {
    std::string description = "Upgrade required: client version below min_version=" + std::to_string(notice.minVersion) +
                              " (channel=" + notice.channel + ")";
    return {Case::upgradeRequired, std::move(description), std::move(notice)};
}

HTTPInterceptionError HTTPInterceptionError::upgradeRequiredMalformed(std::string underlying) {
    std::string description = "HTTP 426 received but response body unparseable: " + underlying;
    return {Case::upgradeRequiredMalformed, std::move(description), std::move(underlying)};
}

HTTPInterceptionError HTTPInterceptionError::channelClosed(ChannelClosed notice) {
    std::string description =
        "Channel " + notice.channel + " is closed: " + notice.message.value_or("no message");
    return {Case::channelClosed, std::move(description), std::move(notice)};
}

} // namespace kelvora
