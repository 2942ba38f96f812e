#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sys/stat.h>
#include <zip.h>

#include "artifacts/export/ImportSessionUseCase.h"
#include "artifacts/export/ExportTestSupport.h"
#include "artifacts/export/SessionArchiver.h"
#include "platform/archive/ZipArchive.h"
#include "platform/archive/ZipArchiveWriter.h"
#include "testing/ZipWriter.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using ImportCase = ImportSessionUseCase::ImportError::Case;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Replaces every occurrence of `from` by `to` (same length) in the file: a way to make
// archives that no well-behaved writer makes.
void patchBytes(const fs::path& file, const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    std::string bytes = readFile(file).value();
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) bytes.replace(at, from.size(), to);
    writeFileAtomically(file, bytes);
}

struct Stat {
    std::string name;
    zip_uint16_t method;
    zip_uint32_t mode;
};

std::vector<Stat> statsOf(const fs::path& archive) {
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    EXPECT_NE(z, nullptr);
    std::vector<Stat> out;
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(z, static_cast<zip_uint64_t>(i), 0, &system, &attributes);
        out.push_back({st.name, st.comp_method, attributes >> 16});
    }
    zip_discard(z);
    return out;
}

TEST(ZipArchiveWriterTest, PacksTheFolderUnderOneTopLevelNameStoringImagesAndSkippingLinks) {
    TempDir dir;
    const fs::path source = dir / "session-folder";
    testing::writeTextFile(source / "run.log", std::string(5000, 'l'));
    testing::writeTextFile(source / "shot.PNG", "png-bytes");
    testing::writeTextFile(source / "sub" / "inner.txt", "inner");
    fs::create_symlink("/etc/passwd", source / "outside");
    fs::create_directories(dir / "out");

    ZipArchiveWriter::writeFolder(source, dir / "out" / "export.zip", "TestSession_X");

    EXPECT_EQ(namesIn(dir / "out"), std::set<std::string>{"export.zip"}); // no temporary left
    std::map<std::string, zip_uint16_t> methods;
    for (const auto& s : statsOf(dir / "out" / "export.zip")) methods[s.name] = s.method;
    const std::map<std::string, zip_uint16_t> expected{
        {"TestSession_X/", ZIP_CM_STORE},          {"TestSession_X/run.log", ZIP_CM_DEFLATE},
        {"TestSession_X/shot.PNG", ZIP_CM_STORE},  {"TestSession_X/sub/", ZIP_CM_STORE},
        {"TestSession_X/sub/inner.txt", ZIP_CM_DEFLATE}};
    EXPECT_EQ(methods, expected);
    const auto archive = ZipArchive::open(dir / "out" / "export.zip");
    EXPECT_EQ(archive.readFile("TestSession_X/run.log"), std::string(5000, 'l'));
    EXPECT_EQ(archive.readFile("TestSession_X/shot.PNG"), "png-bytes");
    EXPECT_EQ(archive.readFile("TestSession_X/sub/inner.txt"), "inner");
}

TEST(ZipArchiveWriterTest, LargeEmptyAndNonAsciiEntriesReadBackWithTheirChecksumsAndModes) {
    TempDir dir;
    const fs::path source = dir / "s";
    // A log of many read slices deflates as one stream; a picture larger than the output
    // buffer is written past it, its header patched on disk.
    std::string log;
    for (int i = 0; log.size() <= (65u << 20); ++i) log += "12-17 10:00:00.000 I Tag: line " + std::to_string(i) + "\n";
    std::string picture(5u << 20, '\0');
    std::uint32_t seed = 1;
    for (auto& c : picture) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    testing::writeTextFile(source / "avd_logcat.log", log);
    testing::writeTextFile(source / "screenshot.png", picture);
    testing::writeTextFile(source / "empty.log", "");
    testing::writeTextFile(source / "Écran d’accueil.txt", "accueil");
    fs::permissions(source / "empty.log", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ZipArchiveWriter::writeFolder(source, dir / "a.zip", "S");

    std::map<std::string, std::pair<zip_uint16_t, zip_uint32_t>> entries;
    for (const auto& s : statsOf(dir / "a.zip")) entries[s.name] = {s.method, s.mode};
    EXPECT_EQ(entries.at("S/").second & S_IFMT, static_cast<zip_uint32_t>(S_IFDIR));
    EXPECT_EQ(entries.at("S/empty.log"), std::make_pair(zip_uint16_t{ZIP_CM_STORE}, zip_uint32_t{S_IFREG | 0640}));
    EXPECT_EQ(entries.at("S/avd_logcat.log").first, ZIP_CM_DEFLATE);
    EXPECT_EQ(entries.at("S/screenshot.png").first, ZIP_CM_STORE);
    ASSERT_EQ(entries.count("S/Écran d’accueil.txt"), 1u);
    // libzip checks each entry's CRC-32 as it reads it to the end.
    const auto archive = ZipArchive::open(dir / "a.zip");
    EXPECT_TRUE(archive.readFile("S/avd_logcat.log", 1u << 30) == log);
    EXPECT_TRUE(archive.readFile("S/screenshot.png", 1u << 30) == picture);
    EXPECT_EQ(archive.readFile("S/empty.log"), "");
    EXPECT_EQ(archive.readFile("S/Écran d’accueil.txt"), "accueil");
}

TEST(ZipArchiveWriterTest, FailuresReportANonzeroStatusAndLeaveNothing) {
    TempDir dir;
    testing::writeTextFile(dir / "src" / "a.log", "a");

    // The archive cannot be created in a folder that does not exist.
    const auto missingFolder = zipSessionFolder(dir / "src", dir / "none" / "x.zip", "src");
    EXPECT_GT(missingFolder.status, 0);
    EXPECT_FALSE(missingFolder.message.empty());
    // A source that is not a folder never starts an archive.
    fs::create_directories(dir / "out");
    EXPECT_EQ(zipSessionFolder(dir / "src" / "a.log", dir / "out" / "x.zip", "src").status, -1);
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

class ImportSessionTest : public ::testing::Test {
protected:
    ImportSessionTest() {
        session = exporttest::sessionWithFolder(source);
        fs::create_directories(logs);
        fs::create_directories(work);
    }

    // The session folder with its manifest, archived as the export does.
    fs::path exported(const std::string& name = "TestSession_Shop") {
        db.exportUseCase.execute(session, source, std::vector<ScreenshotAnalysis>{});
        const fs::path archive = work / (name + ".zip");
        ZipArchiveWriter::writeFolder(source, archive, name);
        return archive;
    }

    // The exported archive with its manifest changed by `edit` (the manifest lists no checksum
    // of its own, so the archive stays consistent otherwise).
    fs::path withManifest(const std::string& name, const std::function<void(std::string&)>& edit) {
        db.exportUseCase.execute(session, source, std::vector<ScreenshotAnalysis>{});
        const auto manifest = source / std::string(SessionManifest::documentName);
        std::string text = readFile(manifest).value_or("");
        edit(text);
        testing::writeTextFile(manifest, text);
        ZipArchiveWriter::writeFolder(source, work / name, "S");
        return work / name;
    }

    ImportSessionUseCase importer(ImportSessionUseCase::Limits limits = {}) {
        return ImportSessionUseCase({db.hashing, logs, nullptr, nullptr, nullptr, limits});
    }

    exporttest::ExportStore db;
    fs::path source = db.dir / "Session_1";
    fs::path logs = db.dir / "SessionLogs";
    fs::path work = db.dir / "work";
    TestSession session;
};

TEST_F(ImportSessionTest, AnExportedArchiveComesBackAsAFolderWithItsManifest) {
    const auto archive = exported();
    auto use = importer();

    const auto first = use.importArchive(archive);
    const auto second = use.importArchive(archive);

    EXPECT_EQ(first.folder, logs / "TestSession_Shop");
    EXPECT_EQ(second.folder, logs / "TestSession_Shop (2)");
    EXPECT_EQ(namesIn(logs), (std::set<std::string>{"TestSession_Shop", "TestSession_Shop (2)"}));
    EXPECT_EQ(first.manifest.sessionId, session.id.toString());
    EXPECT_EQ(namesIn(first.folder), namesIn(source));
    for (const auto& name : namesIn(source))
        EXPECT_EQ(readFile(first.folder / name), readFile(source / name)) << name;
}

TEST_F(ImportSessionTest, RefusesUnsafeArchivesWholeAndLeavesNothing) {
    const std::string big(2 << 20, '\0'); // 2 MiB of zeros deflate to a few kilobytes
    struct Refusal {
        const char* what;
        std::function<fs::path()> make;
        ImportSessionUseCase::Limits limits;
        ImportCase expected;
    };
    const auto zipOf = [this](const char* file, std::vector<testing::ZipEntry> entries) {
        const fs::path path = work / file;
        testing::writeZipEntries(path, entries);
        return path;
    };
    const std::vector<Refusal> refusals{
        {"traversal", [&] { return zipOf("t.zip", {{"S/", ""}, {"S/../evil", "x"}}); }, {}, ImportCase::unsafeEntryName},
        {"absolute", [&] { return zipOf("a.zip", {{"/S/evil", "x"}}); }, {}, ImportCase::unsafeEntryName},
        {"backslash", [&] { return zipOf("b.zip", {{"S/..\\evil", "x"}}); }, {}, ImportCase::unsafeEntryName},
        {"nul",
         [&] {
             const auto path = zipOf("n.zip", {{"S/nameXtail", "x"}});
             patchBytes(path, "nameXtail", std::string("name\0tail", 9));
             return path;
         },
         {},
         ImportCase::unsafeEntryName},
        {"link", [&] { return zipOf("l.zip", {{"S/", ""}, {"S/link", "/etc/passwd", 0120777}}); }, {}, ImportCase::linkEntry},
        {"two roots", [&] { return zipOf("r.zip", {{"S/a", "a"}, {"T/b", "b"}}); }, {}, ImportCase::multipleRoots},
        {"top-level file", [&] { return zipOf("f.zip", {{"S/a", "a"}, {"loose", "b"}}); }, {}, ImportCase::multipleRoots},
        {"duplicate",
         [&] {
             const auto path = zipOf("d.zip", {{"S/dup1", "a"}, {"S/dup2", "b"}});
             patchBytes(path, "S/dup2", "S/dup1");
             return path;
         },
         {},
         ImportCase::duplicateEntry},
        {"file over folder", [&] { return zipOf("o.zip", {{"S/x", "a"}, {"S/x/y", "b"}}); }, {}, ImportCase::duplicateEntry},
        {"ratio", [&] { return zipOf("z.zip", {{"S/zeros.log", big}}); }, {}, ImportCase::compressionRatio},
        {"count", [&] { return exported(); }, {.maxEntries = 3}, ImportCase::tooManyEntries},
        {"entry size", [&] { return exported(); }, {.maxEntryBytes = 16}, ImportCase::entryTooLarge},
        {"total size", [&] { return exported(); }, {.maxTotalBytes = 64}, ImportCase::archiveTooLarge},
        {"no manifest", [&] { return zipOf("m.zip", {{"S/a", "a"}}); }, {}, ImportCase::missingManifest},
        {"checksum",
         [&] {
             db.exportUseCase.execute(session, source, std::vector<ScreenshotAnalysis>{});
             testing::writeTextFile(source / "avd_logcat.log", "altered after the manifest\n");
             ZipArchiveWriter::writeFolder(source, work / "c.zip", "S");
             return work / "c.zip";
         },
         {},
         ImportCase::checksumMismatch},
        {"unlisted file",
         [&] {
             db.exportUseCase.execute(session, source, std::vector<ScreenshotAnalysis>{});
             testing::writeTextFile(source / "extra.txt", "not in the manifest");
             ZipArchiveWriter::writeFolder(source, work / "u.zip", "S");
             fs::remove(source / "extra.txt");
             return work / "u.zip";
         },
         {},
         ImportCase::checksumMismatch},
        {"not an archive",
         [&] {
             testing::writeTextFile(work / "x.zip", "plain text");
             return work / "x.zip";
         },
         {},
         ImportCase::unreadable},
        {"a pipe",
         [&] {
             EXPECT_EQ(::mkfifo((work / "p.zip").c_str(), 0600), 0);
             return work / "p.zip";
         },
         {},
         ImportCase::unreadable},
        {"hidden folder", [&] { return zipOf("h.zip", {{".import-x/session_manifest.json", "{}"}}); }, {},
         ImportCase::unsafeEntryName},
        {"session id that is no UUID",
         [&] { return withManifest("i.zip", [](std::string& text) {
                   auto doc = nlohmann::json::parse(text);
                   doc["sessionId"] = "x\n[2026-01-01 00:00:00.000] [ERROR] [Auth] forged";
                   text = doc.dump();
               }); },
         {},
         ImportCase::invalidManifest},
        {"deep manifest",
         [&] { return withManifest("e.zip", [](std::string& text) { text = std::string(100, '[') + std::string(100, ']'); }); },
         {},
         ImportCase::invalidManifest},
        {"large manifest",
         [&] { return withManifest("g.zip", [](std::string& text) {
                   std::string noise;
                   std::uint64_t x = 88172645463325252ull;
                   while (noise.size() < SessionManifest::maxDocumentBytes) {
                       x ^= x << 13, x ^= x >> 7, x ^= x << 17; // incompressible, past the ratio check
                       noise += "0123456789abcdef"[x & 15];
                   }
                   text.insert(1, "\"pad\":\"" + noise + "\",");
               }); },
         {},
         ImportCase::invalidManifest},
    };
    for (const auto& r : refusals) {
        const fs::path archive = r.make();
        try {
            importer(r.limits).importArchive(archive);
            ADD_FAILURE() << r.what << " was imported";
        } catch (const ImportSessionUseCase::ImportError& e) {
            EXPECT_EQ(e.kind(), r.expected) << r.what << ": " << e.what();
        }
        EXPECT_TRUE(fs::is_empty(logs)) << r.what;
    }
}

TEST_F(ImportSessionTest, ADamagedEntryIsRefusedByItsCrc) {
    const auto archive = work / "crc.zip";
    testing::writeZipEntries(archive, {{"S/session_manifest.json", "{}"}, {"S/data.log", "ORIGINAL-CONTENT"}}, true);
    patchBytes(archive, "ORIGINAL-CONTENT", "ALTERED!-CONTENT");
    try {
        importer().importArchive(archive);
        ADD_FAILURE() << "imported";
    } catch (const ImportSessionUseCase::ImportError& e) {
        EXPECT_EQ(e.kind(), ImportCase::damagedEntry) << e.what();
    }
    EXPECT_TRUE(fs::is_empty(logs));
}

} // namespace
} // namespace kelvora
