/*
 * Checks how a file picker turns a start folder and a list of extensions into a panel request, and
 * how the panel's answer gets back to the caller. The request is built by a static function, so
 * its title, filters and start folder are compared without showing a panel. The last test goes
 * through a picker with fake panels, which hold the requests until the test answers them.
 */
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include "support/FileUtil.h"
#include "ui/FakeDesktopServices.h"
#include "ui/shared/FileDialogFilePicker.h"

namespace kelvora::ui {
namespace {

// The bundle check ignores case while the filter keeps the caller's spelling: "APP" turns bundle
// folders on and still yields "(*.APP)". An unknown extension is dropped, and when none is left
// the filter list is empty, which restricts nothing.
TEST(FileDialogFilePickerTest, RequestFromExtensions) {
    struct Case {
        const char* name;
        std::vector<std::string> extensions;
        bool bundles;
        QStringList filters;
    } cases[] = {
        {"apk alone: files only", {"apk"}, false, {"(*.apk)"}},
        {"APP in any case: bundle folders too", {"APP"}, true, {"(*.APP)"}},
        {"the build-file screen's three", {"apk", "app", "ipa"}, true, {"(*.apk *.app *.ipa)"}},
        {"unknown extensions leave it unrestricted", {"zzqx1", "qqzv2"}, false, {}},
        {"an unknown one is skipped", {"zzqx1", "apk"}, false, {"(*.apk)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FilePanelRequest r = FileDialogFilePicker::request(std::filesystem::path("/tmp"), c.extensions);
        EXPECT_EQ(r.kind, FilePanelKind::openFile);
        EXPECT_EQ(r.title, "Select a File to Register");
        EXPECT_EQ(r.bundleFolders, c.bundles);
        EXPECT_EQ(r.nameFilters, c.filters);
        EXPECT_EQ(r.startFolder, "/tmp");
    }
}

TEST(FileDialogFilePickerTest, WithoutAStartFolderOpensInDownloads) {
    const QStringList downloads = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    // Stops here if the platform reports no download location, because front() on an empty list is
    // undefined.
    ASSERT_FALSE(downloads.isEmpty());
    EXPECT_EQ(FileDialogFilePicker::request(std::nullopt, {"apk"}).startFolder, downloads.front().toStdString());
}

TEST(FileDialogFilePickerTest, ThePanelOpensOverItsParentAndItsAnswerComesBack) {
    TempDir dir("kelvora-picker");
    testing::FakeFilePanels panels;
    QWidget parent;
    FileDialogFilePicker picker(panels, &parent);
    std::vector<std::optional<std::filesystem::path>> answers;
    // Both requests share this callback, so answers holds the results in the order they were
    // given. A nullopt entry means the panel ended without a file.
    const auto collect = [&](std::optional<std::filesystem::path> chosen) { answers.push_back(std::move(chosen)); };
    picker.selectFile(dir.path(), {"apk"}, collect);
    picker.selectFile(dir.path(), {"apk"}, collect);
    ASSERT_EQ(panels.open.size(), 2U); // both returned at once
    EXPECT_EQ(panels.open.front().parent, &parent);
    EXPECT_EQ(panels.open.front().request.startFolder, dir.path());
    EXPECT_EQ(panels.open.front().request.nameFilters, QStringList{"(*.apk)"});
    panels.answer(dir.path() / "app.apk");
    panels.answer(std::nullopt);
    EXPECT_EQ(answers, (std::vector<std::optional<std::filesystem::path>>{dir.path() / "app.apk", std::nullopt}));
}

} // namespace
} // namespace kelvora::ui
