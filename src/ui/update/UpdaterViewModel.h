#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "backend/UpdateAvailabilityCoordinator.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

class UiContext;

// What the outcome dialog of a user's update check says.
struct UpdateCheckMessage {
    QString title;
    QString text;
    std::optional<std::string> releaseNotesURL; // https only
};
UpdateCheckMessage updateCheckMessage(const UpdateCheckOutcome& outcome);

// The user's update check: one probe of the feed on a worker, its outcome handed back for
// the dialog. Nothing downloads or installs. UI thread only.
class UpdaterViewModel : public QObject {
    Q_OBJECT

public:
    // `coordinator` may be null: a build without an update feed answers unsupported.
    UpdaterViewModel(UpdateAvailabilityCoordinator* coordinator, UiContext& context, QObject* parent = nullptr);

    // Starts a check unless one runs.
    void checkForNewVersion();
    bool isChecking() const { return checking_; }
    const std::optional<UpdateCheckOutcome>& lastOutcome() const { return lastOutcome_; }

Q_SIGNALS:
    void checkFinished(const kelvora::ui::UpdateCheckMessage& message);

private:
    UpdateAvailabilityCoordinator* coordinator_;
    UiContext& context_;
    UiPoster poster_{this};
    RequestGenerations generations_;
    bool checking_ = false;
    std::optional<UpdateCheckOutcome> lastOutcome_;
};

// Runs the check and shows its outcome in a small dialog over `parent`; the link opens
// through the desktop.
void runUpdateCheck(UpdaterViewModel& model, UiContext& context, QWidget* parent);

} // namespace kelvora::ui
