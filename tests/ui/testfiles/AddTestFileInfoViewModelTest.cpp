/*
 * Checks how the add-file view model takes in a build file, processes it in background jobs and
 * turns it into a team or local record. Most tests follow one path: select an application, drop or
 * pick a file, let the jobs finish, submit, then compare the model's state with what the fakes
 * recorded. With the inline executor the jobs are done when the drop returns. With held jobs a
 * test can act between queueing and running, which is how cancellation, replacement and repeated
 * submission are covered. Fake answers must be in place before the jobs run.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "team/TeamApiError.h"
#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/testfiles/AddTestFileInfoTestSupport.h"

namespace kelvora::ui {
namespace {

namespace fs = std::filesystem;
using testing::AddFileBed;
using testing::LogCapture;

// Equal to the digest the hashing fake gives for files without an answer, so a match with it alone
// does not show that a configured answer was used.
const std::string addFileDigestA(64, 'a');
// Differs from the fake's default digest, so finding it on the model proves that the answer set
// for that file arrived.
const std::string addFileDigestB(64, 'b');

ExtractedAppMetadata addFileMetadata(const std::string& bundleId, const std::string& version) {
    // The metadata is made for android even when a test uses it for an .ipa or .app file.
    ExtractedAppMetadata m = ExtractedAppMetadata::empty(Platform::android);
    m.bundleIdentifier = bundleId;
    m.shortVersion = version;
    return m;
}

// What file A's jobs answer once B has been taken: nothing of it may land on B.
TEST(AddTestFileInfoViewModelTest, LateProgressDigestMetadataAndErrorsOfAnEarlierFileNeverLand) {
    // Both outcomes matter: a late digest could overwrite B's checksum, and a late failure could
    // put an error on a file that hashed well.
    for (const bool aFails : {false, true}) {
        SCOPED_TRACE(aFails ? "A's hashing fails" : "A's hashing succeeds");
        AddFileBed bed(/*holdJobs=*/true);
        bed.selectApplication();
        bed.hashing.answers["A.apk"] = {{0.5}, addFileDigestA, aFails ? std::optional<std::string>("disk error") : std::nullopt};
        bed.hashing.answers["B.apk"] = {{0.25}, addFileDigestB, std::nullopt};
        bed.extractor.answers["A.apk"] = addFileMetadata("com.example.a", "1.0");
        bed.extractor.answers["B.apk"] = addFileMetadata("com.example.b", "2.0");

        ASSERT_TRUE(bed.drop(bed.file("A.apk")));
        // Taking B must cancel A's jobs although none has started. They stay in the queue and will
        // run with a token that is already stopped.
        ASSERT_TRUE(bed.drop(bed.file("B.apk")));
        EXPECT_EQ(bed.model->pickGeneration(), 2u);
        EXPECT_TRUE(bed.model->isHashing());

        // A's jobs were queued first; B's run last. Each of A's reports arrives after B was taken.
        bed.held.runAll();
        // This also shows that A's hashing did run, because the fake records a token only when it
        // is called. Without that, the checks below would pass without any late report.
        EXPECT_TRUE(bed.hashing.cancelled("A.apk"));
        EXPECT_FALSE(bed.hashing.cancelled("B.apk"));
        EXPECT_EQ(bed.model->checksum(), addFileDigestB);
        // B's single report is 0.25 and A's was 0.5, so this value rules out a leak from A. It
        // also shows that a finished digest does not move the progress to 1.
        EXPECT_DOUBLE_EQ(bed.model->hashProgress(), 0.25);
        EXPECT_EQ(bed.model->bundleIdentifier(), "com.example.b");
        EXPECT_EQ(bed.model->shortVersion(), "2.0");
        EXPECT_EQ(bed.model->validationError(), std::nullopt);
        EXPECT_EQ(bed.model->fileName(), "B.apk");
        EXPECT_TRUE(bed.model->canSubmit());
    }
}

TEST(AddTestFileInfoViewModelTest, JobsOnWorkerThreadsReportBackOnTheUiThread) {
    // Declared before the bed so that it is destroyed after it; the model's services hold a plain
    // pointer to the pool.
    ThreadPoolExecutor pool(3);
    AddFileBed bed(/*holdJobs=*/false, &pool);
    bed.selectApplication();
    // The key is the folder's own name, since the whole bundle is hashed as one item.
    bed.hashing.answers["Demo.app"] = {{0.25, 0.5, 1.0}, addFileDigestB, std::nullopt};
    bed.extractor.answers["Demo.app"] = addFileMetadata("com.example.demo", "1.2");
    const fs::path bundle = bed.dir / "Demo.app";
    fs::create_directories(bundle);
    std::ofstream(bundle / "Demo") << "binary";
    ASSERT_TRUE(bed.drop(bundle));
    // Submitting is possible only once the file's jobs are quiet, so this one condition waits for
    // hashing, extraction and the architecture check together. Reading the results earlier would
    // race with the workers.
    ASSERT_TRUE(testing::waitFor([&] { return bed.model->canSubmit(); }));
    EXPECT_EQ(bed.model->checksum(), addFileDigestB);
    EXPECT_DOUBLE_EQ(bed.model->hashProgress(), 1.0);
    EXPECT_EQ(bed.model->bundleIdentifier(), "com.example.demo");
    EXPECT_EQ(bed.model->architectures(), (std::vector<std::string>{"x86_64", "arm64"}));

    bed.model->submit();
    // The submission runs on the pool too, so its outcome has to be waited for. No download URL
    // was set, which is why a local record is expected.
    ASSERT_TRUE(testing::waitFor([&] { return bed.model->saveSucceeded(); }));
    EXPECT_EQ(bed.localInputs.size(), 1u);
}

TEST(AddTestFileInfoViewModelTest, ACancelledPanelKeepsTheCurrentFileItsJobsAndLaterItsChecksum) {
    AddFileBed bed(/*holdJobs=*/true);
    bed.selectApplication();
    bed.hashing.answers["A.apk"] = {{}, addFileDigestA, std::nullopt};
    // Leaves A's jobs queued, so the panel opens and closes while the file is still being
    // processed.
    ASSERT_TRUE(bed.drop(bed.file("A.apk")));

    LogCapture log;
    bed.model->pickFile();
    ASSERT_EQ(bed.picker->requests.size(), 1u);
    EXPECT_EQ(bed.picker->requests[0].extensions, (std::vector<std::string>{"apk", "app", "ipa"}));
    // No folder has been remembered for this application yet, so the panel starts in the downloads
    // folder.
    EXPECT_EQ(bed.picker->requests[0].startFolder, bed.ui.downloads);
    EXPECT_TRUE(bed.model->isHashing()) << "opening the panel cancels nothing";
    // An empty optional is how the panel reports that the user cancelled.
    bed.picker->answer(std::nullopt);
    EXPECT_TRUE(log.contains("INFO", "AddTestFileInfoVM", "📂 pickFile — user cancelled")) << log.dump();

    // The jobs run after the cancelled panel and their results must still be accepted. Had opening
    // or cancelling the panel raised the generation or stopped the token, A's checksum would be
    // missing here.
    bed.held.runAll();
    EXPECT_EQ(bed.model->fileName(), "A.apk");
    EXPECT_EQ(bed.model->checksum(), addFileDigestA);
    EXPECT_FALSE(bed.model->isHashing());
    EXPECT_EQ(bed.model->pickGeneration(), 1u);
    EXPECT_TRUE(bed.model->canSubmit());
}

TEST(AddTestFileInfoViewModelTest, APickedFileReplacesTheDroppedOneEndsItsAccessAndRemembersTheFolder) {
    AddFileBed bed(/*holdJobs=*/true);
    bed.selectApplication();
    ASSERT_TRUE(bed.drop(bed.file("A.apk")));
    // A dropped file opens an access scope, which has to stay open until the file is replaced or
    // forgotten.
    EXPECT_EQ(bed.model->scopedAccessURL(), bed.dir / "A.apk");

    // A subfolder is used so that the remembered folder can be told apart from the one A came
    // from.
    fs::create_directories(bed.dir / "builds");
    std::ofstream(bed.dir / "builds" / "B.ipa") << "ipa";
    bed.model->pickFile();
    bed.picker->answer(bed.dir / "builds" / "B.ipa");

    EXPECT_TRUE(bed.hashing.calls.empty()) << "nothing ran yet";
    // A's job also runs here, with its stopped token. It has to be called for the fake to have a
    // token to show.
    bed.held.runAll();
    EXPECT_TRUE(bed.hashing.cancelled("A.apk"));
    EXPECT_EQ(bed.model->fileName(), "B.ipa");
    EXPECT_EQ(bed.model->detectedPlatform(), Platform::iOS);
    EXPECT_EQ(bed.model->pickGeneration(), 2u);
    EXPECT_EQ(bed.model->scopedAccessURL(), std::nullopt) << "a picked file needs no access of its own";
    // Exactly one begin and one end: A's scope is closed once when B replaces it, and none is
    // opened for B.
    EXPECT_EQ(bed.access.calls, (std::vector<std::string>{"begin A.apk", "end A.apk"}));
    // The remembered value is the picked file's parent folder, stored under the panel's purpose
    // and the application's id.
    EXPECT_EQ(bed.ui.panelDirectories.directory(PanelPurpose::buildFilePick, bed.applications.front().id),
              bed.dir / "builds");
}

TEST(AddTestFileInfoViewModelTest, ResetForgetsTheFileButKeepsTheUsersEntries) {
    AddFileBed bed(/*holdJobs=*/true);
    bed.selectApplication();
    // These three entries are set before the drop, so they must survive both taking a file and
    // forgetting it.
    bed.model->setDownloadURL("https://example.com/a.apk");
    bed.model->setFileDescription("nightly");
    bed.model->setBranchKind(TestFileBranchKind::production);
    ASSERT_TRUE(bed.drop(bed.file("A.apk")));
    bed.model->setValidationError("something");

    bed.model->reset();
    // The cancelled jobs deliver a digest and metadata for a file the model no longer has. The
    // empty fields below show that these late results are dropped.
    bed.held.runAll(); // the cancelled jobs answer after the reset
    EXPECT_EQ(bed.model->pickedFileURL(), std::nullopt);
    EXPECT_EQ(bed.model->fileName(), std::nullopt);
    EXPECT_EQ(bed.model->fileSizeBytes(), std::nullopt);
    EXPECT_EQ(bed.model->checksum(), std::nullopt);
    EXPECT_EQ(bed.model->bundleIdentifier(), std::nullopt);
    EXPECT_EQ(bed.model->validationError(), std::nullopt);
    EXPECT_FALSE(bed.model->isHashing() || bed.model->isExtracting() || bed.model->isCheckingArch());
    EXPECT_EQ(bed.model->scopedAccessURL(), std::nullopt);
    // Reset must close the access scope opened by the drop, or A's access would stay open with no
    // file to end it for.
    EXPECT_EQ(bed.access.calls.back(), "end A.apk");
    // Reset does not count as a pick, so the number stays at 1. Late results therefore cannot be
    // told apart by a raised number here.
    EXPECT_EQ(bed.model->pickGeneration(), 1u);

    EXPECT_EQ(bed.model->selectedApplication(), bed.applications.front());
    EXPECT_EQ(bed.model->downloadURL(), "https://example.com/a.apk");
    EXPECT_EQ(bed.model->fileDescription(), "nightly");
    EXPECT_EQ(bed.model->branchKind(), TestFileBranchKind::production);
}

// Web links are skipped while looking for a local file, but the first local file decides alone.
// With notes.zip before B.apk the drop is refused; the search does not go on to B.apk. Extensions
// match in any letter case, and a name without one is reported as «.».
TEST(AddTestFileInfoViewModelTest, DropsAreTakenOrRefusedByTheirFirstLocalFile) {
    struct Case {
        const char* name;
        std::vector<QString> urls;
        bool withApplication;
        bool accepted;
        std::optional<std::string> fileName;
        std::optional<Platform> platform;
        std::optional<std::string> error;
    };
    // Nothing is created at these paths, so the expected results depend on the name, not on file
    // contents.
    const QString dir = QStringLiteral("file:///tmp/kelvora-drop/");
    const std::vector<Case> cases{
        {"capital APK", {dir + "App.APK"}, true, true, "App.APK", Platform::android, std::nullopt},
        {"capital IPA", {dir + "App.IPA"}, true, true, "App.IPA", Platform::iOS, std::nullopt},
        {"bundle folder with a trailing slash", {dir + "App.app/"}, true, true, "App.app", Platform::iOS, std::nullopt},
        {"no extension", {dir + "build"}, true, false, std::nullopt, std::nullopt,
         "Unsupported file type «.». Allowed: .apk, .app, .ipa."},
        {"a web link before the file", {"https://example.com/x.apk", dir + "B.apk"}, true, true, "B.apk",
         Platform::android, std::nullopt},
        {"unsupported file first", {dir + "notes.zip", dir + "B.apk"}, true, false, std::nullopt, std::nullopt,
         "Unsupported file type «.zip». Allowed: .apk, .app, .ipa."},
        {"no file URL", {"https://example.com/x.apk"}, true, false, std::nullopt, std::nullopt,
         "That doesn't look like a file — drop a .apk, .app or .ipa build."},
        {"no application", {dir + "B.apk"}, false, false, std::nullopt, std::nullopt,
         "Select an application first, then drop a build file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bed for each case starts the generation at 0, so an accepted drop gives 1 and a
        // refused one leaves 0.
        AddFileBed bed;
        if (c.withApplication) bed.selectApplication();
        QList<QUrl> urls;
        for (const auto& u : c.urls) urls.push_back(QUrl(u));
        // Calls the model directly instead of the bed's helper, which can only pass one local path
        // and no web links.
        EXPECT_EQ(bed.model->handleDrop(urls), c.accepted);
        EXPECT_EQ(bed.model->fileName(), c.fileName);
        EXPECT_EQ(bed.model->detectedPlatform(), c.platform);
        EXPECT_EQ(bed.model->validationError(), c.error);
        EXPECT_EQ(bed.model->pickGeneration(), c.accepted ? 1u : 0u);
    }
}

// The size of a bundle is the sum over its files at every depth. Here 10 + 20 + 30 gives 60; the
// 500 bytes of .hidden are left out, and the Frameworks folder adds nothing of its own.
TEST(AddTestFileInfoViewModelTest, ABundleMeasuresItsRegularVisibleFilesOnly) {
    AddFileBed bed;
    bed.selectApplication();
    const fs::path bundle = bed.dir / "Demo.app";
    fs::create_directories(bundle / "Frameworks");
    std::ofstream(bundle / "Demo") << std::string(10, 'x');
    std::ofstream(bundle / "Info.plist") << std::string(20, 'x');
    std::ofstream(bundle / "Frameworks" / "Lib") << std::string(30, 'x');
    // Made much larger than the rest, so that counting it by mistake would be obvious in the
    // total.
    std::ofstream(bundle / ".hidden") << std::string(500, 'x');
    ASSERT_TRUE(bed.drop(bundle));
    EXPECT_EQ(bed.model->fileSizeBytes(), 60);

    // An item that cannot be measured still comes in, without a size.
    LogCapture log;
    ASSERT_TRUE(bed.drop(bed.dir / "missing.apk"));
    // The size must become empty instead of keeping the 60 from the bundle dropped before.
    EXPECT_EQ(bed.model->fileSizeBytes(), std::nullopt);
    EXPECT_TRUE(log.mentions("AddTestFileInfoVM", "ingest — failed to read file size: ")) << log.dump();
}

// The extension picks the check: .ipa goes to one, .app to the other, and .apk to neither. The
// architecture text is split at spaces, and the double space in "x86_64  arm64" must not yield an
// empty entry. A warning appears when the answer is incompatible, not when there is no answer, as
// for Android.
TEST(AddTestFileInfoViewModelTest, TheArchitectureCheckSuitsTheBuildType) {
    struct Case {
        const char* file;
        // Empty for a build that is not checked; the fake's default answer would then show up only
        // if a check was made by mistake.
        std::optional<ArchitectureCheckResult> answer;
        std::vector<std::string> calls;
        std::vector<std::string> architectures;
        std::optional<bool> compatible;
        bool warned;
    };
    const std::vector<Case> cases{
        {"Device.ipa", ArchitectureCheckResult{false, "arm64", "device build"}, {"ipa Device.ipa"}, {"arm64"}, false,
         true},
        {"Unknown.app", ArchitectureCheckResult{true, "unknown", "cannot read"}, {"bundle Unknown.app"}, {"unknown"},
         true, false},
        {"Sim.app", ArchitectureCheckResult{true, "x86_64  arm64", "OK"}, {"bundle Sim.app"}, {"x86_64", "arm64"}, true,
         false},
        {"Android.apk", std::nullopt, {}, {}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        AddFileBed bed;
        bed.selectApplication();
        if (c.answer) bed.architectureAnswers[c.file] = *c.answer;
        ASSERT_TRUE(bed.drop(bed.file(c.file)));
        // Compares the whole list, so an extra call or one to the wrong check fails as well.
        EXPECT_EQ(bed.architectureCalls, c.calls);
        EXPECT_EQ(bed.model->architectures(), c.architectures);
        EXPECT_EQ(bed.model->isSimulatorCompatible(), c.compatible);
        EXPECT_EQ(bed.model->deviceOnlyWarning().has_value(), c.warned);
        EXPECT_FALSE(bed.model->isCheckingArch());
        EXPECT_TRUE(bed.model->canSubmit()) << "a device-only build stays registrable";
    }
}

// --- submit ---

struct AddFileSubmitCase {
    const char* name;
    std::string url;
    bool hashFails = false;
    // Runs before the file is dropped, to set the bed's failure hooks.
    std::function<void(AddFileBed&)> arrange = {};
    std::optional<std::string> error = std::nullopt;
    bool saved = false;
    int teamCreates = 0;
    int localCreates = 0;
    int attaches = 0;
    // Split at the first space into level and message, so the level must be a single word. Leave
    // it empty when the row makes no claim about the log.
    std::optional<std::string> log = std::nullopt; // a line the submission must write, "LEVEL message"
};

// The trimmed URL chooses the kind: blank means a local record, http or https in any letter case
// with a host means a team record, and anything else is refused before a use case is called. Both
// kinds need a checksum. A team record is followed by an attach, and a failed attach still counts
// as saved because the record already exists.
TEST(AddTestFileInfoViewModelTest, SubmitValidatesChoosesTheRecordKindAndMapsEveryOutcome) {
    // Created outside the table because one row needs the same id in the thrown error and in the
    // expected log line. The lambdas copy it.
    const Uuid existing = Uuid::generate();
    const std::vector<AddFileSubmitCase> cases{
        {.name = "blank URL makes a local record", .url = " \n\t ", .saved = true, .localCreates = 1,
         .log = "INFO ✅ submit — created local TestFileInfo for Demo.apk"},
        {.name = "HTTPS in capitals", .url = "HTTPS://example.com/Demo.apk", .saved = true, .teamCreates = 1,
         .attaches = 1, .log = "INFO ✅ submit — created TestFileInfo for Demo.apk"},
        {.name = "Http mixed case", .url = " Http://example.com/Demo.apk\n", .saved = true, .teamCreates = 1,
         .attaches = 1},
        {.name = "no host", .url = "https://", .error = "Download URL must be a valid http(s) URL."},
        {.name = "ftp", .url = "ftp://example.com/Demo.apk", .error = "Download URL must be a valid http(s) URL."},
        {.name = "not a URL", .url = "just words", .error = "Download URL must be a valid http(s) URL."},
        {.name = "local without checksum", .url = "", .hashFails = true,
         .error = "Couldn't hash the file — local-only files need a valid checksum."},
        {.name = "team without checksum", .url = "https://example.com/Demo.apk", .hashFails = true,
         .error = "Couldn't hash the file — a valid checksum is needed to register it."},
        {.name = "duplicate with id",
         .url = "https://example.com/Demo.apk",
         .arrange = [existing](AddFileBed& bed) {
             bed.teamFailure = [existing] { throw TeamApiError::duplicateChecksum(existing); };
         },
         .error = "This file is already registered for Demo.",
         .teamCreates = 1,
         .log = "INFO submit — 409 duplicate, existingId=" + existing.toString()},
        {.name = "duplicate without id",
         .url = "https://example.com/Demo.apk",
         .arrange = [](AddFileBed& bed) {
             bed.teamFailure = [] { throw TeamApiError::duplicateChecksum(std::nullopt); };
         },
         .error = "This file is already registered for Demo.",
         .teamCreates = 1,
         .log = "INFO submit — 409 duplicate, existingId=nil"},
        {.name = "another team API error",
         .url = "https://example.com/Demo.apk",
         .arrange = [](AddFileBed& bed) { bed.teamFailure = [] { throw TeamApiError::forbidden(); }; },
         .error = TeamApiError::forbidden().errorDescription(),
         .teamCreates = 1,
         .log = std::string("ERROR submit — TeamApiError: ") + TeamApiError::forbidden().what()},
        {.name = "an unexpected error",
         .url = "https://example.com/Demo.apk",
         .arrange = [](AddFileBed& bed) { bed.teamFailure = [] { throw std::runtime_error("socket closed"); }; },
         .error = "socket closed",
         .teamCreates = 1,
         .log = "ERROR submit — unexpected error: socket closed"},
        {.name = "local insert fails",
         .url = "",
         .arrange = [](AddFileBed& bed) { bed.localFailure = [] { throw std::runtime_error("disk full"); }; },
         .error = "disk full",
         .localCreates = 1,
         .log = "ERROR submit — local insert failed: disk full"},
        {.name = "auto-attach fails",
         .url = "https://example.com/Demo.apk",
         .arrange = [](AddFileBed& bed) { bed.attachFailure = [] { throw std::runtime_error("checksum mismatch"); }; },
         .saved = true,
         .teamCreates = 1,
         .attaches = 1,
         .log = "WARN submit — record created but auto-attach failed: checksum mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddFileBed bed;
        bed.selectApplication();
        // Has to be set before the drop, because the inline executor hashes the file during it.
        // The hashing error is then replaced by the submission's own message.
        if (c.hashFails) bed.hashing.answers["Demo.apk"] = {{}, "", std::string("unreadable")};
        if (c.arrange) c.arrange(bed);
        ASSERT_TRUE(bed.drop(bed.file("Demo.apk", 12)));
        bed.model->setDownloadURL(c.url);
        // Starts after the drop, so lines written while taking the file cannot satisfy the check.
        LogCapture log;
        bed.model->submit();
        EXPECT_EQ(bed.model->validationError(), c.error);
        EXPECT_EQ(bed.model->saveSucceeded(), c.saved);
        EXPECT_FALSE(bed.model->isSubmitting());
        // The fakes count attempts, including those that throw. A row with one team create and no
        // attach shows that the attach is skipped when the record could not be created.
        EXPECT_EQ(static_cast<int>(bed.teamInputs.size()), c.teamCreates);
        EXPECT_EQ(static_cast<int>(bed.localInputs.size()), c.localCreates);
        EXPECT_EQ(static_cast<int>(bed.attachCalls.size()), c.attaches);
        if (c.log) {
            // For "INFO submit — 409 duplicate, existingId=nil" the space is at 4, giving the
            // level "INFO" and the message from position 5 on.
            const auto space = c.log->find(' ');
            EXPECT_TRUE(log.contains(c.log->substr(0, space), "AddTestFileInfoVM", c.log->substr(space + 1)))
                << log.dump();
        }
    }
}

// The checks run in a fixed order: application, file, then running jobs. Each step here satisfies
// one requirement, so the next message shows which check comes after it.
TEST(AddTestFileInfoViewModelTest, SubmitRefusesInOrderUntilAnApplicationAFileAndQuietJobsAreThere) {
    AddFileBed bed(/*holdJobs=*/true);
    // Loading the list does not select an application, as the first message shows.
    bed.model->loadApplications();
    bed.model->submit();
    EXPECT_EQ(bed.model->validationError(), "Please select an application.");
    bed.model->setSelectedApplication(bed.applications.front());
    bed.model->submit();
    EXPECT_EQ(bed.model->validationError(), "Please choose a file.");
    // The jobs are held, so the file is present but still unprocessed when submit is called.
    ASSERT_TRUE(bed.drop(bed.file("Demo.apk")));
    bed.model->submit();
    EXPECT_EQ(bed.model->validationError(), "Please wait — file is still being processed.");
    // A refusal must return before a use case is called and must not leave the model marked as
    // submitting.
    EXPECT_TRUE(bed.teamInputs.empty() && bed.localInputs.empty());
    EXPECT_FALSE(bed.model->isSubmitting());
}

TEST(AddTestFileInfoViewModelTest, ATeamRecordCarriesTheTrimmedEntriesAndTheAttachFailureReachesTheCompletion) {
    AddFileBed bed;
    bed.selectApplication();
    // The metadata is made for android while the file is an .ipa. The record is expected to say
    // iOS, so the metadata's platform must not replace the one detected for the file.
    bed.extractor.answers["Demo.ipa"] = addFileMetadata("com.example.demo", "3.1");
    bed.architectureAnswers["Demo.ipa"] = {false, "arm64", "device"};
    bed.hashing.answers["Demo.ipa"] = {{}, addFileDigestB, std::nullopt};
    ASSERT_TRUE(bed.drop(bed.file("Demo.ipa", 42)));
    // Spaces and the line break around the URL must be gone in the record, or the stored link
    // would carry them.
    bed.model->setDownloadURL("  https://example.com/Demo.ipa \n");
    // Nothing remains after trimming, so the record gets no description instead of an empty one.
    bed.model->setFileDescription(" \n ");
    bed.model->setBranchKind(TestFileBranchKind::production);
    bed.attachFailure = [] { throw std::runtime_error("Checksum mismatch"); };

    bed.model->submit();
    ASSERT_EQ(bed.teamInputs.size(), 1u);
    const auto& input = bed.teamInputs.front();
    EXPECT_EQ(input.applicationId, bed.applications.front().id);
    EXPECT_EQ(input.fileName, "Demo.ipa");
    EXPECT_EQ(input.downloadUrl, "https://example.com/Demo.ipa");
    EXPECT_EQ(input.checksum, addFileDigestB);
    EXPECT_EQ(input.fileSizeBytes, 42);
    EXPECT_EQ(input.platform, Platform::iOS);
    EXPECT_EQ(input.bundleIdentifier, "com.example.demo");
    EXPECT_EQ(input.architectures, std::vector<std::string>{"arm64"});
    // False, not empty: the check ran and found a device-only build, which is still registered.
    EXPECT_EQ(input.isSimulatorCompatible, false);
    EXPECT_EQ(input.branchKind, TestFileBranchKind::production);
    EXPECT_EQ(input.fileDescription, std::nullopt);
    ASSERT_EQ(bed.attachCalls.size(), 1u);
    // The attach uses the id returned by the record's creation and the checksum that was
    // registered, so both sides refer to the same file.
    EXPECT_EQ(bed.attachCalls.front(), std::make_pair(bed.createdId, addFileDigestB));
    EXPECT_TRUE(bed.model->saveSucceeded());
    // The record is saved, so the failure is told as a notice beside the success and not as a
    // validation error that would invite a second submission.
    EXPECT_EQ(bed.model->completionNotice(),
              "Record created, but attaching the local file failed: Checksum mismatch. You can attach it manually "
              "from the list.");
}

TEST(AddTestFileInfoViewModelTest, ASuccessfulAttachIsLoggedAndASecondSubmitDuringOneChangesNothing) {
    AddFileBed bed;
    bed.selectApplication();
    ASSERT_TRUE(bed.drop(bed.file("Demo.apk")));
    bed.model->setDownloadURL("https://example.com/Demo.apk");
    bed.model->setFileDescription("  nightly build \n");

    // The submission's work is held, as on a busy worker.
    AddFileBed held(/*holdJobs=*/true);
    held.selectApplication();
    ASSERT_TRUE(held.drop(held.file("Demo.apk")));
    // Finishes the file's jobs first; otherwise submit would be refused because the file is still
    // being processed.
    held.held.runAll();
    held.model->setDownloadURL("https://example.com/Demo.apk");
    // Queues the submission without running it, so the model stays in its submitting state until
    // the next runAll.
    held.model->submit();
    EXPECT_TRUE(held.model->isSubmitting());
    EXPECT_FALSE(held.model->canSubmit());
    {
        LogCapture log;
        int changes = 0;
        auto watch = held.model->changed.connect([&changes] { ++changes; });
        // A repeated submit must return before touching state. It sends no change signal and
        // writes no log line, so the user sees no error for a double click.
        held.model->submit();
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(log.category("AddTestFileInfoVM").empty()) << log.dump();
    }
    // One job is queued, the first submission's. A second one would create the record twice.
    EXPECT_EQ(held.held.held.size(), 1u);
    held.held.runAll();
    EXPECT_FALSE(held.model->isSubmitting());
    EXPECT_TRUE(held.model->saveSucceeded());

    LogCapture log;
    // This bed runs inline, so the record, the attach and the log line are complete when submit
    // returns.
    bed.model->submit();
    ASSERT_EQ(bed.teamInputs.size(), 1u);
    EXPECT_EQ(bed.teamInputs.front().fileDescription, "nightly build");
    EXPECT_TRUE(log.contains("INFO", "AddTestFileInfoVM", "📎 submit — auto-attached local file to " + bed.createdId.toString()))
        << log.dump();
    // A notice is reserved for a failed attach; after a successful one there is nothing to add.
    EXPECT_EQ(bed.model->completionNotice(), std::nullopt);
}

TEST(AddTestFileInfoViewModelTest, AFailedListingKeepsTheApplicationsAndSaysWhy) {
    AddFileBed bed;
    // The first load succeeds and fills the list, so the later failure has something to lose.
    bed.model->loadApplications();
    ASSERT_EQ(bed.model->applications().size(), 1u);
    bed.listFailure = [] { throw std::runtime_error("database locked"); };
    LogCapture log;
    bed.model->loadApplications();
    // The old list must stay, or a passing storage error would empty the choice of applications.
    EXPECT_EQ(bed.model->applications().size(), 1u);
    EXPECT_EQ(bed.model->validationError(), "Failed to load applications: database locked");
    EXPECT_TRUE(log.contains("ERROR", "AddTestFileInfoVM", "loadApplications failed: database locked")) << log.dump();
}

} // namespace
} // namespace kelvora::ui
