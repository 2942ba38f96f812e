#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <QObject>

#include "catalog/LocalFileIntegrityChecker.h"
#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"
#include "domain/Platform.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSuite.h"
#include "domain/TestedApplication.h"
#include "runqueue/RunEnqueueOutcome.h"
#include "runqueue/RunPlan.h"
#include "runqueue/RunQueueDevice.h"
#include "runqueue/RunSessionOptions.h"
#include "support/AppLogger.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

// Which target list the target step shows.
enum class TargetKind { testCase, suite };

// Device categories of the device step's chips, in the order offered.
enum class AvdCategory { phone, tablet, tv, wear, automotive, desktop };
enum class SimulatorCategory { iPhone, iPad };
// The chip label ("Phone", "Tablet", "TV", "Wear", "Auto", "Desktop"; "iPhone", "iPad").
std::string_view categoryLabel(AvdCategory category);
std::string_view categoryLabel(SimulatorCategory category);
bool categoryMatches(AvdCategory category, const AvdInfo& avd);
bool categoryMatches(SimulatorCategory category, const SimulatorInfo& simulator);

// The model of the new test session wizard: every choice of its five steps, the lists they
// offer, their search texts and category chips, the run options, and the run start. Store reads
// are synchronous; device discoveries run their providers on the executor, and only the newest
// discovery of a kind is applied (its end clears the flag). Results of work that ends after the
// model has gone are dropped. UI thread only.
class AddTestSessionViewModel : public QObject {
    Q_OBJECT

public:
    using EnqueueSuiteRun = std::function<RunEnqueueOutcome(const RunPlan&, Platform, const RunQueueDevice&,
                                                            const TestFileInfo&, const RunSessionOptions&)>;
    // Opens the run file picker for an application and platform; `onSelected` gets the chosen file.
    using PresentFilePicker = std::function<void(const Uuid& applicationId, const std::string& appName, Platform,
                                                 std::function<void(const TestFileInfo&)> onSelected)>;

    struct Dependencies {
        // Store reads; each throws on failure.
        std::function<std::vector<TestedApplication>()> listApplications;  // neither hidden nor archived, newest first
        std::function<std::vector<TestCase>()> listTestCases;              // not archived, newest first
        std::function<std::vector<TestFileInfo>()> listTestFiles;          // not archived, newest first
        std::function<std::vector<TestSuite>()> listSuites;                // not archived, newest first; none: no suites
        std::function<LocalFileIntegrity(const TestFileInfo&)> checkLocalFile;
        EnqueueSuiteRun enqueueSuiteRun;
        std::function<void(const std::string& featureName)> trackFeatureUsed;
        PresentFilePicker presentFilePicker;
        std::int64_t sessionTimeout = 120;
        std::vector<AvdInfo> availableAvds;
    };

    AddTestSessionViewModel(Dependencies dependencies, WorkExecutor& executor, QObject* parent = nullptr);

    // The device providers (blocking; run on the executor).
    std::function<std::vector<AvdInfo>()> onInitAvds;
    std::function<std::vector<SimulatorInfo>()> onInitSimulators;
    // Why a discovery found no device (the first failing toolchain check), or nothing; blocking.
    std::function<std::optional<std::string>(Platform)> explainNoDevices;

    void loadApplications();
    void loadTestCases();
    void loadSuites();
    void loadFiles();
    void onApplicationChanged();
    void onPlatformChanged();
    void initializeAvds();
    void initializeSimulators();
    // Checks the choices, builds the plan and hands it to the run queue. A call made while one
    // runs (the enqueue may ask the user and keep events flowing) is ignored.
    void saveAndRun();
    void openFilePicker();

    // Lists for the window, computed on each read.
    std::vector<TestedApplication> filteredApplications() const;
    std::vector<TestFileInfo> filteredFiles() const;
    std::vector<TestCase> filteredTestCases() const;
    std::vector<TestSuite> filteredSuites() const;
    std::vector<AvdInfo> filteredAvds() const;
    std::vector<SimulatorInfo> filteredSimulators() const;
    std::vector<AvdCategory> availableAvdCategories() const;
    std::vector<SimulatorCategory> availableSimulatorCategories() const;
    bool targetNeedsAdbRoot() const;

    // Fields. Setters tell `changed` only when the value differs.
    Platform selectedPlatform() const { return selectedPlatform_; }
    void setSelectedPlatform(Platform v) { assign(selectedPlatform_, v); }
    const std::vector<TestedApplication>& applications() const { return applications_; }
    const std::vector<TestFileInfo>& files() const { return files_; }
    const std::vector<TestCase>& testCases() const { return testCases_; }
    const std::vector<TestSuite>& suites() const { return suites_; }
    const std::optional<TestedApplication>& selectedApplication() const { return selectedApplication_; }
    void setSelectedApplication(std::optional<TestedApplication> v) { assign(selectedApplication_, std::move(v)); }
    const std::optional<TestFileInfo>& selectedFile() const { return selectedFile_; }
    void setSelectedFile(std::optional<TestFileInfo> v) { assign(selectedFile_, std::move(v)); }
    const std::optional<RunTarget>& selectedTarget() const { return selectedTarget_; }
    void setSelectedTarget(std::optional<RunTarget> v) { assign(selectedTarget_, std::move(v)); }
    TargetKind targetKind() const { return targetKind_; }
    void setTargetKind(TargetKind v) { assign(targetKind_, v); }
    const std::optional<AvdInfo>& selectedAvd() const { return selectedAvd_; }
    void setSelectedAvd(std::optional<AvdInfo> v) { assign(selectedAvd_, std::move(v)); }
    const std::optional<SimulatorInfo>& selectedSimulator() const { return selectedSimulator_; }
    void setSelectedSimulator(std::optional<SimulatorInfo> v) { assign(selectedSimulator_, std::move(v)); }
    bool wipeData() const { return wipeData_; }
    void setWipeData(bool v) { assign(wipeData_, v); }
    bool keepAlive() const { return keepAlive_; }
    void setKeepAlive(bool v) { assign(keepAlive_, v); }
    std::int64_t sessionTimeout() const { return sessionTimeout_; }
    void setSessionTimeout(std::int64_t v) { assign(sessionTimeout_, v); }
    bool verboseLogcat() const { return verboseLogcat_; }
    void setVerboseLogcat(bool v) { assign(verboseLogcat_, v); }

    const std::string& appSearchQuery() const { return appSearchQuery_; }
    void setAppSearchQuery(std::string v) { assign(appSearchQuery_, std::move(v)); }
    const std::string& fileSearchQuery() const { return fileSearchQuery_; }
    void setFileSearchQuery(std::string v) { assign(fileSearchQuery_, std::move(v)); }
    const std::string& testCaseSearchQuery() const { return testCaseSearchQuery_; }
    void setTestCaseSearchQuery(std::string v) { assign(testCaseSearchQuery_, std::move(v)); }
    const std::string& suiteSearchQuery() const { return suiteSearchQuery_; }
    void setSuiteSearchQuery(std::string v) { assign(suiteSearchQuery_, std::move(v)); }
    const std::string& avdSearchQuery() const { return avdSearchQuery_; }
    void setAvdSearchQuery(std::string v) { assign(avdSearchQuery_, std::move(v)); }
    const std::string& simulatorSearchQuery() const { return simulatorSearchQuery_; }
    void setSimulatorSearchQuery(std::string v) { assign(simulatorSearchQuery_, std::move(v)); }
    const std::optional<AvdCategory>& avdCategoryFilter() const { return avdCategoryFilter_; }
    void setAvdCategoryFilter(std::optional<AvdCategory> v) { assign(avdCategoryFilter_, v); }
    const std::optional<SimulatorCategory>& simulatorCategoryFilter() const { return simulatorCategoryFilter_; }
    void setSimulatorCategoryFilter(std::optional<SimulatorCategory> v) { assign(simulatorCategoryFilter_, v); }

    bool isLoadingAvds() const { return isLoadingAvds_; }
    bool isLoadingSimulators() const { return isLoadingSimulators_; }
    const std::optional<std::string>& validationError() const { return validationError_; }
    // Whether a discovery of the kind has finished, and why it found none (when it asked).
    bool avdsListed() const { return avdsListed_; }
    bool simulatorsListed() const { return simulatorsListed_; }
    const std::optional<std::string>& noAvdsReason() const { return noAvdsReason_; }
    const std::optional<std::string>& noSimulatorsReason() const { return noSimulatorsReason_; }
    // What a press on a Run that is not ready says (the first choice still missing).
    void reportValidationError(std::string message) { fail(message); }
    bool saveSucceeded() const { return saveSucceeded_; }
    bool dismissAfterToolchainFix() const { return dismissAfterToolchainFix_; }
    const std::vector<AvdInfo>& availableAvds() const { return availableAvds_; }
    const std::vector<SimulatorInfo>& availableSimulators() const { return availableSimulators_; }
    bool isFilePickerOpen() const { return filePickerOpen_; }
    // The window's cancel of the picker sheet.
    void closeFilePicker() { assign(filePickerOpen_, false); }
    // The local copy's state of a file (ready when no checker was given).
    LocalFileIntegrity localFileState(const TestFileInfo& file) const;

Q_SIGNALS:
    void changed();

private:
    template <class T>
    void assign(T& field, std::type_identity_t<T> value) {
        if (field == value) return;
        field = std::move(value);
        Q_EMIT changed();
    }
    void fail(const std::string& message);
    void runStart();

    Dependencies deps_;
    WorkExecutor& executor_;
    AppLogger logger_{"AddSessionVM"};

    Platform selectedPlatform_ = Platform::android;
    std::vector<TestedApplication> applications_;
    std::vector<TestFileInfo> files_;
    std::vector<TestCase> testCases_;
    std::vector<TestSuite> suites_;
    std::optional<TestedApplication> selectedApplication_;
    std::optional<TestFileInfo> selectedFile_;
    std::optional<RunTarget> selectedTarget_;
    TargetKind targetKind_ = TargetKind::testCase;
    std::optional<AvdInfo> selectedAvd_;
    std::optional<SimulatorInfo> selectedSimulator_;
    bool wipeData_ = true;
    bool keepAlive_ = false;
    std::int64_t sessionTimeout_;
    bool verboseLogcat_ = false;
    std::string appSearchQuery_, fileSearchQuery_, testCaseSearchQuery_, suiteSearchQuery_, avdSearchQuery_,
        simulatorSearchQuery_;
    std::optional<AvdCategory> avdCategoryFilter_;
    std::optional<SimulatorCategory> simulatorCategoryFilter_;
    bool isLoadingAvds_ = false;
    bool isLoadingSimulators_ = false;
    std::optional<std::string> validationError_;
    bool avdsListed_ = false;
    bool simulatorsListed_ = false;
    std::optional<std::string> noAvdsReason_;
    std::optional<std::string> noSimulatorsReason_;
    bool saveSucceeded_ = false;
    bool dismissAfterToolchainFix_ = false;
    std::vector<AvdInfo> availableAvds_;
    std::vector<SimulatorInfo> availableSimulators_;
    bool filePickerOpen_ = false;
    bool running_ = false;

    RequestGenerations generations_;
    UiPoster poster_{this};
};

} // namespace kelvora::ui
