#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/PublicAppConfig.h"

namespace kelvora {
class BundleInfo;
}

namespace kelvora::ui {

// The build's own addresses, read from the compiled configuration: "SUPPORT_EMAIL",
// "WEBSITE_URL" and "RELEASE_NOTES_BASE_URL".
struct LoginLinks {
    std::string supportEmail;
    std::string website;
    std::string releaseNotesBase;

    static LoginLinks from(const BundleInfo& bundle);
};

// The compiled configuration, with the build's own version and build number where it names
// none.
BundleInfo loginBundle();

// "v<version> (build <build>)" with " (<Mode>)" unless production and " · <channel>".
std::string versionLabel(const BundleInfo& bundle);
// "<base>linux/release-notes/<version>.html"; nothing without a version or a base.
std::optional<std::string> releaseNotesURL(const BundleInfo& bundle, const LoginLinks& links);
// The support address as a mailto: URL, else the web site.
std::string supportURL(const LoginLinks& links);
// The terms and privacy pages under the web site's base.
std::string legalURL(const std::string& webBaseURL, const std::string& page);

// One entry of the footer's link row.
struct FooterLink {
    std::string id;    // "quickStart", "support", "youtube", "x", "community"
    std::string label; // the text shown, or the tooltip of a symbol entry
    std::string url;
    bool symbol = false;

    friend bool operator==(const FooterLink&, const FooterLink&) = default;
};

std::vector<FooterLink> footerLinks(const PublicAppConfig& config, const std::string& supportURL);

} // namespace kelvora::ui
