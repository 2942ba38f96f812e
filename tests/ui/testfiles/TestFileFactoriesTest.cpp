/*
 * Checks that the view model factory wires pickers, attach models and the detail sheet to the
 * services and the workspace's callbacks. The bed keeps two contexts over the same desktop fakes:
 * the fixture's own, with which the factory must decline to build, and withFiles, which adds
 * storage, hashing and attaching. The tests then act as the windows would, holding or dropping
 * what the factory made, and read the results from the record store, the list and the log.
 */
#include <fstream>
#include <stdexcept>

#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "catalog/AttachLocalFileToTestFileInfoUseCase.h"
#include "platform/files/FileStorageService.h"
#include "ui/UiTestSupport.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/main/MainWindowTestSupport.h"
#include "ui/testfiles/AddTestFileInfoTestSupport.h"
#include "testing/LogCapture.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowSheets.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/TeamTestFileInfoDetailModel.h"
#include "ui/testfiles/TeamTestFileInfoDetailView.h"
#include "ui/testfiles/TeamTestFileInfoListViewModel.h"
#include "ui/testfiles/RunTestFilePickerViewModel.h"

namespace kelvora::ui {
namespace {

// The main window's world with the test file services the factories build on.
struct TestFileFactoryBed : testing::MainWindowFixture {
    // Copies the fixture's services and points three of them at this bed's members, which already
    // exist when the constructor body runs. The fixture's context is left as it was, because the
    // test for absent services needs it.
    TestFileFactoryBed() {
        std::filesystem::create_directories(home.path() / "Files");
        UiServices s = services();
        s.fileStorageService = &storage;
        s.hashingService = &hashing;
        s.attachLocalFileToTestFileInfoUseCase = &attach;
        withFiles = std::make_unique<UiContext>(
            s, UiContext::Desktop{desk.clipboard, desk.urlOpener, desk.fileRevealer, desk.filePanels, desk.panelDirectories},
            desk.executor, desk.scheduler);
    }
    // Stores a copy and returns the record, so later changes to the returned one have to be saved
    // again. The shared application id lets one picker list all of them, and the size of 3 is the
    // length of "apk", the content the picker test writes.
    TestFileInfo add(const std::string& name, std::optional<std::string> localFile = std::nullopt) {
        TestFileInfo f;
        f.id = Uuid::generate();
        f.fileName = name;
        f.applicationId = applicationId;
        f.platformRaw = "android";
        f.checksum = std::string(64, 'a');
        f.fileSizeBytes = 3;
        f.localFilePath = std::move(localFile);
        testFiles.insert(f);
        return f;
    }

    // Comes before attach, which is built from it, and before withFiles, which points to it; in
    // reverse order of destruction both are gone before the storage is.
    FileStorageService storage{home.path() / "Files", home.path() / "Logs"};
    testing::FakeHashing hashing;
    AttachLocalFileToTestFileInfoUseCase attach{testFiles, storage};
    std::unique_ptr<UiContext> withFiles;
    Uuid applicationId = Uuid::generate();
};

TEST(TestFileFactoriesTest, ThePickerHandsAReadyBuildToItsPresenterAndAttachModelsForTheRest) {
    TestFileFactoryBed bed;
    const auto copy = bed.home.path() / "copy.apk";
    std::ofstream(copy) << "apk";
    // One record has a local file that exists and the other has none, which sends them down the
    // two different paths of selectRow().
    const auto ready = bed.add("ready.apk", copy.string());
    const auto missing = bed.add("missing.apk");

    ViewModelFactory factory(*bed.withFiles, bed.workspace, bed.localRuntime(), nullptr);
    // The wizard's side: it holds the picker while it is open and closes it on a selection.
    std::shared_ptr<RunTestFilePickerViewModel> presented;
    std::optional<Uuid> chosen;
    presented = factory.makeRunTestFilePickerViewModel(bed.applicationId, "Demo", Platform::android,
                                                       [&](const TestFileInfo& file) {
                                                           chosen = file.id;
                                                           // Drops the presenter's reference while the picker
                                                           // is still inside its own selectRow() call.
                                                           presented.reset();
                                                       },
                                                       nullptr);
    ASSERT_NE(presented, nullptr);
    // A second owner, which keeps the picker alive when the callback above resets the presenter's
    // pointer in the middle of a call.
    auto picker = presented;
    picker->reload();
    testing::processEvents();
    ASSERT_EQ(picker->rows().size(), 2u);

    // The record is found by id, so the test does not depend on the order of the rows.
    for (const auto& row : picker->rows()) {
        if (row.fileInfo.id != missing.id) continue;
        EXPECT_EQ(row.integrity, LocalFileIntegrity::notAttached());
        picker->selectRow(row);
    }
    // A row without a local file yields an attach model for that record instead of a selection;
    // the callback has not run, so the presenter still holds the picker.
    ASSERT_NE(picker->attachViewModel(), nullptr);
    EXPECT_EQ(picker->attachViewModel()->testFileInfo().id, missing.id);
    EXPECT_EQ(picker->attachViewModel()->allowedExtensions(), std::vector<std::string>{"apk"});
    EXPECT_NE(presented, nullptr) << "an attach keeps the picker open";

    for (const auto& row : picker->rows())
        if (row.fileInfo.id == ready.id) picker->selectRow(row);
    // Selecting the attached build runs the callback, which both notes the id and closes the
    // presenter's side.
    EXPECT_EQ(chosen, ready.id);
    EXPECT_EQ(presented, nullptr);
}

TEST(TestFileFactoriesTest, WithoutTheFileServicesNoModelIsMade) {
    TestFileFactoryBed bed;
    // Uses the fixture's plain context. The factory answers with null instead of a model that
    // would fail later, so callers have to check the result.
    ViewModelFactory factory(*bed.context, bed.workspace, bed.localRuntime(), nullptr);
    EXPECT_EQ(factory.makeRunTestFilePickerViewModel(bed.applicationId, "Demo", std::nullopt, {}, nullptr), nullptr);
    EXPECT_EQ(factory.makeAttachLocalFileViewModel(TestFileInfo{}, nullptr), nullptr);
    EXPECT_EQ(factory.makeAddTestFileInfoViewModel(nullptr), nullptr);

    // The counter-check: the same attach call succeeds once the services are there, so the null
    // above was due to them.
    ViewModelFactory withFiles(*bed.withFiles, bed.workspace, bed.localRuntime(), nullptr);
    EXPECT_NE(withFiles.makeAttachLocalFileViewModel(TestFileInfo{}, nullptr), nullptr);
}

TEST(TestFileFactoriesTest, TheMainWindowsDetailSheetActsThroughItsActionsAndReadsTheRecordAgain) {
    TestFileFactoryBed bed;
    auto file = bed.add("local.apk", "ABC_local.apk");
    file.setOrigin(TestFileOrigin::local);
    // add() stored the record before its origin changed, so it is saved again to make the stored
    // one local too.
    bed.testFiles.save(file);
    // Acts as a switch, captured by reference: while it holds a text each promotion throws it, and
    // after the reset below promotions go through.
    std::optional<std::string> promotionError = "Promotion refused.";
    bed.workspace.catalog.detachLocalFile = [&](const Uuid& id) { bed.attach.detach(id); };
    bed.workspace.catalog.promoteLocalFile = [&](const Uuid& id, const std::string& url) {
        if (promotionError) throw std::runtime_error(*promotionError);
        auto stored = bed.testFiles.fetch(id).value();
        stored.setOrigin(TestFileOrigin::cloud);
        stored.downloadURL = url;
        bed.testFiles.save(stored);
    };
    ViewModelFactory factory(*bed.withFiles, bed.workspace, bed.localRuntime(), nullptr);
    auto content = factory.makeContentViewModel(bed.session());
    // A plain pointer to a list that the factory keeps. It is loaded here so that the reload after
    // the promotion has something to replace.
    auto* list = factory.makeTeamTestFileInfoListViewModel();
    list->loadItems();
    // Checked first because at() below throws for a slot without a sheet.
    ASSERT_TRUE(factory.screens().hasSheet(SheetSlot::testFileDetail));

    QWidget window;
    // Made on the heap, as the main window makes it.
    const auto item = std::make_shared<TestFileDetailSheetItem>();
    item->file = file;
    item->applicationName = std::string("Demo");
    auto* sheet = dynamic_cast<TeamTestFileInfoDetailView*>(
        factory.screens().sheets.at(SheetSlot::testFileDetail)(*item, *content, &window));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->model().applicationName(), "Demo");
    ASSERT_NE(testing::findByName(*sheet, "fileDetail.history"), nullptr);
    ASSERT_NE(testing::findByName(*sheet, "fileDetail.local.reattach"), nullptr);

    testing::findByName<QPushButton>(*sheet, "fileDetail.local.detach")->click();
    // The sheet's model turns to detached only after it has read the record again, so this waits
    // for the whole round trip; the store is then asked directly.
    EXPECT_TRUE(testing::waitFor([&] { return !sheet->model().isAttached(); }));
    EXPECT_EQ(bed.testFiles.fetch(file.id)->localFilePath, std::nullopt);

    // A refused promotion keeps the sheet and is only logged; the list shows nothing.
    testing::LogCapture log;
    auto* url = testing::findByName<QLineEdit>(*sheet, "fileDetail.promote.url");
    url->setText("https://cdn.example.test/local.apk");
    // QLineEdit emits textEdited for typing but not for setText(), so the signal is sent by hand
    // to make the sheet take up the URL.
    url->textEdited(url->text());
    testing::findByName<QPushButton>(*sheet, "fileDetail.promote.button")->click();
    EXPECT_TRUE(testing::waitFor([&] { return !sheet->model().isPromoting(); }));
    EXPECT_TRUE(log.contains("WARN", "ContentView", "launchedFileDetail promote failed: Promotion refused."));
    EXPECT_EQ(list->errorMessage(), std::nullopt);

    // The promotion lands after the sheet has closed: the held list reloads all the same.
    promotionError.reset();
    // Both clicks happen without events in between, so the sheet closes before the outcome of the
    // promotion is waited for. The sheet is not touched after this, since it may be gone.
    testing::findByName<QPushButton>(*sheet, "fileDetail.promote.button")->click();
    testing::findByName<QPushButton>(*sheet, "fileDetail.done")->click();
    EXPECT_TRUE(testing::waitFor([&] {
        // The bed holds one record, so the front item is the promoted one. Emptiness is tested
        // first, as front() on an empty list is undefined.
        return !list->items().empty() && list->items().front().origin() == TestFileOrigin::cloud;
    }));
    EXPECT_EQ(list->items().front().downloadURL, "https://cdn.example.test/local.apk");
}

} // namespace
} // namespace kelvora::ui
