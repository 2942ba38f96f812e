/*
 * Turns one gathered AboutInfo record into what the About view shows and does. The record is moved
 * in and not changed afterwards, so rows, dates and links come from the same snapshot. Copying
 * sets a flag and emits changed, then the timer clears the flag and emits it again. The links hand
 * an address to the opener.
 */
#include "ui/about/AboutViewModel.h"

#include "ui/base/DesktopServices.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

AboutViewModel::AboutViewModel(AboutInfo info, ClipboardService& clipboard, UrlOpener& opener, QObject* owner,
                               Scheduler& scheduler)
    : info_(std::move(info)), clipboard_(clipboard), opener_(opener), timer_(owner, scheduler) {}

std::vector<std::pair<std::string, std::string>> AboutViewModel::environmentRows() const {
    if (info_.variant == AppMode::production) return {};
    return {
        {std::string(textKey("about.env.variant", "AboutStrings")), info_.variantText() + " \u00B7 " + info_.channel},
        {std::string(textKey("about.env.bundleID", "AboutStrings")), info_.bundleID},
        {std::string(textKey("about.env.backend", "AboutStrings")), info_.apiBaseURL},
        {std::string(textKey("about.env.website", "AboutStrings")), info_.webBaseURL},
    };
}

std::optional<std::string> AboutViewModel::buildDateText() const { return info_.localizedBuildDate(); }

void AboutViewModel::copyDiagnostics() {
    clipboard_.copyText(info_.summaryText());
    // Set before changed is emitted, because a listener reads copied() from inside the signal.
    copied_ = true;
    changed.emit();
    // Each copy ends its own look; an earlier copy's end is not moved.
    timer_.after(copiedLookDuration, [this] {
        copied_ = false;
        changed.emit();
    });
}

// An empty path returns the base as configured, trailing slash included. Otherwise slashes at its
// end are stripped first, so a base ending in "//" still joins "legal/terms" with a single slash.
std::string AboutViewModel::websiteURL(std::string_view path) const {
    if (path.empty()) return info_.webBaseURL;
    auto base = info_.webBaseURL;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + std::string(path);
}

void AboutViewModel::openWebsite() { opener_.openUrl(websiteURL()); }
void AboutViewModel::openTerms() { opener_.openUrl(websiteURL("legal/terms")); }
void AboutViewModel::openPrivacy() { opener_.openUrl(websiteURL("legal/privacy")); }
void AboutViewModel::openSupport() { opener_.openUrl(info_.supportMailURL()); }

} // namespace kelvora::ui
