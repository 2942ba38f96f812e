/*
 * Checks the service that copies picked files and app bundles into an application folder, and
 * measures, resolves and deletes them there. Each test works in its own temporary folder, with
 * sources under "picked" kept apart from the copies under "app/Files". Storing gives a copy a
 * fresh UUID name, and that form of name is what deletion and path resolution later rely on to
 * recognize a stored copy. Several tests therefore look at what is left on disk as well as at the
 * returned values.
 */
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "platform/files/FileStorageService.h"
#include "support/AppError.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// Uppercase hex digits only. A match is 36 characters long, 32 digits and 4 hyphens, which is why
// the tests below split names at 36.
const std::string kUuidPattern = "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}";

class FileStorageServiceTest : public ::testing::Test {
protected:
    FileStorageServiceTest() {
        fs::create_directories(dir / "app" / "Files");
        fs::create_directories(dir / "picked");
    }
    fs::path files() const { return dir / "app" / "Files"; }
    fs::path picked(const std::string& name, const std::string& content) const {
        writeFileAtomically(dir / "picked" / name, content);
        return dir / "picked" / name;
    }
    // An .app bundle of 3 + 5 bytes of regular files, with a hidden file, a hidden folder and a
    // link that count nothing.
    fs::path bundle() const {
        // Measured as 8 bytes: "abc" and "12345" count, while the hidden file, the 100 bytes in
        // the hidden folder and the link do not.
        const auto app = dir / "picked" / "Demo.app";
        fs::create_directories(app / "Frameworks" / ".hidden-folder");
        writeFileAtomically(app / "Demo", "abc");
        writeFileAtomically(app / "Frameworks" / "Lib", "12345");
        writeFileAtomically(app / ".DS_Store", "ignored");
        writeFileAtomically(app / "Frameworks" / ".hidden-folder" / "big", std::string(100, 'x'));
        // The target is relative to the link's own folder, so a copied link points at the copied
        // "Lib" and not back at the source.
        fs::create_symlink("Lib", app / "Frameworks" / "Current");
        return app;
    }

    // Must be declared before the service, whose initializer uses the path. The constructor body,
    // which creates "Files", runs after both.
    TempDir dir{"kelvora-storage"};
    FileStorageService storage = FileStorageService::inApplicationFolder(dir / "app");
};

TEST_F(FileStorageServiceTest, StoresFilesAndBundlesUnderFreshUuidNames) {
    EXPECT_EQ(storage.filesDirectoryURL(), dir / "app" / "Files");
    EXPECT_EQ(storage.logsDirectoryURL(), dir / "app" / "Logs");
    struct Case {
        std::string name;
        std::string suffix;
    };
    for (const auto& c : std::vector<Case>{{"MyApp-1.4.apk", ".apk"}, {"Build.APK", ".APK"}, {"README", ""}}) {
        const auto source = picked(c.name, "bytes of " + c.name);
        const auto stored = storage.storeFile(source);
        EXPECT_TRUE(std::regex_match(stored.internalFileName.substr(0, 36), std::regex(kUuidPattern)));
        // Only the last extension is kept, with its case: "MyApp-1.4.apk" gives ".apk" and
        // "Build.APK" gives ".APK". A name without one yields a bare UUID.
        EXPECT_EQ(stored.internalFileName.substr(36), c.suffix);
        EXPECT_EQ(stored.internalURL, files() / stored.internalFileName);
        EXPECT_EQ(stored.originalFileName, c.name);
        EXPECT_EQ(readFile(stored.internalURL), readFile(source));
        EXPECT_TRUE(FileStorageService::isStoredFileName(stored.internalFileName));
    }

    const auto app = storage.storeFile(bundle());
    EXPECT_TRUE(std::regex_match(app.internalFileName, std::regex(kUuidPattern + "\\.app")));
    EXPECT_EQ(app.originalFileName, "Demo.app");
    EXPECT_EQ(readFile(app.internalURL / "Frameworks" / "Lib"), "12345");
    EXPECT_TRUE(fs::is_symlink(app.internalURL / "Frameworks" / "Current")); // copied as a link
    // Measured on the copy, so the size rule holds for stored bundles as well: 3 + 5 bytes.
    EXPECT_EQ(storage.fileSize(app.internalURL), 8);
    EXPECT_EQ(storage.fileSize(app.internalURL / "Demo"), 3);
}

TEST_F(FileStorageServiceTest, TheSameSourceTwiceGivesTwoCopies) {
    const auto source = picked("Shop.apk", "apk");
    const auto first = storage.storeFile(source);
    const auto second = storage.storeFile(source);
    // The name does not depend on the source or its content, so deleting one copy leaves the other
    // intact.
    EXPECT_NE(first.internalFileName, second.internalFileName);
    EXPECT_TRUE(fs::exists(first.internalURL));
    EXPECT_TRUE(fs::exists(second.internalURL));
}

TEST_F(FileStorageServiceTest, AMissingSourceIsRefusedBeforeAnyNameIsMade) {
    const auto missing = dir / "picked" / "Gone.apk";
    try {
        storage.storeFile(missing);
        FAIL() << "stored a missing file";
    } catch (const AppError& e) {
        EXPECT_EQ(e.storageError(), StorageError::sourceFileNotFound(missing.string()));
        EXPECT_EQ(std::string(e.what()), "Storage Error: Source file not found: " + missing.string());
    }
    // The refusal leaves no partial copy or empty placeholder behind.
    EXPECT_TRUE(fs::is_empty(files()));
}

TEST_F(FileStorageServiceTest, MeasuresFoldersWithoutHiddenFilesAndFailsOnMissingItems) {
    fs::create_directories(dir / "empty");
    EXPECT_EQ(storage.fileSize(dir / "empty"), 0);
    fs::create_directories(dir / "onlyHidden");
    writeFileAtomically(dir / "onlyHidden" / ".secret", "12345");
    // A folder holding nothing but hidden files measures 0, the same as an empty one, so a size of
    // 0 does not prove that a folder is empty.
    EXPECT_EQ(storage.fileSize(dir / "onlyHidden"), 0);
    // A missing file throws the file system's error, not a storage error.
    EXPECT_THROW(storage.fileSize(dir / "nothing.apk"), fs::filesystem_error);
}

TEST_F(FileStorageServiceTest, DeletesStoredCopiesWholeAndNothingElse) {
    const auto app = storage.storeFile(bundle());
    storage.deleteFile(app.internalFileName);
    // A bundle is a folder, so deletion has to take its contents along. The picked original is
    // checked below to be untouched.
    EXPECT_FALSE(fs::exists(app.internalURL));
    EXPECT_NO_THROW(storage.deleteFile(app.internalFileName)); // already gone
    EXPECT_TRUE(fs::exists(dir / "picked" / "Demo.app" / "Demo"));
}

// Record fields arrive by sync: a name that is not a stored name inside Files removes nothing.
TEST_F(FileStorageServiceTest, RefusesNamesThatReachOutsideTheFilesFolder) {
    fs::create_directories(dir / "app" / "Stores" / "local");
    const auto store = dir / "app" / "Stores" / "local" / "default.store";
    // The target really exists, so a deletion that followed the relative path would show up as
    // lost content.
    writeFileAtomically(store, "db");
    const auto outside = picked("Keep.apk", "keep");
    // The name has the form of a stored one, so it can't be refused for its spelling. What rules
    // it out is that the entry is a link leading out of the folder.
    const std::string linkName = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.apk";
    fs::create_symlink(outside, files() / linkName);
    const auto kept = storage.storeFile(picked("Other.apk", "other"));

    // Covers relative and absolute paths, the link, a plain file name and a UUID in lowercase. The
    // entry built on the kept file's name starts as a valid stored name and then climbs out, so
    // checking only the beginning would not be enough.
    const std::vector<std::string> refused{
        "../Stores/local/default.store",
        "../Stores",
        outside.string(),
        linkName,
        "build.apk",
        "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d.apk",
        kept.internalFileName + "/../../Stores",
        "..",
        "",
    };
    for (const auto& name : refused) {
        // A new capture for each name, so the message from an earlier refusal can't satisfy the
        // check for a later one.
        testing::LogCapture log;
        EXPECT_NO_THROW(storage.deleteFile(name)) << name;
        EXPECT_TRUE(log.mentions("FileStorageService", "deleteFile — refused")) << name;
    }
    EXPECT_EQ(readFile(store), "db");
    EXPECT_EQ(readFile(outside), "keep");
    // Looks at the link itself without following it, so this shows that the link was left in place
    // as well as its target.
    EXPECT_TRUE(fs::is_symlink(files() / linkName));
    EXPECT_TRUE(fs::exists(kept.internalURL));
}

TEST_F(FileStorageServiceTest, ResolvesRecordPathsByTheSameRule) {
    const auto copy = storage.storeFile(picked("Shop.apk", "apk"));
    struct Case {
        std::string localFilePath;
        std::optional<fs::path> location;
    };
    // A stored name resolves inside the files folder and an absolute path comes back unchanged.
    // Other relative names give no location, even a harmless-looking "MyApp.apk". Deletion is
    // stricter: it refuses absolute paths too.
    const std::vector<Case> cases{
        {copy.internalFileName, files() / copy.internalFileName},
        {"/Users/me/Downloads/MyApp.apk", fs::path("/Users/me/Downloads/MyApp.apk")},
        {"../Stores/local/default.store", std::nullopt},
        {"MyApp.apk", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileStorageService::resolveLocalFilePath(files(), c.localFilePath), c.location) << c.localFilePath;
}

} // namespace
} // namespace kelvora
