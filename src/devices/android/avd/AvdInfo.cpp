/*
 * Parses .ini text into a key-value map, builds an AVD record from it and derives the texts, sort
 * rank and system image properties shown for that record. The data runs from parseIni through
 * fromConfig into plain fields, and the const methods compute their answers from those fields on
 * each call. A missing setting stays an empty optional or becomes a dash, so a partial config
 * still gives a usable record. The hash at the end belongs with the defaulted equality of AvdInfo.
 */
#include "devices/android/avd/AvdInfo.h"

#include <cctype>
#include <functional>

#include "devices/android/ToolOutput.h"
#include "support/NumberText.h"
#include "support/Text.h"

namespace kelvora {

namespace {

const std::string kDash = "\u2014";

// A missing key and a value that parseWholeDecimal rejects both end as nullopt, so a malformed
// size shows as a dash.
std::optional<std::int64_t> number(const AvdInfo::Config& config, const std::string& key) {
    const auto it = config.find(key);
    if (it == config.end()) return std::nullopt;
    return parseWholeDecimal(it->second);
}

std::string lowercasedAscii(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char may hold
    // for non-ASCII bytes.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

AvdInfo::Config AvdInfo::parseIni(std::string_view text) {
    Config config;
    for (const auto& piece : text::splitLines(text)) {
        const auto line = text::trimSpacesAndTabs(piece);
        if (line.empty() || line.front() == '#') continue;
        // Splits at the first "=", so "a=b=c" stores "b=c" under "a". A line without "=" is
        // skipped, while "a=" stores an empty value.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        config[std::string(text::trimSpacesAndTabs(line.substr(0, eq)))] = std::string(text::trimSpacesAndTabs(line.substr(eq + 1)));
    }
    return config;
}

AvdInfo AvdInfo::fromConfig(const std::string& name, const Config& config, bool isRunning, bool hasCachedData,
                            std::optional<std::string> emulatorSerial, std::optional<std::string> avdPath) {
    const auto get = [&config](const std::string& key) -> std::optional<std::string> {
        const auto it = config.find(key);
        if (it == config.end()) return std::nullopt;
        return it->second;
    };
    AvdInfo info;
    info.name = name;
    info.displayName = get("avd.ini.displayname").value_or(name);
    const auto target = get("target").value_or(std::string());
    info.apiLevel = target;
    info.androidVersion = target.empty() ? kDash : androidVersionText(target);
    info.screenWidth = number(config, "hw.lcd.width");
    info.screenHeight = number(config, "hw.lcd.height");
    info.density = number(config, "hw.lcd.density");
    info.abi = get("abi.type").value_or(kDash);
    info.isRunning = isRunning;
    info.hasCachedData = hasCachedData;
    // The files cannot show that a stop is under way, so each new record starts without the flag.
    // AvdLifecycleManager carries it over from the previous record on a refresh.
    info.isStopping = false;
    info.emulatorSerial = std::move(emulatorSerial);
    info.avdPath = std::move(avdPath);
    info.systemImageDir = get("image.sysdir.1");
    return info;
}

const std::map<std::int64_t, std::string>& AvdInfo::apiVersionNames() {
    static const std::map<std::int64_t, std::string> table = {
        {21, "5.0"}, {22, "5.1"}, {23, "6.0"}, {24, "7.0"}, {25, "7.1"}, {26, "8.0"},
        {27, "8.1"}, {28, "9"},   {29, "10"},  {30, "11"},  {31, "12"},  {32, "12L"},
        {33, "13"},  {34, "14"},  {35, "15"},  {36, "16"},
    };
    return table;
}

// Removes each "android-" and looks up the part before the first dot, while the text keeps the
// full level. "android-34" gives "Android 14 (API 34)", and "android-36.1" looks up 36 and gives
// "Android 16 (API 36.1)". A level outside the table gives just "API 37", and a target whose head
// is not a number comes back unchanged.
std::string AvdInfo::androidVersionText(std::string_view target) {
    std::string stripped;
    constexpr std::string_view prefix = "android-";
    for (std::size_t i = 0; i < target.size();) {
        if (target.substr(i, prefix.size()) == prefix) {
            i += prefix.size();
        } else {
            stripped.push_back(target[i]);
            ++i;
        }
    }
    const auto head = std::string_view(stripped).substr(0, stripped.find('.'));
    const auto level = parseWholeDecimal(head);
    if (head.empty() || !level) return std::string(target);
    const auto& table = apiVersionNames();
    if (const auto it = table.find(*level); it != table.end())
        return "Android " + it->second + " (API " + stripped + ")";
    return "API " + stripped;
}

std::string AvdInfo::screenSizeText() const {
    if (!screenWidth || !screenHeight) return kDash;
    return std::to_string(*screenWidth) + " \u00D7 " + std::to_string(*screenHeight);
}

std::string AvdInfo::densityText() const {
    if (!density) return kDash;
    return std::to_string(*density) + " dpi";
}

int AvdInfo::statusSortRank() const {
    // Must come first, because a stopping emulator still has isRunning set and would otherwise
    // rank as booting or running.
    if (isStopping) return 0;
    if (isRunning) return emulatorSerial ? 2 : 1;
    return hasCachedData ? 3 : 4;
}

std::string AvdInfo::systemImageVariant() const {
    const auto tag = lowercasedAscii(systemImageDir.value_or(std::string()));
    if (tag.empty()) return "unknown";
    // Checked before "google_apis", since a folder such as "google_apis_playstore" contains both
    // words.
    if (tag.find("playstore") != std::string::npos) return "play";
    if (tag.find("google_apis") != std::string::npos) return "googleApis";
    if (tag.find("aosp") != std::string::npos) return "aosp";
    if (tag.find("default") != std::string::npos) return "aosp";
    return "unknown";
}

// Three answers: false for Play images, true for Google APIs and AOSP images, and nullopt when the
// image kind is unknown.
std::optional<bool> AvdInfo::rootCapable() const {
    const auto variant = systemImageVariant();
    if (variant == "play") return false;
    if (variant == "googleApis" || variant == "aosp") return true;
    return std::nullopt;
}

std::optional<std::string> AvdInfo::systemImagePath(const std::string& sdkRoot) const {
    if (!systemImageDir || systemImageDir->empty()) return std::nullopt;
    std::string dir = *systemImageDir;
    // Drops one trailing slash, so "system-images/android-34/default/x86_64/" under "/sdk" ends in
    // "x86_64". The check above makes back() valid.
    if (dir.back() == '/') dir.pop_back();
    return sdkRoot + "/" + dir;
}

} // namespace kelvora

// Covers every field that operator== compares. A field added to AvdInfo belongs here too, to keep
// the hash as selective as the comparison.
std::size_t std::hash<kelvora::AvdInfo>::operator()(const kelvora::AvdInfo& a) const noexcept {
    std::size_t h = 0;
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2); };
    const auto str = [&](const std::string& s) { mix(std::hash<std::string>{}(s)); };
    const auto optStr = [&](const std::optional<std::string>& s) {
        // Mixing in the presence flag first makes an absent string and an empty one feed different
        // input to the hash.
        mix(s ? 1 : 0);
        if (s) str(*s);
    };
    const auto optInt = [&](const std::optional<std::int64_t>& v) {
        mix(v ? 1 : 0);
        if (v) mix(std::hash<std::int64_t>{}(*v));
    };
    str(a.name);
    str(a.displayName);
    str(a.apiLevel);
    str(a.androidVersion);
    optInt(a.screenWidth);
    optInt(a.screenHeight);
    optInt(a.density);
    str(a.abi);
    mix(a.isRunning);
    mix(a.hasCachedData);
    mix(a.isStopping);
    optStr(a.emulatorSerial);
    optStr(a.avdPath);
    optStr(a.systemImageDir);
    return h;
}
