/*
 * Exercises the team file list's view model without any widgets: a bed fills the record store, a
 * call or signal makes the model load, and the rows, messages and log lines that follow are
 * compared. Loads answer asynchronously, so a test that calls the model itself must run
 * testing::processEvents() before it looks, while bed.load() returns with the outcome already
 * applied. Log lines are part of the evidence, because a needless or missing reload often leaves
 * the rows unchanged. The bed also plays the archive and restore use case and can make store reads
 * or removals fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/testfiles/TestFileListTestSupport.h"

namespace kelvora::ui {
namespace {

using testing::TestFileListBed;

constexpr const char* listCategory = "TeamTestFileInfoListViewModel";

// Counts the successful loads since the capture began. rfind with position 0 is a starts-with
// test, and a failed load does not count because its line is an error that reads "fetch failed"
// instead of "fetched".
int loads(const testing::LogCapture& log) {
    int n = 0;
    for (const auto& m : log.messages("DEBUG", listCategory))
        if (m.rfind("📋 loadItems — fetched", 0) == 0) ++n;
    return n;
}

TEST(TeamTestFileInfoListViewModelTest, ShowArchivedReloadsOnEveryAssignmentAndListsBothNewestFirst) {
    TestFileListBed bed;
    // The number ranks the records by age, higher being newer, so 3, 2, 1 must come out as new,
    // archived, old whatever the order of insertion.
    bed.record("old.apk", 1);
    bed.record("archived.apk", 2, [](TestFileInfo& r) { r.isArchived = true; });
    bed.record("new.apk", 3);
    testing::LogCapture log;
    bed.model.setShowArchived(false);
    // Events run between the two assignments because a load that is still pending would be
    // overtaken by the next one, and only one fetch would be counted instead of two.
    testing::processEvents();
    bed.model.setShowArchived(false);
    testing::processEvents();
    EXPECT_EQ(loads(log), 2);
    EXPECT_EQ(bed.shownNames(), (std::vector<std::string>{"new.apk", "old.apk"}));
    bed.model.setShowArchived(true);
    testing::processEvents();
    EXPECT_EQ(bed.shownNames(), (std::vector<std::string>{"new.apk", "archived.apk", "old.apk"}));
    // "was 2" is the row count before this load, the two unarchived records; apps=0 because the
    // bed holds no applications.
    EXPECT_TRUE(log.contains("DEBUG", listCategory, "📋 loadItems — fetched 3 (was 2), showArchived=true, apps=0"));
}

TEST(TeamTestFileInfoListViewModelTest, OnlyTheNewestLoadIsApplied) {
    TestFileListBed bed;
    bed.record("first.apk");
    bed.model.loadItems(); // answers with one record...
    bed.record("second.apk", 1);
    bed.model.loadItems(); // ...and is overtaken by this one
    EXPECT_TRUE(bed.model.isLoading());
    EXPECT_TRUE(bed.shownNames().empty()) << "the store is read on the executor; nothing applied yet";
    // The capture starts before events run, so it would see lines from both pending loads.
    testing::LogCapture log;
    testing::processEvents();
    EXPECT_FALSE(bed.model.isLoading());
    EXPECT_EQ(bed.shownNames(), (std::vector<std::string>{"second.apk", "first.apk"}));
    // The whole list of messages is compared, so the overtaken load must leave no line of its own.
    // "was 0" shows that its single record never reached the rows.
    EXPECT_EQ(log.messages("DEBUG", listCategory),
              std::vector<std::string>{"📋 loadItems — fetched 2 (was 0), showArchived=false, apps=0"});
}

TEST(TeamTestFileInfoListViewModelTest, SearchAndApplicationChipsFilterTheRows) {
    TestFileListBed bed;
    const auto shop = bed.application("Shop");
    bed.record("Shop-release.apk", 4, [&](TestFileInfo& r) { r.applicationId = shop.id; });
    bed.record("build.ipa", 3, [&](TestFileInfo& r) {
        r.applicationId = shop.id;
        r.shortVersion = "2.4.1";
        r.buildNumber = "B731";
    });
    bed.record("Café.apk", 2);
    // Matches the text "shop" but belongs to no application, which tells the text search apart
    // from the chip.
    bed.record("orphan-shop.apk", 1);
    bed.load();

    struct Case {
        std::string search;
        bool chipShop;
        std::vector<std::string> shown;
        bool active;
    };
    // Search text is trimmed, so blank input counts as no filter. It looks at the file name,
    // version and build number but not at the application's name: "SHOP" misses build.ipa although
    // that file belongs to Shop. Text and chips must both match: "shop" alone finds
    // Shop-release.apk and orphan-shop.apk, the chip alone finds Shop-release.apk and build.ipa,
    // and together they leave Shop-release.apk.
    const Case cases[] = {
        {" \n\t ", false, {"Shop-release.apk", "build.ipa", "Café.apk", "orphan-shop.apk"}, false},
        {"SHOP", false, {"Shop-release.apk", "orphan-shop.apk"}, true},
        {"2.4", false, {"build.ipa"}, true},          // found by version though the name lacks it
        {"b731", false, {"build.ipa"}, true},         // and by build number, case ignored
        {"café", false, {"Café.apk"}, true},
        {"cafe", false, {}, true},                    // accents are kept
        {"", true, {"Shop-release.apk", "build.ipa"}, true},
        {"shop", true, {"Shop-release.apk"}, true},   // a chip hides records without application
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search + (c.chipShop ? " +Shop" : ""));
        bed.model.setSearchText(c.search);
        // Both filters are set in each round so that nothing carries over from the case before. No
        // events are run, since filtering works on the rows already loaded.
        bed.model.setSelectedApplicationIds(c.chipShop ? std::set<Uuid>{shop.id} : std::set<Uuid>{});
        EXPECT_EQ(bed.shownNames(), c.shown);
        EXPECT_EQ(bed.model.hasActiveFilters(), c.active);
        EXPECT_EQ(bed.model.emptyState(),
                  c.shown.empty() ? TestFileListEmptyState::filteredEmpty : TestFileListEmptyState::none);
    }
}

TEST(TeamTestFileInfoListViewModelTest, ChipsOfferVisibleApplicationsByNameArchivedOnesToo) {
    TestFileListBed bed;
    bed.application("wallet", 1);
    bed.application("Admin", 2, [](TestedApplication& a) { a.isArchived = true; });
    bed.application("Gone", 3, [](TestedApplication& a) { a.isHidden = true; });
    bed.load();
    std::vector<std::string> names;
    for (const auto& a : bed.model.applications()) names.push_back(a.appName);
    // Sorted by name and not by insertion, which would put wallet first. The hidden application is
    // dropped, the archived one stays.
    EXPECT_EQ(names, (std::vector<std::string>{"Admin", "wallet"}));
    // With no records and no filter the state is empty; filteredEmpty is kept for records that a
    // filter hides.
    EXPECT_EQ(bed.model.emptyState(), TestFileListEmptyState::empty);

    // Without an application repository there are never chips.
    TeamTestFileInfoListViewModel bare(bed.records, {}, {}, nullptr, nullptr, bed.desk.clipboard, nullptr,
                                       bed.desk.executor);
    bare.loadItems();
    testing::processEvents();
    EXPECT_TRUE(bare.applications().empty());
}

TEST(TeamTestFileInfoListViewModelTest, AFailedReadKeepsTheRowsAndTheNextLoadClearsTheMessage) {
    TestFileListBed bed;
    bed.record("a.apk");
    bed.load();
    // Set after a good load, so there is one row that the failing load could wrongly throw away.
    bed.records.failReads = true;
    testing::LogCapture log;
    bed.load();
    EXPECT_EQ(bed.shownNames(), std::vector<std::string>{"a.apk"});
    EXPECT_FALSE(bed.model.isLoading());
    EXPECT_EQ(bed.model.errorMessage(), std::optional<std::string>("The store could not be read."));
    EXPECT_TRUE(log.contains("ERROR", listCategory,
                             "📋 loadItems — fetch failed, keeping previous 1 item(s): The store could not be read."));
    bed.records.failReads = false;
    bed.load();
    // The message goes away through the successful load alone; nothing dismisses it explicitly.
    EXPECT_EQ(bed.model.errorMessage(), std::nullopt);
}

TEST(TeamTestFileInfoListViewModelTest, ArchiveAndRestoreMarkTheIdInFlightUntilTheUseCaseAnswers) {
    TestFileListBed bed;
    const auto team = bed.record("team.apk");
    bed.load();
    bool inFlightDuring = false;
    // The hook runs while the change is being carried out, the moment at which the id has to be
    // marked. After processEvents() the mark is already gone.
    bed.duringChange = [&] { inFlightDuring = bed.model.inFlightIds().contains(team.id); };
    bed.model.archive(team.id);
    testing::processEvents();
    EXPECT_TRUE(inFlightDuring);
    EXPECT_TRUE(bed.model.inFlightIds().empty());
    // Archived records are not shown by default, so the empty list also proves that the change was
    // followed by a reload.
    EXPECT_TRUE(bed.shownNames().empty());
    bed.model.restore(team.id);
    testing::processEvents();
    EXPECT_EQ(bed.shownNames(), std::vector<std::string>{"team.apk"});
    EXPECT_EQ(bed.changes, (std::vector<std::pair<std::string, Uuid>>{{"archive", team.id}, {"restore", team.id}}));

    // A restore started while the archive of the same id runs: the first to answer clears it.
    bed.duringChange = [&] { bed.model.restore(team.id); };
    bed.model.archive(team.id);
    testing::processEvents();
    EXPECT_TRUE(bed.model.inFlightIds().empty());

    // A failing use case sets the message, clears the id and does not reload.
    bed.changeError = "TestFileInfo not found for id: x";
    testing::LogCapture log;
    bed.model.archive(team.id);
    testing::processEvents();
    EXPECT_EQ(bed.model.errorMessage(), bed.changeError);
    EXPECT_TRUE(bed.model.inFlightIds().empty());
    // The capture was opened after the earlier changes, so their reloads are not counted here.
    EXPECT_EQ(loads(log), 0);
}

TEST(TeamTestFileInfoListViewModelTest, DeletingALocalRecordRemovesTheRecordFirstAndOnlyAStoredCopy) {
    // A file beside the store that no deletion may touch, whichever way a record refers to it.
    const auto outside = [](TestFileListBed& bed) { return bed.desk.home.path() / "outside.apk"; };
    struct Case {
        const char* name;
        std::function<std::string(TestFileListBed&)> path; // the record's localFilePath
        bool failRemoval;
        bool recordGone;
        bool copyGone;
    };
    // Only a file inside the storage directory is deleted along with its record. An absolute path,
    // or a name such as "../outside.apk" that climbs out of that directory, loses the record but
    // keeps the file. In the last case the record cannot be deleted, so its copy has to stay too.
    const Case cases[] = {
        {"stored name", [](TestFileListBed& bed) { return bed.storedCopy(); }, false, true, true},
        {"absolute path", [&](TestFileListBed& bed) { return outside(bed).string(); }, false, true, false},
        {"escaping name", [](TestFileListBed&) { return std::string("../outside.apk"); }, false, true, false},
        {"record delete fails", [](TestFileListBed& bed) { return bed.storedCopy(); }, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bed for each case, because deletions and the failRemoval switch would otherwise
        // leak into the next one.
        TestFileListBed bed;
        std::ofstream(outside(bed)) << "elsewhere";
        const auto path = c.path(bed);
        std::filesystem::create_directories(bed.storage.filesDirectoryURL());
        // Absolute paths are taken as they are, others are resolved against the files directory;
        // lexically_normal folds ".." away without asking the disk.
        const auto copy = path.front() == '/' ? std::filesystem::path(path)
                                              : (bed.storage.filesDirectoryURL() / path).lexically_normal();
        const auto local = bed.record("local.apk", 0, [&](TestFileInfo& r) {
            r.setOrigin(TestFileOrigin::local);
            r.localFilePath = path;
        });
        bed.load();
        bed.records.failRemoval = c.failRemoval;
        testing::LogCapture log;
        bed.model.archive(local.id); // a local record is deleted, never archived
        testing::processEvents();
        EXPECT_TRUE(bed.changes.empty());
        // Asks the real store beneath the failing wrapper, so the answer does not depend on what
        // the list shows.
        EXPECT_EQ(!bed.records.real.fetch(local.id), c.recordGone);
        EXPECT_EQ(!std::filesystem::exists(copy), c.copyGone);
        EXPECT_TRUE(std::filesystem::exists(outside(bed)));
        // Removing the record comes first, so a failure there ends the deletion before the file is
        // touched and no surviving record points at a missing copy.
        if (c.failRemoval) {
            EXPECT_EQ(bed.model.errorMessage(), std::optional<std::string>("The record could not be deleted."));
            EXPECT_EQ(loads(log), 0);
        } else {
            EXPECT_TRUE(log.contains("INFO", listCategory,
                                     "deleteLocal — removed local file id=" + local.id.toString() + " name=local.apk"));
            EXPECT_TRUE(bed.shownNames().empty());
        }
    }
}

TEST(TeamTestFileInfoListViewModelTest, CopiesOnlyAPresentDownloadLink) {
    TestFileListBed bed;
    TestFileInfo record;
    record.fileName = "a.apk";
    // The record was never stored: the method works on the one it is handed. Neither a missing
    // link nor an empty one may reach the clipboard.
    bed.model.copyDownloadURL(record);
    record.downloadURL = "";
    bed.model.copyDownloadURL(record);
    record.downloadURL = "https://example.test/a.apk";
    testing::LogCapture log;
    bed.model.copyDownloadURL(record);
    EXPECT_EQ(bed.desk.clipboard.copied, std::vector<std::string>{"https://example.test/a.apk"});
    EXPECT_TRUE(log.contains("INFO", listCategory, "Copied download URL for a.apk"));
}

TEST(TeamTestFileInfoListViewModelTest, EverySyncNotificationFromAnyThreadReloads) {
    TestFileListBed bed;
    // The count is only logged and does not decide anything: 0 and -1 reload just as 5 does.
    for (int processed : {0, -1, 5}) {
        SCOPED_TRACE(processed);
        bed.record("r" + std::to_string(processed) + ".apk");
        testing::LogCapture log;
        // Emitted on another thread and joined before events run, so the reload observed below
        // happens on the test's own thread.
        std::thread([&] { bed.signals.teamSyncDidComplete.emit(processed); }).join();
        testing::processEvents();
        EXPECT_TRUE(log.contains("INFO", listCategory,
                                 "🔔 .teamSyncDidComplete received — entitiesProcessed=" + std::to_string(processed) +
                                     ", reloading list"));
        EXPECT_EQ(loads(log), 1);
    }
    EXPECT_EQ(bed.model.items().size(), 3u);
}

} // namespace
} // namespace kelvora::ui
