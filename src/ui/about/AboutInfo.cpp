#include "ui/about/AboutInfo.h"

#include <charconv>
#include <cstdint>

#include "auth/AuthModel.h"
#include "config/AppEnvironment.h"
#include "config/BundleInfo.h"
#include "platform/http/UrlBuilder.h"
#include "support/DateFormatter.h"
#include "support/MachineFacts.h"
#include "support/Text.h"
#include "ui/base/Formatting.h"

namespace kelvora::ui {

AboutInfo AboutInfo::gather(const AppEnvironment& environment, const BundleInfo& bundle, const MachineFacts& facts,
                            const AuthState& auth) {
    AboutInfo info;
    info.appName = environment.displayName;
    info.version = bundle.string("CFBundleShortVersionString").value_or(std::string(missing));
    info.build = bundle.string("CFBundleVersion").value_or(std::string(missing));
    info.variant = environment.environment;
    info.channel = environment.channel;
    info.bundleID = environment.bundleID;
    info.apiBaseURL = environment.apiBaseURL;
    info.webBaseURL = environment.webBaseURL;
    info.osVersion = facts.osVersion();
    info.machineModel = facts.machineModel();
    // An empty model would leave a gap before the separator in the summary's machine line.
    if (info.machineModel.empty()) info.machineModel = "unknown";
    info.architecture = facts.architecture();
    info.localeIdentifier = facts.localeIdentifier();
    info.timeZoneIdentifier = facts.timeZoneIdentifier();
    // Both conditions are needed, as the session is dereferenced here. Otherwise accountEmail
    // stays unset and the summary says "not signed in".
    if (auth.kind == AuthState::Kind::authenticated && auth.session) info.accountEmail = auth.session->user.email;
    info.supportEmail = bundle.string("SUPPORT_EMAIL").value_or("support@kelvora.app");
    return info;
}

std::optional<TimePoint> AboutInfo::buildDate() const {
    auto text = text::trimSpacesAndTabs(build);
    // std::from_chars accepts no leading plus, so one is removed by hand. A lone "+" leaves
    // nothing and gives no date.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t n = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // The whole text has to be digits: "1.2.3" stops at the first dot, so ptr is not at the end. A
    // number too large for 64 bits sets ec.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    // The range tells a time stamp from an ordinary build number: "1700000000" passes, while "42"
    // and negative values give no date.
    if (n < 1'600'000'000 || n > 4'000'000'000) return std::nullopt;
    return TimePoint(std::chrono::seconds(n));
}

std::optional<std::string> AboutInfo::buildDateUTC() const {
    const auto date = buildDate();
    if (!date) return std::nullopt;
    // Fixed zone and locale give the same text on every machine, so summaries from different users
    // can be compared.
    return DateFormatter("yyyy-MM-dd HH:mm 'UTC'", "UTC", "en_US_POSIX").format(*date);
}

std::optional<std::string> AboutInfo::localizedBuildDate(std::string_view locale, std::string_view timeZoneId) const {
    const auto date = buildDate();
    if (!date) return std::nullopt;
    return formatDate(*date, DateStyle::medium, true, locale, timeZoneId).toStdString();
}

int AboutInfo::copyrightYear(TimePoint now) const {
    // The year follows the build, so it does not advance while an old build stays in use; now
    // serves only when the build string holds no date.
    const auto moment = buildDate().value_or(now);
    return std::stoi(DateFormatter("yyyy", "UTC", "en_US_POSIX").format(moment));
}

std::string AboutInfo::variantText() const { return capitalized(variant); }

std::string AboutInfo::summaryText() const {
    std::string out = appName;
    out += "\nVersion: " + version + " (" + build + ")";
    // Without a usable build date the whole line is left out, not shown empty.
    if (const auto built = buildDateUTC()) out += "\nBuilt: " + *built;
    out += "\nVariant: " + variantText() + " \u00B7 channel " + channel;
    out += "\nBundle ID: " + bundleID;
    out += "\nBackend: " + apiBaseURL;
    out += "\nOS: " + osVersion;
    out += "\nMachine: " + machineModel + " \u00B7 " + architecture;
    out += "\nLocale: " + localeIdentifier + " \u00B7 Time zone: " + timeZoneIdentifier;
    out += "\nAccount: " + (accountEmail && !accountEmail->empty() ? *accountEmail : std::string("not signed in"));
    return out;
}

std::string AboutInfo::supportMailURL() const {
    const std::string plain = "mailto:" + supportEmail;
    // An address with characters of a URL's own syntax would not form a valid link.
    if (supportEmail.empty() || supportEmail.find_first_of(" ?&#/\\\r\n") != std::string::npos) return plain;
    const auto subject = appName + " " + version + " (" + build + ")";
    // The leading line breaks leave room above the separator for the user's own words. The summary
    // below it includes the account line.
    const auto body = "\n\n---\n" + summaryText();
    // Encoding is required because the summary has spaces and line breaks, and an "&" in a name
    // would otherwise end the field early.
    return plain + "?subject=" + UrlBuilder::percentEncode(subject) + "&body=" + UrlBuilder::percentEncode(body);
}

} // namespace kelvora::ui
