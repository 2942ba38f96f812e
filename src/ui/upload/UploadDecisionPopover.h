#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include "artifacts/enqueue/TrimLogcatUseCase.h"
#include "support/Uuid.h"
#include "ui/upload/SyncActionRequest.h"

class QButtonGroup;
class QPushButton;
class QWidget;

namespace kelvora::ui {

// The choice about a session's oversized artifacts: upload all but the logcat, trim the logcat
// and upload, export the whole archive instead, or nothing. It decides nothing itself and
// never closes itself: each callback is the host's.
class UploadDecisionPopover : public QWidget {
public:
    enum class Action { skip, trim, exportArchive, cancel };
    // An applied action: runs it and calls `finished` on the UI thread once it has returned.
    using Run = std::function<void(std::function<void()> finished)>;
    using RunTrim = std::function<void(const TrimLogcatUseCase::Strategy&, std::function<void()> finished)>;

    static constexpr std::int64_t trimBytes = 25'000'000;

    UploadDecisionPopover(Uuid sessionId, std::vector<OversizedArtifactInfo> oversizedArtifacts, Run onSkip,
                          RunTrim onTrim, Run onExport, std::function<void()> onCancel, QWidget* parent = nullptr);

    // "Logcat (31.2 MB) exceeds the 50 MB limit".
    static QString artifactLine(const OversizedArtifactInfo& artifact);

    Action selectedAction() const { return action_; }
    void setSelectedAction(Action action);
    const TrimLogcatUseCase::Strategy& selectedTrimStrategy() const { return strategy_; }
    void setSelectedTrimStrategy(const TrimLogcatUseCase::Strategy& strategy);
    bool inProgress() const { return inProgress_; }

    // The Apply button (Return): runs the chosen action; nothing while one runs.
    void apply();
    void cancel();

private:
    void setInProgress(bool value);

    Uuid sessionId_;
    Run onSkip_;
    RunTrim onTrim_;
    Run onExport_;
    std::function<void()> onCancel_;
    Action action_ = Action::skip;
    TrimLogcatUseCase::Strategy strategy_ = TrimLogcatUseCase::Strategy::keepLast(trimBytes);
    bool inProgress_ = false;
    QButtonGroup* actions_;
    QButtonGroup* strategies_;
    QWidget* strategyGroup_;
    QPushButton* applyButton_;
};

} // namespace kelvora::ui
