/*
 * Builds the applications page twice from one ViewModelFactory and checks that both builds work
 * with the same list model. That model's organization is first cleared and in the end has to be
 * the session's id.
 */
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/applications/TeamApplicationListView.h"
#include "ui/applications/TeamApplicationListViewModel.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowTestSupport.h"

namespace kelvora::ui {
namespace {

class ApplicationsPageTest : public ::testing::Test, protected testing::MainWindowFixture {};

TEST_F(ApplicationsPageTest, TheListModelIsKeptAndEachPageWritesTheSessionsOrganizationIn) {
    ViewModelFactory factory(*context, workspace, localRuntime(), nullptr);
    ASSERT_TRUE(factory.screens().hasPage(SidebarItem::applications));
    auto content = factory.makeContentViewModel(session());
    QWidget host;
    // Given host and also owned here. It is declared after host, so it is destroyed first and
    // leaves host's children before host deletes them.
    std::unique_ptr<QWidget> page(factory.screens().pages.at(SidebarItem::applications)(*content, &host));
    ASSERT_NE(dynamic_cast<TeamApplicationListView*>(page.get()), nullptr);
    // The organization is empty after this call, so the id expected below must be written by what
    // follows.
    auto* model = factory.makeTeamApplicationListViewModel(std::nullopt);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->currentOrgID(), std::nullopt);

    std::unique_ptr<QWidget> again(factory.screens().pages.at(SidebarItem::applications)(*content, &host));
    EXPECT_EQ(factory.makeTeamApplicationListViewModel(content->organizationId()), model);
    EXPECT_EQ(model->currentOrgID(), Uuid::parse("1F2E3D4C-5B6A-4978-8899-AABBCCDDEEFF"));
    // Without the create use case there is no registration model, so no sheet opens.
    EXPECT_EQ(factory.makeAddTestedApplicationViewModel(), nullptr);
}

} // namespace
} // namespace kelvora::ui
