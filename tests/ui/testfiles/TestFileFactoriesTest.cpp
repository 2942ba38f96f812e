#include <fstream>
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
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/RunTestFilePickerViewModel.h"

namespace kelvora::ui {
namespace {

// The main window's world with the test file services the factories build on.
struct TestFileFactoryBed : testing::MainWindowFixture {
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
    const auto ready = bed.add("ready.apk", copy.string());
    const auto missing = bed.add("missing.apk");

    ViewModelFactory factory(*bed.withFiles, bed.workspace, bed.localRuntime(), nullptr);
    // The wizard's side: it holds the picker while it is open and closes it on a selection.
    std::shared_ptr<RunTestFilePickerViewModel> presented;
    std::optional<Uuid> chosen;
    presented = factory.makeRunTestFilePickerViewModel(bed.applicationId, "Demo", Platform::android,
                                                       [&](const TestFileInfo& file) {
                                                           chosen = file.id;
                                                           presented.reset();
                                                       },
                                                       nullptr);
    ASSERT_NE(presented, nullptr);
    auto picker = presented;
    picker->reload();
    testing::processEvents();
    ASSERT_EQ(picker->rows().size(), 2u);

    for (const auto& row : picker->rows()) {
        if (row.fileInfo.id != missing.id) continue;
        EXPECT_EQ(row.integrity, LocalFileIntegrity::notAttached());
        picker->selectRow(row);
    }
    ASSERT_NE(picker->attachViewModel(), nullptr);
    EXPECT_EQ(picker->attachViewModel()->testFileInfo().id, missing.id);
    EXPECT_EQ(picker->attachViewModel()->allowedExtensions(), std::vector<std::string>{"apk"});
    EXPECT_NE(presented, nullptr) << "an attach keeps the picker open";

    for (const auto& row : picker->rows())
        if (row.fileInfo.id == ready.id) picker->selectRow(row);
    EXPECT_EQ(chosen, ready.id);
    EXPECT_EQ(presented, nullptr);
}

TEST(TestFileFactoriesTest, WithoutTheFileServicesNoModelIsMade) {
    TestFileFactoryBed bed;
    ViewModelFactory factory(*bed.context, bed.workspace, bed.localRuntime(), nullptr);
    EXPECT_EQ(factory.makeRunTestFilePickerViewModel(bed.applicationId, "Demo", std::nullopt, {}, nullptr), nullptr);
    EXPECT_EQ(factory.makeAttachLocalFileViewModel(TestFileInfo{}, nullptr), nullptr);
    EXPECT_EQ(factory.makeAddTestFileInfoViewModel(nullptr), nullptr);

    ViewModelFactory withFiles(*bed.withFiles, bed.workspace, bed.localRuntime(), nullptr);
    EXPECT_NE(withFiles.makeAttachLocalFileViewModel(TestFileInfo{}, nullptr), nullptr);
}

} // namespace
} // namespace kelvora::ui
