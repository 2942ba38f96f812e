/*
 * Drives the application list screen through its real widgets, found by object name, and checks
 * what reaches the model, the hooks and the log. ScreenBed joins the parts: a test stores the
 * applications it wants shown, then calls build, which makes the view over the bed's model and
 * shows it. Creates go to a held executor, so a test decides when a save finishes, while search
 * delays and the copy toast follow a clock that the test advances by hand. Calls to processEvents
 * let queued Qt events run before expectations that depend on them.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>

#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/applications/AddTestedApplicationView.h"
#include "ui/applications/AddTestedApplicationViewModel.h"
#include "ui/applications/ApplicationsInfoContent.h"
#include "ui/applications/ApplicationsTestSupport.h"
#include "ui/applications/TeamApplicationListView.h"
#include "ui/team/ChangeHistoryView.h"
#include "ui/team/ChangeHistoryViewModel.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;
using testing::findByName;

// The screen over the list bed; the registration models create through `create` on a held
// executor, and the hooks record what they were asked.
struct ScreenBed : testing::ApplicationListBed {
    // Filled when a held create runs, not when Register is pressed, so it stays empty while a save
    // is pending.
    std::vector<std::string> created;
    // Holds submitted creates until runAll, which gives a test time to look at the sheet in its
    // saving state.
    testing::HeldExecutor held;
    // One entry for each view model the screen asked for, as entity type and id.
    std::vector<std::pair<std::string, Uuid>> histories;
    std::vector<Uuid> opened;
    // Declared last so that it is destroyed first: its hooks capture the bed and write to the
    // members above.
    std::unique_ptr<TeamApplicationListView> view;

    // A test that wants rows on the first display must store them before this call. The other
    // helpers need it to have run, since view is null until then.
    void build() {
        TeamApplicationListView::Hooks hooks;
        // The hooks capture this, so the bed has to stay where it is for as long as the view
        // lives.
        hooks.addViewModelFactory = [this] {
            return std::make_unique<AddTestedApplicationViewModel>(
                [this](const std::string& name, const std::string&, const std::string&) { created.push_back(name); },
                held);
        };
        // Records the request before building the model, so a test can check which entity was
        // asked for without looking at the sheet.
        hooks.changeHistoryViewModelFactory = [this](const std::string& type, const Uuid& id) {
            histories.emplace_back(type, id);
            return std::make_unique<ChangeHistoryViewModel>(
                type, id,
                [](const std::string&, const Uuid&, std::int64_t, std::int64_t, std::stop_token) {
                    // An empty page is enough here, because the tests look at the entity asked for
                    // and not at the history rows.
                    return std::vector<ChangeRecord>{};
                },
                desk.executor);
        };
        hooks.openDetail = [this](const TestedApplication& a) { opened.push_back(a.id); };
        hooks.contactEmail = "dev@example.com";
        // The hooks are moved into the view, so each one must be set before this line.
        view = std::make_unique<TeamApplicationListView>(model, std::move(hooks), desk.context);
        view->resize(900, 600);
        testing::showAtDefaultSize(*view);
        testing::processEvents();
    }
    // Names the page now in front, such as "applications.info" for the help panel,
    // "applications.table" for the rows or "listFilterEmptyHint" for a search without matches.
    QString content() const { return view->findChild<QStackedWidget*>("applications.content")->currentWidget()->objectName(); }
    template <class T = QWidget>
    T* find(const QString& name) const { return findByName<T>(*view, name); }
    // Searches at any depth and returns an empty list when nothing matches. It serves the widgets
    // repeated in each row, which share one object name.
    template <class T = QWidget>
    QList<T*> all(const QString& name) const { return view->findChildren<T*>(name); }
};

TEST(TeamApplicationListViewSmokeTest, TheEmptyStateIsTheHelpPanelWhoseButtonOpensTheSheet) {
    ScreenBed bed;
    // The capture has to start before build, because the onAppear line is written while the view
    // is being shown.
    testing::LogCapture log;
    bed.build();
    EXPECT_EQ(bed.content(), "applications.info");
    EXPECT_TRUE(log.contains("INFO", "TeamApplicationListView",
                             "🧱 onAppear — items.count=0, isLoading=false, errorMessage=nil"));
    auto* add = bed.find<QPushButton>("applications.info.add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), "New Application");
    // The toolbar hint belongs to the help sheet only; the test of that sheet checks the reverse,
    // a hint and no add button.
    EXPECT_EQ(bed.find("applications.info.toolbarHint"), nullptr);
    EXPECT_TRUE(testing::layoutProblems(*bed.view).empty());

    add->click();
    EXPECT_TRUE(bed.model.showAddSheet());
    ASSERT_NE(bed.view->addSheet(), nullptr);
    // Closes the sheet from its own side. The model's flag must follow, or the model would still
    // report an open sheet that is gone.
    bed.view->addSheet()->reject();
    testing::processEvents();
    EXPECT_FALSE(bed.model.showAddSheet());
}

TEST(TeamApplicationListViewSmokeTest, TheDatasetCountIsSaidOnceOnAppearanceThenOnlyWhenItChanges) {
    ScreenBed bed;
    testing::LogCapture log;
    bed.build();
    // Hiding and showing again makes a second appearance with the same, still empty, data, so a
    // second onAppear line is due but no second count line.
    bed.view->hide();
    bed.view->show();
    testing::processEvents();
    EXPECT_EQ(log.messages("INFO", "TeamApplicationListView").size(), 3u) << "two onAppear lines, one count line";
    // rfind with position 0 matches only at the start of a message, so this counts the lines with
    // that prefix whatever number follows it.
    const auto counts = [&] {
        int n = 0;
        for (const auto& m : log.messages("INFO", "TeamApplicationListView"))
            if (m.rfind("🧱 dataset count: ", 0) == 0) ++n;
        return n;
    };
    EXPECT_EQ(counts(), 1);
}

TEST(TeamApplicationListViewSmokeTest, TheHelpSheetShowsTheToolbarHintInstead) {
    ScreenBed bed;
    bed.build();
    bed.find<QToolButton>("applications.info.button")->click();
    auto* sheet = bed.view->infoSheet();
    ASSERT_NE(sheet, nullptr);
    // The same help content as the empty state, but here the toolbar is within reach once the
    // sheet closes, so the hint takes the place of the button.
    EXPECT_NE(sheet->findChild<QWidget*>("applications.info.toolbarHint"), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget*>("applications.info.add"), nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("infoSheet.title")->text(), "About Tested Applications");
}

TEST(TeamApplicationListViewSmokeTest, TheCopyToastGoesOneAndAHalfSecondsAfterTheFirstCopy) {
    testing::TestUiContext desk;
    // The panel is built without the list view; its toast takes its time from the desk's
    // scheduler, so the clock below controls it.
    ApplicationsInfoContent panel("dev@example.com", desk.clipboard, desk.scheduler, nullptr);
    panel.resize(640, 480);
    testing::showAtDefaultSize(panel);
    auto* contact = findByName<QPushButton>(panel, "applications.info.contact");
    EXPECT_EQ(contact->text(), "dev@example.com");
    EXPECT_EQ(contact->toolTip(), "Click to copy email");
    auto* toast = findByName(panel, "applications.info.toast");
    contact->click();
    EXPECT_EQ(desk.clipboard.copied, std::vector<std::string>{"dev@example.com"});
    EXPECT_TRUE(toast->isVisible());
    desk.clock.advance(1s);
    contact->click(); // does not extend the first one
    EXPECT_TRUE(toast->isVisible());
    // Now 1 s + 500 ms = 1.5 s after the first click. Had the second click restarted the delay,
    // the toast would stay until 2.5 s and the check below would fail.
    desk.clock.advance(500ms);
    testing::processEvents();
    EXPECT_FALSE(toast->isVisible());
    // The repeated click still copies; only the toast's hide time ignores it.
    EXPECT_EQ(desk.clipboard.copied.size(), 2u);
}

TEST(TeamApplicationListViewSmokeTest, ColumnsKeepTheirOwnMinimumWidths) {
    ScreenBed bed;
    // Without a stored application the help panel would be shown instead of the table.
    bed.stored("Shop", "beta", 1);
    bed.build();
    ASSERT_EQ(bed.content(), "applications.table");
    auto* header = bed.find<QTableWidget>("applications.table")->horizontalHeader();
    // Indexed by column number; the loop checks the first four, which the user can resize.
    const int minimums[] = {120, 60, 80, 80, 50};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        // 10 is below each minimum, so the size read back is the floor itself: column 0 asks for
        // 10 and gets 120.
        header->resizeSection(column, 10);
        EXPECT_EQ(header->sectionSize(column), minimums[column]);
    }
    EXPECT_EQ(header->sectionSize(4), 50) << "Version is fixed";
    // The loop left the other columns at 120 + 60 + 80 + 80 + 50 = 390, already more than 300, so
    // no width is left over to stretch into and Actions must hold its own minimum.
    bed.view->resize(300, 600); // the stretched Actions column too
    testing::processEvents();
    EXPECT_GE(header->sectionSize(5), 100);
}

TEST(TeamApplicationListViewSmokeTest, RowsOfferArchiveWithAConfirmationAndRestoreAtOnce) {
    ScreenBed bed;
    const auto active = bed.stored("Shop", "beta", 2);
    // The archived row also carries the unusual values, a pending sync and version 7, so that one
    // display covers them together.
    const auto archived = bed.stored("Old", "", 1, [](TestedApplication& a) {
        a.isArchived = true;
        a.syncStateRaw = "pending";
        a.version = 7;
    });
    // Set before build so that the first display already holds both the active and the archived
    // row.
    bed.model.setShowArchived(true);
    bed.build();
    ASSERT_EQ(bed.content(), "applications.table");
    EXPECT_TRUE(testing::layoutProblems(*bed.view).empty());
    // Each row offers only the action that fits its state, so with one row of each kind front()
    // below can only mean the intended button.
    EXPECT_EQ(bed.all("applications.row.archive").size(), 1);
    ASSERT_EQ(bed.all("applications.row.restore").size(), 1);
    ASSERT_EQ(bed.all("applications.row.archivedBadge").size(), 1);
    EXPECT_EQ(bed.all<QLabel>("applications.row.syncState").front()->toolTip(), "Waiting to sync with your team");
    const auto versions = bed.all<QLabel>("applications.row.version");
    EXPECT_EQ(versions.back()->text(), "v7");
    EXPECT_EQ(bed.all<QLabel>("applications.row.updated").front()->text(), "—");

    // Restore takes effect on this one click, with no alert in between.
    bed.all<QPushButton>("applications.row.restore").front()->click();
    testing::processEvents();
    EXPECT_EQ(bed.changes, (std::vector<std::pair<std::string, Uuid>>{{"restore", archived.id}}));

    // Archive only asks; Cancel leaves the application alone.
    bed.all<QPushButton>("applications.row.archive").front()->click();
    ASSERT_NE(bed.view->archiveConfirmation(), nullptr);
    // The candidate is set while the alert is open. Both answers must clear it, or a later
    // confirmation could refer to the wrong application.
    EXPECT_EQ(bed.view->archiveCandidate()->id, active.id);
    EXPECT_TRUE(bed.view->archiveConfirmation()->text().contains("Shop"));
    bed.view->archiveConfirmation()->findChild<QPushButton*>("itemConfirmationAlert.cancel")->click();
    testing::processEvents();
    EXPECT_FALSE(bed.view->archiveCandidate());
    // The single change is still the restore from above; the cancelled archive added none.
    EXPECT_EQ(bed.changes.size(), 1u);

    bed.all<QPushButton>("applications.row.archive").front()->click();
    bed.view->archiveConfirmation()->findChild<QPushButton*>("itemConfirmationAlert.confirm")->click();
    testing::processEvents();
    // The archive comes second in the record, after the restore, hence back().
    EXPECT_EQ(bed.changes.back(), std::pair(std::string("archive"), active.id));
    EXPECT_FALSE(bed.view->archiveCandidate());
}

TEST(TeamApplicationListViewSmokeTest, TheNameOpensTheDetailAndTheHistoryButtonItsSheet) {
    ScreenBed bed;
    const auto shop = bed.stored("Shop");
    bed.build();
    // The name cell is a plain widget and not a button, so the test sends it a real mouse click.
    QTest::mouseClick(bed.all("applications.row.nameCell").front(), Qt::LeftButton);
    EXPECT_EQ(bed.opened, std::vector<Uuid>{shop.id});

    bed.all<QPushButton>("applications.row.history").front()->click();
    EXPECT_EQ(bed.histories, (std::vector<std::pair<std::string, Uuid>>{{"TESTED_APPLICATION", shop.id}}));
    // The cast gives null both when no sheet is open and when the sheet is of another type, so the
    // one assertion covers both.
    auto* sheet = dynamic_cast<ChangeHistoryView*>(bed.view->historySheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->model().entityId(), shop.id);
}

TEST(TeamApplicationListViewSmokeTest, AFilteredEmptyListResetsTheSearchAndLoadsAtOnce) {
    ScreenBed bed;
    bed.stored("Shop");
    bed.build();
    bed.find<QLineEdit>("applications.search")->setText("zzz");
    // The search runs only after a delay on the desk's clock; setting the text alone leaves the
    // table as it was.
    bed.desk.clock.advance(300ms);
    testing::processEvents();
    ASSERT_EQ(bed.content(), "listFilterEmptyHint");
    bed.find<QLineEdit>("applications.search")->setText("zzzz"); // a reload still pending
    bed.find("listFilterEmptyHint")->findChild<QPushButton*>()->click();
    EXPECT_EQ(bed.find<QLineEdit>("applications.search")->text(), "");
    EXPECT_EQ(bed.model.searchText(), "");
    // If the reload for "zzzz" survived the reset, it could run later and filter the list again.
    EXPECT_FALSE(bed.model.hasPendingSearch());
    // The clock has not moved since the click, so the table can be back only because the reset
    // loads without the search delay.
    EXPECT_EQ(bed.content(), "applications.table");
    EXPECT_LE(bed.find("applications.searchBar")->width(), TeamApplicationListView::searchBarMaximumWidth);

    // Blanks count as no search: the help panel, not the hint.
    bed.applications.real.remove(bed.model.items().front().id);
    // Three blanks with an empty store: taken literally they would be a search without matches and
    // show the filter hint.
    bed.find<QLineEdit>("applications.search")->setText("   ");
    bed.desk.clock.advance(300ms);
    testing::processEvents();
    EXPECT_EQ(bed.content(), "applications.info");
}

TEST(TeamApplicationListViewSmokeTest, TheRegistrationSheetRegistersOnReturnAndReloadsTheList) {
    ScreenBed bed;
    bed.build();
    // Opened through the model and not the button, which shows that the view follows the flag
    // whoever sets it.
    bed.model.setShowAddSheet(true);
    auto* sheet = dynamic_cast<AddTestedApplicationView*>(bed.view->addSheet());
    ASSERT_NE(sheet, nullptr);
    testing::processEvents();
    EXPECT_GE(sheet->width(), 420);
    EXPECT_GE(sheet->height(), 380);
    EXPECT_TRUE(testing::layoutProblems(*sheet).empty());
    auto* name = sheet->findChild<QLineEdit*>("applications.add.name");
    // The name field has the focus from the start, so a user can type without clicking first.
    EXPECT_EQ(sheet->focusWidget(), name);

    QTest::keyClick(sheet, Qt::Key_Return); // blank: the message, Register stays enabled
    EXPECT_EQ(sheet->findChild<QLabel*>("applications.add.error")->text(), "Application name must not be empty");
    EXPECT_TRUE(sheet->findChild<QPushButton*>("applications.add.register")->isEnabled());

    QTest::keyClicks(name, "Shop");
    QTest::keyClick(sheet, Qt::Key_Return);
    // A create is now held, so the button is off until the outcome arrives.
    EXPECT_FALSE(sheet->findChild<QPushButton*>("applications.add.register")->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Return); // nothing while saving
    // One job after two valid presses of Return: the blank one was stopped by the check and the
    // last one by the save in progress.
    EXPECT_EQ(bed.held.held.size(), 1u);

    bed.stored("Shop"); // what the create wrote, as the list will read it
    // Started only now, so that the load made by build is not counted in the reload check at the
    // end.
    testing::LogCapture log;
    bed.held.runAll();
    testing::processEvents();
    EXPECT_EQ(bed.created, std::vector<std::string>{"Shop"});
    EXPECT_FALSE(bed.model.showAddSheet());
    EXPECT_EQ(bed.view->addSheet(), nullptr);
    EXPECT_EQ(bed.content(), "applications.table");
    EXPECT_EQ(log.messages("INFO", "TeamApplicationListViewModel").size(), 1u); // one reload
}

TEST(TeamApplicationListViewSmokeTest, EscapeClosesTheSheetDuringASaveAndTheOutcomeReachesNobody) {
    ScreenBed bed;
    bed.build();
    bed.model.setShowAddSheet(true);
    auto* sheet = dynamic_cast<AddTestedApplicationView*>(bed.view->addSheet());
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(sheet->findChild<QLineEdit*>("applications.add.name"), "Shop");
    sheet->findChild<QPushButton*>("applications.add.register")->click();
    // The create is still held here, so the sheet closes before its outcome exists.
    QTest::keyClick(sheet, Qt::Key_Escape);
    testing::processEvents();
    EXPECT_FALSE(bed.model.showAddSheet());
    EXPECT_EQ(bed.view->addSheet(), nullptr);
    // A fresh capture: any line from the list model after this point would mean that the finished
    // create had reloaded the list.
    testing::LogCapture log;
    bed.held.runAll();
    testing::processEvents();
    EXPECT_EQ(bed.created, std::vector<std::string>{"Shop"}); // the create still ran
    EXPECT_TRUE(log.messages("INFO", "TeamApplicationListViewModel").empty());
}

} // namespace
} // namespace kelvora::ui
