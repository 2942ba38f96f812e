/*
 * Checks the execution log of a session review from raw log lines up to the widgets that show
 * them. The execlog functions are called directly first: a log is rendered and cut to its tail,
 * footnote definitions leave the list and become caveats, a remaining line turns into a cell, and
 * a screenshot name resolves to a path or to nothing. The two smoke tests then send a session
 * through SessionReviewViewModel into an ExecutionLogTab and look up the outcome by object name,
 * so those names and the English texts belong to the checked behaviour.
 */
#include "ui/review/ExecutionLogContent.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "support/FileUtil.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/review/ExecutionLogTab.h"
#include "ui/review/ReviewTestSupport.h"
#include "ui/review/SessionReviewViewModel.h"
#include "ui/shared/CachedScreenshotImage.h"
#include "ui/shared/VerdictCaveatInfoButton.h"

namespace kelvora::ui {
namespace {

namespace fs = std::filesystem;
using testing::findByName;

// The id and the number in the message are both the index from 0, so the text of a surviving entry
// tells where the cut fell. The truncated argument just sets the flag and drops no line, which
// lets a test report a cut by the renderer independently of the count.
RunLogRenderer::Rendered numberedLines(int count, bool truncated = false) {
    RunLogRenderer::Rendered rendered;
    for (int i = 0; i < count; ++i) {
        RenderedLogLine line;
        line.id = i;
        line.timestamp = "10:00:00";
        line.message = "line " + std::to_string(i);
        rendered.lines.push_back(line);
    }
    rendered.truncated = truncated;
    return rendered;
}

TEST(ExecutionLogEntries, KeepsTheLastThousandAndSaysWhenCut) {
    struct Case {
        int lines;
        bool rendererCut;
        bool banner;
    };
    for (const auto& c : std::vector<Case>{{1000, false, false}, {1001, false, true}, {2000, true, true}}) {
        const auto kept = execlog::keepEntries(numberedLines(c.lines, c.rendererCut), false);
        // An ASSERT, because back() on an empty list in the next check would be undefined.
        ASSERT_EQ(kept.entries.size(), std::min<std::size_t>(c.lines, 1000)) << c.lines;
        EXPECT_EQ(kept.entries.back().message, "line " + std::to_string(c.lines - 1));
        EXPECT_EQ(kept.isShowingRecentEntriesOnly, c.banner) << c.lines;
    }

    // A log of 5,000 lines: the renderer reads its last 2,000, the tab keeps the last 1,000.
    TempDir folder("kelvora-review-log");
    std::ofstream out(folder.path() / "session.log");
    for (int i = 0; i < 5000; ++i) out << "[10:00:00] line " << i << "\n";
    // Closing flushes the buffered lines. Left to the destructor, that would happen at the end of
    // the test, after renderTail has read the file.
    out.close();
    auto session = testing::reviewedSession();
    session.logFilePath = (folder.path() / "session.log").string();
    const auto tail = execlog::renderTail(session, std::nullopt, "en");
    ASSERT_EQ(tail.entries.size(), 1000u);
    // The lines run from 0 to 4999, so the last thousand starts at 5000 - 1000 = 4000.
    EXPECT_EQ(tail.entries.front().message, "line 4000");
    EXPECT_TRUE(tail.isShowingRecentEntriesOnly);
    EXPECT_FALSE(tail.isLogRenderable); // no run-event sidecar: shown as written
}

TEST(ExecutionLogEntries, FootnotesAreTakenOutAfterTheCutAndTheLaterOneWins) {
    auto rendered = numberedLines(3);
    // Two definitions of footnote 2 surround the one line that refers to it. Both definitions
    // leave the entries, so one of three lines remains, and the second definition replaces the
    // text of the first.
    rendered.lines[0].message = "[^2] first text";
    rendered.lines[1].message = "Tap the button [^2]";
    rendered.lines[2].message = "[^2] later text";
    const auto kept = execlog::keepEntries(rendered, true);
    ASSERT_EQ(kept.entries.size(), 1u);
    EXPECT_EQ(kept.caveats.at(2), "later text");
    const auto cell = execlog::cellFor(kept.entries[0], kept.caveats);
    EXPECT_EQ(cell.kind, execlog::Cell::Kind::caveat);
    // The marker goes together with the space in front of it: "Tap the button [^2]" is shown as
    // "Tap the button".
    EXPECT_EQ(cell.text, "Tap the button");
    EXPECT_EQ(cell.caveat, "later text");
    RenderedLogLine undefined;
    // Footnote 7 has no definition among the caveats, so the cell carries a general sentence
    // instead of an empty caveat.
    undefined.message = "Wait [^7]";
    EXPECT_EQ(execlog::cellFor(undefined, kept.caveats).caveat, "This brick can report a false verdict in rare edge cases.");
}

TEST(ExecutionLogEntries, CommentsAndScreenshotNames) {
    struct Case {
        std::string message;
        execlog::Cell::Kind kind;
        std::string text;
        std::optional<std::string> commentShot;
    };
    // The word COMMENT at the start is enough for the comment kind. Without a colon the whole
    // message stays as the text, as the COMMENTARY case shows. An empty screenshot name counts as
    // no name, yet its bracket is still removed from the text.
    const std::vector<Case> cases{
        {"COMMENT [screenshot=login.png]: looks wrong", execlog::Cell::Kind::comment, "looks wrong", "login.png"},
        {"COMMENT: just a note", execlog::Cell::Kind::comment, "just a note", std::nullopt},
        {"COMMENTARY without a colon", execlog::Cell::Kind::comment, "COMMENTARY without a colon", std::nullopt},
        {"COMMENT [screenshot=]: empty", execlog::Cell::Kind::comment, "empty", std::nullopt},
        {"Tapped Login", execlog::Cell::Kind::plain, "Tapped Login", std::nullopt},
    };
    for (const auto& c : cases) {
        RenderedLogLine line;
        line.message = c.message;
        const auto cell = execlog::cellFor(line, {});
        EXPECT_EQ(cell.kind, c.kind) << c.message;
        EXPECT_EQ(cell.text, c.text) << c.message;
        EXPECT_EQ(execlog::commentScreenshotName(c.message), c.commentShot) << c.message;
    }
    // The first image name in the message wins over the later b.png, its extension matches in
    // upper case too, and what stands before "=" or ":" is not part of the name.
    EXPECT_EQ(execlog::screenshotFileName("Saved screenshot=Shot.PNG then b.png"), "Shot.PNG");
    EXPECT_EQ(execlog::screenshotFileName("file:report.jpeg"), "report.jpeg");
    EXPECT_EQ(execlog::screenshotFileName("wrote notes.txt"), std::nullopt);
}

TEST(ExecutionLogEntries, ScreenshotNamesStayInsideTheSessionFolder) {
    TempDir root("kelvora-review-confine");
    const auto folder = root.path() / "session";
    fs::create_directories(folder);
    std::ofstream(root.path() / "outside.png") << "x";
    // The link has a plain name and lies in the session folder while its target lies outside.
    // Looking at the name alone would accept it, so resolving has to follow links.
    fs::create_symlink(root.path() / "outside.png", folder / "link.png");
    const auto sessionFolder = std::optional<std::string>(folder.string());

    // No shot.png was ever created here: a name resolves without its file having to exist.
    EXPECT_EQ(execlog::resolveScreenshotPath("shot.png", {}, sessionFolder), folder / "shot.png");
    // A separator is enough for refusal, even in "a/b.png", which would stay below the folder. The
    // dot names and the empty name denote no file of their own.
    for (const std::string name : {"../../etc/x.png", "/etc/x.png", "link.png", "a/b.png", "..", ".", ""})
        EXPECT_EQ(execlog::resolveScreenshotPath(name, {}, sessionFolder), std::nullopt) << name;

    ScreenshotAnalysis stored;
    stored.imageName = "shot.png";
    // A stored analysis with a path takes precedence, and that path may lie outside the session
    // folder. An empty path counts as none, so the lookup falls back to the folder, and without a
    // folder there is no result.
    stored.imagePath = "/cache/shot.png";
    EXPECT_EQ(execlog::resolveScreenshotPath("shot.png", {stored}, sessionFolder), fs::path("/cache/shot.png"));
    stored.imagePath = "";
    EXPECT_EQ(execlog::resolveScreenshotPath("shot.png", {stored}, sessionFolder), folder / "shot.png");
    EXPECT_EQ(execlog::resolveScreenshotPath("shot.png", {stored}, std::nullopt), std::nullopt);
}

TEST(ExecutionLogEntries, TheStoredLogWinsWhileItsFileIsThere) {
    TempDir folder("kelvora-review-choose");
    auto session = testing::reviewedSession();
    // The file is not written yet, so the first call falls back to the resolved path. Once the
    // file exists, the same session yields its own path, though the resolved one is still offered.
    session.logFilePath = (folder.path() / "gone.log").string();
    EXPECT_EQ(execlog::chooseLogPath(session, "/cache/resolved.log"), fs::path("/cache/resolved.log"));
    std::ofstream(*session.logFilePath) << "[10:00:00] hi\n";
    EXPECT_EQ(execlog::chooseLogPath(session, "/cache/resolved.log"), fs::path(*session.logFilePath));
    session.logFilePath.reset();
    EXPECT_EQ(execlog::chooseLogPath(session, std::nullopt), std::nullopt);
}

TEST(ExecutionLogTabSmoke, RowsNoteBannerAndThumbnails) {
    testing::TestUiContext desk;
    TempDir folder("kelvora-review-tab");
    QImage(20, 40, QImage::Format_RGB32).save(QString::fromStdString((folder.path() / "login.png").string()));
    {
        // The enclosing block ends the stream's life, so all five lines are on disk before the
        // model and the tab are built.
        std::ofstream out(folder.path() / "session.log");
        out << "[10:00:00] {OK} Tapped login.png\n";
        out << "[10:00:01] COMMENT: all good\n";
        out << "[10:00:02] [^1] Can miss a label\n";
        out << "[10:00:03] {WARN} Waited for text [^1]\n";
        out << "[10:00:04] Read ../../etc/x.png\n";
    }
    auto session = testing::reviewedSession();
    session.logFolderPath = folder.path().string();
    session.logFilePath = (folder.path() / "session.log").string();
    SessionReviewViewModel model({session, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr}, {},
                                 desk.executor, desk.scheduler);
    ExecutionLogTab tab(model, desk.context);
    testing::showAtDefaultSize(tab);
    testing::processEvents();
    EXPECT_TRUE(findByName(tab, "executionLog.asWrittenNote")->isVisible());
    EXPECT_FALSE(findByName(tab, "executionLog.banner")->isVisible());
    // Five lines are written and the "[^1] Can miss a label" definition is taken out, which leaves
    // four entries. Rows count from 0, so the last is row 3.
    EXPECT_EQ(model.logTail().entries.size(), 4u);
    EXPECT_TRUE(findByName(tab, "executionLog.row.3"));
    EXPECT_EQ(tab.findChildren<QWidget*>("executionLog.caveat").size(), 1);
    EXPECT_TRUE(dynamic_cast<VerdictCaveatInfoButton*>(findByName(tab, "executionLog.caveat")));
    const auto thumbnails = tab.findChildren<QWidget*>("executionLog.thumbnail");
    ASSERT_EQ(thumbnails.size(), 1); // the confined name only; "../../etc/x.png" reads nothing
    auto* thumbnail = dynamic_cast<CachedScreenshotImage*>(thumbnails[0]);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->imagePath().toStdString(), (folder.path() / "login.png").string());
}

TEST(ExecutionLogTabSmoke, EmptyWithoutAnyLog) {
    testing::TestUiContext desk;
    auto session = testing::reviewedSession();
    // reviewedSession fills in a log path, which has to go for the session to have no log at all.
    session.logFilePath.reset();
    SessionReviewViewModel model({session, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr}, {},
                                 desk.executor, desk.scheduler);
    ExecutionLogTab tab(model, desk.context);
    testing::showAtDefaultSize(tab);
    testing::processEvents();
    EXPECT_TRUE(findByName(tab, "executionLog.empty")->isVisible());
    EXPECT_EQ(findByName<QLabel>(tab, "executionLog.empty.text")->text(), "No log entries recorded.");
    // The note is shown for an empty log as well, next to the empty text.
    EXPECT_TRUE(findByName(tab, "executionLog.asWrittenNote")->isVisible());
}

} // namespace
} // namespace kelvora::ui
