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

// The presets help page: what a preset is, how one is made, the three kinds, team copies,
// versions and history, then the developer's address, copied with one click and confirmed
// for 1.5 s from the first of repeated clicks. Every instance starts with the toast hidden.
class PresetDetailEmptyState : public QWidget {
public:
    static constexpr std::chrono::milliseconds copiedToastDuration{1500};

    PresetDetailEmptyState(std::string contactAddress, ClipboardService& clipboard, Scheduler& scheduler,
                           QWidget* parent = nullptr);

    void copyContactAddress();
    bool showsCopiedToast() const;

private:
    std::string contactAddress_;
    ClipboardService& clipboard_;
    Toast* toast_ = nullptr;
};

} // namespace kelvora::ui
