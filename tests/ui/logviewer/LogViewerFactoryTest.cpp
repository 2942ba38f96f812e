/*
 * Checks what a ViewModelFactory hands out for the log viewer: the same importer and the same
 * window opener on repeated calls, and no opener when its context has no line repository.
 */
#include <gtest/gtest.h>

#include "persistence/LogLineRepository.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/logviewer/LogViewerWindows.h"
#include "ui/main/MainWindowTestSupport.h"

namespace kelvora::ui {
namespace {

class LogViewerFactoryTest : public ::testing::Test, protected testing::MainWindowFixture {};

TEST_F(LogViewerFactoryTest, OneImporterPerProcessAndTheOpenerOverTheStore) {
    // Declared before the context and the factory that use it, so it outlives both.
    LogLineRepository lines{store};
    auto s = services();
    // Set before the context is built from these services. The fixture's own context goes without
    // it and serves the second factory below.
    s.logLineRepository = &lines;
    UiContext withLines(s, {desk.clipboard, desk.urlOpener, desk.fileRevealer, desk.filePanels, desk.panelDirectories},
                        desk.executor, desk.scheduler);
    ViewModelFactory factory(withLines, workspace, localRuntime(), nullptr);
    auto* importer = factory.logImporter();
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(factory.logImporter(), importer);
    ASSERT_NE(factory.logViewerWindows(), nullptr);
    EXPECT_EQ(factory.logViewerWindows(), factory.logViewerWindows());

    // Without the lines' repository there is nothing to open windows over.
    ViewModelFactory bare(*context, workspace, localRuntime(), nullptr);
    EXPECT_NE(bare.logImporter(), nullptr);
    EXPECT_EQ(bare.logViewerWindows(), nullptr);
}

} // namespace
} // namespace kelvora::ui
