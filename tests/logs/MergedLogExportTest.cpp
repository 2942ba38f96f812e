/*
 * Builds application and bridge logs with known times, exports them into one merged file and
 * checks its name, heading, source list and order. Sources are sorted by their first time; those
 * without a known range go last, or are skipped when a since date is given. The exporter leaves
 * its result in a new temporary folder that the caller must remove, which the direct tests do by
 * hand and the use case does itself after copying the file out. The exporter closes the running
 * log during its work, so the tests also check that logging goes on afterwards.
 */
#include "logs/MergedLogExporter.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "logs/ExportAppLogUseCase.h"
#include "logs/FileLogManager.h"
#include "support/DateFormatter.h"
#include "support/DateTime.h"
#include "support/FileError.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// right after the call.
void writeBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> fileNames(const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(p.filename().string());
    return out;
}

// Text that ends in a line feed gives a last empty string, and empty text gives one empty string,
// so the indexes match the file's line numbers counted from zero.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto lf = text.find('\n', start);
        out.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos) return out;
        start = lf + 1;
    }
}

// A bridge log file with lines at the given times.
std::string bridgeText(std::initializer_list<std::string_view> stamps) {
    std::string out;
    for (const auto s : stamps) out += std::string(s) + " bridge: line\n";
    return out;
}

// Spies on the exporter: the folder of each export and its mode.
class RecordingExporter final : public MergedLogExporting {
public:
    explicit RecordingExporter(MergedLogExporting& real) : real_(real) {}
    std::optional<MergedLogExport> exportMergedLog(std::optional<TimePoint> since, bool includeBridgeLogs) override {
        // The folder is examined here, between the export and the use case's cleanup, because it
        // no longer exists when the use case returns.
        auto result = real_.exportMergedLog(since, includeBridgeLogs);
        if (result) {
            folder = result->folder;
            struct stat st{};
            ::stat(folder.c_str(), &st);
            // Masks off the file type and keeps the permission bits, so a private folder reads as
            // 0700.
            mode = st.st_mode & 07777;
        }
        bridgeLogsAsked = includeBridgeLogs;
        return result;
    }
    fs::path folder;
    unsigned mode = 0;
    bool bridgeLogsAsked = false;

private:
    // Not owned; the wrapped exporter must outlive this object.
    MergedLogExporting& real_;
};

// The members depend on their order: the paths are built from the temporary folder, and the
// exporter uses the log, which uses the clock. Destruction runs backwards, so each goes before
// what it relies on.
class MergedLogExportTest : public ::testing::Test {
protected:
    TempDir dir{"kelvora-export"};
    ManualClock clock{*parseIso8601("2024-03-05T07:00:00.000Z")};
    fs::path logs = dir / "Logs";
    fs::path bridge = dir / "bridge";
    fs::path temp = dir / "tmp";
    std::unique_ptr<FileLogManager> log;
    std::unique_ptr<MergedLogExporter> exporter;

    void SetUp() override {
        // The exporter does not make missing parents for its own folder, so this one has to exist.
        fs::create_directories(temp);
        fs::create_directories(bridge);
        // Opening the log creates slot 0 with a header dated 07:00, one minute before the first
        // line that writeLines adds.
        log = std::make_unique<FileLogManager>(FileLogManager::Options{logs, &clock, "UTC", false});
        exporter = std::make_unique<MergedLogExporter>(
            *log, MergedLogExporter::Options{bridge, temp, &clock, "UTC"});
    }
    // One line per minute; long lines fill slots fast. Each line ends with its own time, so
    // that the last 64 KiB of a file hold a timestamp.
    void writeLines(int count, std::size_t bytes = 10) {
        const DateFormatter stamp("yyyy-MM-dd HH:mm:ss.SSS", "UTC");
        for (int i = 0; i < count; ++i) {
            // The clock moves before the write, so line number i, counted from 1, carries 07:00
            // plus i minutes.
            clock.advance(1min);
            log->write(std::string(bytes, 'x') + " at " + stamp.format(clock.now()), "INFO", "Test");
        }
    }
    // Throws when the export made no file, which ends the test at that point.
    std::string merged(const MergedLogExport& result) { return readFile(result.mergedFileURL.value()).value(); }
    std::vector<std::string> sourceRows(const MergedLogExport& result) {
        std::vector<std::string> rows;
        for (const auto& line : splitLines(merged(result)))
            if (line.rfind("   • ", 0) == 0) rows.push_back(line);
        return rows;
    }
};

TEST_F(MergedLogExportTest, FortyRotatedSlotsMergeInTimeOrderWithTheirOwnVersions) {
    // Each line takes more than half a slot: one line per file, 41 lines wrap to slot 0.
    writeLines(41, 600'000);
    ASSERT_EQ(log->currentIndex(), 0);
    // Slot 5 was started by an earlier version.
    auto slot5 = readFile(logs / "app_05.log").value();
    const auto at = slot5.find(FileLogManager::applicationVersion());
    // The slot is not the current one, so changing its length does not upset the running log's
    // size count.
    slot5.replace(at, FileLogManager::applicationVersion().size(), "0.9.0 (41)");
    writeBytes(logs / "app_05.log", slot5);
    writeBytes(bridge / "bridge_a.log", bridgeText({"2024-03-05 07:20:30.000"}));
    writeBytes(bridge / "notes.txt", "not a bridge log");

    const auto result = exporter->exportMergedLog(std::nullopt, true).value();
    // Forty slots and one bridge log; the text file is not taken as a source.
    ASSERT_EQ(result.mergedSources.size(), 41u);
    std::vector<std::string> expected;
    for (int slot = 1; slot < 40; ++slot) {
        expected.push_back(FileLogManager::fileName(slot));
        // Slot n holds the line of minute n + 1, so slot 19 is at 07:20:00 and slot 20 at
        // 07:21:00. The bridge line at 07:20:30 falls between them.
        if (slot == 19) expected.push_back("bridge_a.log");
    }
    // The lowest slot number comes last because it holds the newest line: time decides, not the
    // name.
    expected.push_back("app_00.log");
    EXPECT_EQ(fileNames(result.mergedSources), expected);
    EXPECT_TRUE(result.skippedOutOfRange.empty());
    EXPECT_TRUE(result.failures.empty());
    // The name gives the first and last time of all sources, cut to the minute.
    EXPECT_EQ(result.mergedFileURL->filename(), "Kelvora-logs 2024-03-05_0702--2024-03-05_0741.log");

    const auto rows = sourceRows(result);
    ASSERT_EQ(rows.size(), 41u);
    EXPECT_EQ(rows[0], "   • app_01.log · wrote v" + FileLogManager::applicationVersion() +
                           " · 2024-03-05 07:02:00.000 … 2024-03-05 07:02:00.000");
    EXPECT_EQ(rows[4], "   • app_05.log · wrote v0.9.0 (41) · 2024-03-05 07:06:00.000 … 2024-03-05 07:06:00.000");
    // The bridge log has no header block, so a dash stands in for its version.
    EXPECT_EQ(rows[19], "   • bridge_a.log · wrote v— · 2024-03-05 07:20:30.000 … 2024-03-05 07:20:30.000");

    const auto text = merged(result);
    const auto lines = splitLines(text);
    EXPECT_EQ(lines[0], std::string(60, '='));
    EXPECT_EQ(lines[1], " App:       Kelvora");
    EXPECT_EQ(lines[4], " Exported:  2024-03-05 07:41:00.000  (running v" + FileLogManager::applicationVersion() + ")");
    EXPECT_EQ(lines[5], " Range:     2024-03-05 07:02:00.000 … 2024-03-05 07:41:00.000");
    EXPECT_EQ(lines[6], " Sources:");
    EXPECT_EQ(lines[48], std::string(60, '='));
    EXPECT_EQ(lines[49], "");
    EXPECT_EQ(lines[50], "");
    EXPECT_EQ(lines[51], "────────── app_01.log ──────────");
    // A source's own header block is left out.
    EXPECT_EQ(lines[52].rfind("[2024-03-05 07:02:00.000] [INFO] [Test] xxx", 0), 0u);
    // Each slot starts with such a line, so finding none shows that every slot's header was
    // removed.
    EXPECT_EQ(text.find(" Created:  "), std::string::npos);
}

TEST_F(MergedLogExportTest, AfterAnExportTheLogGoesOnInTheSameSlotWithItsCountReRead) {
    writeLines(3);
    const int slot = log->currentIndex();
    log->write("first\ncontinued", "INFO", "Test");
    // The message's line break is escaped, so this counts as one entry after the three before it.
    EXPECT_EQ(log->currentLineCount(), 4);
    const auto result = exporter->exportMergedLog(std::nullopt, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(log->currentIndex(), slot);
    EXPECT_EQ(log->currentLineCount(), 4) << "counted again from the file";
    log->write("after", "INFO", "Test");
    // The reopened log appends to its slot; a new slot or a lost count would show here.
    EXPECT_EQ(log->currentIndex(), slot);
    EXPECT_EQ(log->currentLineCount(), 5);
    EXPECT_NE(readFile(logs / FileLogManager::fileName(slot))->find("[INFO] [Test] after\n"), std::string::npos);
    fs::remove_all(result->folder);
}

TEST_F(MergedLogExportTest, SourcesWithoutARangeGoLastOrAreSkippedWithASinceDate) {
    // This file's lines start at 07:01, but its header's creation time of 07:00 is the first stamp
    // in it. That gives the tie with the bridge log below.
    writeLines(2);
    writeBytes(bridge / "bridge_empty.log", "");
    writeBytes(bridge / "bridge_nodates.log", "no timestamp here\n");
    // Modified before it was created: its file dates give no range either.
    fs::last_write_time(bridge / "bridge_nodates.log", fs::file_time_type::clock::now() - 24h);
    // Equal first timestamps: application logs first, then bridge logs by name.
    writeBytes(bridge / "bridge_b.log", bridgeText({"2024-03-05 07:00:00.000", "2024-03-05 07:01:00.000"}));
    // A first timestamp later than its last: the file dates are used (today, after the rest).
    writeBytes(bridge / "bridge_c.log", bridgeText({"2024-03-05 09:00:00.000", "2024-03-05 08:00:00.000"}));

    const auto all = exporter->exportMergedLog(std::nullopt, true).value();
    // The log with reversed times is ranked by its file dates, which are later than the 2024
    // stamps but still known, so it comes before the two without a range.
    EXPECT_EQ(fileNames(all.mergedSources),
              (std::vector<std::string>{"app_00.log", "bridge_b.log", "bridge_c.log", "bridge_empty.log",
                                        "bridge_nodates.log"}));
    const auto rows = sourceRows(all);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3], "   • bridge_empty.log · wrote v— · unknown range");
    EXPECT_EQ(rows[4], "   • bridge_nodates.log · wrote v— · unknown range");
    const auto text = merged(all);
    EXPECT_NE(text.find("\n────────── bridge_empty.log ──────────\n\n────────── bridge_nodates.log"), std::string::npos);

    // The since date never cuts lines out of an included source.
    const auto since = exporter->exportMergedLog(*parseIso8601("2024-03-05T07:01:30Z"), true).value();
    // The application log runs until 07:02 and so reaches past 07:01:30, while the first bridge
    // log ends at 07:01 and is left out. An unknown range counts as out of range here.
    EXPECT_EQ(fileNames(since.mergedSources), (std::vector<std::string>{"app_00.log", "bridge_c.log"}));
    EXPECT_EQ(fileNames(since.skippedOutOfRange),
              (std::vector<std::string>{"bridge_b.log", "bridge_empty.log", "bridge_nodates.log"}));
    // This line is older than the since date and is still there, because a source is taken whole
    // or not at all.
    EXPECT_NE(merged(since).find("[2024-03-05 07:01:00.000] [INFO] [Test]"), std::string::npos);

    // A since date after everything: nothing merged, no file.
    const auto none = exporter->exportMergedLog(*parseIso8601("2099-01-01T00:00:00Z"), true).value();
    EXPECT_FALSE(none.mergedFileURL);
    EXPECT_TRUE(none.mergedSources.empty());
    // All five sources are reported as skipped, including the one dated by its file times.
    EXPECT_EQ(none.skippedOutOfRange.size(), 5u);
    // A folder is made even when nothing is merged, so the caller has one to remove in this case
    // too.
    EXPECT_TRUE(fs::is_empty(none.folder));
    for (const auto* r : {&all, &since, &none}) fs::remove_all(r->folder);
}

TEST_F(MergedLogExportTest, ASourceThatIsNotUtf8IsCopiedByteForByte) {
    writeLines(1);
    // Two bytes in the last line are not valid UTF-8. The text has a header block as well, to show
    // what happens to it in such a file.
    const std::string raw = std::string(60, '=') + "\n Version:  1.0\n" + std::string(60, '=') +
                            "\n\n[2024-03-05 07:00:30.000] caf\xE9 \xFF\n";
    writeBytes(bridge / "bridge_latin1.log", raw);
    const auto result = exporter->exportMergedLog(std::nullopt, true).value();
    // The search includes the header block: it stays in the copy here, whereas it is cut from a
    // source that is valid text. The version is still read from it.
    EXPECT_NE(merged(result).find("\n────────── bridge_latin1.log ──────────\n" + raw), std::string::npos);
    EXPECT_EQ(sourceRows(result).at(1),
              "   • bridge_latin1.log · wrote v1.0 · 2024-03-05 07:00:30.000 … 2024-03-05 07:00:30.000");
    fs::remove_all(result.folder);
}

TEST_F(MergedLogExportTest, ACharacterCutByTheHeadOrTailChunkKeepsTheRange) {
    // The 64 KiB head ends inside an emoji, and the 64 KiB tail begins inside one.
    std::string text = "[2024-03-05 06:00:00.000]  start\n";
    // The checks below rely on this length, which is where the first emoji starts.
    ASSERT_EQ(text.size(), 33u);
    for (int i = 0; i < 20'000; ++i) text += "😀";
    text += "\n[2024-03-05 06:30:00.000] ended\n";
    // Each emoji takes 4 bytes. The head has 65,503 bytes left after the first line, so it ends
    // three bytes into a character.
    ASSERT_EQ((65'536 - 33) % 4, 3u);
    // The text is 80,066 bytes long, so the tail starts at byte 14,530. That is 14,497 bytes into
    // the emoji, one past a character's start.
    ASSERT_NE((text.size() - 65'536 - 33) % 4, 0u);
    writeBytes(bridge / "bridge_emoji.log", text);
    const auto range = exporter->timeRange(bridge / "bridge_emoji.log");
    ASSERT_TRUE(range);
    // Both times are found, so a broken character at the edge of a chunk does not make the whole
    // chunk unreadable.
    EXPECT_EQ(range->first, *parseIso8601("2024-03-05T06:00:00Z"));
    EXPECT_EQ(range->second, *parseIso8601("2024-03-05T06:30:00Z"));
}

TEST_F(MergedLogExportTest, HeaderBlocksAreReadAndStripped) {
    const std::string rule(60, '=');
    struct Case {
        std::string text;
        std::optional<std::string> version;
        std::string stripped;
    };
    // Blank lines after the block go with it, and spaces or tabs around the version are trimmed. A
    // version line after the closing rule is ordinary text. A block that is not closed swallows
    // everything after it, while text that does not open with a rule is left as it is.
    const Case cases[] = {
        {rule + "\n App: K\n Version:  2.1 (7) \n" + rule + "\n\n\nbody\n", "2.1 (7)", "body\n"},
        {rule + "\n\tVersion:\t3\n" + rule + "\n", "3", ""},
        {rule + "\n App: K\n" + rule + "\n Version: late\nrest", std::nullopt, " Version: late\nrest"},
        {"no header\n Version: 1\n", std::nullopt, "no header\n Version: 1\n"},
        {rule + "\nunterminated block\n", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeBytes(dir / "h.log", c.text);
        EXPECT_EQ(MergedLogExporter::readRuntimeVersion(dir / "h.log"), c.version);
        EXPECT_EQ(MergedLogExporter::strippingFileHeader(c.text), c.stripped);
    }
}

TEST_F(MergedLogExportTest, BridgeLogsAreListedByName) {
    for (const auto* name : {"bridge_b.log", "bridge_a.log", "bridge_c.txt", "other.log", "bridge_d.LOG"})
        writeBytes(bridge / name, "x");
    // A name needs both the prefix and the ending in lower case. The application's own slots are
    // in another folder and are not listed here.
    EXPECT_EQ(fileNames(exporter->logFiles()), (std::vector<std::string>{"bridge_a.log", "bridge_b.log"}));
    // A bridge folder that does not exist gives an empty list, not an error.
    MergedLogExporter missing(*log, MergedLogExporter::Options{dir / "missing", temp, &clock, "UTC"});
    EXPECT_TRUE(missing.logFiles().empty());
}

TEST_F(MergedLogExportTest, NoTemporaryFolderMeansNoExport) {
    MergedLogExporter broken(*log, MergedLogExporter::Options{bridge, dir / "no-such-folder", &clock, "UTC"});
    // The failure is reported as an empty result. The use case below turns that into its own
    // error, so callers can tell it from an export with nothing to merge.
    EXPECT_FALSE(broken.exportMergedLog(std::nullopt, true));
    EXPECT_FALSE(fs::exists(dir / "no-such-folder")) << "no parents are made";
    // The log must still take lines after a failed export.
    log->write("still logging", "INFO", "Test");
    ExportAppLogUseCase useCase(broken);
    try {
        useCase.execute(std::nullopt, dir / "out");
        FAIL();
    } catch (const ExportAppLogUseCase::ExportError& e) {
        EXPECT_EQ(e.kind(), ExportAppLogUseCase::ExportError::Kind::exportFailed);
        EXPECT_STREQ(e.what(), "Could not assemble the app log for export.");
    }
}

TEST_F(MergedLogExportTest, TheUseCaseCopiesWithoutReplacingAndAlwaysRemovesTheTemporaryFolder) {
    writeLines(2);
    RecordingExporter spy(*exporter);
    ExportAppLogUseCase useCase(spy);
    const auto out = dir / "out" / "nested";

    // The parent of this folder does not exist either, so the use case makes the whole path.
    const auto first = useCase.execute(std::nullopt, out).value();
    EXPECT_TRUE(spy.bridgeLogsAsked);
    EXPECT_EQ(spy.mode, 0700u);
    EXPECT_EQ(spy.folder.parent_path(), temp);
    EXPECT_EQ(spy.folder.filename().string().rfind("Kelvora-Logs-", 0), 0u);
    // The prefix has 13 characters, which leaves 8 that differ from export to export.
    EXPECT_EQ(spy.folder.filename().string().size(), 21u);
    EXPECT_FALSE(fs::exists(spy.folder));
    // The range starts at 07:00, the creation time in the header, not at the first line's 07:01.
    EXPECT_EQ(first.filename(), "Kelvora-logs 2024-03-05_0700--2024-03-05_0702.log");
    EXPECT_NE(readFile(first)->find("────────── app_00.log ──────────"), std::string::npos);

    const auto second = useCase.execute(std::nullopt, out).value();
    // The clock has not moved, so the name is the same as before; a number is added and the
    // earlier copy stays.
    EXPECT_EQ(second.filename(), "Kelvora-logs 2024-03-05_0700--2024-03-05_0702 (2).log");
    const auto third = useCase.execute(std::nullopt, out).value();
    EXPECT_EQ(third.filename(), "Kelvora-logs 2024-03-05_0700--2024-03-05_0702 (3).log");
    EXPECT_FALSE(fs::exists(spy.folder));

    // The default destination is the Downloads folder.
    ExportAppLogUseCase toDownloads(spy, [&] { return std::optional<fs::path>(dir / "Downloads"); });
    EXPECT_EQ(toDownloads.execute(std::nullopt, std::nullopt)->parent_path(), dir / "Downloads");

    // Nothing to merge: none, and no folder left.
    EXPECT_FALSE(useCase.execute(*parseIso8601("2099-01-01T00:00:00Z"), out));
    EXPECT_FALSE(fs::exists(spy.folder));

    // No destination, or one that cannot be made: an error, and no folder left.
    ExportAppLogUseCase nowhere(spy, [] { return std::optional<fs::path>(); });
    // With no folder given and none found there is no place to copy to, yet the export has already
    // run, so its folder must still be cleared.
    EXPECT_THROW(nowhere.execute(std::nullopt, std::nullopt), ExportAppLogUseCase::ExportError);
    EXPECT_FALSE(fs::exists(spy.folder));
    writeBytes(dir / "a-file", "x");
    // A path below a regular file cannot be made. The file error comes through unchanged, and the
    // cleanup runs all the same.
    EXPECT_THROW(useCase.execute(std::nullopt, dir / "a-file" / "sub"), FileError);
    EXPECT_FALSE(fs::exists(spy.folder));
    // The spy remembers the latest folder alone; the empty parent shows that none of the runs left
    // one behind.
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(MergedLogExportTest, NoSourceGivesNoFile) {
    // The log still has the file open, so on POSIX systems just the name goes away and the export
    // finds no slot.
    fs::remove(logs / "app_00.log"); // the only slot file
    MergedLogExporter& empty = *exporter;
    const auto result = empty.exportMergedLog(std::nullopt, true).value();
    EXPECT_FALSE(result.mergedFileURL);
    EXPECT_TRUE(result.mergedSources.empty() && result.skippedOutOfRange.empty() && result.failures.empty());
    fs::remove_all(result.folder);
    // Without this second removal the use case would find the new file and its header, and would
    // have a source to merge.
    fs::remove(logs / "app_00.log"); // reopened empty, with a header, after the export
    RecordingExporter spy(empty);
    EXPECT_FALSE(ExportAppLogUseCase(spy).execute(std::nullopt, dir / "out"));
    EXPECT_FALSE(fs::exists(spy.folder));
}

} // namespace
} // namespace kelvora
