/*
 * Follows the add-application form from typed text to stored record or error message. Most tests
 * put the real create use case behind the form, so trimming, the duplicate rule and the write to
 * the store are exercised together. Saves go to an executor that holds the work, which lets a test
 * look at the form between save() and the outcome. The last test swaps the use case for a function
 * that throws.
 */
#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

#include "catalog/CatalogWritePath.h"
#include "catalog/TeamCreateApplicationUseCase.h"
#include "persistence/TeamOutboxRepository.h"
#include "testing/CountingDrain.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/applications/AddTestedApplicationViewModel.h"
#include "ui/applications/ApplicationsTestSupport.h"

namespace kelvora::ui {
namespace {



constexpr const char* formCategory = "AddAppVM";
constexpr const char* duplicateMessage =
    "An application with this name already exists in your team. Pick a different name.";

// The real create use case over the bed's store; work held until the test runs it.
struct RegistrationBed : testing::ApplicationListBed {
    TeamOutboxRepository outbox{store};
    testing::CountingDrain drain;
    TeamCreateApplicationUseCase create{applications, CatalogLocalWrite(store, outbox, drain, desk.clock),
                                        [] { return std::optional<std::string>("user-1"); }};
    // Work queued by save() stays here until finish(), so isSaving() can be observed as true
    // without a race.
    testing::HeldExecutor held;

    std::unique_ptr<AddTestedApplicationViewModel> form() {
        return std::make_unique<AddTestedApplicationViewModel>(AddTestedApplicationViewModel::createThrough(create), held);
    }
    // Two stages: run the held create, then process the events that bring its outcome back to the
    // form.
    void finish() {
        held.runAll();
        testing::processEvents();
    }
};

TEST(AddTestedApplicationViewModelTest, SavesTheTrimmedValuesAndLogsThemAsTyped) {
    RegistrationBed bed;
    testing::LogCapture log;
    auto model = bed.form();
    EXPECT_TRUE(log.contains("INFO", formCategory, "🏗️ AddTestedApplicationViewModel initialized"));
    model->setAppName("  Shop \n");
    model->setTag(" beta\t");
    model->setAppDescription("\nBack office ");
    model->save();
    // Nothing has been written yet; the create is still held.
    EXPECT_TRUE(model->isSaving());
    bed.finish();
    EXPECT_FALSE(model->isSaving());
    EXPECT_TRUE(model->saveSucceeded());
    EXPECT_EQ(model->validationError(), std::nullopt);
    // The name, tag and description are stored without their outer blanks, tabs and line breaks,
    // while the inner space of "Back office" stays.
    const auto stored = bed.applications.fetchAll(true);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].appName, "Shop");
    EXPECT_EQ(stored[0].tag, "beta");
    EXPECT_EQ(stored[0].appDescription, "Back office");
    // The log keeps the raw input, blanks included, unlike the stored record. The list is compared
    // whole, so an extra INFO line of this category would fail the test.
    EXPECT_EQ(log.messages("INFO", formCategory),
              (std::vector<std::string>{"🏗️ AddTestedApplicationViewModel initialized",
                                        "💾 save() — name='  Shop \n', tag=' beta\t'", "✅ save() — application created"}));
}

TEST(AddTestedApplicationViewModelTest, RefusalsBecomeTheFormsMessage) {
    struct Case {
        std::string name;
        std::optional<std::string> message;
        std::string logLine; // "LEVEL message"
    };
    // Blank means empty after trimming, and the duplicate check ignores case: "sHoP" collides with
    // the stored "Shop".
    const Case cases[] = {
        {" \n ", "Application name must not be empty", "WARN ⚠️ save() — validation: name empty"},
        {"sHoP", duplicateMessage, "INFO save() rejected — duplicate name"},
        {"Old", std::nullopt, "INFO ✅ save() — application created"}, // only an archived one carries it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegistrationBed bed;
        bed.stored("Shop");
        // An archived application gives up its name, so "Old" can be created a second time.
        bed.stored("Old", "", 0, [](TestedApplication& a) { a.isArchived = true; });
        auto model = bed.form();
        testing::LogCapture log;
        model->setAppName(c.name);
        model->save();
        bed.finish();
        EXPECT_EQ(model->validationError(), c.message);
        EXPECT_EQ(model->saveSucceeded(), !c.message);
        EXPECT_FALSE(model->isSaving());
        const auto lines = log.category(formCategory);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.logLine), lines.end()) << log.dump();
        // Two applications are stored beforehand. A refusal leaves 2; the accepted "Old" makes 3,
        // as fetchAll(true) counts the archived one as well.
        EXPECT_EQ(bed.applications.fetchAll(true).size(), c.message ? 2u : 3u);
        EXPECT_EQ(model->appName(), c.name); // the typed value stays
    }
}

TEST(AddTestedApplicationViewModelTest, ABlankNameNeverStartsASaveAndTheNextSaveClearsTheMessage) {
    RegistrationBed bed;
    auto model = bed.form();
    model->save();
    EXPECT_FALSE(model->isSaving());
    // A blank name is refused inside save() itself, so no work reaches the executor and the
    // message is there at once.
    EXPECT_TRUE(bed.held.held.empty());
    EXPECT_TRUE(model->validationError());

    model->setAppName("Shop");
    // Records the message at every change signal. The first entry shows whether the old message
    // was gone when the form first announced the new save; checking only at the end would miss a
    // late clearing.
    std::vector<std::optional<std::string>> seen;
    QObject::connect(model.get(), &AddTestedApplicationViewModel::changed, model.get(),
                     [&] { seen.push_back(model->validationError()); });
    model->save();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), std::nullopt); // cleared before the create is awaited
    bed.finish();
    EXPECT_TRUE(model->saveSucceeded());
}

TEST(AddTestedApplicationViewModelTest, AnotherFailureShowsItsOwnDescription) {
    testing::TestUiContext desk;
    // The create function is given directly, and it throws something other than a known refusal.
    // The form must then show the exception's what() text unchanged and end the saving state, so
    // the user can try again.
    AddTestedApplicationViewModel model(
        [](const std::string&, const std::string&, const std::string&) {
            throw std::runtime_error("The database is locked.");
        },
        desk.executor);
    testing::LogCapture log;
    model.setAppName("Shop");
    model.save();
    testing::processEvents();
    EXPECT_EQ(model.validationError(), std::optional<std::string>("The database is locked."));
    EXPECT_TRUE(log.contains("ERROR", formCategory, "❌ save() failed: The database is locked."));
    EXPECT_FALSE(model.isSaving());
    EXPECT_FALSE(model.saveSucceeded());
}

} // namespace
} // namespace kelvora::ui
