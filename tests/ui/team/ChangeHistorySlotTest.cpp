/*
 * Checks that the main window has a change history sheet registered, and that without the use case
 * both the factory method and the slot give null.
 */
#include <gtest/gtest.h>

#include "ui/app/ViewModelFactory.h"
#include "ui/main/MainWindowTestSupport.h"
#include "ui/team/ChangeHistoryViewModel.h"

namespace kelvora::ui {
namespace {

class ChangeHistorySlotTest : public ::testing::Test, protected testing::MainWindowFixture {};

TEST_F(ChangeHistorySlotTest, TheMainWindowSlotIsFilledAndOpensNothingWithoutTheUseCase) {
    ViewModelFactory factory(*context, workspace, localRuntime(), nullptr);
    ASSERT_TRUE(factory.screens().hasSheet(SheetSlot::changeHistory));
    EXPECT_EQ(factory.makeChangeHistoryViewModel("TEST_FILE_INFO", Uuid::generate()), nullptr);

    ChangeHistorySheetItem item;
    item.entityType = "TEST_FILE_INFO";
    item.entityId = Uuid::generate();
    auto model = factory.makeContentViewModel(session());
    // The slot hands the missing model on as a null sheet, so whoever opens a slot must accept
    // null.
    EXPECT_EQ(factory.screens().sheets.at(SheetSlot::changeHistory)(item, *model, nullptr), nullptr);
}

} // namespace
} // namespace kelvora::ui
