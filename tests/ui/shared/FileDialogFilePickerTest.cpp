#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "support/FileUtil.h"
#include "ui/shared/FileDialogFilePicker.h"

namespace kelvora::ui {
namespace {

using PickerSetup = FileDialogFilePicker::Setup;

TEST(FileDialogFilePickerTest, SetupFromExtensions) {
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
        const PickerSetup s = FileDialogFilePicker::setup(std::filesystem::path("/tmp"), c.extensions);
        EXPECT_EQ(s.title, "Select a File to Register");
        EXPECT_EQ(s.allowsBundleFolders, c.bundles);
        EXPECT_EQ(s.nameFilters, c.filters);
        EXPECT_EQ(s.startFolder, "/tmp");
    }
}

TEST(FileDialogFilePickerTest, WithoutAStartFolderOpensInDownloads) {
    const QStringList downloads = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    ASSERT_FALSE(downloads.isEmpty());
    EXPECT_EQ(FileDialogFilePicker::setup(std::nullopt, {"apk"}).startFolder, downloads.front());
}

TEST(FileDialogFilePickerTest, TheDialogIsPreparedAndItsAnswerReturned) {
    TempDir dir("kelvora-picker");
    QString seenDirectory;
    QStringList seenFilters;
    bool answer = true;
    FileDialogFilePicker picker(nullptr, [&](QFileDialog& dialog, const PickerSetup&) -> std::optional<std::filesystem::path> {
        seenDirectory = dialog.directory().absolutePath();
        seenFilters = dialog.nameFilters();
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.windowTitle(), "Select a File to Register");
        if (!answer) return std::nullopt;
        return dir.path() / "app.apk";
    });
    EXPECT_EQ(picker.selectFile(dir.path(), {"apk"}), dir.path() / "app.apk");
    EXPECT_EQ(seenDirectory.toStdString(), dir.path().string());
    EXPECT_EQ(seenFilters, QStringList{"(*.apk)"});
    answer = false;
    EXPECT_EQ(picker.selectFile(dir.path(), {"apk"}), std::nullopt);
}

} // namespace
} // namespace kelvora::ui
