#pragma once

#include <string>

namespace kelvora {

// The remedy the Environment window offers for a toolchain row.
class PreflightRemediation {
public:
    enum class Kind { openApp, openURL, copyCommand, pickAndroidSdk, pickXcode, none };

    static PreflightRemediation openApp(std::string bundleID) { return {Kind::openApp, std::move(bundleID)}; }
    static PreflightRemediation openURL(std::string url) { return {Kind::openURL, std::move(url)}; }
    static PreflightRemediation copyCommand(std::string command) { return {Kind::copyCommand, std::move(command)}; }
    static PreflightRemediation pickAndroidSdk() { return {Kind::pickAndroidSdk, {}}; }
    static PreflightRemediation pickXcode() { return {Kind::pickXcode, {}}; }
    static PreflightRemediation none() { return {Kind::none, {}}; }

    Kind kind() const { return kind_; }
    // The bundle identifier, address or command; empty for the other cases.
    const std::string& text() const { return text_; }

    bool operator==(const PreflightRemediation&) const = default;

private:
    PreflightRemediation(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

    Kind kind_;
    std::string text_;
};

} // namespace kelvora
