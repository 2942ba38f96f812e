#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "ui/harness/SnapshotScreens.h"
#include "ui/harness/UITestLaunchCoordinator.h"

namespace kelvora::ui {

// The snapshot switches: one window showing one screen in a fixed state (the first switch in
// table order wins), or, for UITEST_ABOUT_WINDOW alone, the About window with fixture facts,
// opened once. A later trigger brings the snapshot window forward.
class SnapshotUITestLaunchCoordinator : public UITestLaunchCoordinator {
public:
    SnapshotUITestLaunchCoordinator(std::string argument, SnapshotScreens::Services services,
                                    std::optional<std::filesystem::path> grabFile, QObject* parent = nullptr);
    ~SnapshotUITestLaunchCoordinator() override;

    void start();
    void open(const std::string& via) override;

    const std::string& argument() const { return argument_; }
    QWidget* snapshotWindow() const { return snapshotWindow_.get(); }
    QWidget* aboutWindow() const { return aboutWindow_.data(); }

private:
    std::string argument_;
    SnapshotScreens::Services services_;
    std::unique_ptr<QWidget> snapshotWindow_;
    bool aboutWindowOpened_ = false;
    QPointer<QWidget> aboutWindow_; // the application's own About window

};

} // namespace kelvora::ui
