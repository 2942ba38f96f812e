#include <gtest/gtest.h>

#include <filesystem>

#include "connector/AppLogReader.h"
#include "logs/MergedLogExporting.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::writeTextFile;

// The lines of the whole file: split at every line feed, the one that ends the file aside.
std::vector<std::string> wholeSplit(const std::string& text, std::size_t keep) {
    std::vector<std::string> pieces{""};
    for (const char c : text) {
        if (c == '\n') pieces.emplace_back();
        else pieces.back() += c;
    }
    if (!text.empty() && text.back() == '\n') pieces.pop_back();
    if (pieces.size() > keep) pieces.erase(pieces.begin(), pieces.end() - static_cast<std::ptrdiff_t>(keep));
    return pieces;
}

// Writes the merged file it is given into a fresh folder per export.
class FolderExporter final : public MergedLogExporting {
public:
    explicit FolderExporter(fs::path root) : root_(std::move(root)) {}
    std::optional<std::string> merged;
    bool fails = false;
    std::vector<std::pair<std::optional<TimePoint>, bool>> calls;

    std::optional<MergedLogExport> exportMergedLog(std::optional<TimePoint> since, bool bridge) override {
        calls.emplace_back(since, bridge);
        if (fails) return std::nullopt;
        MergedLogExport out;
        out.folder = root_ / ("Kelvora-Logs-" + std::to_string(calls.size()));
        fs::create_directories(out.folder);
        if (merged) {
            out.mergedFileURL = out.folder / "merged.log";
            writeTextFile(*out.mergedFileURL, *merged);
        }
        return out;
    }

private:
    fs::path root_;
};

class AppLogReaderTest : public ::testing::Test {
protected:
    TempDir dir{"kelvora-logreader"};
    FolderExporter exporter{dir.path() / "tmp"};
    AppLogReader reader{exporter};
};

TEST_F(AppLogReaderTest, TailKeepsTheLastPiecesOfTheWholeSplit) {
    const auto file = dir / "session.log";
    writeTextFile(file, "one\ntwo\nthree\n");
    struct Case {
        std::int64_t maxLines;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {1, {"three"}},
        {2, {"two", "three"}},
        {0, {"three"}},
        {-5, {"three"}},
        {3, {"one", "two", "three"}},
        {100, {"one", "two", "three"}},
    };
    for (const auto& c : cases) EXPECT_EQ(reader.tailFile(file.string(), c.maxLines), c.lines) << c.maxLines;

    // One line feed ends the last line; only a second one makes an empty line.
    struct Ending {
        const char* text;
        std::vector<std::string> lines;
    };
    const std::vector<Ending> endings{
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"three", {"three"}},
        {"three\n", {"three"}},
        {"three\n\n", {"three", ""}},
        {"two\r\n", {"two\r"}},
    };
    for (const auto& e : endings) {
        writeTextFile(file, e.text);
        EXPECT_EQ(reader.tailFile(file.string(), 5), e.lines) << e.text;
        EXPECT_EQ(reader.tailFile(file.string(), 1),
                  e.lines.empty() ? e.lines : std::vector<std::string>{e.lines.back()})
            << e.text;
    }
    EXPECT_TRUE(reader.tailFile((dir / "missing.log").string(), 5).empty());
    EXPECT_TRUE(reader.tailFile(dir.path().string(), 5).empty());
    // An invalid byte becomes U+FFFD in its own line; the others are untouched.
    writeTextFile(file, std::string("ok\nbad \xff byte\n\xc3"));
    EXPECT_EQ(reader.tailFile(file.string(), 5), (std::vector<std::string>{"ok", "bad \uFFFD byte", "\uFFFD"}));
}

TEST_F(AppLogReaderTest, TailIsBoundedInBytesAsWellAsLines) {
    const auto file = dir / "wide.log";
    const std::size_t cap = AppLogReader::maxTailBytes;
    const std::string marker(AppLogReader::cutLineMarker);
    // Two lines that together pass the bound: the cut one keeps its end after the marker.
    writeTextFile(file, std::string(cap, 'a') + "\n" + std::string(100, 'b') + "\n");
    EXPECT_EQ(reader.tailFile(file.string(), 10),
              (std::vector<std::string>{marker + std::string(cap - 101, 'a'), std::string(100, 'b')}));
    // One line longer than the bound, with or without its line feed: its end is what is left.
    for (const std::string ending : {"", "\n"}) {
        writeTextFile(file, std::string(cap + 10, 'c') + ending);
        EXPECT_EQ(reader.tailFile(file.string(), 1), std::vector<std::string>{marker + std::string(cap, 'c')});
    }
    // A cut through a character starts at the next whole one.
    writeTextFile(file, "x\u00e9" + std::string(cap - 1, 'e') + "\n");
    EXPECT_EQ(reader.tailFile(file.string(), 1), std::vector<std::string>{marker + std::string(cap - 1, 'e')});
    // The bound falls just after a line feed: the line that starts there is whole.
    writeTextFile(file, std::string(9, 'd') + "\n" + std::string(cap, 'e'));
    EXPECT_EQ(reader.tailFile(file.string(), 10), std::vector<std::string>{std::string(cap, 'e')});
}

TEST_F(AppLogReaderTest, TailAcrossManyChunksMatchesTheWholeSplit) {
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + (i % 7 ? "" : "\n") + " \u00e9t\u00e9\n";
    const auto file = dir / "big.log";
    writeTextFile(file, text);
    ASSERT_GT(text.size(), 4 * AppLogReader::chunkSize);
    for (const std::int64_t n : {1, 2000, 45000, 1'000'000})
        EXPECT_EQ(reader.tailFile(file.string(), n), wholeSplit(text, static_cast<std::size_t>(n))) << n;
}

TEST_F(AppLogReaderTest, AppLogReadsTheMergedExportAndRemovesItsFolder) {
    exporter.merged = "header\n[a]\n[b]\n[c]";
    const TimePoint since{std::chrono::hours(1)};
    EXPECT_EQ(reader.readAppLog(since, 2), (std::vector<std::string>{"[b]", "[c]"}));
    ASSERT_EQ(exporter.calls.size(), 1u);
    EXPECT_EQ(exporter.calls[0], std::make_pair(std::optional<TimePoint>(since), false));

    exporter.merged.reset();
    EXPECT_TRUE(reader.readAppLog(std::nullopt, 500).empty());
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));

    exporter.fails = true;
    EXPECT_TRUE(reader.readAppLog(std::nullopt, 500).empty());
}

} // namespace
} // namespace kelvora
