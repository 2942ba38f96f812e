/*
 * Runs a directory store against a temporary folder and its own user defaults, and checks which
 * folder it gives for a purpose and an optional app. A first choice is captured once per key, an
 * explicit choice replaces it, and clearing the choice opens the key for a new capture. Lookups go
 * to the downloads folder when nothing usable is stored. Two tests also read the shared
 * application log, which the fixture does not reset, so what they look for has to stand out among
 * other entries.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/PanelDirectoryStore.h"
#include "logs/FileLogManager.h"
#include "support/AppPaths.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// Reads just the log file at the current index. An unreadable file gives an empty string, so a
// search for text fails while a count of zero still passes.
std::string appLog() {
    const auto& log = FileLogManager::shared();
    return readFile(log.logsDirectoryURL() / FileLogManager::fileName(log.currentIndex())).value_or("");
}

// Moves on by one character after a hit, so overlapping matches count: "aa" in "aaa" gives 2.
std::size_t occurrences(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

class PanelDirectoryStoreTest : public ::testing::Test {
protected:
    fs::path folder(const std::string& name) {
        const auto p = dir.path() / name;
        fs::create_directories(p);
        return p;
    }
    // Members are initialised in this order: downloads calls folder(), which needs dir, and store
    // takes defaults and reads downloads through its callback.
    TempDir dir{"kelvora-panels"};
    UserDefaults defaults;
    fs::path downloads = folder("Downloads");
    PanelDirectoryStore store{defaults, [this] { return downloads; }};
    const Uuid app = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
};

TEST_F(PanelDirectoryStoreTest, KeysAndPurposes) {
    EXPECT_EQ(PanelDirectoryStore::key(PanelPurpose::buildFilePick, std::nullopt), "buildFilePick|*");
    EXPECT_EQ(PanelDirectoryStore::key(PanelPurpose::reportExport, app), "reportExport|E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(fromRaw<PanelPurpose>("sessionImport"), PanelPurpose::sessionImport);
    // Raw names match case-sensitively; a capital first letter gives no purpose instead of a near
    // match.
    EXPECT_EQ(fromRaw<PanelPurpose>("SessionImport"), std::nullopt);
}

TEST_F(PanelDirectoryStoreTest, FirstChoiceIsCapturedAndLaterPicksLeaveIt) {
    const auto first = folder("first"), second = folder("second");
    EXPECT_EQ(store.directory(PanelPurpose::buildFilePick, app), downloads);
    store.recordFirstChoice(first, PanelPurpose::buildFilePick, app);
    store.recordFirstChoice(second, PanelPurpose::buildFilePick, app);
    EXPECT_EQ(store.directory(PanelPurpose::buildFilePick, app), first);
    EXPECT_EQ(store.directory(PanelPurpose::buildFilePick, std::nullopt), downloads); // other key
    const auto log = appLog();
    EXPECT_EQ(occurrences(log, "📁 first choice captured buildFilePick app=E621E1F8-C36C-495A-93FC-0C247A3E6E5F → " +
                                   first.string()), 1U);
    // Looks for the bare path, so a mention of the ignored folder under other wording would fail
    // as well.
    EXPECT_EQ(occurrences(log, second.string()), 0U);
    EXPECT_EQ(store.storedDirectories(),
              (std::map<std::string, std::string>{{"buildFilePick|E621E1F8-C36C-495A-93FC-0C247A3E6E5F", first.string()}}));
}

TEST_F(PanelDirectoryStoreTest, ExplicitChoiceReplacesAndResetAllowsANewCapture) {
    const auto captured = folder("captured"), chosen = folder("chosen"), later = folder("later");
    store.recordFirstChoice(captured, PanelPurpose::scriptExport, std::nullopt);
    store.remember(chosen, PanelPurpose::scriptExport, std::nullopt);
    EXPECT_EQ(store.directory(PanelPurpose::scriptExport, std::nullopt), chosen);
    // Passing no folder erases the entry, which is why the map is empty afterwards and the next
    // first choice is taken.
    store.remember(std::nullopt, PanelPurpose::scriptExport, std::nullopt);
    EXPECT_TRUE(store.storedDirectories().empty());
    EXPECT_NE(appLog().find("📁 explicit scriptExport → reset"), std::string::npos);
    EXPECT_NE(appLog().find("📁 explicit scriptExport → " + chosen.string()), std::string::npos);
    store.recordFirstChoice(later, PanelPurpose::scriptExport, std::nullopt);
    EXPECT_EQ(store.directory(PanelPurpose::scriptExport, std::nullopt), later);
}

TEST_F(PanelDirectoryStoreTest, DeletedFolderFallsBackAndStaysStored) {
    const auto gone = folder("gone");
    store.recordFirstChoice(gone, PanelPurpose::logExport, app);
    fs::remove_all(gone);
    // Whether the folder exists matters at lookup time; the stored entry itself is left alone.
    EXPECT_EQ(store.directory(PanelPurpose::logExport, app), downloads);
    store.recordFirstChoice(folder("other"), PanelPurpose::logExport, app); // still ignored
    EXPECT_EQ(store.storedDirectories().at(PanelDirectoryStore::key(PanelPurpose::logExport, app)), gone.string());
    // A path that is now a file counts as gone too.
    writeFileAtomically(gone, "x");
    EXPECT_EQ(store.directory(PanelPurpose::logExport, app), downloads);
}

TEST_F(PanelDirectoryStoreTest, MalformedMapReadsEmptyAndIsReplacedOnWrite) {
    // Three wrong shapes: a plain string, an array, and an object whose value is a number where a
    // path is expected.
    for (const auto& bad : {nlohmann::json("text"), nlohmann::json::array({1}), nlohmann::json{{"a|*", 3}}}) {
        defaults.setValue(PanelDirectoryStore::defaultsKey, bad);
        EXPECT_TRUE(store.storedDirectories().empty()) << bad.dump();
    }
    const auto chosen = folder("chosen");
    store.remember(chosen, PanelPurpose::archiveExport, std::nullopt);
    // Compares the whole value, so the leftover "a|*" entry from the last malformed map must be
    // gone too.
    EXPECT_EQ(defaults.value(PanelDirectoryStore::defaultsKey), (nlohmann::json{{"archiveExport|*", chosen.string()}}));
}

TEST_F(PanelDirectoryStoreTest, FallbackIsHomeWithoutDownloads) {
    // The store's callback returns this member, so clearing it now affects a store that was
    // already built.
    downloads.clear();
    EXPECT_EQ(store.fallbackDirectory(), AppPaths::home());
}

} // namespace
} // namespace kelvora
