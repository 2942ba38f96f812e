/*
 * Tests the application detail window and two of its sections as real widgets. The device section
 * is driven through its model with scripted discovery on a held executor, the folders section
 * through recorded file panel requests that the test answers. The window tests build a UI context
 * of their own and open windows by way of DetailWindows, then type, click and press Escape in
 * them. Rows and labels are found by object name, so renaming one in the views breaks these tests.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "sessions/AppDefaultDeviceStore.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/applications/ApplicationDefaultDeviceModel.h"
#include "ui/applications/ApplicationDefaultDeviceSection.h"
#include "ui/applications/ApplicationDetailModel.h"
#include "ui/applications/ApplicationDetailView.h"
#include "ui/applications/ApplicationFoldersSection.h"
#include "ui/applications/ApplicationsTestSupport.h"
#include "ui/main/DetailWindows.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// Widgets still shown (a redrawn section's old rows go later).
template <class T>
QList<T*> shown(QWidget& root, const QString& name) {
    // Lets pending redraws happen first, so the search sees the current rows.
    testing::processEvents();
    QList<T*> out;
    // isHidden() looks at the widget's own state. Old rows that are hidden but not yet deleted
    // would otherwise be counted along with their replacements.
    for (auto* w : root.findChildren<T*>(name))
        if (!w->isHidden()) out.push_back(w);
    return out;
}

AvdInfo avd(std::string name, std::string displayName) {
    AvdInfo a;
    a.name = std::move(name);
    a.displayName = std::move(displayName);
    return a;
}

QStringList pickerTexts(QComboBox* picker) {
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i) texts << picker->itemText(i);
    return texts;
}

TEST(ApplicationDefaultDeviceSectionTest, AStoredAvdIsUnavailableUntilTheListHoldsItAndIOSListsNothing) {
    testing::TestUiContext desk;
    testing::HeldExecutor held;
    const auto app = Uuid::generate();
    // The stored value is the AVD's name, not its display name: "Pixel_8" is saved, "Pixel 8" is
    // shown once the list is known.
    AppDefaultDeviceStore::setDefault(desk.defaults, "Pixel_8", Platform::android, app);
    AppDefaultDeviceStore::setDefault(desk.defaults, "SIM-UDID", Platform::iOS, app);
    // Android discovery has two steps, finding adb and then listing AVDs with the path found. The
    // second pair of braces is empty: iOS has no discovery functions at all.
    ApplicationDefaultDeviceModel model(
        app, desk.defaults,
        {{[] { return AdbStatus::found("/sdk/platform-tools/adb"); },
          [](const std::string& adb) {
              EXPECT_EQ(adb, "/sdk/platform-tools/adb");
              return AvdStatus::found({avd("Tablet", "Tablet API 33"), avd("Pixel_8", "Pixel 8")}, AvdListingSource::emulator);
          }},
         {}},
        held);
    ApplicationDefaultDeviceSection section(model);
    testing::showAtDefaultSize(section);
    auto* android = section.picker(Platform::android);
    auto* ios = section.picker(Platform::iOS);
    // Before discovery ends the stored name stands in for the missing display name, marked
    // unavailable, so the choice is visible and not lost.
    EXPECT_EQ(android->currentText(), "Pixel_8 — (unavailable)");
    EXPECT_TRUE(findByName(section, "appDefaultDevices.android.busy")->isVisible());
    EXPECT_LE(android->width(), ApplicationDefaultDeviceSection::pickerMaximumWidth);

    held.runAll(); // adb found: the AVD picker lists the AVDs next
    testing::processEvents();
    // The first run only found adb and queued the listing, so the section is still busy; the
    // second run does the listing and ends it.
    EXPECT_TRUE(findByName(section, "appDefaultDevices.android.busy")->isVisible());
    held.runAll();
    testing::processEvents();
    EXPECT_FALSE(findByName(section, "appDefaultDevices.android.busy")->isVisible());
    // "None" takes index 0 and the AVDs follow in the order listed, so "Tablet API 33" is 1 and
    // "Pixel 8" is 2.
    EXPECT_EQ(pickerTexts(android), (QStringList{"— None —", "Tablet API 33", "Pixel 8"}));
    EXPECT_EQ(android->currentText(), "Pixel 8");
    // No simulator tools here: the stored simulator stays unavailable.
    EXPECT_EQ(pickerTexts(ios), (QStringList{"— None —", "SIM-UDID — (unavailable)"}));
    EXPECT_EQ(ios->currentIndex(), 1);

    // A second showing discovers nothing again.
    section.hide();
    section.show();
    // An empty queue proves that showing the section again started no new discovery.
    EXPECT_TRUE(held.held.empty());

    testing::LogCapture log;
    // Emitting activated() acts as a user's pick but does not move the combo box itself. The text
    // changes to the tablet only because the section redraws from the stored choice.
    android->activated(1);
    EXPECT_EQ(AppDefaultDeviceStore::storedDefaults(desk.defaults).at(AppDefaultDeviceStore::key(Platform::android, app)),
              "Tablet");
    EXPECT_EQ(android->currentText(), "Tablet API 33");
    ios->activated(0);
    // Choosing "None" removes the key altogether instead of storing an empty name.
    EXPECT_EQ(AppDefaultDeviceStore::storedDefaults(desk.defaults).count(AppDefaultDeviceStore::key(Platform::iOS, app)), 0u);
    EXPECT_TRUE(log.contains("INFO", "AppDefaultDeviceStore",
                             "🎚️ default device iOS app=" + app.toString() + " → cleared"));
    // The unavailable entry existed only because it was stored, so it disappears with the stored
    // value.
    EXPECT_EQ(pickerTexts(ios), (QStringList{"— None —"}));
}

TEST(ApplicationFoldersSectionTest, ChooseCancelAndResetTouchOnlyTheRowsKey) {
    testing::TestUiContext desk;
    const auto app = Uuid::generate();
    const auto other = Uuid::generate();
    const auto folder = desk.home.path() / "Reports";
    std::filesystem::create_directories(folder);
    // Folders remembered for another application and for no application at all. They use the same
    // purpose, so a wrong key would show up as a changed or borrowed folder.
    desk.panelDirectories.remember(desk.home.path(), PanelPurpose::reportExport, other);
    desk.panelDirectories.remember(desk.home.path(), PanelPurpose::reportExport, std::nullopt);
    ApplicationFoldersSection section(app, desk.context);
    testing::showAtDefaultSize(section);
    EXPECT_EQ(shown<QWidget>(section, "appFolders.reset").size(), 0);
    const auto autos = shown<QLabel>(section, "appFolders.folder");
    // One label per row, four purposes in all; the first row is the report export, as the key
    // checked below confirms.
    ASSERT_EQ(autos.size(), 4);
    EXPECT_EQ(autos.front()->text(), "Automatic (first folder you pick)");

    const auto choose = [&] { shown<QPushButton>(section, "appFolders.change").front()->click(); };
    choose();
    ASSERT_EQ(desk.filePanels.requests.size(), 1u);
    EXPECT_EQ(desk.filePanels.requests[0].kind, FilePanelKind::folder);
    // The panel starts in the downloads folder, although the two other scopes remember one for
    // this purpose: their folders are not borrowed.
    EXPECT_EQ(desk.filePanels.requests[0].startFolder, desk.downloads);
    desk.filePanels.answer(std::nullopt); // cancelled: nothing changes
    // The revision is still 0, so a cancelled panel does not count as a change.
    EXPECT_EQ(section.revision(), 0);

    choose();
    desk.filePanels.answer(folder);
    // Four checks on a single choice: the row's own key holds the new folder, the two neighbouring
    // scopes keep theirs, and another purpose of the same application gets no entry.
    const auto stored = desk.panelDirectories.storedDirectories();
    EXPECT_EQ(stored.at(PanelDirectoryStore::key(PanelPurpose::reportExport, app)), folder.string());
    EXPECT_EQ(stored.at(PanelDirectoryStore::key(PanelPurpose::reportExport, other)), desk.home.path().string());
    EXPECT_EQ(stored.at(PanelDirectoryStore::key(PanelPurpose::reportExport, std::nullopt)), desk.home.path().string());
    EXPECT_EQ(stored.count(PanelDirectoryStore::key(PanelPurpose::scriptExport, app)), 0u);
    const auto chosen = shown<QLabel>(section, "appFolders.folder").front();
    // The tooltip carries the full path, whatever shortened form the label shows.
    EXPECT_EQ(chosen->toolTip(), QString::fromStdString(folder.string()));
    ASSERT_EQ(shown<QToolButton>(section, "appFolders.reset").size(), 1);

    choose(); // the panel now starts in the chosen folder
    EXPECT_EQ(desk.filePanels.requests.back().startFolder, folder);
    desk.filePanels.answer(std::nullopt);

    shown<QToolButton>(section, "appFolders.reset").front()->click();
    // Reset deletes the key, which puts the row back to automatic, and the reset button goes with
    // it.
    EXPECT_EQ(desk.panelDirectories.storedDirectories().count(PanelDirectoryStore::key(PanelPurpose::reportExport, app)), 0u);
    EXPECT_EQ(shown<QToolButton>(section, "appFolders.reset").size(), 0);
}

TEST(ApplicationFoldersSectionTest, TheHomeFolderIsWrittenAsATilde) {
    struct Case {
        std::string path;
        std::string home;
        QString shown;
    };
    // The home folder is matched by whole path parts: "/home/adam" begins with the characters of
    // "/home/ada" but stays as it is. A trailing slash on the home path makes no difference, and
    // the home folder itself becomes a bare "~".
    const Case cases[] = {
        {"/home/ada/Reports/2026", "/home/ada", "~/Reports/2026"},
        {"/home/ada", "/home/ada/", "~"},
        {"/home/adam/Reports", "/home/ada", "/home/adam/Reports"},
        {"/srv/reports", "/home/ada", "/srv/reports"},
    };
    for (const auto& c : cases) EXPECT_EQ(ApplicationFoldersSection::abbreviatedPath(c.path, c.home), c.shown) << c.path;
}

// The detail window as the main window opens it, over the list bed's store and services.
struct WindowBed : testing::ApplicationListBed {
    UiServices services;
    std::unique_ptr<UiContext> context;
    std::unique_ptr<DetailWindows> windows;
    std::vector<std::string> renamed;

    WindowBed() {
        services.defaults = &desk.defaults;
        services.signals = &signals;
        services.testedApplicationRepository = &applications;
        // Built after the services are filled in, and kept apart from the desk's own context
        // because the detail view needs this bed's repository and signals.
        context = std::make_unique<UiContext>(
            services,
            UiContext::Desktop{desk.clipboard, desk.urlOpener, desk.fileRevealer, desk.filePanels, desk.panelDirectories},
            desk.executor, desk.scheduler);
        windows = std::make_unique<DetailWindows>(context->windows());
        windows->setApplicationContent([this](const TestedApplication& application) {
            return ApplicationDetailView::make(application, *context, {});
        });
    }
    ~WindowBed() {
        // The windows' content was made with a reference to the context, so it has to be gone
        // before the members are destroyed. Closing may only schedule the deletes; the next line
        // carries them out.
        context->windows().closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* open(const TestedApplication& application) {
        QWidget* window = windows->openApplication(application);
        testing::processEvents();
        return window;
    }
};

TEST(ApplicationDetailWindowSmokeTest, OneWindowPerApplicationWithTheHeaderTheFormAndEscape) {
    WindowBed bed;
    const auto shop = bed.stored("Shop", "beta");
    const auto admin = bed.stored("Admin");
    QWidget* window = bed.open(shop);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), DetailWindows::applicationSize);
    EXPECT_EQ(window->minimumSize(), DetailWindows::applicationMinimumSize);
    EXPECT_EQ(window->windowTitle(), "Application — Shop");
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(testing::layoutProblems(*window).empty());
    EXPECT_EQ(shown<QLabel>(*window, "applicationDetail.tagChip").front()->text(), "beta");
    // An empty description is drawn as a dash, and so is the missing tag of the second window
    // below.
    EXPECT_EQ(shown<QLabel>(*window, "applicationDetail.description").front()->text(), "—");

    QWidget* other = bed.open(admin);
    EXPECT_NE(other, window);
    EXPECT_EQ(shown<QLabel>(*other, "applicationDetail.tag").front()->text(), "—");

    auto* view = window->findChild<ApplicationDetailView*>();
    findByName<QPushButton>(*window, "applicationDetail.edit")->click();
    EXPECT_TRUE(view->model().isEditing());
    auto* name = findByName<QLineEdit>(*window, "applicationDetail.editName");
    EXPECT_EQ(name->text(), "Shop");
    // The field starts with "Shop" and the keys add to its end, giving "Shop Pro". That unsaved
    // text is what the repeated open must preserve.
    QTest::keyClicks(name, " Pro");
    // Asked again: the same window, the edit kept.
    EXPECT_EQ(bed.open(shop), window);
    EXPECT_EQ(name->text(), "Shop Pro");
    EXPECT_TRUE(view->model().isEditing());

    // Escape has two levels. During an edit it only cancels the edit and the window stays; pressed
    // again on the read-only view, it closes the window.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(view->model().isEditing());
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(view, Qt::Key_Escape);
    testing::processEvents();
    // Closing removes just this application's entry; the window of the other one is keyed by its
    // own id and remains.
    EXPECT_EQ(bed.context->windows().find(DetailWindows::applicationKind, shop.id.toString()), nullptr);
    EXPECT_NE(bed.context->windows().find(DetailWindows::applicationKind, admin.id.toString()), nullptr);

    // Opened again: a fresh window, read-only.
    QWidget* again = bed.open(shop);
    // The earlier edit state went away with the old window, so the new one starts from the stored
    // application.
    EXPECT_FALSE(again->findChild<ApplicationDetailView*>()->model().isEditing());
    // Signing out closes every window of the kind.
    bed.context->windows().closeAll(DetailWindows::applicationKind);
    testing::processEvents();
    EXPECT_EQ(bed.context->windows().count(DetailWindows::applicationKind), 0);
}

TEST(ApplicationDetailWindowSmokeTest, AnArchivedApplicationShowsTheBadgeAndItsDate) {
    WindowBed bed;
    const auto old = bed.stored("Old", "", 0, [&](TestedApplication& a) {
        a.appDescription = "Retired build";
        a.isArchived = true;
        // The clock's time is set explicitly for both dates, as the window shows an "archived on"
        // and an "updated" row for them.
        a.archivedAt = bed.desk.clock.now();
        a.updatedAt = bed.desk.clock.now();
    });
    QWidget* window = bed.open(old);
    EXPECT_EQ(shown<QWidget>(*window, "applicationDetail.archivedBadge").size(), 1);
    EXPECT_EQ(shown<QWidget>(*window, "applicationDetail.archivedOn").size(), 1);
    EXPECT_EQ(shown<QWidget>(*window, "applicationDetail.updated").size(), 1);
    EXPECT_EQ(shown<QLabel>(*window, "applicationDetail.description").front()->text(), "Retired build");
    // Being archived does not prevent editing: the button is still offered.
    EXPECT_TRUE(findByName<QPushButton>(*window, "applicationDetail.edit")->isVisible());
    EXPECT_TRUE(testing::layoutProblems(*window).empty());
}

} // namespace
} // namespace kelvora::ui
