#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "config/ChannelClosed.h"
#include "config/UpgradeRequired.h"

class QWidget;

namespace kelvora {
class BundleInfo;
}

namespace kelvora::ui {

class UiContext;

// The version in a download file named "Kelvora-<version>.<ext>"; none for any other name.
std::optional<std::string> versionFromDownloadUrl(const std::string& downloadUrl);

// The texts of the update-required screen.
QString yourVersionLine(const BundleInfo& bundle);
QString latestVersionLine(const UpgradeRequired& info);
// The channel-closed explanation: the backend's message as it came (plain text, even empty).
QString channelClosedText(const ChannelClosed& info);

// The full-window notices shown while the backend refuses this build or its channel.
// "Update now" runs `updateNow`; the release notes link opens only an https address.
QWidget* makeUpdateRequiredView(const UpgradeRequired& info, const BundleInfo& bundle, UiContext& context,
                                std::function<void()> updateNow, QWidget* parent);
QWidget* makeChannelClosedView(const ChannelClosed& info, UiContext& context, std::string websiteUrl, QWidget* parent);

} // namespace kelvora::ui
