#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "domain/TestCase.h"
#include "domain/TestedApplication.h"
#include "domain/script/ScriptStep.h"
#include "support/AppLogger.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class EventTracker;
class ListTestedApplicationsUseCase;
class RegisterTestCaseUseCase;
class TestCaseImportError;
class UpdateTestCaseUseCase;
} // namespace kelvora

namespace kelvora::ui {

// The form of the add and edit test case window: title, description, script and application,
// the checks that gather every problem into one alert, the register or update call on the
// executor, and the fill from a test case JSON file. Create or edit mode is fixed when it is
// built. It never writes the store itself. UI thread only.
class AddTestCaseViewModel : public QObject {
    Q_OBJECT

public:
    // The use cases, blocking and throwing, as the model calls them on a worker.
    using Register = std::function<void(const std::string& title, const std::string& description,
                                        const std::optional<std::string>& script, const TestedApplication&)>;
    using Update = std::function<void(const Uuid& id, const std::string& title, const std::string& description,
                                      const std::optional<std::string>& script)>;
    // The pickable applications: neither hidden nor archived, newest first.
    using ListApplications = std::function<std::vector<TestedApplication>()>;
    // Records a "feature_used" event with this feature name; any thread.
    using TrackFeature = std::function<void(const std::string& featureName)>;

    static Register registerThrough(RegisterTestCaseUseCase& useCase);
    static Update updateThrough(UpdateTestCaseUseCase& useCase);
    static ListApplications listThrough(ListTestedApplicationsUseCase& useCase);
    // Nothing is recorded without a tracker.
    static TrackFeature trackThrough(EventTracker* tracker);

    static std::unique_ptr<AddTestCaseViewModel> forCreate(Register registerUseCase, ListApplications list,
                                                           TrackFeature track, WorkExecutor& executor);
    static std::unique_ptr<AddTestCaseViewModel> forEdit(TestCase testCase, Update updateUseCase,
                                                         ListApplications list, TrackFeature track,
                                                         WorkExecutor& executor);
    ~AddTestCaseViewModel() override;

    bool isEditMode() const { return editingTestCase_.has_value(); }
    const std::optional<TestCase>& editingTestCase() const { return editingTestCase_; }

    const std::string& title() const { return title_; }
    void setTitle(std::string text);
    const std::string& testDescription() const { return testDescription_; }
    void setTestDescription(std::string text);
    const std::vector<ScriptStep>& scriptSteps() const { return scriptSteps_; }
    // The editor's write: counts as an edit of the steps.
    void setScriptSteps(std::vector<ScriptStep> steps);

    const std::vector<TestedApplication>& applications() const { return applications_; }
    const std::optional<TestedApplication>& selectedApplication() const { return selectedApplication_; }
    // None, or an application of `applications` by id (another id selects none).
    void selectApplication(const std::optional<Uuid>& id);

    bool isSaving() const { return isSaving_; }
    bool saveSucceeded() const { return saveSucceeded_; }
    // Title, description or steps differ from what the window opened with (or was filled
    // with from the edited case), and no save has succeeded: closing would lose them.
    bool hasUnsavedChanges() const;
    bool showValidationAlert() const { return showValidationAlert_; }
    void dismissAlert();
    const QString& validationAlertTitle() const { return validationAlertTitle_; }
    const QString& validationAlertMessage() const { return validationAlertMessage_; }

    // Why the edited case's stored script could not be read; none once the user imported a
    // script or edited the steps (Save would then replace it on purpose).
    const std::optional<std::string>& unreadableScriptReason() const { return unreadableScriptReason_; }

    // Loads the pickable applications on the executor; a newer load wins over an older one.
    void loadApplications();
    // Fills the form from the edited test case (nothing in create mode). Its application is
    // picked from `applications`, again when a load lands later.
    void populateFromEditingTestCase();
    // Checks the form and, when it passes, registers or updates on the executor; the outcome
    // comes through the fields.
    void save();
    // Fills title, description and steps from a test case JSON file, read and checked on the
    // executor; a file that is refused leaves the form as it was and raises an alert.
    void importFromFile(const std::filesystem::path& file);
    bool isImporting() const { return isImporting_; }

    // "name(values…)" of an import error, for the log and for an error without a user text.
    static std::string describe(const TestCaseImportError& error);

Q_SIGNALS:
    void changed();
    // The whole step array was replaced by the model (populate, import): the editor resets.
    void scriptStepsReplaced();
    // Emitted once, when a save succeeded.
    void saveSucceededChanged();
    // The alert fields were filled and the alert should show.
    void alertRequested();

private:
    AddTestCaseViewModel(std::optional<TestCase> editing, Register registerUseCase, Update updateUseCase,
                         ListApplications list, TrackFeature track, WorkExecutor& executor);

    void raiseAlert(const QString& title, const QString& message);
    void pickEditedApplication();
    void replaceSteps(std::vector<ScriptStep> steps);
    std::vector<QString> problems() const;

    std::optional<TestCase> editingTestCase_;
    Register registerUseCase_;
    Update updateUseCase_;
    ListApplications listApplications_;
    TrackFeature track_;
    WorkExecutor& executor_;
    AppLogger logger_{"AddTestCaseVM"};

    std::string title_;
    std::string testDescription_;
    std::vector<ScriptStep> scriptSteps_;
    std::vector<TestedApplication> applications_;
    std::optional<TestedApplication> selectedApplication_;
    bool populated_ = false;
    std::optional<std::string> unreadableScriptReason_;
    // What the form held when it opened or was filled.
    std::string cleanTitle_;
    std::string cleanDescription_;
    std::vector<ScriptStep> cleanSteps_;
    bool isSaving_ = false;
    bool isImporting_ = false;
    bool saveSucceeded_ = false;
    bool showValidationAlert_ = false;
    QString validationAlertTitle_;
    QString validationAlertMessage_;

    UiPoster poster_{this};
    RequestGenerations generations_;
};

} // namespace kelvora::ui
