/*
 * Drives the file list screen as a user would, by clicking buttons, selecting rows and dropping
 * files, and then checks the widgets together with the model behind them. A bed joins the screen
 * to a list model, an add sheet model and hooks that supply application names and detail actions.
 * Sheets and confirmations do not block: they exist as soon as the click or selection returns, but
 * the view forgets them only after events have run, hence the waitFor after a reject. Row numbers
 * in the tests follow from the newest-first order of the records.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QItemSelectionModel>

#include "team/TeamApiError.h"
#include "ui/UiTestSupport.h"
#include "ui/team/TeamErrorBanner.h"
#include "ui/testfiles/AddTestFileInfoTestSupport.h"
#include "ui/testfiles/TeamTestFileInfoDetailModel.h"
#include "ui/testfiles/TeamTestFileInfoDetailView.h"
#include "ui/testfiles/TeamTestFileInfoListView.h"
#include "ui/testfiles/TestFileListTestSupport.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// The screen over the list bed; its add sheet opens over the add bed's model.
struct TestFilesScreenBed {
    // Without withAdd the add factory stays unset, which is how the screen learns that adding is
    // not offered. tweak runs after the defaults and before the hooks are moved into the view, so
    // it can replace them. The lambdas capture this, so the bed must not be copied or moved.
    explicit TestFilesScreenBed(bool withAdd = true, std::function<void(TeamTestFileInfoListView::Hooks&)> tweak = {}) {
        TeamTestFileInfoListView::Hooks hooks;
        if (withAdd) hooks.addViewModelFactory = [this](QWidget*) { return add.model; };
        // Knows a single id. For any other it answers with an empty string, and the row then falls
        // back to a shortened id.
        hooks.applicationNameResolver = [this](const Uuid& id) { return id == named ? std::string("Shop") : ""; };
        if (tweak) tweak(hooks);
        // The window becomes the view's parent and deletes it, which is why view is a plain
        // pointer.
        view = new TeamTestFileInfoListView(list.model, std::move(hooks), list.desk.context, &window);
        window.resize(1200, 700);
    }
    void show() { testing::showAtDefaultSize(window); }
    QWidget* page() const { return view->content()->currentWidget(); }
    // The widget of `name` in the actions cell of `row`.
    template <class T>
    T* action(int row, const char* name) const {
        // Looks the cell up on each call, because a reload may have replaced the row's widgets.
        // The cell is dereferenced, so the row must exist.
        return findByName<T>(*view->table()->cellWidget(row, TeamTestFileInfoListView::actionsColumn), name);
    }

    // The two beds come before window on purpose: members are destroyed in reverse order, so the
    // window and its view go while the models they use still exist.
    testing::TestFileListBed list;
    testing::AddFileBed add;
    Uuid named = Uuid::generate();
    QWidget window;
    TeamTestFileInfoListView* view;
};

TEST(TeamTestFileInfoListViewSmokeTest, ContentStatesFollowTheRecordsAndTheFilters) {
    TestFilesScreenBed bed;
    bed.show();
    // No records and no filter lead to the help page, and the filter bar stays hidden because
    // there is nothing to filter.
    EXPECT_EQ(bed.page()->objectName(), "testFiles.help");
    EXPECT_FALSE(findByName(bed.window, "testFiles.filterBar")->isVisibleTo(&bed.window));

    // The help's add action opens the add sheet over a fresh model.
    auto* add = findByName<QPushButton>(bed.window, "testFileInfo.add");
    ASSERT_NE(add, nullptr);
    add->click();
    ASSERT_NE(bed.view->addSheet(), nullptr);
    // The model's flag and the sheet move together: set while the sheet is open, cleared once it
    // has closed.
    EXPECT_TRUE(bed.list.model.showAddSheet());
    bed.view->addSheet()->reject();
    EXPECT_TRUE(testing::waitFor([&] { return bed.view->addSheet() == nullptr; }));
    EXPECT_FALSE(bed.list.model.showAddSheet());

    bed.list.record("shop.apk");
    bed.list.load();
    EXPECT_EQ(bed.page(), bed.view->table());
    EXPECT_TRUE(findByName(bed.window, "testFiles.filterBar")->isVisibleTo(&bed.window));
    // One record is loaded and its name lacks this text, so zero rows now mean "filtered out" and
    // not "no files yet".
    bed.list.model.setSearchText("nothing");
    EXPECT_EQ(bed.page()->objectName(), "testFiles.filteredEmpty");
    auto* reset = findByName<QPushButton>(*bed.page(), "listFilterEmptyHint.reset");
    ASSERT_NE(reset, nullptr);
    // Reset has to clear the search in the model as well, or the table would stay empty.
    reset->click();
    EXPECT_EQ(bed.page(), bed.view->table());
    EXPECT_EQ(bed.list.model.searchText(), "");
}

TEST(TeamTestFileInfoListViewSmokeTest, RowsShowTheirLabelsAndTheActionsTheirRecordAllows) {
    TestFilesScreenBed bed;
    // A fixed id, so the shortened label can be spelled out below: its first eight characters and
    // an ellipsis.
    const auto unnamed = Uuid::parse("ABCDEF12-0000-4000-8000-000000000001").value();
    bed.list.record("team.apk", 4, [&](TestFileInfo& r) {
        r.applicationId = bed.named;
        r.shortVersion = "2.1";
        r.buildNumber = "7";
        r.ownerDisplayName = "Ada";
        r.downloadURL = "ftp://example.test/team.apk";
    });
    bed.list.record("local.apk", 3, [](TestFileInfo& r) {
        r.setOrigin(TestFileOrigin::local);
        r.buildNumber = "9";
    });
    bed.list.record("archived.apk", 2, [&](TestFileInfo& r) {
        r.applicationId = unnamed;
        r.isArchived = true;
        r.ownerID = "1234567890";
        r.branchKindRaw = "nightly-x";
        r.downloadURL = "https://example.test/a.apk";
    });
    // Needed for the third record to be listed at all; events run so that all three rows are
    // loaded before the window shows.
    bed.list.model.setShowArchived(true);
    testing::processEvents();
    bed.show();
    auto* table = bed.view->table();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    // With sorting off a table row keeps the same position as its entry in model.items(), which
    // the look at items()[1] further down relies on.
    EXPECT_FALSE(table->isSortingEnabled());
    const auto label = [&](int row, int column, const char* name) {
        auto* cell = table->cellWidget(row, column);
        auto* found = cell->objectName() == name ? qobject_cast<QLabel*>(cell) : findByName<QLabel>(*cell, name);
        return found ? found->text() : QString("<none>");
    };
    using V = TeamTestFileInfoListView;
    struct Case {
        int row;
        QString application, version, owner;
    };
    // Row 0 has everything: the resolver's name, "2.1" with build 7 in brackets, and the display
    // name. Row 1 has a build number only, so "9" stands alone and the rest are dashes. Row 2 has
    // an id without a name and an owner without a display name, "1234567890", and both are cut to
    // eight characters.
    const Case cases[] = {{0, "Shop", "2.1 (7)", "Ada"}, {1, "—", "9", "—"}, {2, "ABCDEF12…", "—", "12345678…"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(label(c.row, V::applicationColumn, "testFiles.application"), c.application);
        EXPECT_EQ(label(c.row, V::versionColumn, "testFiles.version"), c.version);
        EXPECT_EQ(label(c.row, V::ownerColumn, "testFiles.owner"), c.owner);
    }
    EXPECT_EQ(table->cellWidget(2, V::kindColumn)->toolTip(), "Unknown branch kind from server: nightly-x");

    // A team row: the URL menu offers Copy but not Open for ftp; "Archive".
    auto* url = bed.action<QToolButton>(0, "testFiles.url");
    EXPECT_TRUE(url->isEnabled());
    const auto actions = url->menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    // Copying needs no more than a link; opening needs a web link.
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[1]->isEnabled());
    actions[0]->trigger();
    EXPECT_EQ(bed.list.desk.clipboard.copied, std::vector<std::string>{"ftp://example.test/team.apk"});
    EXPECT_EQ(bed.action<QPushButton>(0, "testFiles.change")->text(), "Archive");
    bed.action<QPushButton>(0, "testFiles.change")->click();
    ASSERT_NE(bed.view->confirmation(), nullptr);
    EXPECT_EQ(bed.view->confirmation()->text(),
              "Archive \"team.apk\" for the whole team? You can restore it from Show Archived.");
    // Rejecting must change nothing; the count of changes at the end of the test covers this.
    bed.view->confirmation()->reject();
    EXPECT_TRUE(testing::waitFor([&] { return bed.view->confirmation() == nullptr; }));

    // A local row: no URL, no history, "Delete" behind its own confirmation.
    EXPECT_FALSE(bed.action<QToolButton>(1, "testFiles.url")->isEnabled());
    EXPECT_FALSE(bed.action<QToolButton>(1, "testFiles.history")->isEnabled());
    ASSERT_NE(findByName(*table->cellWidget(1, V::applicationColumn), "testFiles.localBadge"), nullptr);
    auto* remove = bed.action<QPushButton>(1, "testFiles.change");
    EXPECT_EQ(remove->text(), "Delete");
    remove->click();
    ASSERT_NE(bed.view->confirmation(), nullptr);
    EXPECT_EQ(bed.view->confirmation()->windowTitle(), "Delete local file?");
    EXPECT_TRUE(bed.view->confirmation()->text().contains("\"local.apk\""));
    bed.view->confirmation()->reject();
    EXPECT_TRUE(testing::waitFor([&] { return bed.view->confirmation() == nullptr; }));
    // Read from the store itself: a rejected deletion leaves the record in place.
    EXPECT_TRUE(bed.list.records.real.fetch(bed.list.model.items()[1].id).has_value());

    // An archived row: "Restore", disabled with the busy indicator while it runs.
    auto* restore = bed.action<QPushButton>(2, "testFiles.change");
    EXPECT_EQ(restore->text(), "Restore");
    bool busyShown = false;
    // Running events inside the change lets the view redraw the row as busy while the restore is
    // still under way. The button is looked up afresh because that redraw may have replaced it.
    bed.list.duringChange = [&] {
        testing::processEvents();
        busyShown = findByName(*table->cellWidget(2, V::actionsColumn), "testFiles.busy") != nullptr &&
                    !bed.action<QPushButton>(2, "testFiles.change")->isEnabled();
    };
    restore->click();
    testing::processEvents();
    EXPECT_TRUE(busyShown);
    // The one change is the restore, which ran without a confirmation; the rejected archive left
    // no trace.
    EXPECT_EQ(bed.list.changes.size(), 1u);
}

TEST(TeamTestFileInfoListViewSmokeTest, ColumnsAreAsWideAsTheirHeadersAndCellsNeed) {
    TestFilesScreenBed bed;
    // A local and an archived team row, so the columns have to fit the local badge as well as the
    // differing action buttons.
    bed.list.record("local.apk", 3, [](TestFileInfo& r) { r.setOrigin(TestFileOrigin::local); });
    bed.list.record("team.apk", 4, [](TestFileInfo& r) {
        r.downloadURL = "https://example.test/team.apk";
        r.isArchived = true;
    });
    bed.list.model.setShowArchived(true);
    testing::processEvents();
    bed.show();
    auto* table = bed.view->table();
    ASSERT_EQ(table->rowCount(), 2);
    for (int c = 0; c < table->columnCount(); ++c) {
        // At least as wide, not exactly as wide: a column may take more room than its header or
        // cells ask for.
        EXPECT_GE(table->columnWidth(c), table->horizontalHeader()->sectionSizeHint(c)) << "header of column " << c;
        for (int row = 0; row < table->rowCount(); ++row)
            EXPECT_GE(table->columnWidth(c), table->cellWidget(row, c)->sizeHint().width())
                << "row " << row << " column " << c;
    }
}

TEST(TeamTestFileInfoListViewSmokeTest, ShowExistingRecordSelectsTheRowThoughNoRowChanged) {
    TestFilesScreenBed bed;
    // The older of the two, so it sits in row 1 and cannot be mistaken for a selection that simply
    // fell on the first row.
    const auto existing = bed.list.record("existing.apk", 1);
    bed.list.record("newer.apk", 2);
    bed.show();
    testing::processEvents();
    ASSERT_EQ(bed.view->table()->rowCount(), 2);

    bed.view->openAddSheet();
    ASSERT_NE(bed.view->addSheet(), nullptr);
    bed.add.model->setSelectedApplication(bed.add.applications.front());
    ASSERT_TRUE(bed.add.drop(bed.add.file("Demo.apk")));
    // The team's refusal carries the id of the record that already has this file, and that id is
    // what the sheet's "show existing" action leads to. It must be set before submit(), which runs
    // into it.
    bed.add.teamFailure = [id = existing.id] { throw TeamApiError::duplicateChecksum(id); };
    bed.add.model->setDownloadURL("https://example.com/Demo.apk");
    bed.add.model->submit();
    auto* show = findByName<QPushButton>(*bed.view->addSheet(), "addFile.showExisting");
    ASSERT_NE(show, nullptr);
    show->click();
    testing::processEvents();
    const auto selected = bed.view->table()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 1);
    // Selecting a row by hand opens its detail, so the selection made here has to be told apart
    // from that.
    EXPECT_EQ(bed.view->detailSheet(), nullptr) << "selected, not opened";
}

TEST(TeamTestFileInfoListViewSmokeTest, ADroppedBuildOpensTheAddSheetAndAnythingElseSaysWhyInTheBanner) {
    TestFilesScreenBed bed;
    bed.show();
    const auto url = [](const std::filesystem::path& p) { return QUrl::fromLocalFile(QString::fromStdString(p.string())); };
    // False means refused. The reason goes into the list model's error message, and the banner
    // shows that same text.
    EXPECT_FALSE(bed.view->acceptDroppedURLs({url(bed.add.file("notes.txt"))}));
    EXPECT_EQ(bed.view->addSheet(), nullptr);
    ASSERT_TRUE(bed.list.model.errorMessage().has_value());
    EXPECT_FALSE(bed.list.model.errorMessage()->empty());
    auto* banner = findByName<TeamErrorBanner>(bed.window, "teamErrorBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisibleTo(&bed.window));
    EXPECT_EQ(banner->messageLabel()->text().toStdString(), *bed.list.model.errorMessage());

    EXPECT_TRUE(bed.view->acceptDroppedURLs({url(bed.add.file("build.apk"))}));
    ASSERT_NE(bed.view->addSheet(), nullptr);
    bed.view->addSheet()->reject();
    EXPECT_TRUE(testing::waitFor([&] { return bed.view->addSheet() == nullptr; }));

    // Without an add factory drops are refused silently.
    TestFilesScreenBed bare(false);
    // The same kind of file that was accepted above, so only the absent factory explains the
    // refusal.
    EXPECT_FALSE(bare.view->acceptDroppedURLs({url(bare.add.file("build.apk"))}));
    EXPECT_EQ(bare.list.model.errorMessage(), std::nullopt);
}

TEST(TeamTestFileInfoListViewSmokeTest, ARowOpensItsDetailWhichFollowsTheReloadsAndClosingItClearsTheSelection) {
    // Declared before the bed because the hook inside the bed's view refers to it and must not
    // outlive it.
    std::vector<std::string> revealed;
    TestFilesScreenBed bed(true, [&](TeamTestFileInfoListView::Hooks& hooks) {
        hooks.detailActions.revealInFinder = [&](const TestFileInfo& r) { revealed.push_back(r.fileName); };
    });
    const auto shop = bed.list.record("shop.apk", 2, [&](TestFileInfo& r) {
        r.applicationId = bed.named;
        // A stored local file makes the detail count as attached, which gives it the reveal button
        // and lets the later change be noticed.
        r.localFilePath = "ABC_shop.apk";
    });
    bed.list.record("other.apk", 1);
    bed.show();
    auto* table = bed.view->table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(bed.view->detailSheet(), nullptr) << "appearing opens nothing";

    table->selectRow(0);
    auto* detail = bed.view->detailSheet();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->model().fileInfo().id, shop.id);
    EXPECT_EQ(detail->model().applicationName(), "Shop");
    findByName<QPushButton>(*detail, "fileDetail.local.reveal")->click();
    EXPECT_EQ(revealed, std::vector<std::string>{"shop.apk"});

    // The store changes and the list reloads: the open detail reads its record again.
    bed.list.records.real.attachLocalFile(shop.id, std::nullopt, std::nullopt);
    bed.list.load();
    EXPECT_FALSE(detail->model().isAttached());

    detail->reject();
    EXPECT_TRUE(testing::waitFor([&] { return bed.view->detailSheet() == nullptr; }));
    // The selection must be cleared on closing: selecting a row that is still selected changes
    // nothing in Qt, so the same row could not be opened a second time.
    EXPECT_TRUE(table->selectedItems().isEmpty());
    table->selectRow(0);
    ASSERT_NE(bed.view->detailSheet(), nullptr) << "the same row opens again";

    // Without a history factory the history action only closes the detail.
    findByName<QPushButton>(*bed.view->detailSheet(), "fileDetail.history")->click();
    EXPECT_TRUE(testing::waitFor([&] { return bed.view->detailSheet() == nullptr; }));
    // One more round of events after the detail has gone, to give a history sheet the chance to
    // appear before its absence is checked.
    testing::processEvents();
    EXPECT_EQ(bed.view->historySheet(), nullptr);
}

} // namespace
} // namespace kelvora::ui
