#pragma once

#include <functional>
#include <string>

#include <QWidget>

#include "support/Clock.h"

namespace kelvora {
class Scheduler;
}

namespace kelvora::ui {

class ClipboardService;
class Toast;

// What a tested application is, why one is registered, what its record holds and how it is
// archived; then the add button (the screen's empty state) or the toolbar hint (the help
// sheet), and the developer's address, copied with one click. Scrolls when taller than its
// space; the "Copied!" toast lies over its bottom edge.
class ApplicationsInfoContent : public QWidget {
public:
    static constexpr std::chrono::milliseconds copiedToastDuration{1500};

    // `onAddTapped` empty: the toolbar hint instead of the add button.
    ApplicationsInfoContent(std::string contactEmail, ClipboardService& clipboard, Scheduler& scheduler,
                            std::function<void()> onAddTapped, QWidget* parent = nullptr);

    // The developer contact address of this build (unlocalized).
    static std::string developerContactEmail();

private:
    void copyContact();

    std::string contactEmail_;
    ClipboardService& clipboard_;
    Toast* toast_;
};

} // namespace kelvora::ui
