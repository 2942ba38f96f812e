#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include <QObject>

#include "support/AppLogger.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

// The sheet that creates a test plan: a required name and an optional description, sent
// trimmed; the typed texts stay. One model serves one sheet. UI thread only.
class AddTestPlanViewModel {
public:
    // Blocking; throws its error.
    using Register = std::function<void(const std::string& name, const std::string& description, std::stop_token)>;

    AddTestPlanViewModel(Register registerPlan, WorkExecutor& executor);

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& planDescription() const { return description_; }
    void setPlanDescription(std::string description);
    bool isSubmitting() const { return isSubmitting_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    bool saveSucceeded() const { return saveSucceeded_; }
    bool canSubmit() const;
    void submit();

    Signal<> changed;

private:
    Register register_;
    WorkExecutor& executor_;
    AppLogger logger_{"AddTestPlanViewModel"};
    std::string name_;
    std::string description_;
    bool isSubmitting_ = false;
    std::optional<std::string> errorMessage_;
    bool saveSucceeded_ = false;
    QObject anchor_;
    RequestGenerations generations_;
    UiPoster poster_{&anchor_};
};

} // namespace kelvora::ui
