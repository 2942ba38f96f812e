/*
 * Holds the form's state between the window, which writes through the setters and redraws on
 * changed(), and the use cases, which run on the executor as plain functions. Loading, saving and
 * importing follow one pattern: set the state, hand copies of the inputs to backgroundCall, and
 * apply the result or raise an alert in its callbacks. A second set of "clean" values, taken when
 * the form is built or filled, is what unsaved changes are measured against. In edit mode
 * populateFromEditingTestCase() has to run before the form shows the case, and it may run before
 * or after the application list arrives.
 */
#include "ui/testcases/AddTestCaseViewModel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "catalog/ListTestedApplicationsUseCase.h"
#include "catalog/RegisterTestCaseUseCase.h"
#include "catalog/TestCaseJSONImport.h"
#include "catalog/UpdateTestCaseUseCase.h"
#include "support/ImportedFile.h"
#include "support/Text.h"
#include "telemetry/EventTracker.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

// Recorded by save() once the register or update call has returned, in both modes.
constexpr const char* usedFeature = "add_brick";

std::string quoted(const std::string& value) { return "\"" + value + "\""; }

// What the alert says about a file that could not be read.
QString importFileMessage(const ImportedFileError& error) {
    // The message names the file without its directories.
    const std::string name = quoted(error.file().filename().string());
    using Case = ImportedFileError::Case;
    switch (error.kind()) {
    case Case::cannotOpen: return localized("The file %@ couldn't be opened: %@", {name, error.reason()});
    case Case::notARegularFile: return localized("The file %@ is not a regular file.", std::vector<RunTextArg>{name});
    case Case::tooLarge:
        // Shifting by 20 bits divides by 1048576 and rounds down, so a limit of 10485760 bytes
        // reads as 10 MiB.
        return localized("The file %@ is larger than %@ MiB.", {name, std::to_string(error.maxBytes() >> 20)});
    case Case::cannotRead: return localized("The file %@ couldn't be read.", std::vector<RunTextArg>{name});
    }
    // Reached when the kind matches none of the cases above.
    return QString::fromStdString(error.what());
}

} // namespace

// The returned function keeps a reference to the use case, so the use case must outlive it and
// each copy of it, including the one save() hands to the executor.
AddTestCaseViewModel::Register AddTestCaseViewModel::registerThrough(RegisterTestCaseUseCase& useCase) {
    return [&useCase](const std::string& title, const std::string& description,
                      const std::optional<std::string>& script, const TestedApplication& application) {
        useCase.execute(std::nullopt, title, description, script, application, std::nullopt);
    };
}

// As with registerThrough, the use case is held by reference and must outlive the returned
// function and its copies.
AddTestCaseViewModel::Update AddTestCaseViewModel::updateThrough(UpdateTestCaseUseCase& useCase) {
    return [&useCase](const Uuid& id, const std::string& title, const std::string& description,
                      const std::optional<std::string>& script) { useCase.execute(id, title, description, script); };
}

AddTestCaseViewModel::ListApplications AddTestCaseViewModel::listThrough(ListTestedApplicationsUseCase& useCase) {
    return [&useCase] { return useCase.execute("", false); };
}

// The pointer is tested at each call but not owned, so a tracker that is given must outlive the
// returned function.
AddTestCaseViewModel::TrackFeature AddTestCaseViewModel::trackThrough(EventTracker* tracker) {
    return [tracker](const std::string& featureName) {
        if (tracker) tracker->track(UsageEventType::featureUsed, {{"feature_name", featureName}});
    };
}

// Leaves the edited case and the update function empty; save() and problems() read the mode from
// the missing case. The constructor is private, so std::make_unique could not reach it.
std::unique_ptr<AddTestCaseViewModel> AddTestCaseViewModel::forCreate(Register registerUseCase, ListApplications list,
                                                                      TrackFeature track, WorkExecutor& executor) {
    return std::unique_ptr<AddTestCaseViewModel>(new AddTestCaseViewModel(
        std::nullopt, std::move(registerUseCase), {}, std::move(list), std::move(track), executor));
}

// The counterpart of forCreate: the register function stays empty, and the case is only stored
// here. The fields stay blank until populateFromEditingTestCase() runs.
std::unique_ptr<AddTestCaseViewModel> AddTestCaseViewModel::forEdit(TestCase testCase, Update updateUseCase,
                                                                    ListApplications list, TrackFeature track,
                                                                    WorkExecutor& executor) {
    return std::unique_ptr<AddTestCaseViewModel>(new AddTestCaseViewModel(
        std::move(testCase), {}, std::move(updateUseCase), std::move(list), std::move(track), executor));
}

// A new form starts with a single preflight step. cleanSteps_ copies scriptSteps_ instead of
// building its own step, so both start equal; this relies on scriptSteps_ being declared first,
// since members are initialized in declaration order.
AddTestCaseViewModel::AddTestCaseViewModel(std::optional<TestCase> editing, Register registerUseCase,
                                           Update updateUseCase, ListApplications list, TrackFeature track,
                                           WorkExecutor& executor)
    : editingTestCase_(std::move(editing)), registerUseCase_(std::move(registerUseCase)),
      updateUseCase_(std::move(updateUseCase)), listApplications_(std::move(list)), track_(std::move(track)),
      executor_(executor), scriptSteps_{ScriptStep(BrickType::preflight, 0)}, cleanSteps_(scriptSteps_) {
    if (editingTestCase_)
        logger_.info("AddTestCaseViewModel initialized (edit mode, id=" + editingTestCase_->id.toString() + ")");
    else
        logger_.info("AddTestCaseViewModel initialized (create mode)");
}

AddTestCaseViewModel::~AddTestCaseViewModel() = default;

bool AddTestCaseViewModel::hasUnsavedChanges() const {
    // After a successful save the fields still differ from the clean values, so without this check
    // the window would ask about discarding work that has just been stored.
    if (saveSucceeded_) return false;
    return title_ != cleanTitle_ || testDescription_ != cleanDescription_ || scriptSteps_ != cleanSteps_;
}

void AddTestCaseViewModel::setTitle(std::string text) {
    // Setting the same text again emits nothing, so listeners hear of real changes only.
    if (text == title_) return;
    title_ = std::move(text);
    Q_EMIT changed();
}

void AddTestCaseViewModel::setTestDescription(std::string text) {
    if (text == testDescription_) return;
    testDescription_ = std::move(text);
    Q_EMIT changed();
}

void AddTestCaseViewModel::setScriptSteps(std::vector<ScriptStep> steps) {
    // Writing back equal steps is no edit: the unreadable-script reason stays and keeps blocking
    // Save. Different steps clear it, because the user has then chosen to replace the stored
    // script.
    if (steps == scriptSteps_) return;
    scriptSteps_ = std::move(steps);
    unreadableScriptReason_.reset();
    Q_EMIT changed();
}

// The model's own write, as opposed to the editor's. It tells the editor to reset but neither
// clears the unreadable-script reason nor emits changed(); the callers do both as they need.
void AddTestCaseViewModel::replaceSteps(std::vector<ScriptStep> steps) {
    scriptSteps_ = std::move(steps);
    Q_EMIT scriptStepsReplaced();
}

void AddTestCaseViewModel::selectApplication(const std::optional<Uuid>& id) {
    // The choice is kept as a copy, not as a pointer into applications_, so it survives when a
    // later load replaces that list.
    std::optional<TestedApplication> chosen;
    if (id) {
        const auto it = std::find_if(applications_.begin(), applications_.end(),
                                     [&](const TestedApplication& a) { return a.id == *id; });
        if (it != applications_.end()) chosen = *it;
    }
    if (chosen == selectedApplication_) return;
    selectedApplication_ = std::move(chosen);
    Q_EMIT changed();
}

void AddTestCaseViewModel::dismissAlert() {
    if (!showValidationAlert_) return;
    showValidationAlert_ = false;
    Q_EMIT changed();
}

// The fields are filled before either signal goes out, because the receivers read them back from
// the model at once. The flag stays set until dismissAlert() clears it.
void AddTestCaseViewModel::raiseAlert(const QString& title, const QString& message) {
    validationAlertTitle_ = title;
    validationAlertMessage_ = message;
    showValidationAlert_ = true;
    Q_EMIT changed();
    Q_EMIT alertRequested();
}

void AddTestCaseViewModel::loadApplications() {
    logger_.debug("loadApplications()");
    if (!listApplications_) return;
    // The worker gets its own copy of the list function and does not touch the model; only the two
    // callbacks write the fields.
    backgroundCall(
        executor_, poster_, generations_, "applications", [list = listApplications_] { return list(); },
        [this](std::vector<TestedApplication> loaded) {
            applications_ = std::move(loaded);
            logger_.info("loadApplications() -- " + std::to_string(applications_.size()) + " app(s)");
            // The form may have been filled before the list arrived.
            if (populated_) pickEditedApplication();
            Q_EMIT changed();
        },
        [this](const WorkError& error) {
            logger_.error("loadApplications() failed: " + error.text());
            raiseAlert(localized("Error"),
                       localized("Failed to load applications") + ":\n" + QString::fromStdString(error.text()));
        });
}

// Order matters here: the steps are decoded and completed first, then the clean values are taken,
// so a freshly filled form has no unsaved changes even where ensurePreflightFirst altered the
// stored steps.
void AddTestCaseViewModel::populateFromEditingTestCase() {
    if (!editingTestCase_) return;
    title_ = editingTestCase_->title;
    testDescription_ = editingTestCase_->testDescription;
    auto decoded = ScriptStep::decodeSteps(editingTestCase_->testScript);
    // An unreadable script does not stop the fill. The reason is kept, and problems() refuses to
    // save while it is set.
    if (decoded.isUndecodable()) unreadableScriptReason_ = decoded.reason;
    else unreadableScriptReason_.reset();
    replaceSteps(ScriptStep::ensurePreflightFirst(std::move(decoded.steps)));
    cleanTitle_ = title_;
    cleanDescription_ = testDescription_;
    cleanSteps_ = scriptSteps_;
    // Set before the pick, which finds nothing if the list has not arrived yet; loadApplications()
    // then sees this flag and picks again.
    populated_ = true;
    pickEditedApplication();
    Q_EMIT changed();
}

void AddTestCaseViewModel::pickEditedApplication() {
    if (!editingTestCase_ || !editingTestCase_->applicationId) return;
    const auto& wanted = *editingTestCase_->applicationId;
    const auto it = std::find_if(applications_.begin(), applications_.end(),
                                 [&](const TestedApplication& a) { return a.id == wanted; });
    // When the case's application is not in the list the selection becomes none, and the window
    // falls back to the name stored in the case.
    selectedApplication_ = it == applications_.end() ? std::nullopt : std::optional<TestedApplication>(*it);
}

// Gathers every problem rather than stopping at the first, one line each; an empty result means
// the form may be saved. save() also relies on it to guarantee a selected application in create
// mode.
std::vector<QString> AddTestCaseViewModel::problems() const {
    std::vector<QString> lines;
    if (text::trimWhitespaceAndNewlines(title_).empty())
        lines.push_back(localized("• Title is empty — enter a test case name."));
    if (!editingTestCase_ && !selectedApplication_)
        lines.push_back(localized("• Application is not selected — choose an app from the dropdown."));
    if (unreadableScriptReason_)
        lines.push_back(localized("• The stored script cannot be read — saving would erase it."));
    for (const auto& step : scriptSteps_) {
        const auto errors = step.validationErrors();
        if (errors.empty()) continue;
        std::vector<std::string> messages;
        for (const auto& [parameter, message] : errors) messages.push_back(message);
        // Sorting fixes the order of the messages, whatever order the step reports them in.
        std::sort(messages.begin(), messages.end());
        const auto first = std::find_if(scriptSteps_.begin(), scriptSteps_.end(),
                                        [&](const ScriptStep& s) { return s.id == step.id; });
        // Numbers count from 1 over the whole list, leading preflight step included: a step at
        // index 2 is reported as "Step #3".
        const auto number = std::distance(scriptSteps_.begin(), first) + 1;
        std::string joined;
        for (const auto& message : messages) joined += (joined.empty() ? "" : ", ") + message;
        lines.push_back(QStringLiteral("• Step #%1 ").arg(number) + QString::fromStdString(displayName(step.brickType)) +
                        QStringLiteral(": ") + QString::fromStdString(joined));
    }
    return lines;
}

// Works in three stages: refuse with one alert if problems() finds something, encode the steps,
// then send copies of everything to the executor. Either refusal returns before isSaving_ is set,
// so the form stays usable.
void AddTestCaseViewModel::save() {
    logger_.info(std::string("save() -- mode=") + (editingTestCase_ ? "edit" : "create") + ", title='" + title_ +
                 "', steps=" + std::to_string(scriptSteps_.size()));
    const auto found = problems();
    if (!found.empty()) {
        QStringList lines;
        for (const auto& line : found) lines << line;
        const auto count = static_cast<int>(found.size());
        raiseAlert(localized("Cannot Save") + QStringLiteral(" — %1 ").arg(count) +
                       localized(count == 1 ? "Issue" : "Issues"),
                   lines.join('\n'));
        logger_.warning("save() -- validation failed: " + std::to_string(count) + " problem(s)");
        return;
    }

    std::vector<ScriptStep> stored;
    // The preflight step is never stored; ensurePreflightFirst puts it back when a script is
    // loaded. If it is the only step, `stored` is empty and the call receives no script at all.
    std::copy_if(scriptSteps_.begin(), scriptSteps_.end(), std::back_inserter(stored),
                 [](const ScriptStep& s) { return s.brickType != BrickType::preflight; });
    std::optional<std::string> script;
    if (!stored.empty()) {
        script = ScriptStep::encodeSteps(stored);
        // Sending no script would erase the stored one.
        if (!script) {
            const auto reason = localized("The script could not be written as JSON.");
            logger_.error("save() failed: " + reason.toStdString());
            raiseAlert(localized("Save Failed"), reason);
            return;
        }
    }
    // Only the stored title is trimmed; the form keeps the text as typed, and the description is
    // sent unchanged.
    const auto title = text::trimWhitespaceAndNewlines(title_);
    const auto description = testDescription_;
    // In edit mode with an empty update function this is false, and the next line then returns,
    // since forEdit leaves the register function empty too.
    const bool edit = editingTestCase_ && updateUseCase_;
    if (!edit && !registerUseCase_) return;

    // Announced before the work starts, so the window disables Save while the call runs.
    isSaving_ = true;
    Q_EMIT changed();
    const auto stepCount = scriptSteps_.size();
    // The call runs to its end even when the window closes meanwhile; only its result is dropped.
    auto work = [edit, update = updateUseCase_, create = registerUseCase_, track = track_,
                 id = editingTestCase_ ? editingTestCase_->id : Uuid(), application = selectedApplication_, title,
                 description, script] {
        // Dereferencing `application` below relies on problems() having rejected a create without
        // one. An exception from either call skips the tracking, so failed saves record no feature
        // use.
        if (edit) update(id, title, description, script);
        else create(title, description, script, *application);
        if (track) track(usedFeature);
    };
    backgroundCall(
        executor_, poster_, generations_, "save", std::move(work),
        [this, edit, stepCount] {
            // Must be set before the signals: the window closes itself on saveSucceededChanged(),
            // and its close check asks hasUnsavedChanges(), which is false only once this flag is
            // set.
            saveSucceeded_ = true;
            logger_.info(std::string(edit ? "save() -- test case updated with " : "save() -- test case created with ") +
                         std::to_string(stepCount) + " step(s)");
            isSaving_ = false;
            Q_EMIT changed();
            Q_EMIT saveSucceededChanged();
        },
        [this](const WorkError& error) {
            logger_.error("save() failed: " + error.text());
            // Cleared before raiseAlert(), whose changed() signal lets the window enable Save
            // again.
            isSaving_ = false;
            raiseAlert(localized("Save Failed"), QString::fromStdString(error.text()));
        });
}

void AddTestCaseViewModel::importFromFile(const std::filesystem::path& file) {
    logger_.info("importFromFile() -- url=" + file.filename().string());
    isImporting_ = true;
    Q_EMIT changed();
    // Read and parsed on the executor: a slow, large or deep file never holds the window.
    backgroundCall(
        executor_, poster_, generations_, "import",
        [file] { return importTestCaseJSON(readImportedFile(file, maxTestCaseJSONFileBytes)); },
        [this](ImportedTestCase imported) {
            isImporting_ = false;
            // Counted before the steps are moved away and before a preflight step is put in front,
            // so the log gives the number found in the document.
            const auto documentSteps = imported.steps.size();
            // The clean values stay as they were, so an import that differs from them counts as
            // unsaved changes. The selected application is not touched.
            title_ = imported.title;
            testDescription_ = imported.description;
            // The imported steps replace the unreadable script on purpose, so Save is no longer
            // blocked; replaceSteps() would not clear this itself.
            unreadableScriptReason_.reset();
            replaceSteps(ScriptStep::ensurePreflightFirst(std::move(imported.steps)));
            logger_.info("importFromFile() -- imported title='" + title_ + "', " + std::to_string(documentSteps) +
                         " step(s)");
            Q_EMIT changed();
        },
        [this](const WorkError& error) {
            isImporting_ = false;
            // The error's type decides the wording: a file that could not be read, a document that
            // was refused, or anything else, which shows its plain text.
            if (const auto* read = error.as<ImportedFileError>()) {
                logger_.error(std::string("importFromFile() read failed: ") + read->what());
                raiseAlert(localized("Import Failed"), importFileMessage(*read));
            } else if (const auto* invalid = error.as<TestCaseImportError>()) {
                const auto description = describe(*invalid);
                logger_.warning("importFromFile() validation failed: " + description);
                // The alert prefers the error's own user text and falls back to the describe()
                // form only when that is empty.
                raiseAlert(localized("Import Failed"), QString::fromStdString(invalid->errorDescription().empty()
                                                                                  ? description
                                                                                  : invalid->errorDescription()));
            } else {
                logger_.error("importFromFile() unexpected: " + error.text());
                raiseAlert(localized("Import Failed"), QString::fromStdString(error.text()));
            }
        });
}

std::string AddTestCaseViewModel::describe(const TestCaseImportError& error) {
    using Case = TestCaseImportError::Case;
    // A lambda, so the index is read only for the kinds that print it.
    const auto step = [&] { return "stepIndex: " + std::to_string(error.stepIndex()); };
    switch (error.kind()) {
    case Case::invalidJSON: return "invalidJSON(" + error.underlying() + ")";
    case Case::unsupportedSchemaVersion: return "unsupportedSchemaVersion(found: " + quoted(error.found()) + ")";
    case Case::unknownBrickType: return "unknownBrickType(" + step() + ", raw: " + quoted(error.raw()) + ")";
    case Case::preflightNotAllowed: return "preflightNotAllowed(" + step() + ")";
    case Case::missingRequiredParameter:
        return "missingRequiredParameter(" + step() + ", brick: " + quoted(error.brick()) +
               ", parameter: " + quoted(error.parameter()) + ")";
    case Case::invalidEnumValue: {
        std::string expected;
        // Puts a comma before each value but the first: a and b become "a", "b", each in its own
        // quotes.
        for (const auto& value : error.expectedValues()) expected += (expected.empty() ? "" : ", ") + quoted(value);
        return "invalidEnumValue(" + step() + ", parameter: " + quoted(error.parameter()) +
               ", raw: " + quoted(error.raw()) + ", expected: [" + expected + "])";
    }
    case Case::numericOutOfRange: {
        // A stream prints the number without padding: 1.5 stays "1.5", where std::to_string would
        // give "1.500000".
        std::ostringstream value;
        value << error.value();
        return "numericOutOfRange(" + step() + ", parameter: " + quoted(error.parameter()) + ", value: " +
               value.str() + ", expected: " + quoted(error.expectedRange()) + ")";
    }
    case Case::emptyTitle: return "emptyTitle";
    case Case::noSteps: return "noSteps";
    }
    return "unknown";
}

} // namespace kelvora::ui
