/*
 * Exercises the two stages that make a simulator run's context. build() looks up the session,
 * resolves its build file, creates the log folder and stores the log paths; prepareApp() then
 * turns the build file into an app path and bundle ID, unpacking an IPA or taking an .app folder
 * in place. The fixture points TMPDIR at a private folder, so whatever an extraction leaves behind
 * can be counted there. Copies of a context share the unpacked folder. Failures are read from the
 * log and from fields left empty, not from exceptions.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include <plist/plist.h>

#include "devices/ios/IosTestSupport.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "preparation/ios/SimPreparationContextFactory.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using iostest::ScopedEnv;
using testing::ZipEntry;

const std::string kSimPreparationContextFactoryCategory = "SimPreparationContextFactory";
const Uuid kSessionId = Uuid::fromString("3C5F1A2B-7D8E-4F90-A1B2-C3D4E5F60718");

// Without a bundle ID the identifier key is left out altogether, which gives a well-formed plist
// that names no bundle.
std::string xmlPlist(const std::optional<std::string>& bundleId) {
    std::string body = "\t<key>CFBundleExecutable</key>\n\t<string>Demo</string>\n";
    if (bundleId) body += "\t<key>CFBundleIdentifier</key>\n\t<string>" + *bundleId + "</string>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body + "</dict>\n</plist>\n";
}

std::string binaryPlist(const std::string& bundleId) {
    plist_t dict = plist_new_dict();
    // The dictionary takes ownership of the string node, so freeing the dictionary releases both.
    plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string(bundleId.c_str()));
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &bin, &length);
    // Copied by length, since a binary plist can contain zero bytes. The buffer is a separate
    // allocation and needs its own free.
    std::string bytes(bin, length);
    free(bin);
    plist_free(dict);
    return bytes;
}

// Records what the factory asks of the session store; answers with `stored`.
class FakeSessionRepository final : public TestSessionRepositoryProtocol {
public:
    std::optional<TestSession> stored;
    // Checked before `stored`, so the store fails even when a record is set.
    bool fetchThrows = false;
    bool updateThrows = false;
    // Holds one "id folder file" string for each update that went through; an update that throws
    // adds nothing.
    std::vector<std::string> logPathUpdates;

    std::vector<TestSession> fetchAll(bool) const override { return {}; }
    std::optional<TestSession> fetch(const Uuid& id) const override {
        if (fetchThrows) throw std::runtime_error("store closed");
        // A record under another ID counts as no record, so asking for the wrong session shows up
        // as a missing one.
        return stored && stored->id == id ? stored : std::nullopt;
    }
    void insert(const TestSession&) override {}
    void save(const TestSession&) override {}
    void updateStatus(const Uuid&, TestSessionStatus) override {}
    void updateReportPath(const Uuid&, const std::string&) override {}
    void setHidden(const Uuid&, bool, std::optional<TimePoint>) override {}
    void updateLogPaths(const Uuid& id, const std::string& folder, const std::string& file) override {
        if (updateThrows) throw std::runtime_error("disk I/O error");
        logPathUpdates.push_back(id.toString() + " " + folder + " " + file);
    }
};

// The build files live in one folder; the extraction folders in a private temporary directory.
class SimPreparationContextFactoryTest : public ::testing::Test {
protected:
    // Tests that loop over cases pass the same name again, so each archive replaces the one before
    // it at that path.
    std::filesystem::path ipa(const std::string& name, const std::vector<ZipEntry>& entries) const {
        const auto path = files_ / name;
        testing::writeZipEntries(path, entries);
        return path;
    }

    // The "ipa-extract-" folders now under the temporary directory.
    std::vector<std::filesystem::path> extractionFolders() const {
        // Looks at the top level only. The order of the entries is unspecified, so callers check
        // the count before they use the first one.
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(tmp_.path()))
            if (e.path().filename().string().starts_with("ipa-extract-")) out.push_back(e.path());
        return out;
    }

    // Runs prepareApp() alone, on a context where only the build path is set. The returned context
    // keeps the extraction folder alive; once it and its copies are gone, so are the unpacked
    // files.
    SimPreparationContext prepared(const std::filesystem::path& buildFile,
                                   const IpaPayloadExtractor::Limits& limits = {}) const {
        SimPreparationContext context;
        context.buildFilePath = buildFile.string();
        SimPreparationContextFactory::prepareApp(context, {}, limits);
        return context;
    }

    TempDir files_;
    TempDir tmp_;
    // Must stay below tmp_: members are initialised in declaration order, and this one reads
    // tmp_.path().
    ScopedEnv tmpdir_{"TMPDIR", tmp_.path().string()};
};

TEST_F(SimPreparationContextFactoryTest, AnIpaIsUnpackedIntoAFreshPrivateFolder) {
    // The octal values are Unix file modes: 0100755 is a regular file with execute bits, 0100644
    // one without. The permission checks below expect the unpacked files to follow them.
    const auto file = ipa("Demo.ipa", {{"iTunesMetadata.plist", "outside"},
                                       {"Payload/", ""},
                                       {"Payload/Demo.app/", ""},
                                       {"Payload/Demo.app/Info.plist", xmlPlist("com.example.demo")},
                                       {"Payload/Demo.app/Demo", std::string(200'000, 'x'), 0100755},
                                       {"Payload/Demo.app/Base.lproj/Main.nib", "nib", 0100644},
                                       {"Payload/Second.app/Info.plist", xmlPlist("com.example.second")}});
    testing::LogCapture log;
    const auto context = prepared(file);

    const auto folders = extractionFolders();
    ASSERT_EQ(folders.size(), 1u);
    // Compares the whole mode, so the folder must be exactly 0700, with nothing granted to group
    // or others.
    EXPECT_EQ(std::filesystem::status(folders[0]).permissions(), std::filesystem::perms::owner_all);
    const auto bundle = folders[0] / "Payload" / "Demo.app";
    EXPECT_EQ(context.appPath, bundle.string());
    EXPECT_EQ(context.bundleId, "com.example.demo");
    ASSERT_TRUE(context.extractionFolder);
    EXPECT_EQ(context.extractionFolder->path(), folders[0]);
    EXPECT_EQ(readFile(bundle / "Demo"), std::string(200'000, 'x'));
    EXPECT_EQ(readFile(bundle / "Base.lproj" / "Main.nib"), "nib");
    EXPECT_NE(std::filesystem::status(bundle / "Demo").permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
    EXPECT_EQ(std::filesystem::status(bundle / "Base.lproj" / "Main.nib").permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
    // Only the chosen bundle is written out: the metadata beside Payload/ and the second app stay
    // in the archive.
    EXPECT_FALSE(std::filesystem::exists(folders[0] / "iTunesMetadata.plist"));
    EXPECT_FALSE(std::filesystem::exists(folders[0] / "Payload" / "Second.app"));
    EXPECT_EQ(log.category(kSimPreparationContextFactoryCategory),
              (std::vector<std::string>{"INFO Extracted .app bundle from IPA: Demo.app",
                                        "INFO IPA extracted — appPath=" + bundle.string() + ", bundleId=com.example.demo"}));
}

TEST_F(SimPreparationContextFactoryTest, TheArchiveExtensionInAnyCaseAndABinaryPlist) {
    // The archive's own extension matches in any case, but the bundle folder's must be lower case.
    // Demo.APP comes first and is still passed over; had it been taken, the ID would be
    // com.example.upper.
    const auto file = ipa("Demo.IPA", {{"Payload/Demo.APP/Info.plist", xmlPlist("com.example.upper")},
                                       {"Payload/Demo.app/Info.plist", binaryPlist("com.example.binary")}});
    const auto context = prepared(file);
    ASSERT_TRUE(context.appPath);
    EXPECT_TRUE(context.appPath->ends_with("/Payload/Demo.app")) << *context.appPath;
    EXPECT_EQ(context.bundleId, "com.example.binary");
    EXPECT_EQ(extractionFolders().size(), 1u);
}

TEST_F(SimPreparationContextFactoryTest, WithoutAnAppBundleTheIpaItselfIsKept) {
    // Each archive lacks a folder directly under Payload/ whose name ends in lower-case .app, for
    // a different reason: wrong place, wrong case, or a file where a folder is needed.
    const std::vector<std::pair<std::string, std::vector<ZipEntry>>> cases{
        {"no Payload", {{"Demo.app/Info.plist", xmlPlist("com.example.demo")}}},
        {"upper-case extension", {{"Payload/Demo.APP/Info.plist", xmlPlist("com.example.demo")}}},
        {"a file named .app", {{"Payload/Demo.app", "not a folder"}}},
    };
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name);
        const auto file = ipa("Demo.ipa", entries);
        testing::LogCapture log;
        const auto context = prepared(file);
        // A failed extraction falls back to the path of the IPA itself, so a set appPath alone
        // doesn't show that a bundle was unpacked; the missing bundle ID and extraction folder do.
        EXPECT_EQ(context.appPath, file.string());
        EXPECT_EQ(context.bundleId, std::nullopt);
        EXPECT_FALSE(context.extractionFolder);
        EXPECT_EQ(log.messages("ERROR", kSimPreparationContextFactoryCategory),
                  (std::vector<std::string>{"No .app bundle found inside IPA Payload/",
                                            "Failed to extract .app from IPA: Demo.ipa"}));
        // The context is still alive here, so the folder was removed by the failed extraction
        // itself and not by the context's destructor.
        EXPECT_TRUE(extractionFolders().empty());
    }
}

TEST_F(SimPreparationContextFactoryTest, HostileArchivesAreRefusedAndLeaveNothing) {
    // The place where the escaping entries would land. Extraction folders sit directly in tmp_, so
    // "../escaped" leads here, and from Payload/Demo.app three steps up do as well.
    const std::string outside = (tmp_.path() / "escaped").string();
    const std::string big(4096, 'b');
    struct Case {
        std::string name;
        std::vector<ZipEntry> entries;
        std::string reason;
        // Cases that leave this out run with the default limits; the designated initialisers below
        // change one limit and keep the other.
        IpaPayloadExtractor::Limits limits{};
    };
    // Each archive starts with a valid Info.plist, so the refusal comes from what follows and not
    // from a missing bundle. In the byte case the second file has exactly 4096 bytes, the limit,
    // and only the plist's bytes push the sum over it: the limit holds for the total, not for one
    // file. The mode 0120777 marks a symbolic link whose content is its target.
    const std::vector<Case> cases{
        {"parent at the top", {{"Payload/Demo.app/Info.plist", xmlPlist("a")}, {"../escaped", "x"}},
         "entry name with '..': ../escaped"},
        {"parent inside the bundle", {{"Payload/Demo.app/Info.plist", xmlPlist("a")}, {"Payload/Demo.app/../../../escaped", "x"}},
         "entry name with '..': Payload/Demo.app/../../../escaped"},
        {"absolute name", {{"Payload/Demo.app/Info.plist", xmlPlist("a")}, {outside, "x"}}, "absolute entry name: " + outside},
        {"link", {{"Payload/Demo.app/Info.plist", xmlPlist("a")}, {"Payload/Demo.app/escaped", tmp_.path().string(), 0120777}},
         "link entry: Payload/Demo.app/escaped"},
        {"too many bytes", {{"Payload/Demo.app/Info.plist", xmlPlist("a")}, {"Payload/Demo.app/Demo", big}},
         "the bundle is larger than the extraction limit", {.maxTotalBytes = 4096}},
        {"too many entries", {{"Payload/Demo.app/Info.plist", xmlPlist("a")}, {"Payload/Demo.app/A", "a"}, {"Payload/Demo.app/B", "b"}},
         "the archive has 3 entries, more than 2", {.maxEntries = 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = ipa("Demo.ipa", c.entries);
        testing::LogCapture log;
        const auto context = prepared(file, c.limits);
        EXPECT_EQ(context.appPath, file.string());
        EXPECT_EQ(context.bundleId, std::nullopt);
        // The reason takes the place of the "No .app bundle found" line, so the log tells a
        // refused archive from one without an app.
        EXPECT_EQ(log.messages("ERROR", kSimPreparationContextFactoryCategory),
                  (std::vector<std::string>{"Failed to unzip IPA: " + c.reason, "Failed to extract .app from IPA: Demo.ipa"}));
        // Covers both an extraction folder left behind and a file written through one of the
        // escaping names, as either would lie in tmp_.
        EXPECT_TRUE(std::filesystem::is_empty(tmp_.path()));
        EXPECT_FALSE(std::filesystem::exists(files_ / "escaped"));
    }

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // factory opens the file.
    std::ofstream(files_ / "Broken.ipa") << "not a zip archive";
    testing::LogCapture log;
    EXPECT_EQ(prepared(files_ / "Broken.ipa").appPath, (files_ / "Broken.ipa").string());
    const auto errors = log.messages("ERROR", kSimPreparationContextFactoryCategory);
    ASSERT_EQ(errors.size(), 2u);
    // Only the start is compared, because the text after the colon is the detail of the failed
    // open.
    EXPECT_TRUE(errors[0].starts_with("Failed to unzip IPA: cannot open Broken.ipa: ")) << errors[0];
    EXPECT_TRUE(std::filesystem::is_empty(tmp_.path()));
}

TEST_F(SimPreparationContextFactoryTest, TheFolderGoesWithTheLastCopyOfTheContext) {
    const auto file = ipa("Demo.ipa", {{"Payload/Demo.app/Info.plist", xmlPlist("com.example.demo")}});
    // Held in an optional so that reset() can end each copy's life at a chosen point.
    auto context = std::make_optional(prepared(file));
    ASSERT_EQ(extractionFolders().size(), 1u);
    auto copy = std::make_optional(*context);
    context.reset();
    // One copy is gone and the other still needs the bundle: the folder is shared, and neither
    // copy owns it alone.
    ASSERT_TRUE(std::filesystem::exists(*copy->appPath));
    copy.reset();
    EXPECT_TRUE(extractionFolders().empty());
}

TEST_F(SimPreparationContextFactoryTest, AnAppBundleIsTakenAsItIs) {
    std::filesystem::create_directories(files_ / "Demo.app");
    std::ofstream(files_ / "Demo.app" / "Info.plist") << xmlPlist("com.example.demo");
    std::filesystem::create_directories(files_ / "Bare.app");
    // A bundle without an identifier is still accepted: its path is set, the ID stays empty, and
    // the log notes it at DEBUG level only.
    std::ofstream(files_ / "Bare.app" / "Info.plist") << xmlPlist(std::nullopt);
    testing::LogCapture log;
    auto context = prepared(files_ / "Demo.app");
    EXPECT_EQ(context.appPath, (files_ / "Demo.app").string());
    EXPECT_EQ(context.bundleId, "com.example.demo");
    context = prepared(files_ / "Bare.app");
    EXPECT_EQ(context.appPath, (files_ / "Bare.app").string());
    EXPECT_EQ(context.bundleId, std::nullopt);
    EXPECT_EQ(log.category(kSimPreparationContextFactoryCategory), (std::vector<std::string>{"DEBUG Could not extract bundle ID from Bare.app"}));
    EXPECT_TRUE(extractionFolders().empty());
}

TEST_F(SimPreparationContextFactoryTest, BuildFetchesTheSessionAndCreatesItsLogFolder) {
    FakeSessionRepository repository;
    repository.stored = TestSession(kSessionId, Platform::iOS, "Shop", "Demo.ipa", Uuid::generate(), Uuid::generate(),
                                    TestSessionStatus::running, TimePoint{} + std::chrono::hours(480000));
    // Records what the resolver was given on each call, so the comparison below proves a single
    // call that carried the fetched session.
    std::vector<std::optional<Uuid>> resolvedFor;
    int changes = 0;
    testing::LogCapture log;
    const auto context = SimPreparationContextFactory::build(
        kSessionId, "SIM-1", "iPhone 15", true, repository,
        [&](const std::optional<TestSession>& s) -> std::optional<std::string> {
            resolvedFor.push_back(s ? std::optional(s->id) : std::nullopt);
            return "/builds/Demo.ipa";
        },
        [&] { ++changes; });

    EXPECT_EQ(context.sessionId, kSessionId);
    EXPECT_EQ(context.simulatorUDID, "SIM-1");
    EXPECT_EQ(context.simulatorName, "iPhone 15");
    EXPECT_TRUE(context.eraseBeforeRun);
    // Not passed to build(), so this is the context's default.
    EXPECT_EQ(context.bootTimeout, 120.0);
    EXPECT_EQ(context.session, repository.stored);
    EXPECT_EQ(resolvedFor, (std::vector<std::optional<Uuid>>{kSessionId}));
    EXPECT_EQ(context.buildFilePath, "/builds/Demo.ipa");
    // build() only names the build file; finding or unpacking the app is left to prepareApp(),
    // which isn't called here.
    EXPECT_EQ(context.appPath, std::nullopt);
    EXPECT_TRUE(std::filesystem::is_regular_file(context.logSetup.logFileURL));
    EXPECT_EQ(context.logSetup.logFileURL.parent_path(), context.logSetup.folderURL);
    // A missing file reads as empty text, so it fails the search below instead of dereferencing an
    // empty optional.
    const auto header = readFile(context.logSetup.logFileURL).value_or("");
    EXPECT_NE(header.find("Shop"), std::string::npos);
    EXPECT_EQ(repository.logPathUpdates,
              (std::vector<std::string>{kSessionId.toString() + " " + context.logSetup.folderURL.string() + " " +
                                        context.logSetup.logFileURL.string()}));
    // The change is announced once, after the log paths have been stored.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(log.messages("INFO", kSimPreparationContextFactoryCategory),
              (std::vector<std::string>{"build() — session=" + kSessionId.toString() + ", sim=iPhone 15 (SIM-1), erase=true"}));
    EXPECT_TRUE(log.messages("ERROR", kSimPreparationContextFactoryCategory).empty());
}

TEST_F(SimPreparationContextFactoryTest, BuildWithoutASessionRecordOrWritableStore) {
    // A throwing fetch must end up just like a missing record: the context has no session, but the
    // log folder is created all the same.
    for (const bool fetchThrows : {false, true}) {
        SCOPED_TRACE(fetchThrows ? "fetch throws" : "no record");
        FakeSessionRepository repository;
        repository.fetchThrows = fetchThrows;
        repository.updateThrows = true;
        int changes = 0;
        testing::LogCapture log;
        auto context = SimPreparationContextFactory::build(
            kSessionId, "SIM-1", "iPhone 15", false, repository,
            [](const std::optional<TestSession>& s) -> std::optional<std::string> {
                // Gives a path only for a session, so an empty build file below shows that no
                // session reached it.
                return s ? std::optional<std::string>("/builds/Demo.ipa") : std::nullopt;
            },
            [&] { ++changes; });
        // With no build file there is nothing to prepare, and the app path and bundle ID stay
        // empty.
        SimPreparationContextFactory::prepareApp(context);
        EXPECT_EQ(context.session, std::nullopt);
        EXPECT_EQ(context.buildFilePath, std::nullopt);
        EXPECT_EQ(context.appPath, std::nullopt);
        EXPECT_EQ(context.bundleId, std::nullopt);
        EXPECT_FALSE(context.eraseBeforeRun);
        EXPECT_TRUE(std::filesystem::is_regular_file(context.logSetup.logFileURL));
        // The log paths never reached the store, so no change is announced.
        EXPECT_EQ(changes, 0);
        // The exact list also shows that the throwing fetch adds no ERROR line in this category.
        EXPECT_EQ(log.messages("ERROR", kSimPreparationContextFactoryCategory), (std::vector<std::string>{"Failed to update log paths: disk I/O error"}));
    }
}

} // namespace
} // namespace kelvora
