#pragma once

#include <functional>
#include <optional>
#include <tuple>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>

#include "domain/TestCase.h"
#include "domain/TestSuite.h"
#include "domain/TestedApplication.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class AppSignals;
}

namespace kelvora::ui {

// The sheet that creates a test suite: a name, a description, one application and, in the
// order ticked, ready cases of that application. Saving registers the suite and then sets its
// cases; when the second step fails the created suite is remembered, so saving again only sets
// the cases of that suite instead of registering a second one. UI thread only; the use cases
// run on the executor.
class AddTestSuiteViewModel {
public:
    struct Dependencies {
        // Blocking; each throws its error.
        std::function<TestSuite(const Uuid& applicationId, const std::string& name, const std::string& description,
                                std::stop_token)>
            registerSuite;
        std::function<void(const Uuid& suiteId, const std::vector<Uuid>& caseIds, std::stop_token)> setCases;
        // Applications neither hidden nor archived, newest first; cases not archived, newest first.
        std::function<std::vector<TestedApplication>()> listApplications;
        std::function<std::vector<TestCase>()> listCases;
        AppSignals& signals;
        WorkExecutor& executor;
    };

    explicit AddTestSuiteViewModel(Dependencies deps);

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& suiteDescription() const { return description_; }
    void setSuiteDescription(std::string description);
    const std::optional<TestedApplication>& selectedApplication() const { return selected_; }
    // Another application (by id) empties the ticked cases and rebuilds the pool.
    void setSelectedApplication(std::optional<TestedApplication> application);
    const std::vector<TestedApplication>& applications() const { return applications_; }
    const std::vector<Uuid>& selectedCaseIds() const { return selectedCaseIds_; }
    const std::vector<TestCase>& casesPool() const { return casesPool_; }
    bool isSubmitting() const { return isSubmitting_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    bool saveSucceeded() const { return saveSucceeded_; }
    // The suite registered by an earlier attempt whose cases could not be set. A retry sets its
    // cases only while application, name and description are those it was registered with;
    // after a change the retry registers the suite as the form now says.
    const std::optional<Uuid>& createdSuiteId() const { return createdSuiteId_; }

    void loadApplications();
    void refreshCasesPool();
    void toggleCase(const Uuid& caseId);
    bool canSubmit() const;
    void submit();

    Signal<> changed;

private:
    void fail(const std::string& text);

    Dependencies deps_;
    AppLogger logger_{"AddTestSuiteViewModel"};
    std::string name_;
    std::string description_;
    std::optional<TestedApplication> selected_;
    std::vector<TestedApplication> applications_;
    std::vector<Uuid> selectedCaseIds_;
    std::vector<TestCase> casesPool_;
    bool isSubmitting_ = false;
    std::optional<std::string> errorMessage_;
    bool saveSucceeded_ = false;
    std::optional<Uuid> createdSuiteId_;
    std::tuple<Uuid, std::string, std::string> createdFrom_; // application, name, description
    QObject anchor_;
    RequestGenerations generations_;
    UiPoster poster_{&anchor_};
    Connection syncConnection_;
};

// Blanks and line breaks trimmed from both ends.
std::string trimmedText(const std::string& text);

} // namespace kelvora::ui
