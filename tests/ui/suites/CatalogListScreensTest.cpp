/*
 * Drives the team list screens for test suites and test plans, and the sheets that add to them,
 * through real widgets over view models whose fetch, archive and save steps are lambdas. In the
 * suite tests the fixture's `stored` vector stands for the backend: a test changes it, a load
 * follows, and the rows are read back from the screen. An inline executor runs the work at once,
 * so results can be checked straight away, while a held one keeps a save pending where the moment
 * in between matters. The chosen filter is persisted in a defaults file inside a temporary
 * directory.
 */
#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QFontMetrics>
#include <QListWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "config/AppSignals.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "ui/HeldExecutor.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/UiTestSupport.h"
#include "ui/plans/AddTestPlanViewModel.h"
#include "ui/plans/TeamTestPlanListViewModel.h"
#include "ui/sessions/Settle.h"
#include "ui/suites/AddCatalogSheets.h"
#include "ui/suites/AddTestSuiteViewModel.h"
#include "ui/suites/CatalogAddSheet.h"
#include "ui/suites/CatalogGuides.h"
#include "ui/suites/CatalogListScreens.h"
#include "ui/suites/TeamListScreen.h"
#include "ui/suites/TeamTestSuiteListViewModel.h"

namespace kelvora::ui {
namespace {

using testing::findByName;
using testing::settle;

// Each call generates a new id, so suites of the same name stay distinct. `createdAt` drives the
// default order, and an empty one makes an undated suite.
TestSuite storedSuite(std::string name, TestEntityStatus status, std::optional<TimePoint> createdAt, bool archived = false) {
    TestSuite suite;
    suite.id = Uuid::generate();
    suite.name = std::move(name);
    suite.status = status;
    suite.createdAt = createdAt;
    suite.isArchived = archived;
    return suite;
}

// The screen switches between pages of one stack: the guide, the hint for an empty filter result
// and the table.
QWidget* shownContent(TeamListScreen& screen) {
    return screen.findChild<QStackedWidget*>()->currentWidget();
}

// Reads the rows in the order the screen holds them, so comparing with a list of names checks the
// sorting as well as the content.
std::vector<std::string> shownNames(TeamListScreen& screen) {
    std::vector<std::string> names;
    for (const auto& row : screen.rows().items()) names.push_back(row.name);
    return names;
}

// The lambdas handed to a view model capture this fixture. Models and screens are locals of the
// test bodies, so they are gone before the members they refer to.
class CatalogListScreenTest : public ::testing::Test {
protected:
    // The dependencies are positional: fetch, archive, a step these tests leave empty, and the
    // members. The last two name the shared signals and the executor that runs the work.
    std::unique_ptr<TeamTestSuiteListViewModel> makeSuites() {
        return std::make_unique<TeamTestSuiteListViewModel>(TeamTestSuiteListViewModel::Dependencies{
            [this](bool includeArchived) {
                // Counts each load, which lets tests tell a needed reload from a superfluous one.
                ++fetches;
                std::vector<TestSuite> kept;
                for (const auto& s : stored)
                    if (includeArchived || !s.isArchived) kept.push_back(s);
                return kept;
            },
            [this](const Uuid& id, std::stop_token) { archived.push_back(id); }, [](const Uuid&, std::stop_token) {},
            [this](const Uuid&, std::stop_token) { return members; }, signals, executor});
    }

    // Must come before `defaults`, whose file lies in this directory.
    TempDir home{"kelvora-catalog-lists"};
    UserDefaults defaults{home.path() / "defaults.json"};
    AppSignals signals;
    InlineExecutor executor;
    std::vector<TestSuite> stored;
    std::vector<Uuid> archived;
    std::vector<OrganizationMemberResponse> members;
    int fetches = 0;
};

TEST_F(CatalogListScreenTest, SmokeTheGuideTheHintOrTheTableShowAsTheListSays) {
    auto model = makeSuites();
    // The empty hooks carry no factory for an add model, which is why the Add button is disabled
    // below.
    std::unique_ptr<TeamListScreen> screen(makeTestSuiteListScreen(*model, {}, defaults));
    testing::showAtDefaultSize(*screen);
    EXPECT_EQ(shownContent(*screen)->objectName(), "teamList.guide");
    EXPECT_FALSE(findByName<QPushButton>(*screen, "teamList.add")->isEnabled()) << "no add model factory";

    stored = {storedSuite("Only archived", TestEntityStatus::ready, TimePoint{}, true)};
    model->loadItems();
    EXPECT_EQ(shownContent(*screen)->objectName(), "teamList.guide") << "all archived, no filter";
    findByName<QToolButton>(*screen, "testSuites.filter.ready")->click();
    // The list is as empty as before, but now a filter is set. The hint appears in place of the
    // guide, which is kept for a list that is empty without a filter.
    EXPECT_EQ(shownContent(*screen)->objectName(), "teamList.filteredEmpty");
    EXPECT_EQ(defaults.string("testSuites.filter"), std::optional<std::string>("ready"));

    bool loadingShowsTable = false;
    // The inline executor completes the load inside `loadItems()`, so the loading state has passed
    // when the call returns. A handler of `changed` is the place where it can be observed.
    auto probe = model->changed.connect([&] {
        if (model->isLoading()) loadingShowsTable = true;
    });
    model->loadItems();
    EXPECT_TRUE(loadingShowsTable);
    stored.push_back(storedSuite("Ready one", TestEntityStatus::ready, TimePoint{}));
    model->loadItems();
    // The ready filter is still on from the click above and lets this suite through.
    EXPECT_EQ(shownContent(*screen), screen->table());
    EXPECT_TRUE(testing::layoutProblems(*screen).empty());
}

// The guides' wrapped texts keep every line at the widths a screen gets.
TEST(CatalogGuidesTest, TheGuidesShowTheirWholeTextAtEveryWidth) {
    for (const bool plans : {false, true}) {
        for (const int width : {520, 900, 1140}) {
            std::unique_ptr<QWidget> guide(plans ? makeTestPlanGuide([] {}) : makeTestSuiteGuide([] {}));
            guide->resize(width, 700);
            testing::showAtDefaultSize(*guide);
            // Repeated after showing, because the helper may give the widget a size of its own and
            // the wrapping must be judged at exactly this width.
            guide->resize(width, 700);
            testing::processEvents();
            const auto problems = testing::wrappedLabelProblems(*guide);
            // `front()` is evaluated only on failure, when there is at least one problem to print.
            EXPECT_TRUE(problems.empty()) << (plans ? "plans" : "suites") << " at " << width << ": " << problems.front();
            if (!plans) continue;
            // The plans guide centres its body under its title.
            auto* body = testing::findByName<QLabel>(*guide, "testPlans.guide.body");
            ASSERT_NE(body, nullptr);
            // Maps the label's centre into the guide's coordinates, since the label may sit in
            // nested layouts. The tolerance of 2 pixels allows for rounding: at a width of 520,
            // anything from 258 to 262 passes.
            const int centre = body->mapTo(guide.get(), body->rect().center()).x();
            EXPECT_NEAR(centre, guide->width() / 2, 2) << "at " << width;
        }
    }
}

TEST_F(CatalogListScreenTest, ARenamedSuiteShowsItsNewNameWhenTheScreenIsShownAgain) {
    stored = {storedSuite("Checkout", TestEntityStatus::ready, TimePoint{})};
    auto model = makeSuites();
    // Switching pages of this stack hides and shows the screen, as moving between the app's
    // sections would. The stack is the screen's parent and deletes it.
    QStackedWidget pages;
    auto* screen = makeTestSuiteListScreen(*model, {}, defaults, &pages);
    auto* other = new QWidget(&pages);
    pages.addWidget(screen);
    pages.addWidget(other);
    testing::showAtDefaultSize(pages);
    const int loaded = fetches;
    // Building the screen and showing it for the first time must add up to a single load.
    EXPECT_EQ(loaded, 1) << "shown once after it was built: no second load";

    // Changes the store alone. Nothing tells the view model, so the new name can reach the rows
    // only through another load.
    stored[0].name = "Checkout v2"; // renamed in its window
    pages.setCurrentWidget(other);
    pages.setCurrentWidget(screen);
    // Hiding does not load and showing again does, so the round trip costs exactly one fetch.
    EXPECT_EQ(fetches, loaded + 1);
    EXPECT_EQ(shownNames(*screen), std::vector<std::string>{"Checkout v2"});
}

TEST_F(CatalogListScreenTest, TheDetailGetsTheOwnersNameOrNoneWhenOnlyTheIdIsKnown) {
    const auto named = Uuid::generate();
    const auto unnamed = Uuid::generate();
    stored = {storedSuite("Named", TestEntityStatus::ready, TimePoint{}),
              storedSuite("Unnamed", TestEntityStatus::ready, TimePoint{} + std::chrono::hours(1))};
    // Both suites carry an owner id, but only the first id appears among the members, so the
    // second owner has no name to show.
    stored[0].ownerID = named.toString();
    stored[1].ownerID = unnamed.toString();
    OrganizationMemberResponse member;
    member.userId = named;
    member.displayName = "Ada Lovelace";
    members = {member};
    auto model = makeSuites();
    model->setCurrentOrgID(Uuid::generate());
    std::vector<std::pair<std::string, std::optional<std::string>>> opened;
    CatalogListHooks hooks;
    hooks.openDetail = [&](const Uuid& id, const std::optional<std::string>& owner) {
        // Translates the id back to the suite's name, so that the expectation below can be read
        // without generated ids.
        for (const auto& s : stored)
            if (s.id == id) opened.emplace_back(s.name, owner);
    };
    std::unique_ptr<TeamListScreen> screen(makeTestSuiteListScreen(*model, std::move(hooks), defaults));
    testing::showAtDefaultSize(*screen);
    // "Unnamed" was created an hour later and therefore comes first. The expected openings follow
    // the same order.
    ASSERT_EQ(shownNames(*screen), (std::vector<std::string>{"Unnamed", "Named"}));
    // Emits the table's signal directly, which leaves the row's position on screen out of the
    // test.
    for (int row = 0; row < 2; ++row) Q_EMIT screen->table()->clicked(screen->table()->model()->index(row, 0));
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::optional<std::string>>>{
                          {"Unnamed", std::nullopt}, {"Named", std::string("Ada Lovelace")}}));

    // The owner's column holds a full name in bold, as the owner's own rows show it.
    auto* table = screen->table();
    // Found by its localized header text, so the test does not depend on where the column stands.
    int ownerColumn = -1;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (table->model()->headerData(c, Qt::Horizontal).toString() == localized("testSuites.column.owner")) ownerColumn = c;
    ASSERT_GE(ownerColumn, 0);
    QFont bold = Theme::font(TextStyle::body);
    bold.setWeight(QFont::DemiBold);
    // Measured in the DemiBold weight, as bold text runs wider than the plain body font; the 12
    // pixels on top leave room around the text.
    EXPECT_GT(table->columnWidth(ownerColumn), QFontMetrics(bold).horizontalAdvance("Local Developer") + 12);
}

TEST_F(CatalogListScreenTest, TheStoredFilterAppliesOnAppearAndAnUnknownTextStaysStored) {
    stored = {storedSuite("Draft", TestEntityStatus::draft, TimePoint{}),
              storedSuite("Ready", TestEntityStatus::ready, TimePoint{})};
    auto model = makeSuites();
    defaults.setString("testSuites.filter", "ready");
    {
        // Scoped so that this screen is gone before another is built over the same model and
        // defaults.
        std::unique_ptr<TeamListScreen> screen(makeTestSuiteListScreen(*model, {}, defaults));
        // The screen has not been shown yet, so building it is enough to bring the stored filter
        // to the model.
        EXPECT_EQ(model->filter(), TeamListFilter::ready);
        EXPECT_EQ(shownNames(*screen), std::vector<std::string>{"Ready"});
    }
    defaults.setString("testSuites.filter", "someday");
    std::unique_ptr<TeamListScreen> screen(makeTestSuiteListScreen(*model, {}, defaults));
    // The model still held `ready` from the first screen. A text that names no filter must replace
    // that with `all`, not leave it in place.
    EXPECT_EQ(model->filter(), TeamListFilter::all);
    // Falling back does not write: the unknown text stays stored until a filter is picked or
    // reset.
    EXPECT_EQ(defaults.string("testSuites.filter"), std::optional<std::string>("someday"));

    model->setShowArchived(true);
    findByName<QToolButton>(*screen, "testSuites.filter.drafts")->click();
    screen->resetFilters();
    EXPECT_EQ(model->filter(), TeamListFilter::all);
    // Unlike the fallback above, a reset is a choice and is stored, replacing the "drafts" click
    // before it.
    EXPECT_EQ(defaults.string("testSuites.filter"), std::optional<std::string>("all"));
    EXPECT_TRUE(model->showArchived()) << "the reset leaves show-archived alone";
}

TEST_F(CatalogListScreenTest, RowsAreNewestFirstAndTheNameHeaderSortsNaturallyThenReverses) {
    const TimePoint t0{};
    // The ages are deliberately out of step with the names: created at +1, +3 and +2 hours and one
    // undated. Newest first therefore gives "Item 2", "item 1", "item 10", with the undated suite
    // last.
    stored = {storedSuite("item 10", TestEntityStatus::ready, t0 + std::chrono::hours(1)),
              storedSuite("Item 2", TestEntityStatus::ready, t0 + std::chrono::hours(3)),
              storedSuite("undated", TestEntityStatus::ready, std::nullopt),
              storedSuite("item 1", TestEntityStatus::ready, t0 + std::chrono::hours(2))};
    auto model = makeSuites();
    std::unique_ptr<TeamListScreen> screen(makeTestSuiteListScreen(*model, {}, defaults));
    EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"Item 2", "item 1", "item 10", "undated"}));
    auto* header = screen->table()->horizontalHeader();
    Q_EMIT header->sectionClicked(0);
    // Natural order compares the digits as numbers and ignores case, so 1, 2, 10. A plain
    // comparison of characters would put the capital "Item 2" first.
    EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"item 1", "Item 2", "item 10", "undated"}));
    Q_EMIT header->sectionClicked(0);
    // The second click reverses the whole list, so "undated" now leads.
    EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"undated", "item 10", "Item 2", "item 1"}));
    std::unique_ptr<TeamListScreen> rebuilt(makeTestSuiteListScreen(*model, {}, defaults));
    // A new screen over the same model starts newest first again: the header's sorting belongs to
    // the screen and is not kept in the model or the defaults.
    EXPECT_EQ(shownNames(*rebuilt), (std::vector<std::string>{"Item 2", "item 1", "item 10", "undated"}));
}

TEST_F(CatalogListScreenTest, TheArchiveAlertCancelsOrArchivesThePresentedSuiteOnce) {
    // The name holds characters that format strings treat specially; the alert has to show them
    // unchanged.
    const auto first = storedSuite("50%@ off", TestEntityStatus::ready, TimePoint{});
    stored = {first};
    auto model = makeSuites();
    QWidget host;
    host.show();
    auto* screen = makeTestSuiteListScreen(*model, {}, defaults, &host);
    // The archive button is a widget set on the row's last column, so it is reached through that
    // cell's index.
    auto* archive = screen->table()->indexWidget(screen->rows().index(0, screen->rows().columnCount() - 1))
                        ->findChild<QPushButton*>("teamList.archive");
    ASSERT_TRUE(archive);
    archive->click();
    auto* box = screen->archiveAlert().box();
    ASSERT_TRUE(box);
    EXPECT_NE(box->text().indexOf("“50%@ off”"), -1) << box->text().toStdString();
    box->findChild<QPushButton*>("itemConfirmationAlert.cancel")->click();
    settle();
    EXPECT_TRUE(archived.empty());

    // Opens the alert again, this time without the row's button.
    screen->requestArchive(screen->rows().items().front());
    screen->archiveAlert().box()->findChild<QPushButton*>("itemConfirmationAlert.confirm")->click();
    settle();
    // Exactly one id: the cancelled round left nothing behind, and the confirmation archived the
    // suite once.
    EXPECT_EQ(archived, std::vector<Uuid>{first.id});
}

TEST_F(CatalogListScreenTest, ACompletedAddReloadsAndDropsTheAddModel) {
    // Watches the add model without keeping it alive, so `expired()` at the end shows that the
    // screen and the sheet have both let go of it.
    std::weak_ptr<AddTestPlanViewModel> made;
    // Only the fetch is supplied. The three empty functions after it mean that this test must stay
    // away from the actions behind them.
    TeamTestPlanListViewModel plans({[this](bool) {
                                         ++fetches;
                                         return std::vector<TestPlan>{};
                                     },
                                     {}, {}, {}, signals, executor});
    CatalogListHooks hooks;
    hooks.makeAddPlanModel = [&] {
        auto model = std::make_shared<AddTestPlanViewModel>(
            [](const std::string&, const std::string&, std::stop_token) {}, executor);
        made = model;
        return model;
    };
    QWidget host;
    host.show();
    auto* screen = makeTestPlanListScreen(plans, hooks, defaults, &host);
    // Taken after the screen is built, so that the initial load does not count towards the reload.
    const int before = fetches;
    screen->presentAddSheet();
    auto* sheet = dynamic_cast<CatalogAddSheet*>(screen->addSheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(plans.showAddSheet());
    EXPECT_FALSE(findByName<QPushButton>(*screen, "teamList.add")->isEnabled());
    QTest::keyClicks(sheet->findChild<QLineEdit*>("addPlan.name"), "Nightly");
    ASSERT_TRUE(sheet->createButton()->isEnabled());
    sheet->createButton()->click();
    settle();
    // One successful add causes one reload, not one from the sheet and another from the list.
    EXPECT_EQ(fetches - before, 1);
    EXPECT_FALSE(plans.showAddSheet());
    EXPECT_FALSE(screen->addSheet());
    EXPECT_TRUE(made.expired());
}

TEST_F(CatalogListScreenTest, EscapeClosesASheetOnlyWhileNothingIsBeingSaved) {
    // Keeps the submitted save pending until `runAll`, which makes the saving state last long
    // enough to press Escape in it.
    testing::HeldExecutor held;
    auto model = std::make_shared<AddTestPlanViewModel>([](const std::string&, const std::string&, std::stop_token) {},
                                                        held);
    int completed = 0;
    QWidget host;
    host.show();
    auto* sheet = makeAddTestPlanSheet(model, [&] { ++completed; }, &host);
    // `open()` returns at once, unlike `exec()`, so the test can go on acting on the sheet.
    sheet->open();
    EXPECT_GE(sheet->minimumWidth(), 480);
    model->setName("Plan");
    model->submit();
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Escape is ignored during the save, in line with the disabled Cancel button; otherwise the
    // sheet would vanish with the result still to come.
    EXPECT_TRUE(sheet->isVisible());
    held.runAll();
    settle();
    // The finished save reports completion and closes the sheet without any further key or click.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(sheet->isVisible());

    // A second model that is never submitted, so Escape has nothing to wait for.
    auto again = std::make_shared<AddTestPlanViewModel>([](const std::string&, const std::string&, std::stop_token) {},
                                                        held);
    auto* idle = makeAddTestPlanSheet(again, [&] { ++completed; }, &host);
    idle->open();
    QTest::keyClick(idle, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(idle->isVisible());
    // Still 1 from the first sheet: closing with Escape is not a completion.
    EXPECT_EQ(completed, 1);
}

TEST_F(CatalogListScreenTest, SmokeTheAddSuiteSheetNumbersTheTicksAndCreatesOnceReady) {
    const TestedApplication shop(Uuid::generate(), "Shop", "", "", TimePoint{});
    std::vector<TestCase> cases;
    // The titles are out of alphabetical order on purpose, so that `cases` holds C at 0, A at 1
    // and B at 2 and no sorted list can pass for the order of the ticks.
    for (const char* title : {"C", "A", "B"}) {
        TestCase c(Uuid::generate(), title, "", std::nullopt, shop.id, "Shop", TimePoint{});
        c.statusRaw = "ready";
        cases.push_back(c);
    }
    std::vector<std::vector<Uuid>> saved;
    auto model = std::make_shared<AddTestSuiteViewModel>(AddTestSuiteViewModel::Dependencies{
        [](const Uuid&, const std::string&, const std::string&, std::stop_token) {
            TestSuite suite;
            suite.id = Uuid::generate();
            return suite;
        },
        [&](const Uuid&, const std::vector<Uuid>& ids, std::stop_token) { saved.push_back(ids); },
        [&] { return std::vector<TestedApplication>{shop}; }, [&] { return cases; }, signals, executor});
    int completed = 0;
    QWidget host;
    host.show();
    auto* sheet = makeAddTestSuiteSheet(model, [&] { ++completed; }, &host);
    sheet->open();
    settle();
    EXPECT_GE(sheet->minimumWidth(), 520);
    EXPECT_GE(sheet->minimumHeight(), 480);
    auto* picker = sheet->findChild<QComboBox*>("addSuite.application");
    // One entry stands before the single application, which is therefore picked at index 1.
    ASSERT_EQ(picker->count(), 2);
    picker->setCurrentIndex(1);
    auto* list = sheet->findChild<QListWidget*>("addSuite.cases");
    ASSERT_EQ(list->count(), 3);
    // Matches the end of the text, because a ticked row puts its mark and number in front of the
    // title.
    const auto row = [&](const char* title) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().endsWith(QString::fromLatin1(title))) return list->item(i);
        // The cast gives both returns the same type, without which the lambda's return type could
        // not be deduced.
        return static_cast<QListWidgetItem*>(nullptr);
    };
    Q_EMIT list->itemClicked(row("B"));
    Q_EMIT list->itemClicked(row("C"));
    // The numbers follow the order of ticking and not the rows: B was ticked first and gets 1, C
    // second and gets 2.
    EXPECT_TRUE(row("B")->text().startsWith("☑ 1"));
    EXPECT_TRUE(row("C")->text().startsWith("☑ 2"));
    EXPECT_FALSE(sheet->createButton()->isEnabled()) << "no name yet";
    QTest::keyClicks(sheet->findChild<QLineEdit*>("addSuite.name"), "Smoke");
    ASSERT_TRUE(sheet->createButton()->isEnabled());
    sheet->createButton()->click();
    settle();
    ASSERT_EQ(saved.size(), 1u);
    // The save receives the ids in the numbered order, B (index 2) before C (index 0), and the
    // unticked A is absent.
    EXPECT_EQ(saved[0], (std::vector<Uuid>{cases[2].id, cases[0].id}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
} // namespace kelvora::ui
