#pragma once

#include <chrono>
#include <string>

#include <QWidget>

#include "ui/base/ModelTimer.h"

namespace kelvora::ui {

class ClipboardService;
class Toast;

// What a test session is, how it works, its lifecycle and the ways to create one, then the
// developer's address, copied with one click (a "Copied!" toast over the bottom edge). The
// list's empty state and the info sheet's content; each instance has its own toast.
class TestSessionsEmptyState : public QWidget {
public:
    static constexpr std::chrono::milliseconds copiedToastDuration{1500};

    TestSessionsEmptyState(std::string contactEmail, ClipboardService& clipboard, Scheduler& scheduler,
                           QWidget* parent = nullptr);

    // The developer contact address of this build (not localized).
    static std::string developerContactEmail();

    void copyContact();
    bool showsCopiedToast() const;

private:
    std::string contactEmail_;
    ClipboardService& clipboard_;
    ModelTimer timer_;
    Toast* toast_;
};

} // namespace kelvora::ui
