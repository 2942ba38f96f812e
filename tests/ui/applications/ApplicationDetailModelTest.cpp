/*
 * Tests the model behind the application detail window: viewing, editing, saving and reacting to a
 * team sync. The bed feeds it a stored application and an update function that records its
 * arguments, can be made to fail, and otherwise writes to the same repository the model fetches
 * from. Saves wait on a held executor, so a test can act while one is under way. A sync is
 * imitated by writing to the repository and emitting the signal.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/AppError.h"
#include "team/TeamApiError.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/applications/ApplicationDetailModel.h"
#include "ui/applications/ApplicationsTestSupport.h"

namespace kelvora::ui {
namespace {

// A detail model over the list bed's store; the update records its call and throws what the
// test sets, on a held executor.
struct DetailModelBed : testing::ApplicationListBed {
    testing::HeldExecutor held;
    // One row per call, which lets a test check both the arguments and that the update ran exactly
    // once.
    std::vector<std::vector<std::string>> updates; // id, name, tag, description
    std::function<void()> fail;
    // Must stay above the model, which is constructed from it. The model comes last in the bed, so
    // it is also destroyed before the executor and the vectors it refers to.
    TestedApplication shop = stored("Shop", "beta");
    ApplicationDetailModel model{shop,
                                 [this](const Uuid& id, const std::string& name, const std::string& tag,
                                        const std::string& description) {
                                     updates.push_back({id.toString(), name, tag, description});
                                     // Throws before anything is written, so a failed save leaves
                                     // the stored application as it was, although the call is
                                     // already recorded.
                                     if (fail) fail();
                                     auto a = *applications.real.fetch(id);
                                     a.appName = name;
                                     a.tag = tag;
                                     a.appDescription = description;
                                     applications.real.save(a);
                                 },
                                 ApplicationDetailModel::fetchThrough(applications.real), &signals, held};

    void finish() {
        held.runAll();
        testing::processEvents();
    }
};

TEST(ApplicationDetailModelTest, SavesTrimmedValuesAndShowsTheStoredOnes) {
    DetailModelBed bed;
    bed.model.startEditing();
    EXPECT_EQ(bed.model.editName(), "Shop");
    EXPECT_EQ(bed.model.editTag(), "beta");
    bed.model.setEditName("  Shop Pro \n");
    // Blanks alone are a valid tag and mean none: the update receives "" and the former "beta" is
    // removed. Only the name may not be blank.
    bed.model.setEditTag("   ");
    bed.model.setEditDescription(" Back office ");
    bed.model.save();
    EXPECT_TRUE(bed.model.isSaving());
    // A save under way blocks another one, even though the form's values are valid.
    EXPECT_FALSE(bed.model.canSave());
    bed.finish();
    EXPECT_EQ(bed.updates, (std::vector<std::vector<std::string>>{{bed.shop.id.toString(), "Shop Pro", "", "Back office"}}));
    EXPECT_FALSE(bed.model.isEditing());
    EXPECT_FALSE(bed.model.isSaving());
    // Read after the update and equal to the stored values, not to the raw text with its blanks.
    EXPECT_EQ(bed.model.application().appName, "Shop Pro");
    EXPECT_EQ(bed.model.application().tag, "");
}

TEST(ApplicationDetailModelTest, ABlankNameIsRefusedWithoutACall) {
    DetailModelBed bed;
    bed.model.startEditing();
    bed.model.setEditName(" \n ");
    EXPECT_FALSE(bed.model.canSave());
    bed.model.save();
    EXPECT_EQ(bed.model.errorMessage(), std::optional<std::string>("Application name must not be empty"));
    // Refused before the executor is involved; the form stays open with the message.
    EXPECT_TRUE(bed.held.held.empty());
    EXPECT_TRUE(bed.model.isEditing());
    EXPECT_FALSE(bed.model.isSaving());
}

TEST(ApplicationDetailModelTest, FailedSavesKeepTheFormWithTheirMessage) {
    struct Case {
        std::function<void()> fail;
        std::string message;
    };
    // Known team errors get a message written for this form, while a server error or any other
    // exception shows its own what() text.
    const Case cases[] = {
        {[] { throw TeamApiError::networkError("The Internet connection appears to be offline."); },
         "Network error: The Internet connection appears to be offline.. Please try again."},
        {[] { throw TeamApiError::versionConflict(); },
         "This application was updated by someone else. Close and reopen this window to see the latest version, then "
         "re-apply your edits."},
        {[] { throw TeamApiError::duplicateName(); },
         "Another application with this name already exists in your team. Pick a different name."},
        {[] { throw TeamApiError::forbidden(); }, "You don't have permission to edit this application."},
        {[] { throw TeamApiError::serverError(500); }, TeamApiError::serverError(500).what()},
        {[] { throw std::runtime_error("Database Error: Application not found locally. Try refreshing."); },
         "Database Error: Application not found locally. Try refreshing."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        DetailModelBed bed;
        bed.fail = c.fail;
        bed.model.startEditing();
        bed.model.setEditName("Renamed");
        bed.model.save();
        bed.finish();
        EXPECT_EQ(bed.model.errorMessage(), c.message);
        EXPECT_TRUE(bed.model.isEditing());
        EXPECT_FALSE(bed.model.isSaving());
        // The typed name survives the failure and saving is allowed again, so the user can retry
        // without typing anew.
        EXPECT_EQ(bed.model.editName(), "Renamed");
        EXPECT_TRUE(bed.model.canSave());
    }
}

TEST(ApplicationDetailModelTest, CancelWhileSavingReturnsToViewingAndTheLateOutcomeStillApplies) {
    DetailModelBed bed;
    bed.model.startEditing();
    bed.model.setEditName("Renamed");
    bed.model.save();
    // Cancelling closes the form but does not withdraw the update that is already queued. That is
    // why isEditing() and isSaving() differ here, and why the rename still arrives after finish().
    bed.model.cancelEditing();
    EXPECT_FALSE(bed.model.isEditing());
    EXPECT_TRUE(bed.model.isSaving());
    bed.finish();
    EXPECT_FALSE(bed.model.isSaving());
    EXPECT_EQ(bed.model.application().appName, "Renamed");

    // A late failure shows its message.
    bed.fail = [] { throw TeamApiError::forbidden(); };
    // Nothing is changed in this edit: the save goes through with the name as it is, so the
    // failure comes from the update and not from validation.
    bed.model.startEditing();
    bed.model.save();
    bed.model.cancelEditing();
    bed.finish();
    EXPECT_EQ(bed.model.errorMessage(), std::optional<std::string>("You don't have permission to edit this application."));
}

TEST(ApplicationDetailModelTest, ASyncShowsARenameMadeElsewhereAndLeavesAnOpenEditAlone) {
    DetailModelBed bed;
    bed.model.startEditing();
    bed.model.setEditName("My edit");
    // Writes straight to the repository, past the model, as a sync would; until the signal is
    // emitted the model has no cause to look again.
    auto elsewhere = *bed.applications.real.fetch(bed.shop.id);
    elsewhere.appName = "Shop 2";
    elsewhere.isArchived = true;
    elsewhere.archivedAt = bed.desk.clock.now();
    bed.applications.real.save(elsewhere);
    bed.signals.teamSyncDidComplete.emit(1);
    testing::processEvents();
    EXPECT_EQ(bed.model.application().appName, "Shop 2");
    EXPECT_TRUE(bed.model.application().isArchived);
    // The refreshed application and the edit fields are kept apart: the view shows "Shop 2" while
    // the field still holds "My edit". Overwriting the field would lose the user's typing.
    EXPECT_EQ(bed.model.editName(), "My edit");
    EXPECT_TRUE(bed.model.isEditing());
}

} // namespace
} // namespace kelvora::ui
