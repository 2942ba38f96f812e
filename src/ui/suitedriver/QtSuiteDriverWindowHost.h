#pragma once

#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "domain/Platform.h"
#include "preflight/ToolchainRow.h"
#include "runqueue/SuiteDriverWindowCoordinator.h"
#include "runqueue/SuiteDriverWindowHost.h"
#include "ui/base/UiPoster.h"

class QMessageBox;

namespace kelvora {
class SuiteDriverViewModel;
}

namespace kelvora::ui {

class SuiteDriverWindow;
class UiContext;

// The Test Driver window on screen, as the window coordinator drives it: built with fresh
// content, placed on the screen of the key window, brought forward, closed. A user's close
// asks the coordinator: while the driver has work the confirmation opens without a nested
// loop and its answer is what the coordinator's confirmation function then returns. The
// blocked-run prompt is the one synchronous alert. Calls from other threads are handed to
// the UI thread.
class QtSuiteDriverWindowHost final : public QObject, public SuiteDriverWindowHost {
public:
    static constexpr int maximumOpeningWidth = 1200;

    QtSuiteDriverWindowHost(SuiteDriverViewModel& driver, SuiteDriverWindowCoordinator& coordinator, UiContext& context,
                            QObject* parent = nullptr);
    ~QtSuiteDriverWindowHost() override;

    void openWindow(bool activate) override;
    void bringForward(bool activate) override;
    void closeWindow() override;

    // The coordinator's close confirmation: the answer the user gave, once (then cancel).
    CloseConfirmChoice takeCloseAnswer();
    // The coordinator's blocked-run prompt: a modal warning, "Fix" then "Cancel" (Escape).
    RunBlockedChoice presentBlockedPrompt(Platform platform, const std::vector<ToolchainRow>& failingRows);

    // Where the window opens inside a screen's visible frame: as tall as the frame, at most
    // 1200 wide, centred; 1200 by 800 at the origin without a screen.
    static QRect placement(const std::optional<QRect>& visibleFrame);

    SuiteDriverWindow* window() const;
    QMessageBox* closeConfirmation() const;

private:
    void userAskedToClose();
    void askCoordinator();
    void closeGranted();
    void build();
    void front(bool activate);

    SuiteDriverViewModel& driver_;
    SuiteDriverWindowCoordinator& coordinator_;
    UiContext& context_;
    QPointer<SuiteDriverWindow> window_;
    QPointer<QMessageBox> confirmation_;
    CloseConfirmChoice answer_ = CloseConfirmChoice::cancel;
    UiPoster poster_{this};
};

} // namespace kelvora::ui
