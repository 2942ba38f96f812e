/*
 * Turns the two reports into observable values; a channel's name and message are first joined into
 * one ChannelClosed, so they are compared together.
 */
#include "config/AppState.h"

namespace kelvora {

AppState& AppState::shared() {
    static AppState* instance = new AppState(); // lives for the whole process
    return *instance;
}

void AppState::reportUpgradeRequired(const UpgradeRequired& notice) { upgradeRequired.set(notice); }

void AppState::reportChannelClosed(const std::string& channel, const std::optional<std::string>& message) {
    channelClosed.set(ChannelClosed{channel, message});
}

} // namespace kelvora
