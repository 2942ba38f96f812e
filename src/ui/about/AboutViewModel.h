#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/Signal.h"
#include "ui/about/AboutInfo.h"
#include "ui/base/ModelTimer.h"

namespace kelvora::ui {

class ClipboardService;
class UrlOpener;

// The About window's logic: the shown facts, the environment rows, the copy action with its
// copied look and the links.
class AboutViewModel {
public:
    static constexpr Duration copiedLookDuration = std::chrono::milliseconds(1600);

    AboutViewModel(AboutInfo info, ClipboardService& clipboard, UrlOpener& opener, QObject* owner, Scheduler& scheduler);

    const AboutInfo& info() const { return info_; }
    // (label key, value) of the environment box; empty in production.
    std::vector<std::pair<std::string, std::string>> environmentRows() const;
    // The dated build line's date, else nothing (the raw build line is shown).
    std::optional<std::string> buildDateText() const;

    bool copied() const { return copied_; }
    // Puts the summary on the clipboard; the copied look ends 1.6 s after this copy.
    void copyDiagnostics();

    void openWebsite();
    void openTerms();
    void openPrivacy();
    void openSupport();
    // The website base with a path appended ("legal/terms").
    std::string websiteURL(std::string_view path = {}) const;

    Signal<> changed;

private:
    AboutInfo info_;
    ClipboardService& clipboard_;
    UrlOpener& opener_;
    ModelTimer timer_;
    bool copied_ = false;
};

} // namespace kelvora::ui
