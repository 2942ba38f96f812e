#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/harness/UITestLaunchCoordinator.h"

namespace kelvora::ui {

// The snapshot switches: one window showing one screen in a fixed state (the first switch in
// table order wins), or, for UITEST_ABOUT_WINDOW alone, the About window with fixture facts,
// opened once. A later trigger brings the snapshot window forward.
class SnapshotUITestLaunchCoordinator : public UITestLaunchCoordinator {
public:
    SnapshotUITestLaunchCoordinator(std::string argument, std::optional<std::filesystem::path> grabFile,
                                    QObject* parent = nullptr);
    ~SnapshotUITestLaunchCoordinator() override;

    void start();
    void open(const std::string& via) override;

    const std::string& argument() const { return argument_; }
    QWidget* snapshotWindow() const { return snapshotWindow_.get(); }
    QWidget* aboutWindow() const { return aboutWindow_.get(); }

private:
    std::string argument_;
    std::unique_ptr<QWidget> snapshotWindow_;
    bool aboutWindowOpened_ = false;
    std::unique_ptr<QWidget> aboutWindow_;
};

} // namespace kelvora::ui
