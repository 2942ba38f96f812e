#pragma once

#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "domain/TestFileOrigin.h"
#include "ui/base/ModelTimer.h"
#include "ui/livesession/SessionInfoFacts.h"

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace kelvora::ui {

class CommentSheet;
class SessionCaptureControls;
class SessionDriverViewModel;
class SessionFinalizePrompt;
class SessionRunControls;
class UiContext;

// The left column of the live session window: what runs where (platform, file, device, test,
// status), the run controls, and at the bottom "Run Session", the elapsed time with the status
// line, or the finalize question, over a toast. The bottom area is sized by a hidden copy of
// the finalize block filled with "000", so its height does not jump. No button is ever
// disabled.
class SessionInfoColumn final : public QWidget {
public:
    struct Parts {
        SessionDriverViewModel& model;
        SessionRunControls& controls;
        SessionCaptureControls& captures;
        SessionFinalizePrompt& prompt;
        std::optional<TestFileOrigin> fileOrigin;
    };

    SessionInfoColumn(Parts parts, UiContext& context, QWidget* parent = nullptr);
    ~SessionInfoColumn() override;

    // Re-reads the session, what the controls show (status, device, routing) and the question.
    void refresh();
    QWidget* bottomArea() const { return bottom_; }
    CommentSheet* commentSheet() const { return sheet_.data(); }

private:
    struct Block {
        QWidget* page;
        QLabel* countdown;
        QPushButton* confirm;
        QPushButton* extra;
    };
    Block finalizeBlock(bool sizingCopy);
    void buildInfoGroups(QVBoxLayout* column);
    QWidget* buildControlsGroup();
    void refreshFacts();
    void refreshBottom();
    void refreshElapsed();
    void updateCommentSheet();
    void placeToast();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    Parts parts_;
    UiContext& context_;
    ModelTimer timer_;
    ScheduledWork elapsedTick_;
    // The bridge's device fields are not observed: while shown they are read as often as the
    // tracker is, and the controls follow a change.
    ScheduledWork deviceWatch_;
    bool controlsShown_ = false;
    // The facts.
    QLabel* fileValue_ = nullptr;
    QWidget* localBadge_ = nullptr;
    QVBoxLayout* deviceRows_ = nullptr;
    QVBoxLayout* sessionRows_ = nullptr;
    std::vector<SessionInfoFacts::Row> shownDeviceRows_;
    std::vector<SessionInfoFacts::Row> shownSessionRows_;
    QLabel* statusText_ = nullptr;
    // The controls.
    QWidget* group_ = nullptr;
    QWidget* pauseRow_ = nullptr;
    QPushButton* skip_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* stopEmulator_ = nullptr;
    QPointer<CommentSheet> sheet_;
    // The bottom area.
    QWidget* bottom_ = nullptr;
    QStackedLayout* bottomStack_ = nullptr;
    QPushButton* runSession_ = nullptr;
    Block finalize_{};
    QWidget* elapsedPage_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* bottomStatus_ = nullptr;
    QLabel* toast_ = nullptr;
};

} // namespace kelvora::ui
