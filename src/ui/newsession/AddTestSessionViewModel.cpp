/*
 * Holds the choices and lists behind a new test run and turns them into one enqueue call. Loaders
 * fill the members from injected callbacks, and the filtered lists are derived from those members
 * again on every call. When the application or platform changes, its handler must be called after
 * the new value is set, because it clears the dependent choices and reloads the files for that
 * value. Device discovery goes through backgroundCall and replaces a device list when it succeeds.
 * saveAndRun() checks the choices, builds a RunPlan from the loaded cases and files, and passes it
 * to enqueueSuiteRun.
 */
#include "ui/newsession/AddTestSessionViewModel.h"

#include <map>

#include "domain/script/BrickCatalogue.h"
#include "domain/script/ScriptStep.h"
#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

// Both discoveries hand the same generations_ to backgroundCall, so these keys are what tells them
// apart and have to stay different.
const std::string kAvdDiscovery = "wizardAvds";
const std::string kSimulatorDiscovery = "wizardSimulators";

// What a discovery found, and why nothing when it found nothing.
template <class Device>
struct Listing {
    std::vector<Device> devices;
    // Stays empty when devices were found, and also when none were found but no explainNoDevices
    // callback is set.
    std::optional<std::string> reason;
};

// Compares case-sensitively, so callers lower-case the haystack and pass a lower-case needle.
bool containsText(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

// The search text as the lists compare it: trimmed and lower-cased; empty means no search.
std::string searchKey(const std::string& query) { return text::lowercased(text::trimWhitespaceAndNewlines(query)); }

// Keeps the items of which some field, lower-cased, contains the key; all of them without a key.
template <class Item, class Fields>
std::vector<Item> searched(std::vector<Item> items, const std::string& query, Fields fields) {
    const auto key = searchKey(query);
    // A query made up of blanks trims to an empty key and therefore counts as no search.
    if (key.empty()) return items;
    std::vector<Item> out;
    for (auto& item : items) {
        for (const std::optional<std::string>& field : fields(item)) {
            if (field && containsText(text::lowercased(*field), key)) {
                // The items parameter is a copy or a temporary list, so moving out of it leaves
                // the model's own lists intact. The break keeps an item that matches in two fields
                // from being added twice or read after the move. For example, the query " PIX "
                // becomes "pix" and keeps "Pixel 8", whose lower-cased name contains it.
                out.push_back(std::move(item));
                break;
            }
        }
    }
    return out;
}

// Decodes the script on every call and stops at the first step whose catalogue entry requires adb
// root. A script that yields no steps gives false.
bool scriptNeedsAdbRoot(const TestCase& testCase) {
    const auto decoded = ScriptStep::decodeSteps(testCase.testScript);
    for (const auto& step : decoded.steps)
        if (BrickCatalogue::entry(step.brickType).descriptor.requiresAdbRoot) return true;
    return false;
}

std::string platformName(Platform platform) { return std::string(toRaw(platform)); }

} // namespace

// Returns a view of a string literal, so the result stays valid for as long as the program runs.
// The switch has no default, which lets compilers that check enum switches point out a category
// added later without a label.
std::string_view categoryLabel(AvdCategory category) {
    switch (category) {
    case AvdCategory::phone: return "Phone";
    case AvdCategory::tablet: return "Tablet";
    case AvdCategory::tv: return "TV";
    case AvdCategory::wear: return "Wear";
    case AvdCategory::automotive: return "Auto";
    case AvdCategory::desktop: break;
    }
    return "Desktop";
}

std::string_view categoryLabel(SimulatorCategory category) {
    return category == SimulatorCategory::iPhone ? "iPhone" : "iPad";
}

// Sorts an AVD by words in its display name, so one device can belong to several categories or to
// none, and a renamed AVD can change category.
bool categoryMatches(AvdCategory category, const AvdInfo& avd) {
    const auto name = text::lowercased(avd.displayName);
    switch (category) {
    case AvdCategory::phone:
        // A Pixel counts as a phone even when its name doesn't say so, except for the tablet
        // model: "Pixel 8" matches here, while "Pixel Tablet" matches just the tablet case.
        return containsText(name, "phone") || (containsText(name, "pixel") && !containsText(name, "tablet"));
    case AvdCategory::tablet: return containsText(name, "tablet");
    case AvdCategory::tv: return containsText(name, "tv");
    case AvdCategory::wear: return containsText(name, "wear");
    case AvdCategory::automotive: return containsText(name, "automotive");
    case AvdCategory::desktop: break;
    }
    return containsText(name, "desktop");
}

bool categoryMatches(SimulatorCategory category, const SimulatorInfo& simulator) {
    // The visible label doubles as the search word, so changing the text of categoryLabel() also
    // changes which simulators match.
    return text::containsInsensitive(simulator.name, categoryLabel(category));
}

// The timeout and the AVD list are read from deps_ because the parameter has been moved from by
// then. Members are initialised in the order of their declaration, so deps_ has to be declared
// before both of them.
AddTestSessionViewModel::AddTestSessionViewModel(Dependencies dependencies, WorkExecutor& executor, QObject* parent)
    : QObject(parent),
      deps_(std::move(dependencies)),
      executor_(executor),
      sessionTimeout_(deps_.sessionTimeout),
      availableAvds_(deps_.availableAvds) {
    logger_.info("AddTestSessionViewModel initialized -- " + std::to_string(availableAvds_.size()) + " AVD(s) available");
}

void AddTestSessionViewModel::fail(const std::string& message) { assign(validationError_, std::optional(message)); }

// A callback that isn't set counts as an empty list. If it throws, the error is put in
// validationError_ and applications_ keeps its earlier content.
void AddTestSessionViewModel::loadApplications() {
    logger_.debug("loadApplications()");
    try {
        auto apps = deps_.listApplications ? deps_.listApplications() : std::vector<TestedApplication>{};
        logger_.info("loadApplications() -- " + std::to_string(apps.size()) + " app(s)");
        assign(applications_, std::move(apps));
    } catch (const std::exception& e) {
        fail(std::string("Failed to load applications: ") + e.what());
        logger_.error(std::string("loadApplications() failed: ") + e.what());
    }
}

void AddTestSessionViewModel::loadTestCases() {
    logger_.debug("loadTestCases()");
    try {
        auto cases = deps_.listTestCases ? deps_.listTestCases() : std::vector<TestCase>{};
        logger_.info("loadTestCases() -- " + std::to_string(cases.size()) + " case(s)");
        assign(testCases_, std::move(cases));
    } catch (const std::exception& e) {
        fail(std::string("Failed to load test cases: ") + e.what());
        logger_.error(std::string("loadTestCases() failed: ") + e.what());
    }
    // Runs even when loading the cases failed, since the suites come from a callback of their own.
    loadSuites();
}

// Suites are treated as optional: a missing callback or an exception empties the list, and a
// failure is logged as a warning without setting validationError_.
void AddTestSessionViewModel::loadSuites() {
    if (!deps_.listSuites) {
        assign(suites_, {});
        return;
    }
    try {
        auto suites = deps_.listSuites();
        logger_.info("loadSuites() -- " + std::to_string(suites.size()) + " suite(s)");
        assign(suites_, std::move(suites));
    } catch (const std::exception& e) {
        assign(suites_, {});
        logger_.warning(std::string("loadSuites() failed: ") + e.what());
    }
}

// Rebuilds files_ for the current application and platform. Without an application there is
// nothing to match against, so both the list and the selection are emptied. If the listing throws,
// the function returns before touching either of them.
void AddTestSessionViewModel::loadFiles() {
    if (!selectedApplication_) {
        assign(files_, {});
        assign(selectedFile_, std::nullopt);
        return;
    }
    const auto platform = platformName(selectedPlatform_);
    logger_.debug("loadFiles() -- app=" + selectedApplication_->appName + " platform=" + platform);
    std::vector<TestFileInfo> all;
    try {
        all = deps_.listTestFiles ? deps_.listTestFiles() : std::vector<TestFileInfo>{};
    } catch (const std::exception& e) {
        fail(std::string("Failed to load files: ") + e.what());
        logger_.error(std::string("loadFiles() failed: ") + e.what());
        return;
    }
    std::vector<TestFileInfo> kept;
    for (auto& file : all) {
        if (file.applicationId != selectedApplication_->id) continue;
        // Untagged files, and tags that name no platform, are offered on both.
        const auto tagged = file.platformRaw ? fromRaw<Platform>(*file.platformRaw) : std::nullopt;
        // With iOS selected, a file tagged for Android is dropped here, while an iOS file or one
        // without a recognised tag goes on to the list.
        if (tagged && *tagged != selectedPlatform_) continue;
        kept.push_back(std::move(file));
    }
    logger_.info("loadFiles() -- " + std::to_string(kept.size()) + " file(s) matching " + platform + " (incl. untagged)");
    assign(files_, std::move(kept));
    // The selection belonged to the replaced list, so it is cleared on each successful load. A
    // caller that wants a file selected has to assign it after this call.
    assign(selectedFile_, std::nullopt);
}

// Clears the file before reloading, because loadFiles() leaves the selection alone when the
// listing fails. The platform and the chosen device don't depend on the application and are kept.
void AddTestSessionViewModel::onApplicationChanged() {
    logger_.info("onApplicationChanged() -- " + (selectedApplication_ ? selectedApplication_->appName : std::string("nil")));
    assign(selectedFile_, std::nullopt);
    assign(fileSearchQuery_, std::string());
    loadFiles();
}

// Resets the file and the device choices, searches and category filters of both platforms. The
// discovered device lists themselves are kept, so switching back doesn't need another discovery to
// show them.
void AddTestSessionViewModel::onPlatformChanged() {
    logger_.info("onPlatformChanged() -- " + platformName(selectedPlatform_));
    assign(selectedFile_, std::nullopt);
    assign(selectedAvd_, std::nullopt);
    assign(selectedSimulator_, std::nullopt);
    assign(fileSearchQuery_, std::string());
    assign(avdSearchQuery_, std::string());
    assign(simulatorSearchQuery_, std::string());
    assign(avdCategoryFilter_, std::nullopt);
    assign(simulatorCategoryFilter_, std::nullopt);
    // Emptied before the reload so that a failing listing can't leave the other platform's files
    // on offer.
    assign(files_, {});
    if (selectedApplication_) loadFiles();
}

std::vector<TestedApplication> AddTestSessionViewModel::filteredApplications() const {
    return searched(applications_, appSearchQuery_, [](const TestedApplication& a) {
        return std::vector<std::optional<std::string>>{a.appName, a.tag, a.appDescription};
    });
}

std::vector<TestFileInfo> AddTestSessionViewModel::filteredFiles() const {
    return searched(files_, fileSearchQuery_, [](const TestFileInfo& f) {
        return std::vector<std::optional<std::string>>{f.fileName, f.bundleIdentifier, f.shortVersion};
    });
}

// Cases are offered per application, so the result is empty until one is selected. The application
// check comes first, and the search then runs on that application's cases.
std::vector<TestCase> AddTestSessionViewModel::filteredTestCases() const {
    if (!selectedApplication_) return {};
    std::vector<TestCase> ofApp;
    for (const auto& c : testCases_)
        if (c.applicationId == selectedApplication_->id) ofApp.push_back(c);
    return searched(std::move(ofApp), testCaseSearchQuery_, [](const TestCase& c) {
        return std::vector<std::optional<std::string>>{c.title, c.testDescription, c.applicationName};
    });
}

// Leaves out suites without case ids, as they would have nothing to run. A listed suite can still
// name cases that aren't in testCases_; runStart() deals with those.
std::vector<TestSuite> AddTestSessionViewModel::filteredSuites() const {
    if (!selectedApplication_) return {};
    std::vector<TestSuite> ofApp;
    for (const auto& s : suites_)
        if (s.applicationId == selectedApplication_->id && !s.caseIds.empty()) ofApp.push_back(s);
    return searched(std::move(ofApp), suiteSearchQuery_, [](const TestSuite& s) {
        return std::vector<std::optional<std::string>>{s.name, s.suiteDescription};
    });
}

// Returns the categories that at least one available AVD matches, in the fixed order of the loop,
// so the order doesn't depend on how the AVDs were listed. It ignores the search text and the
// current filter.
std::vector<AvdCategory> AddTestSessionViewModel::availableAvdCategories() const {
    std::vector<AvdCategory> out;
    for (auto c : {AvdCategory::phone, AvdCategory::tablet, AvdCategory::tv, AvdCategory::wear, AvdCategory::automotive,
                   AvdCategory::desktop})
        if (std::any_of(availableAvds_.begin(), availableAvds_.end(), [c](const AvdInfo& a) { return categoryMatches(c, a); }))
            out.push_back(c);
    return out;
}

std::vector<SimulatorCategory> AddTestSessionViewModel::availableSimulatorCategories() const {
    std::vector<SimulatorCategory> out;
    for (auto c : {SimulatorCategory::iPhone, SimulatorCategory::iPad})
        if (std::any_of(availableSimulators_.begin(), availableSimulators_.end(),
                        [c](const SimulatorInfo& s) { return categoryMatches(c, s); }))
            out.push_back(c);
    return out;
}

// Category and search text both have to match. With the tablet filter and the query "35", an AVD
// needs "tablet" in its display name and "35" in one of the four fields below.
std::vector<AvdInfo> AddTestSessionViewModel::filteredAvds() const {
    std::vector<AvdInfo> inCategory;
    for (const auto& a : availableAvds_)
        if (!avdCategoryFilter_ || categoryMatches(*avdCategoryFilter_, a)) inCategory.push_back(a);
    return searched(std::move(inCategory), avdSearchQuery_, [](const AvdInfo& a) {
        return std::vector<std::optional<std::string>>{a.displayName, a.name, a.androidVersion, a.abi};
    });
}

std::vector<SimulatorInfo> AddTestSessionViewModel::filteredSimulators() const {
    std::vector<SimulatorInfo> inCategory;
    for (const auto& s : availableSimulators_)
        if (!simulatorCategoryFilter_ || categoryMatches(*simulatorCategoryFilter_, s)) inCategory.push_back(s);
    return searched(std::move(inCategory), simulatorSearchQuery_, [](const SimulatorInfo& s) {
        return std::vector<std::optional<std::string>>{s.name, s.runtimeVersion, s.udid, s.deviceTypeName()};
    });
}

// For a suite, walks the loaded cases and looks each id up in the suite before decoding its
// script, so scripts outside the suite aren't decoded. Suite cases that aren't loaded can't
// contribute, so the answer can change once testCases_ is reloaded.
bool AddTestSessionViewModel::targetNeedsAdbRoot() const {
    if (!selectedTarget_) return false;
    if (const auto* testCase = std::get_if<TestCase>(&*selectedTarget_)) return scriptNeedsAdbRoot(*testCase);
    const auto& suite = std::get<TestSuite>(*selectedTarget_);
    for (const auto& c : testCases_)
        if (std::find(suite.caseIds.begin(), suite.caseIds.end(), c.id) != suite.caseIds.end() && scriptNeedsAdbRoot(c))
            return true;
    return false;
}

void AddTestSessionViewModel::initializeAvds() {
    if (!onInitAvds) return;
    logger_.info("initializeAvds()");
    assign(isLoadingAvds_, true);
    backgroundCall(executor_, poster_, generations_, kAvdDiscovery,
                   [provider = onInitAvds, explain = explainNoDevices] {
                       // The work captures copies of the two callbacks and not the model, so it
                       // reads no members while it runs. The explanation is requested just when
                       // the provider returned nothing.
                       Listing<AvdInfo> listing{provider(), std::nullopt};
                       if (listing.devices.empty() && explain) listing.reason = explain(Platform::android);
                       return listing;
                   },
                   [this](Listing<AvdInfo> listing) {
                       auto& avds = listing.devices;
                       // Taken before the list is moved into availableAvds_, because the log line
                       // below still needs the number.
                       const auto count = avds.size();
                       assign(avdsListed_, true);
                       assign(noAvdsReason_, std::move(listing.reason));
                       assign(availableAvds_, std::move(avds));
                       // The old choice may not exist in the new list, so the user has to pick
                       // again.
                       assign(selectedAvd_, std::nullopt);
                       assign(avdSearchQuery_, std::string());
                       assign(isLoadingAvds_, false);
                       logger_.info("initializeAvds() -- " + std::to_string(count) + " AVD(s) loaded");
                   },
                   [this](const WorkError& error) {
                       // A failure also counts as a finished listing, with the error text as the
                       // reason. The earlier AVD list and selection stay in place.
                       assign(avdsListed_, true);
                       assign(noAvdsReason_, std::optional<std::string>(error.text()));
                       assign(isLoadingAvds_, false);
                   });
}

// Works like initializeAvds(), with its own key, loading flag and result members, so the state of
// one discovery doesn't overwrite that of the other.
void AddTestSessionViewModel::initializeSimulators() {
    if (!onInitSimulators) return;
    logger_.info("initializeSimulators()");
    assign(isLoadingSimulators_, true);
    backgroundCall(executor_, poster_, generations_, kSimulatorDiscovery,
                   [provider = onInitSimulators, explain = explainNoDevices] {
                       Listing<SimulatorInfo> listing{provider(), std::nullopt};
                       if (listing.devices.empty() && explain) listing.reason = explain(Platform::iOS);
                       return listing;
                   },
                   [this](Listing<SimulatorInfo> listing) {
                       auto& simulators = listing.devices;
                       const auto count = simulators.size();
                       assign(simulatorsListed_, true);
                       assign(noSimulatorsReason_, std::move(listing.reason));
                       assign(availableSimulators_, std::move(simulators));
                       assign(selectedSimulator_, std::nullopt);
                       assign(simulatorSearchQuery_, std::string());
                       assign(isLoadingSimulators_, false);
                       logger_.info("initializeSimulators() -- " + std::to_string(count) + " simulator(s) loaded");
                   },
                   [this](const WorkError& error) {
                       assign(simulatorsListed_, true);
                       assign(noSimulatorsReason_, std::optional<std::string>(error.text()));
                       assign(isLoadingSimulators_, false);
                   });
}

// Without a checker each file is reported as ready, so the local copy check in runStart() then
// passes.
LocalFileIntegrity AddTestSessionViewModel::localFileState(const TestFileInfo& file) const {
    return deps_.checkLocalFile ? deps_.checkLocalFile(file) : LocalFileIntegrity::ready();
}

void AddTestSessionViewModel::saveAndRun() {
    // The enqueue may ask the user while events keep arriving: a second press waits for nothing.
    if (running_) return;
    // Set before runStart() because enqueueSuiteRun can let events through while it waits for the
    // user. A second press during that time returns at the check above and doesn't enqueue the run
    // twice.
    running_ = true;
    runStart();
    running_ = false;
}

// Checks the choices in a fixed order and stops at the first problem, so validationError_ holds
// one message at a time. Clearing it first keeps a message from an earlier attempt from outliving
// the problem it described.
void AddTestSessionViewModel::runStart() {
    logger_.info("saveAndRun()");
    assign(validationError_, std::nullopt);
    if (!selectedTarget_) return fail("Please pick a Test Case or Test Suite.");
    if (!selectedApplication_) return fail("Please select an application.");
    if (!selectedFile_) return fail("Please select a test file.");
    // A copy, like target below, so a selection that changes while enqueueSuiteRun waits doesn't
    // alter the run being queued.
    const auto file = *selectedFile_;
    if (localFileState(file).kind != LocalFileIntegrity::Case::ready) {
        fail(Texts::shared().lookup("addSession.localFile.missing", Texts::localizable, {RunTextArg(file.fileName)}));
        logger_.warning("saveAndRun() -- validation: file '" + file.fileName + "' has no usable local copy (origin=" +
                        std::string(toRaw(file.origin())) + ")");
        return;
    }
    std::optional<RunQueueDevice> device;
    // Just the device of the selected platform is required. After this block device holds a value,
    // which the dereference in the enqueue call relies on.
    if (selectedPlatform_ == Platform::iOS) {
        if (!selectedSimulator_) return fail("Please select a simulator.");
        device = RunQueueDevice::ios(*selectedSimulator_);
    } else {
        if (!selectedAvd_) return fail("Please select an AVD.");
        device = RunQueueDevice::android(*selectedAvd_);
    }
    if (!deps_.enqueueSuiteRun) {
        fail("Runs are not available in this context.");
        logger_.error("saveAndRun() -- enqueueSuiteRun closure missing");
        return;
    }

    const auto target = *selectedTarget_;
    const auto* suite = std::get_if<TestSuite>(&target);
    std::optional<RunPlan> plan;
    if (suite) {
        std::map<Uuid, TestCase> byId;
        for (const auto& c : testCases_) byId.emplace(c.id, c);
        std::vector<TestCase> cases;
        // Follows the order of the suite's ids and not that of testCases_, and repeats a case
        // whose id is listed twice. Ids that aren't loaded are skipped: for A, B, C with B
        // missing, the plan gets A and C. The run is refused here when no case is left.
        for (const auto& id : suite->caseIds)
            if (const auto it = byId.find(id); it != byId.end()) cases.push_back(it->second);
        if (cases.empty()) {
            fail("This suite's cases are not available locally yet. Try again after the next sync.");
            logger_.warning("saveAndRun() -- suite " + suite->id.toString() + " resolved to 0 cases");
            return;
        }
        // The plan receives the whole filtered file list, while the chosen file goes to
        // enqueueSuiteRun separately.
        plan = RunPlan::fromSuite(*suite, std::move(cases), files_);
        if (!plan) {
            fail("Could not build a run plan for this suite.");
            logger_.error("saveAndRun() -- RunPlan.fromSuite returned nil");
            return;
        }
    } else {
        plan = RunPlan::fromCase(std::get<TestCase>(target), files_);
        if (!plan) {
            fail("Could not build a run plan for this test case.");
            logger_.error("saveAndRun() -- RunPlan.fromCase returned nil");
            return;
        }
    }

    const RunSessionOptions options{wipeData_, keepAlive_, sessionTimeout_, verboseLogcat_};
    const auto outcome = deps_.enqueueSuiteRun(*plan, selectedPlatform_, *device, file, options);
    switch (outcome) {
    case RunEnqueueOutcome::enqueued:
        // This flag and dismissAfterToolchainFix_ below are how the outcome is reported to the
        // view. At most one of them is set per attempt.
        assign(saveSucceeded_, true);
        if (deps_.trackFeatureUsed) deps_.trackFeatureUsed(suite ? "new_suite_run" : "new_test_session");
        if (suite) {
            logger_.info("saveAndRun() -- suite enqueued, id=" + suite->id.toString() + ", cases=" +
                         std::to_string(plan->cases.size()));
        } else {
            logger_.info("saveAndRun() -- test case enqueued, case=" + std::get<TestCase>(target).title);
        }
        break;
    case RunEnqueueOutcome::blockedFixRequested:
        assign(dismissAfterToolchainFix_, true);
        logger_.info(suite ? "saveAndRun() -- suite blocked on toolchain, user chose Fix"
                           : "saveAndRun() -- blocked on toolchain, user chose Fix");
        break;
    // Sets neither flag nor an error, so the choices stay as they are and the user can press Run
    // again.
    case RunEnqueueOutcome::blockedCancelled:
        logger_.info(suite ? "saveAndRun() -- suite blocked on toolchain, user cancelled"
                           : "saveAndRun() -- blocked on toolchain, user cancelled");
        break;
    }
}

void AddTestSessionViewModel::openFilePicker() {
    if (!selectedApplication_ || !deps_.presentFilePicker) {
        logger_.warning("openFilePicker -- no selected app or no factory injected");
        return;
    }
    // Set before the picker is presented, so that a choice reported during that call still leaves
    // the flag false at the end.
    assign(filePickerOpen_, true);
    deps_.presentFilePicker(selectedApplication_->id, selectedApplication_->appName, selectedPlatform_,
                            [target = poster_.handle(), this](const TestFileInfo& chosen) {
                                // Runs on the model's thread, and not at all once the model is gone.
                                target.run([this, chosen] {
                                    assign(filePickerOpen_, false);
                                    // Has to come before the assignment below, since a successful
                                    // loadFiles() clears selectedFile_ and would discard the
                                    // choice. The chosen file is selected even if the application
                                    // and platform filter left it out of files_.
                                    loadFiles();
                                    assign(selectedFile_, std::optional(chosen));
                                });
                            });
}

} // namespace kelvora::ui
