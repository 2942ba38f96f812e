/*
 * Tests the form for creating, editing and importing test cases through its view model, without a
 * window. FormBed hands the model callbacks that record what they are sent and can be told to
 * fail, and an executor that holds work until finish() runs it. A test usually creates the model,
 * calls show(), changes the form, calls save() or importFromFile(), and looks at the state both
 * before and after finish(). The outcome is read from the recorded calls, the alert texts, the
 * usage events and the captured log. A script in the form starts with a preflight step, which is
 * left out of what is sent.
 */
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "catalog/TestCaseJSONExport.h"
#include "catalog/TestCaseJSONImport.h"
#include "domain/script/BrickType.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/testcases/AddTestCaseViewModel.h"

namespace kelvora::ui {
namespace {

// The log checks look up entries by this category, so it must equal the one the view model logs
// under.
constexpr const char* formCategory = "AddTestCaseVM";

TestedApplication namedApplication(const std::string& name) {
    return TestedApplication(Uuid::generate(), name, "", "", Clock::system().now());
}

// The target text is how the tests recognise a step again after it was encoded, imported or sent.
ScriptStep labelStep(std::int64_t orderIndex, const std::string& target) {
    ScriptStep step(BrickType::findLabel, orderIndex);
    step.targetText = target;
    return step;
}

// A pick from a list missing both texts and with no swipes: three messages whose text order
// differs from the order of their parameter names.
ScriptStep faultyPickStep(std::int64_t orderIndex) {
    ScriptStep step(BrickType::pickFromList, orderIndex);
    step.targetText.reset();
    step.secondTargetText.reset();
    // One below the smallest allowed value, which is 1.
    step.maxSwipes = 0;
    return step;
}

// Use cases that record what they were sent; work waits on the held executor.
struct FormBed {
    // The callbacks made below capture this bed by pointer, so it must stay in place and outlive
    // the work held here, even when the model is already gone.
    testing::HeldExecutor held;
    std::vector<TestedApplication> applications{namedApplication("Shop"), namedApplication("Bank")};
    std::optional<std::string> listError;
    struct Sent {
        std::string kind;
        std::optional<Uuid> id;
        std::string title;
        std::string description;
        std::optional<std::string> script;
        std::optional<Uuid> application;
    };
    std::vector<Sent> sent;
    std::optional<std::string> saveError;
    std::vector<std::string> tracked;
    TempDir files{"kelvora-add-test-case"};

    AddTestCaseViewModel::ListApplications list() {
        // Reads listError and applications when the held work runs, not when it is queued, so a
        // test can still change the answer after calling loadApplications().
        return [this] {
            if (listError) throw std::runtime_error(*listError);
            return applications;
        };
    }
    AddTestCaseViewModel::TrackFeature track() {
        return [this](const std::string& feature) { tracked.push_back(feature); };
    }
    std::unique_ptr<AddTestCaseViewModel> create() {
        return AddTestCaseViewModel::forCreate(
            [this](const std::string& title, const std::string& description, const std::optional<std::string>& script,
                   const TestedApplication& application) {
                // Recorded before the possible throw, so a refused save also counts as sent.
                sent.push_back({"register", std::nullopt, title, description, script, application.id});
                if (saveError) throw std::runtime_error(*saveError);
            },
            list(), track(), held);
    }
    std::unique_ptr<AddTestCaseViewModel> edit(const TestCase& testCase) {
        return AddTestCaseViewModel::forEdit(
            testCase,
            [this](const Uuid& id, const std::string& title, const std::string& description,
                   const std::optional<std::string>& script) {
                // An update carries the id and no application, hence the empty last field.
                sent.push_back({"update", id, title, description, script, std::nullopt});
                if (saveError) throw std::runtime_error(*saveError);
            },
            list(), track(), held);
    }
    // Loads the applications (and fills the form in edit mode) as the window does when shown.
    void show(AddTestCaseViewModel& model) {
        // Both calls come before finish(), so the form is filled while the list is still held; the
        // edited case's application is then picked when the list lands.
        model.loadApplications();
        model.populateFromEditingTestCase();
        finish();
    }
    // Running the work is half of it: the results reach the model through the event loop, so both
    // steps are needed before a check.
    void finish() {
        held.runAll();
        testing::processEvents();
    }
    std::filesystem::path file(const std::string& name, const std::string& content) {
        const auto path = files.path() / name;
        // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of
        // the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Belongs to "Bank", the second application, so a test can tell a real match from a choice of
    // the first entry.
    TestCase storedCase(std::optional<std::string> script) {
        TestCase testCase(Uuid::generate(), "Checkout", "Pays with a card", std::move(script), applications[1].id,
                          "Bank", Clock::system().now());
        return testCase;
    }
};

TEST(AddTestCaseViewModelTest, ChecksGatherEveryProblemIntoOneAlert) {
    // Taken from the brick itself, so a renamed brick does not break the expected message.
    const auto pickName = displayName(BrickType::pickFromList);
    struct Case {
        const char* name;
        bool editMode;
        std::string title;
        bool selectApplication;
        bool addFaultyStep;
        QString alertTitle; // empty: the save goes through
        QString alertMessage;
    };
    // A title of blanks, tabs and line breaks counts as empty. In the last row the faulty step is
    // number 2 because the preflight step is number 1, and its three messages are joined in
    // alphabetical order of their text.
    const Case cases[] = {
        {"blank title", false, " \n\t", true, false, "Cannot Save — 1 Issue",
         "• Title is empty — enter a test case name."},
        {"no application", false, "Login", false, false, "Cannot Save — 1 Issue",
         "• Application is not selected — choose an app from the dropdown."},
        {"edit needs no application", true, "Login", false, false, "", ""},
        {"three problems", false, "", false, true, "Cannot Save — 3 Issues",
         QString::fromStdString("• Title is empty — enter a test case name.\n"
                                "• Application is not selected — choose an app from the dropdown.\n"
                                "• Step #2 " + pickName +
                                ": List item text is required, Max swipes must be at least 1, Target text is required")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormBed bed;
        testing::LogCapture log;
        TestCase edited = bed.storedCase(std::nullopt);
        // With an application that is not in the list nothing gets selected, so the edit case
        // shows that an update needs no selection.
        edited.applicationId = Uuid::generate(); // not listed
        auto model = c.editMode ? bed.edit(edited) : bed.create();
        bed.show(*model);
        model->setTitle(c.title);
        if (c.selectApplication) model->selectApplication(bed.applications[0].id);
        if (c.addFaultyStep) {
            // Steps are set as a whole list, so the test copies it, appends and writes it back,
            // which keeps the preflight step in front.
            auto steps = model->scriptSteps();
            steps.push_back(faultyPickStep(1));
            model->setScriptSteps(steps);
        }
        model->save();
        if (c.alertTitle.isEmpty()) {
            EXPECT_FALSE(model->showValidationAlert());
            // The save is held on the executor, so the running state can be seen before finish()
            // ends it.
            EXPECT_TRUE(model->isSaving());
            bed.finish();
            EXPECT_TRUE(model->saveSucceeded());
            continue;
        }
        EXPECT_TRUE(model->showValidationAlert());
        EXPECT_EQ(model->validationAlertTitle(), c.alertTitle);
        EXPECT_EQ(model->validationAlertMessage(), c.alertMessage);
        EXPECT_FALSE(model->isSaving()) << "a save stopped by the checks never disables Save";
        // Runs whatever might be queued first; otherwise the empty list below could merely mean
        // that a wrongly started save was still waiting.
        bed.finish();
        EXPECT_TRUE(bed.sent.empty());
        // The table has alerts for one or three problems, so the plural tells them apart. A row
        // with another count needs this line extended.
        const auto problems = c.alertTitle.endsWith("Issues") ? "3" : "1";
        EXPECT_TRUE(log.contains("WARN", formCategory,
                                 std::string("save() -- validation failed: ") + problems + " problem(s)"))
            << log.dump();
    }
}

TEST(AddTestCaseViewModelTest, CreateSendsTheTrimmedTitleAndTheStepsWithoutPreflight) {
    FormBed bed;
    testing::LogCapture log;
    auto model = bed.create();
    bed.show(*model);
    EXPECT_EQ(model->applications().size(), 2u);
    EXPECT_EQ(model->selectedApplication(), std::nullopt) << "nothing is preselected";
    model->setTitle("  Login \n");
    // Unlike the title, the description is sent with its spaces.
    model->setTestDescription(" as typed ");
    model->selectApplication(bed.applications[1].id);
    // A preflight step in the middle is left out too; the others keep their order indexes.
    auto steps = model->scriptSteps();
    // The form now holds preflight, "Sign in", preflight, "Welcome". The script that is sent has
    // two steps, with order indexes 1 and 3: the gap stays and nothing is renumbered.
    steps.push_back(labelStep(1, "Sign in"));
    steps.push_back(ScriptStep(BrickType::preflight, 2));
    steps.push_back(labelStep(3, "Welcome"));
    model->setScriptSteps(steps);

    model->save();
    EXPECT_TRUE(model->isSaving());
    EXPECT_TRUE(bed.tracked.empty()) << "no usage event before the save succeeded";
    bed.finish();
    EXPECT_FALSE(model->isSaving());
    EXPECT_TRUE(model->saveSucceeded());
    ASSERT_EQ(bed.sent.size(), 1u);
    const auto& sent = bed.sent[0];
    EXPECT_EQ(sent.kind, "register");
    EXPECT_EQ(sent.title, "Login");
    EXPECT_EQ(sent.description, " as typed ");
    EXPECT_EQ(sent.application, bed.applications[1].id);
    ASSERT_TRUE(sent.script);
    // Decoded to check the steps one by one; the comparison with encodeSteps further down also
    // pins the exact text.
    const auto stored = ScriptStep::decodeSteps(sent.script);
    ASSERT_EQ(stored.steps.size(), 2u);
    EXPECT_EQ(stored.steps[0].targetText, "Sign in");
    EXPECT_EQ(stored.steps[0].orderIndex, 1);
    EXPECT_EQ(stored.steps[1].orderIndex, 3);
    EXPECT_EQ(sent.script, ScriptStep::encodeSteps({steps[1], steps[3]}));
    EXPECT_EQ(bed.tracked, std::vector<std::string>{"add_brick"});
    EXPECT_TRUE(log.contains("INFO", formCategory, "AddTestCaseViewModel initialized (create mode)"));
    // The log shows the title before trimming and counts all four steps, preflight ones included,
    // although two are stored.
    EXPECT_TRUE(log.contains("INFO", formCategory, "save() -- mode=create, title='  Login \n', steps=4"));
    EXPECT_TRUE(log.contains("INFO", formCategory, "save() -- test case created with 4 step(s)"));
}

TEST(AddTestCaseViewModelTest, APreflightOnlyScriptIsSavedWithoutScriptTextInBothModes) {
    for (const bool editMode : {false, true}) {
        SCOPED_TRACE(editMode ? "edit" : "create");
        FormBed bed;
        testing::LogCapture log;
        // The edited case starts with a real step, so an update without script text shows that
        // removing the last step reaches the store.
        const auto edited = bed.storedCase(ScriptStep::encodeSteps({labelStep(1, "Old")}));
        auto model = editMode ? bed.edit(edited) : bed.create();
        bed.show(*model);
        model->setTitle("Only preflight");
        model->selectApplication(bed.applications[0].id);
        // A new form already holds just the preflight step; the edited one is cut down to it.
        if (editMode) model->setScriptSteps({model->scriptSteps().front()});
        model->save();
        bed.finish();
        ASSERT_EQ(bed.sent.size(), 1u);
        // No script is an absent value, not the text of an empty array.
        EXPECT_EQ(bed.sent[0].script, std::nullopt);
        EXPECT_EQ(bed.sent[0].kind, editMode ? "update" : "register");
        if (editMode) {
            EXPECT_EQ(bed.sent[0].id, edited.id);
        }
        EXPECT_EQ(bed.tracked, std::vector<std::string>{"add_brick"}) << "the same event in both modes";
        EXPECT_TRUE(log.contains("INFO", formCategory,
                                 std::string("save() -- test case ") + (editMode ? "updated" : "created") +
                                     " with 1 step(s)"));
    }
}

TEST(AddTestCaseViewModelTest, AFailedSaveKeepsTheFormAndRecordsNoEvent) {
    FormBed bed;
    testing::LogCapture log;
    // Thrown on the executor, after the form's own checks have passed.
    bed.saveError = "The server refused the title.";
    auto model = bed.create();
    bed.show(*model);
    model->setTitle("Login");
    model->selectApplication(bed.applications[0].id);
    model->save();
    bed.finish();
    EXPECT_FALSE(model->saveSucceeded());
    EXPECT_FALSE(model->isSaving());
    EXPECT_TRUE(model->showValidationAlert());
    EXPECT_EQ(model->validationAlertTitle(), "Save Failed");
    EXPECT_EQ(model->validationAlertMessage(), "The server refused the title.");
    // The input survives the failure, so the retry below needs no retyping.
    EXPECT_EQ(model->title(), "Login");
    EXPECT_EQ(model->selectedApplication()->id, bed.applications[0].id);
    EXPECT_TRUE(bed.tracked.empty());
    EXPECT_TRUE(log.contains("ERROR", formCategory, "save() failed: The server refused the title."));

    model->dismissAlert();
    // The same model is used again, which works only if the failure has ended the saving state.
    bed.saveError.reset();
    model->save();
    bed.finish();
    EXPECT_TRUE(model->saveSucceeded()) << "the user can correct and save again";
    // The refused attempt was recorded too, so the retry is the second entry.
    EXPECT_EQ(bed.sent.size(), 2u);
}

TEST(AddTestCaseViewModelTest, AScriptThatCannotBeWrittenIsNeverSentAsNoScript) {
    FormBed bed;
    auto model = bed.edit(bed.storedCase(ScriptStep::encodeSteps({labelStep(1, "Old")})));
    bed.show(*model);
    auto steps = model->scriptSteps();
    // Index 0 is the preflight step, so this changes the stored "Old" step. JSON has no way to
    // write infinity, which makes the encoding fail.
    steps[1].timeout = std::numeric_limits<double>::infinity();
    model->setScriptSteps(steps);
    model->save();
    bed.finish();
    // An absent script would tell the update that there are no steps, so a failed encoding has to
    // stop the save and must not be passed on as absent.
    EXPECT_TRUE(bed.sent.empty());
    EXPECT_EQ(model->validationAlertTitle(), "Save Failed");
    EXPECT_EQ(model->validationAlertMessage(), "The script could not be written as JSON.");
    EXPECT_FALSE(model->isSaving());
}

TEST(AddTestCaseViewModelTest, ASaveStillRunningWhenTheWindowClosesFinishesUnheard) {
    FormBed bed;
    auto model = bed.create();
    bed.show(*model);
    model->setTitle("Login");
    model->selectApplication(bed.applications[0].id);
    model->save();
    // Destroys the model while its save is still held, so the work that runs next must not touch
    // it. The callbacks belong to the bed, which is why the save and its usage event still go
    // through.
    model.reset();
    bed.finish();
    ASSERT_EQ(bed.sent.size(), 1u) << "the use case still runs";
    EXPECT_EQ(bed.tracked, std::vector<std::string>{"add_brick"});
}

TEST(AddTestCaseViewModelTest, PopulatePicksTheEditedApplicationFromTheList) {
    FormBed bed;
    const auto steps = std::vector<ScriptStep>{labelStep(1, "Sign in"), labelStep(2, "Welcome")};
    struct Case {
        const char* name;
        std::optional<Uuid> applicationId;
        bool preselect; // an application chosen before the form is filled
        std::optional<Uuid> expected;
    };
    // A stored application that is missing from the list clears an earlier choice, while a case
    // with no stored application leaves that choice alone.
    const Case cases[] = {
        {"listed", bed.applications[1].id, false, bed.applications[1].id},
        {"not listed", Uuid::generate(), true, std::nullopt},
        {"none stored leaves the choice", std::nullopt, true, bed.applications[0].id},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto edited = bed.storedCase(ScriptStep::encodeSteps(steps));
        edited.applicationId = c.applicationId;
        auto model = bed.edit(edited);
        model->loadApplications();
        // The list lands before the form is filled here, so populating can pick at once; the block
        // after the loop takes the opposite order.
        bed.finish();
        if (c.preselect) model->selectApplication(bed.applications[0].id);
        model->populateFromEditingTestCase();
        EXPECT_EQ(model->title(), "Checkout");
        EXPECT_EQ(model->testDescription(), "Pays with a card");
        // The two stored steps plus the preflight step put in front of them.
        ASSERT_EQ(model->scriptSteps().size(), 3u);
        EXPECT_EQ(model->scriptSteps()[0].brickType, BrickType::preflight);
        EXPECT_EQ(model->scriptSteps()[2].targetText, "Welcome");
        EXPECT_EQ(model->selectedApplication() ? std::optional<Uuid>(model->selectedApplication()->id) : std::nullopt,
                  c.expected);
    }

    // Filled before the list arrived: the application is picked when it lands.
    auto model = bed.edit(bed.storedCase(std::nullopt));
    model->loadApplications();
    model->populateFromEditingTestCase();
    // The list is still held, so there is nothing to pick from yet.
    EXPECT_EQ(model->selectedApplication(), std::nullopt);
    bed.finish();
    ASSERT_TRUE(model->selectedApplication());
    EXPECT_EQ(model->selectedApplication()->id, bed.applications[1].id);
}

TEST(AddTestCaseViewModelTest, AnUnreadableStoredScriptIsShownAndNotErasedBySave) {
    FormBed bed;
    // JSON cut off in the middle of a value, so it cannot be parsed.
    auto model = bed.edit(bed.storedCase(std::string("[{\"brickType\": ")));
    bed.show(*model);
    ASSERT_TRUE(model->unreadableScriptReason());
    EXPECT_FALSE(model->unreadableScriptReason()->empty());
    // Opening such a case raises no alert; the reason is offered separately, and the alert comes
    // with the attempt to save.
    EXPECT_FALSE(model->showValidationAlert());
    // The form falls back to the preflight step alone. Saved like that, it would be sent as no
    // script and the stored text would be lost, which is what the check on save prevents.
    ASSERT_EQ(model->scriptSteps().size(), 1u);
    EXPECT_EQ(model->scriptSteps()[0].brickType, BrickType::preflight);

    model->save();
    bed.finish();
    EXPECT_TRUE(bed.sent.empty());
    EXPECT_EQ(model->validationAlertTitle(), "Cannot Save — 1 Issue");
    EXPECT_EQ(model->validationAlertMessage(), "• The stored script cannot be read — saving would erase it.");

    // An import replaces the script on purpose.
    const auto document = exportTestCaseJSON("Imported", "", {labelStep(0, "Sign in")});
    model->importFromFile(bed.file("case.json", document));
    bed.finish();
    // With the reason gone, the check that blocked the first save no longer applies.
    EXPECT_EQ(model->unreadableScriptReason(), std::nullopt);
    model->save();
    bed.finish();
    ASSERT_EQ(bed.sent.size(), 1u);
    EXPECT_TRUE(bed.sent[0].script);

    // So does an edit of the steps.
    auto edited = bed.edit(bed.storedCase(std::string("not json")));
    bed.show(*edited);
    auto steps = edited->scriptSteps();
    steps.push_back(labelStep(1, "Sign in"));
    edited->setScriptSteps(steps);
    EXPECT_EQ(edited->unreadableScriptReason(), std::nullopt);
}

TEST(AddTestCaseViewModelTest, ImportReplacesTheFormOrLeavesItAsItWas) {
    FormBed bed;
    testing::LogCapture log;
    auto model = bed.edit(bed.storedCase(ScriptStep::encodeSteps({labelStep(1, "Old")})));
    bed.show(*model);
    // Kept for comparison: after each failed import the steps must equal this copy.
    const auto before = model->scriptSteps();

    struct Failure {
        const char* name;
        std::filesystem::path file;
        std::string message; // empty: any text
        std::string logLine;
    };
    const auto fifo = bed.files.path() / "pipe.json";
    // A pipe with no writer would block a reader that opens it, so the import has to refuse it by
    // its kind. /dev/zero is refused for the same kind of reason: it never ends.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = bed.file("huge.json", "");
    // 50 << 20 is 52,428,800 bytes. resize_file extends the empty file, so the test need not write
    // that content itself.
    std::filesystem::resize_file(huge, 50 << 20);
    const auto overCap = bed.file("over.json", "");
    // The smallest size that must be refused, which pins the limit at its edge.
    std::filesystem::resize_file(overCap, maxTestCaseJSONFileBytes + 1);
    // The deep document has 4,000,000 bytes, below the 4 MiB limit of 4,194,304, so it passes the
    // size check and the nesting limit is what stops it.
    const Failure failures[] = {
        {"missing file", bed.files.path() / "absent.json", "", "ERROR importFromFile() read failed: "},
        {"named pipe", fifo, "The file \"pipe.json\" is not a regular file.",
         "ERROR importFromFile() read failed: The file \"pipe.json\" is not a regular file."},
        {"device", "/dev/zero", "The file \"zero\" is not a regular file.", "ERROR importFromFile() read failed: "},
        {"50 MB", huge, "The file \"huge.json\" is larger than 4 MiB.", "ERROR importFromFile() read failed: "},
        {"one byte over", overCap, "The file \"over.json\" is larger than 4 MiB.", "ERROR importFromFile() read failed: "},
        {"deep", bed.file("deep.json", std::string(4'000'000, '[')),
         "Invalid JSON: the document nests deeper than 64 levels", "WARN importFromFile() validation failed: invalidJSON("},
        {"not JSON", bed.file("bad.json", "{ nope"), "", "WARN importFromFile() validation failed: invalidJSON("},
        {"no steps", bed.file("empty.json", R"({"schemaVersion":"1","title":"T","description":"","steps":[]})"),
         "Test case has no steps.", "WARN importFromFile() validation failed: noSteps"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        // The window's thread only starts the import: the file is read on the executor.
        model->importFromFile(f.file);
        // The import is running but its file is not read yet, so no outcome may show before
        // finish().
        EXPECT_TRUE(model->isImporting());
        EXPECT_FALSE(model->showValidationAlert());
        bed.finish();
        EXPECT_FALSE(model->isImporting());
        EXPECT_TRUE(model->showValidationAlert());
        EXPECT_EQ(model->validationAlertTitle(), "Import Failed");
        if (!f.message.empty()) {
            EXPECT_EQ(model->validationAlertMessage().toStdString(), f.message);
        }
        EXPECT_FALSE(model->validationAlertMessage().isEmpty());
        // Cuts the entry after its first space, so the level word is dropped and the lookup
        // matches category and text.
        EXPECT_TRUE(log.mentions(formCategory, f.logLine.substr(f.logLine.find(' ') + 1))) << log.dump();
        // A failure must not leave a half-imported form: title, description and steps are all as
        // before.
        EXPECT_EQ(model->title(), "Checkout");
        EXPECT_EQ(model->testDescription(), "Pays with a card");
        EXPECT_EQ(model->scriptSteps(), before);
        // Clears the alert, since the next round expects none while its import is still held.
        model->dismissAlert();
    }

    int replaced = 0;
    // Connected after the failures, so the count covers the successful import alone.
    QObject::connect(model.get(), &AddTestCaseViewModel::scriptStepsReplaced, [&] { ++replaced; });
    const auto document =
        exportTestCaseJSON("Imported title", "Imported text", {labelStep(0, "Sign in"), labelStep(1, "Welcome")});
    model->importFromFile(bed.file("good.json", document));
    // Starting the import does not signal yet; the steps are replaced when the result arrives.
    EXPECT_EQ(replaced, 0);
    bed.finish();
    EXPECT_EQ(replaced, 1) << "the editor is told";
    EXPECT_EQ(model->title(), "Imported title");
    EXPECT_EQ(model->testDescription(), "Imported text");
    // The document has two steps and the form three, because the import puts the preflight step in
    // front.
    ASSERT_EQ(model->scriptSteps().size(), 3u);
    EXPECT_EQ(model->scriptSteps()[0].brickType, BrickType::preflight);
    EXPECT_EQ(model->scriptSteps()[2].targetText, "Welcome");
    EXPECT_TRUE(model->isEditMode());
    EXPECT_TRUE(log.contains("INFO", formCategory, "importFromFile() -- url=good.json"));
    EXPECT_TRUE(log.contains("INFO", formCategory, "importFromFile() -- imported title='Imported title', 2 step(s)"));

    model->save();
    bed.finish();
    ASSERT_EQ(bed.sent.size(), 1u);
    EXPECT_EQ(bed.sent[0].kind, "update") << "the mode stays";
    EXPECT_EQ(bed.sent[0].title, "Imported title");
    // The preflight step is left out again on the way to the store.
    EXPECT_EQ(ScriptStep::decodeSteps(bed.sent[0].script).steps.size(), 2u);
}

TEST(AddTestCaseViewModelTest, AFailedApplicationListingRaisesTheErrorAlertAndKeepsTheList) {
    FormBed bed;
    testing::LogCapture log;
    auto model = bed.create();
    // Loads the two applications first, so there is a list for the failed reload to keep.
    bed.show(*model);
    bed.listError = "The store could not be read.";
    model->loadApplications();
    bed.finish();
    EXPECT_EQ(model->applications().size(), 2u);
    EXPECT_EQ(model->validationAlertTitle(), "Error");
    EXPECT_EQ(model->validationAlertMessage(), "Failed to load applications:\nThe store could not be read.");
    EXPECT_TRUE(log.contains("ERROR", formCategory, "loadApplications() failed: The store could not be read."));

    // Of two loads in flight, the newer one's list stays, whichever ends last.
    bed.listError.reset();
    model->loadApplications();
    model->loadApplications();
    // Takes both works out of the executor, leaving it empty, so the test can run them in an order
    // of its own.
    auto works = std::exchange(bed.held.held, {});
    ASSERT_EQ(works.size(), 2u);
    // Each work reads the bed's list when it runs, so changing the list between the two gives them
    // different answers.
    bed.applications = {namedApplication("Newest")};
    works[1].second();
    testing::processEvents();
    bed.applications = {namedApplication("Stale")};
    // The older load ends last and brings "Stale". Its result must be dropped, or a slow early
    // request would overwrite the newer list.
    works[0].second();
    testing::processEvents();
    ASSERT_EQ(model->applications().size(), 1u);
    EXPECT_EQ(model->applications()[0].appName, "Newest");
}

} // namespace
} // namespace kelvora::ui
