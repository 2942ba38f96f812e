#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <QScrollArea>

namespace kelvora {
class Scheduler;
}

namespace kelvora::ui {

class ClipboardService;
class Toast;

// "What is a Test File?": what a build is, how records reach the team, the three build types,
// the integrity check and the records' lifecycle, then either a "New Test File" button (given
// an add action) or a pointer to the toolbar, and the developer's address, copied on a click
// with a short "Copied!" toast.
class TestFileInfoContent : public QScrollArea {
public:
    static constexpr std::chrono::milliseconds copiedToastDuration{1500};

    TestFileInfoContent(std::function<void()> onAddTapped, ClipboardService& clipboard, Scheduler& scheduler,
                        QWidget* parent = nullptr);

    // The developer's address of this build's configuration.
    static std::string developerEmail();

private:
    void copyEmail();

    ClipboardService& clipboard_;
    Toast* toast_;
};

} // namespace kelvora::ui
