#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/AppMode.h"
#include "support/Clock.h"

namespace kelvora {
struct AppEnvironment;
class BundleInfo;
class MachineFacts;
struct AuthState;
} // namespace kelvora

namespace kelvora::ui {

// Facts about the running application and machine at the moment they were gathered, and the
// diagnostics text the user copies or mails to support.
struct AboutInfo {
    std::string appName;
    std::string version;
    std::string build;
    AppMode variant = AppMode::production;
    std::string channel;
    std::string bundleID;
    std::string apiBaseURL;
    std::string webBaseURL;
    std::string osVersion;
    std::string machineModel;
    std::string architecture;
    std::string localeIdentifier;
    std::string timeZoneIdentifier;
    std::optional<std::string> accountEmail;
    // The support address of the mail link ("SUPPORT_EMAIL"); not part of the summary.
    std::string supportEmail;

    // A fresh record; nothing is cached between two gatherings.
    static AboutInfo gather(const AppEnvironment& environment, const BundleInfo& bundle, const MachineFacts& facts,
                            const AuthState& auth);

    // The build number read as Unix seconds between 1,600,000,000 and 4,000,000,000.
    std::optional<TimePoint> buildDate() const;
    // "yyyy-MM-dd HH:mm UTC".
    std::optional<std::string> buildDateUTC() const;
    // The abbreviated date and short time of the locale in the zone (empty: the machine's).
    std::optional<std::string> localizedBuildDate(std::string_view locale = {}, std::string_view timeZoneId = {}) const;
    // The UTC year of the build date, else of `now`.
    int copyrightYear(TimePoint now) const;
    std::string variantText() const;
    std::string summaryText() const;
    std::string supportMailURL() const;

    static constexpr std::string_view missing = "\u2014";

    friend bool operator==(const AboutInfo&, const AboutInfo&) = default;
};

} // namespace kelvora::ui
