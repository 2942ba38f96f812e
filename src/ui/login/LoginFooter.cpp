#include "ui/login/LoginFooter.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "config/BundleInfo.h"

namespace kelvora::ui {

namespace {

std::string lowered(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string capitalizedWords(std::string s) {
    bool start = true;
    for (auto& c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            start = true;
        } else if (start) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        }
    }
    return s;
}

} // namespace

LoginLinks LoginLinks::from(const BundleInfo& bundle) {
    return {bundle.string("SUPPORT_EMAIL").value_or(""), bundle.string("WEBSITE_URL").value_or(""),
            bundle.string("RELEASE_NOTES_BASE_URL").value_or("")};
}

BundleInfo loginBundle() {
    const auto& main = BundleInfo::main();
    nlohmann::json info = nlohmann::json::object();
    for (const char* key : {"APP_ENV", "APP_CHANNEL", "SUPPORT_EMAIL", "WEBSITE_URL", "RELEASE_NOTES_BASE_URL",
                            "CFBundleShortVersionString", "CFBundleVersion"})
        if (auto v = main.value(key)) info[key] = *v;
    if (!info.contains("CFBundleShortVersionString")) info["CFBundleShortVersionString"] = KELVORA_VERSION;
    if (!info.contains("CFBundleVersion")) info["CFBundleVersion"] = KELVORA_BUILD_NUMBER;
    return BundleInfo(info);
}

std::string versionLabel(const BundleInfo& bundle) {
    const std::string dash = "–";
    const auto version = bundle.string("CFBundleShortVersionString").value_or(dash);
    const auto build = bundle.string("CFBundleVersion").value_or(dash);
    std::string label = "v" + version + " (build " + build + ")";
    const auto mode = lowered(bundle.string("APP_ENV").value_or(""));
    if (!mode.empty() && mode != "production") label += " (" + capitalizedWords(mode) + ")";
    const auto channel = lowered(bundle.string("APP_CHANNEL").value_or(""));
    if (!channel.empty()) label += " · " + channel;
    return label;
}

std::optional<std::string> releaseNotesURL(const BundleInfo& bundle, const LoginLinks& links) {
    const auto version = bundle.string("CFBundleShortVersionString");
    if (!version || version->empty() || links.releaseNotesBase.empty()) return std::nullopt;
    auto base = links.releaseNotesBase;
    if (base.back() != '/') base += '/';
    return base + "linux/release-notes/" + *version + ".html";
}

std::string supportURL(const LoginLinks& links) {
    const auto& email = links.supportEmail;
    const bool formsURL = !email.empty() && email.find_first_of(" \t\r\n<>\"?") == std::string::npos &&
                          email.find('@') != std::string::npos;
    return formsURL ? "mailto:" + email : links.website;
}

std::string legalURL(const std::string& webBaseURL, const std::string& page) {
    auto base = webBaseURL;
    if (!base.empty() && base.back() != '/') base += '/';
    return base + "legal/" + page;
}

std::vector<FooterLink> footerLinks(const PublicAppConfig& config, const std::string& support) {
    std::vector<FooterLink> out;
    if (config.quickStart) out.push_back({"quickStart", "Quick start", *config.quickStart, false});
    out.push_back({"support", "Support", support, false});
    if (config.youtube) out.push_back({"youtube", "YouTube", *config.youtube, true});
    if (config.x) out.push_back({"x", "X (Twitter)", *config.x, true});
    if (config.community) out.push_back({"community", "Community chat", *config.community, true});
    return out;
}

} // namespace kelvora::ui
