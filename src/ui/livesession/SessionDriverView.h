#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "domain/TestFileOrigin.h"

namespace kelvora {
class SessionFinalizationHandler;
}

class QSplitter;

namespace kelvora::ui {

class ScriptStepsColumn;
class SessionCaptureControls;
class SessionDriverViewModel;
class SessionFinalizePrompt;
class SessionInfoColumn;
class SessionLogColumn;
class SessionRunControls;
class UiContext;

// The content of a live session: the information column, the steps and the log side by side
// in a splitter, all fed by one model that the view owns. Showing the view starts the model's
// ticks; hiding it stops them.
class SessionDriverView final : public QWidget {
public:
    struct Options {
        std::function<void()> onRun;
        bool ownsLiveEmulator = false;
        bool hasQueuedNext = false;
        bool isExternallyDriven = false;
        std::function<void()> onExternalSkip;
        std::function<void()> onExternalStop;
        // The source of the finalize question; none: it never shows.
        SessionFinalizationHandler* finalizationHandler = nullptr;
        // Where the question's answers run (the handler's lifecycle queue); the executor when
        // empty.
        std::function<void(std::function<void()>)> finalizationQueue;
        std::optional<TestFileOrigin> fileOrigin;
    };

    SessionDriverView(std::unique_ptr<SessionDriverViewModel> model, UiContext& context, Options options,
                      QWidget* parent = nullptr);
    ~SessionDriverView() override;

    SessionDriverViewModel& model() const { return *model_; }
    SessionRunControls& controls() const { return *controls_; }
    SessionCaptureControls& captures() const { return *captures_; }
    SessionFinalizePrompt& finalizePrompt() const { return *prompt_; }
    SessionInfoColumn& infoColumn() const { return *info_; }
    QSplitter& splitter() const { return *splitter_; }

private:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void refresh();

    std::unique_ptr<SessionDriverViewModel> model_;
    SessionRunControls* controls_;
    SessionCaptureControls* captures_;
    SessionFinalizePrompt* prompt_;
    QSplitter* splitter_;
    SessionInfoColumn* info_;
    ScriptStepsColumn* steps_;
    SessionLogColumn* log_;
};

} // namespace kelvora::ui
