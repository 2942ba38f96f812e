#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>

#include "support/AppLogger.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class TeamCreateApplicationUseCase;
}

namespace kelvora::ui {

// The registration form of a new tested application: the values as typed, the check of the
// name, the create call on the executor and its refusal as a message. A new model for each
// sheet; it saves at most one application. UI thread only.
class AddTestedApplicationViewModel : public QObject {
    Q_OBJECT

public:
    // Name, tag, description, trimmed. Blocking; throws TeamApiError.duplicateName or the
    // store's errors.
    using Create = std::function<void(const std::string&, const std::string&, const std::string&)>;

    AddTestedApplicationViewModel(Create createUseCase, WorkExecutor& executor, QObject* parent = nullptr);
    static Create createThrough(TeamCreateApplicationUseCase& useCase);

    const std::string& appName() const { return appName_; }
    void setAppName(std::string text) { appName_ = std::move(text); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string text) { tag_ = std::move(text); }
    const std::string& appDescription() const { return appDescription_; }
    void setAppDescription(std::string text) { appDescription_ = std::move(text); }

    bool isSaving() const { return isSaving_; }
    const std::optional<std::string>& validationError() const { return validationError_; }
    bool saveSucceeded() const { return saveSucceeded_; }

    // Returns at once; the outcome comes through the fields and `changed`.
    void save();

Q_SIGNALS:
    void changed();
    // Emitted once, when the application was created.
    void saveSucceededChanged();

private:
    Create createUseCase_;
    WorkExecutor& executor_;
    AppLogger logger_{"AddAppVM"};
    std::string appName_;
    std::string tag_;
    std::string appDescription_;
    bool isSaving_ = false;
    std::optional<std::string> validationError_;
    bool saveSucceeded_ = false;
    UiPoster poster_{this};
    RequestGenerations generations_;
};

} // namespace kelvora::ui
