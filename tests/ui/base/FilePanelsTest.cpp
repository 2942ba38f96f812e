/*
 * Checks file panels from the request to the answer: a panel opens without blocking, its
 * completion gets the chosen path or nothing, and a chosen folder is remembered by purpose and
 * application. Three tests drive the QFileDialog that QtFilePanels opens under the window. The
 * last goes through the UI context, whose panels only record requests until the test answers them.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFileDialog>
#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/base/FilePanels.h"
#include "ui/base/UiPoster.h"

namespace kelvora::ui {
namespace {

namespace fs = std::filesystem;

struct PanelModel : QObject {
    UiPoster poster{this};
};

// Records a panel's answer. The completion captures this object, so it must stay in place until
// the panel has answered.
struct Outcome {
    std::optional<fs::path> chosen;
    // Tells a cancelled panel from one that has not answered yet, since chosen is empty in both
    // cases.
    int calls = 0;
    FilePanelCompletion completion() {
        return [this](std::optional<fs::path> path) {
            chosen = std::move(path);
            ++calls;
        };
    }
};

QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

class FilePanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(640, 480);
        window.show();
    }
    // Null when no panel is open; the dialog is found as a child of the window passed to the panel
    // call.
    QFileDialog* openDialog() const { return window.findChild<QFileDialog*>(); }

    testing::TestUiContext ui;
    QtFilePanels panels;
    // Declared last, so it goes first and takes any dialog still under it along before the panels
    // and the context are destroyed.
    QWidget window;
};

TEST_F(FilePanelsTest, ASavePanelAnswersLaterAndAnUpdatePostedMeanwhileWaitsForIt) {
    PanelModel model;
    // Shared by the completion and the posted update, so it shows which of them ran first.
    std::vector<std::string> order;
    FilePanelRequest request;
    request.title = "Export Logs";
    request.suggestedName = "kelvora.log";
    presentRememberedPanel(panels, ui.panelDirectories, &window, PanelPurpose::logExport, std::nullopt, request,
                           [&](std::optional<fs::path> chosen) {
                               order.push_back(chosen ? "chose " + chosen->filename().string() : "cancelled");
                           });
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible()); // open, and the call has returned
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowTitle(), "Export Logs");
    // Neither the request nor an earlier choice names a folder, so the panel starts in the
    // downloads folder.
    EXPECT_EQ(dialog->directory().absolutePath(), qpath(ui.downloads));

    // A worker posts a model update while the panel is open.
    std::thread([&] { model.poster.post([&] { order.push_back("update"); }); }).join();
    // The thread has been joined, so the update is posted, but it has not run.
    EXPECT_TRUE(order.empty());

    const fs::path exports = ui.home.path() / "exports";
    fs::create_directories(exports);
    // The full path sets both the folder and the name, away from the downloads folder the panel
    // opened in.
    dialog->selectFile(qpath(exports / "kelvora.log"));
    // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept(); // as the panel's button does
    testing::processEvents();
    // The update was posted before the choice was made, yet it runs after the panel's answer.
    EXPECT_EQ(order, (std::vector<std::string>{"chose kelvora.log", "update"}));
    // The file's folder is remembered for the purpose.
    EXPECT_EQ(ui.panelDirectories.directory(PanelPurpose::logExport, std::nullopt), exports);
}

TEST_F(FilePanelsTest, ACancelledPanelAnswersNothingAndRemembersNothing) {
    Outcome outcome;
    FilePanelRequest request;
    request.kind = FilePanelKind::folder;
    presentRememberedPanel(panels, ui.panelDirectories, &window, PanelPurpose::archiveExport, std::nullopt, request,
                           outcome.completion());
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    dialog->reject();
    // Cancelling still calls the completion, once and with no path, so a caller is not left
    // waiting.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.chosen, std::nullopt);
    // Nothing may be stored, or the next panel would start in a folder the user never chose.
    EXPECT_TRUE(ui.panelDirectories.storedDirectories().empty());
}

TEST_F(FilePanelsTest, AnOpenPanelTakesABundleFolderAsItsItem) {
    const fs::path builds = ui.home.path() / "builds";
    // A bundle is a directory on disk. With bundleFolders set, the panel returns it as one item
    // instead of entering it, though its mode stays ExistingFile.
    fs::create_directories(builds / "Shop.app");
    Outcome outcome;
    FilePanelRequest request;
    request.kind = FilePanelKind::openFile;
    request.startFolder = builds;
    request.bundleFolders = true;
    // Calls the panels directly, without the remembered folders, so the start folder comes from
    // the request.
    panels.present(&window, request, outcome.completion());
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->selectFile(QStringLiteral("Shop.app"));
    static_cast<QDialog*>(dialog)->accept(); // as the panel's button does
    // No events are processed first, so the completion has run by the time accept returns.
    EXPECT_EQ(outcome.chosen, builds / "Shop.app");
}

TEST_F(FilePanelsTest, TheContextRemembersTheFirstFolderPerPurposeAndApplication) {
    const Uuid app = Uuid::generate();
    const fs::path first = ui.home.path() / "first";
    const fs::path second = ui.home.path() / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    Outcome outcome;
    FilePanelRequest request;
    request.kind = FilePanelKind::folder;
    // The request names no start folder; the context fills it in, here with the downloads folder
    // as nothing is remembered yet.
    ui.context.presentFilePanel(&window, PanelPurpose::archiveExport, app, request, outcome.completion());
    ASSERT_EQ(ui.filePanels.open.size(), 1U);
    EXPECT_EQ(ui.filePanels.open.front().parent, &window);
    EXPECT_EQ(ui.filePanels.open.front().request.startFolder, ui.downloads);
    ui.filePanels.answer(first); // a folder panel remembers the folder itself
    EXPECT_EQ(outcome.chosen, first);

    ui.context.presentFilePanel(&window, PanelPurpose::archiveExport, app, request, outcome.completion());
    // Answering took the first panel off the list, so front() is now the second one. It starts in
    // the folder chosen before.
    EXPECT_EQ(ui.filePanels.open.front().request.startFolder, first);
    ui.filePanels.answer(second);
    EXPECT_EQ(ui.panelDirectories.directory(PanelPurpose::archiveExport, app), first); // the first choice stays
    // The choice belongs to this application alone: the same purpose without an application still
    // gives the downloads folder.
    EXPECT_EQ(ui.panelDirectories.directory(PanelPurpose::archiveExport, std::nullopt), ui.downloads);
    EXPECT_EQ(outcome.calls, 2);
}

} // namespace
} // namespace kelvora::ui
