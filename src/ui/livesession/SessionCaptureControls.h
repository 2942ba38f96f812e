#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "domain/TestSessionStatus.h"
#include "support/Clock.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class SessionControlBridge;
}

namespace kelvora::ui {

// The Screenshot and Add Comment buttons of a live session. Captures and the comment's
// writes run on the executor; the comment sheet opens (with or without a picture) once the
// capture is back, and only while this object lives. UI thread only.
class SessionCaptureControls : public QObject {
    Q_OBJECT

public:
    struct Inputs {
        std::function<std::shared_ptr<SessionControlBridge>()> bridge;
        std::function<TestSessionStatus()> status;
        std::function<void(const QString&)> showToast;
    };

    SessionCaptureControls(Inputs inputs, WorkExecutor& executor, Clock& clock, QObject* parent = nullptr);
    ~SessionCaptureControls() override;

    void screenshot();
    // Takes the comment's picture, then asks for the sheet; a press while one is being taken
    // is ignored.
    void addComment();
    // The sheet's answers; both close it and forget its picture (the file stays).
    void confirmComment(const QString& text);
    void cancelComment();

    bool isCapturingComment() const { return capturing_; }
    bool showsCommentSheet() const { return sheetShown_; }
    const std::optional<std::filesystem::path>& commentScreenshotPath() const { return screenshotPath_; }

    // Creates "comment_<UTC time, ':' as '-'>.png" in `folder`, exclusively: a name already
    // taken gets "-2", "-3", ... before ".png". None when no file could be created.
    static std::optional<std::filesystem::path> reserveScreenshot(const std::filesystem::path& folder, TimePoint at);
    // The device's picture in the bridge's log folder (the simulator's tool, or adb with its one
    // retry), or none; a failed capture leaves no file behind. Blocking.
    static std::optional<std::filesystem::path> captureForComment(const SessionControlBridge& bridge,
                                                                  const Clock& clock);
    static std::string commentLine(const std::optional<std::filesystem::path>& screenshot, const std::string& text);
    // The comment line into the session log and, with a picture, the session's screenshot
    // record holding the comment. Blocking; nothing throws.
    static void writeComment(const SessionControlBridge& bridge, const std::optional<std::filesystem::path>& screenshot,
                             const std::string& text, const Clock& clock);

Q_SIGNALS:
    void commentStateChanged();

private:
    std::shared_ptr<SessionControlBridge> liveBridge() const;
    void closeSheet();

    Inputs inputs_;
    WorkExecutor& executor_;
    Clock& clock_;
    bool capturing_ = false;
    bool sheetShown_ = false;
    std::optional<std::filesystem::path> screenshotPath_;
    RequestGenerations generations_;
    UiPoster poster_{this}; // last: cut before the fields go
};

} // namespace kelvora::ui
