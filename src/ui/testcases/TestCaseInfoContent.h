#pragma once

#include <chrono>
#include <string>

#include <QWidget>

namespace kelvora {
class Scheduler;
}

namespace kelvora::ui {

class ClipboardService;
class Toast;

// "What is a Test Case?": what a case holds, how a run works, the two ways of creating one and
// its lifecycle, the toolbar hint, and the developer's address, copied with one click under a
// short "Copied!" toast. Scrolls when taller than its space; the toast lies over the bottom of
// the visible area. Shown in the info sheet and as the list's empty state.
class TestCaseInfoContent : public QWidget {
public:
    static constexpr std::chrono::milliseconds copiedToastDuration{1500};

    TestCaseInfoContent(std::string contactEmail, ClipboardService& clipboard, Scheduler& scheduler,
                        QWidget* parent = nullptr);

private:
    void copyContact();

    std::string contactEmail_;
    ClipboardService& clipboard_;
    Toast* toast_;
};

} // namespace kelvora::ui
