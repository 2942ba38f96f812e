/*
 * Checks how a local build file gets attached to an existing record, first on the view model alone
 * and then through its sheet. A dropped or picked file is filtered by the record's platform,
 * hashed, and compared with the record's checksum; only a match can be saved. Each accepted file
 * starts a new pick generation, so that late results of an earlier one are ignored. The bed
 * replaces hashing, panel, file access and attaching with fakes, and runs work either at once or
 * when the test calls runAll. Messages, log lines and the order of file access calls are compared
 * as exact text.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/testfiles/AddTestFileInfoTestSupport.h"
#include "ui/testfiles/AttachLocalFileSheet.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"

namespace kelvora::ui {
namespace {

using testing::LogCapture;

// Differs on purpose from the fake's usual answer of 64 times 'a', so a file without an answer of
// its own is a mismatch.
const std::string attachDigest(64, 'c');

// An attach model for one record over fakes: hashing as told, the panel held, work held or inline.
struct AttachBed {
    // The defaults describe a record that can be matched: Android, with a checksum, and work that
    // finishes within the call that starts it. Passing nullopt for the checksum gives a record
    // with nothing to compare against.
    explicit AttachBed(std::optional<Platform> platform = Platform::android,
                       std::optional<std::string> recordChecksum = attachDigest, bool holdJobs = false) {
        record.id = Uuid::generate();
        record.fileName = "Team.apk";
        record.fileSizeBytes = 2048;
        record.setPlatform(platform);
        record.checksum = recordChecksum;
        AttachLocalFileViewModel::Services s;
        s.filePicker = picker;
        s.hashing = &hashing;
        // The call is recorded before the failure is thrown, so attached counts attempts and not
        // successes.
        s.attach = [this](const Uuid& id, const std::filesystem::path& file, const std::string& checksum) {
            attached.push_back({id, file.filename().string(), checksum});
            if (attachFailure) attachFailure();
        };
        s.fileAccess = &access;
        // The cast gives both branches one common pointer type, without which the conditional
        // would not compile. The choice holds for hashing and saving alike.
        s.executor = holdJobs ? static_cast<WorkExecutor*>(&held) : &inlineExecutor;
        model = std::make_shared<AttachLocalFileViewModel>(record, std::move(s));
    }
    // Takes the addresses as text so that a test can mix web links and file addresses in one drop;
    // returns whether the model accepted it.
    bool drop(const std::vector<QString>& urls) {
        QList<QUrl> list;
        for (const auto& u : urls) list.push_back(QUrl(u));
        return model->handleDrop(list);
    }
    // The file need not exist, because the fake answers by file name and doesn't depend on any
    // content.
    bool dropFile(const std::string& name) { return drop({QStringLiteral("file:///tmp/kelvora-attach/") + QString::fromStdString(name)}); }

    struct Attached {
        Uuid id;
        std::string file;
        std::string checksum;
    };
    TestFileInfo record;
    testing::FakeHashing hashing;
    std::shared_ptr<testing::FakePicker> picker = std::make_shared<testing::FakePicker>();
    testing::RecordingFileAccess access;
    InlineExecutor inlineExecutor;
    testing::HeldExecutor held;
    std::vector<Attached> attached;
    std::function<void()> attachFailure;
    // Declared last and so released first among the members, while the fakes and executors its
    // services point to are still alive.
    std::shared_ptr<AttachLocalFileViewModel> model;
};

TEST(AttachLocalFileViewModelTest, OnlyTheSecondOfTwoQuickDropsLands) {
    AttachBed bed(Platform::android, attachDigest, /*holdJobs=*/true);
    // An answer consists of the progress values to report, the digest, and an optional failure
    // text.
    bed.hashing.answers["A.apk"] = {{0.9}, attachDigest, std::nullopt};
    bed.hashing.answers["B.apk"] = {{0.3}, std::string(64, 'd'), std::nullopt};
    // Has to exist before the drops, since the second drop already logs the cancelling of the
    // first.
    LogCapture log;
    ASSERT_TRUE(bed.dropFile("A.apk"));
    ASSERT_TRUE(bed.dropFile("B.apk"));
    // Both jobs are still queued here. A.apk belongs to generation 1 and was cancelled by the
    // second drop, so its progress of 0.9 and its matching digest must not land; B.apk lands with
    // 64 times 'd', which differs from the record and blocks saving.
    bed.held.runAll();
    EXPECT_EQ(bed.model->fileName(), "B.apk");
    EXPECT_EQ(bed.model->checksum(), std::string(64, 'd'));
    EXPECT_EQ(bed.model->checksumMismatchMessage(), "This file does not match the Team record. Pick the correct file.");
    EXPECT_FALSE(bed.model->canSave());
    EXPECT_TRUE(log.contains("INFO", "AttachLocalFileVM", "hashing cancelled (gen=1)")) << log.dump();
    EXPECT_TRUE(log.contains("WARN", "AttachLocalFileVM",
                             "hash mismatch — got " + std::string(64, 'd') + ", expected " + attachDigest))
        << log.dump();
    // Access to A.apk ends before that to B.apk begins, so only one file is open at a time. There
    // is no "end B.apk" because B.apk is still the selected file.
    EXPECT_EQ(bed.access.calls, (std::vector<std::string>{"begin A.apk", "end A.apk", "begin B.apk"}));
}

TEST(AttachLocalFileViewModelTest, CleanupWhileHashingCancelsEndsAccessAndDropsTheLateDigest) {
    AttachBed bed(Platform::android, attachDigest, /*holdJobs=*/true);
    ASSERT_TRUE(bed.dropFile("A.apk"));
    // Called while the hashing job is still waiting, so everything checked before runAll is the
    // work of cleanup alone.
    bed.model->cleanup();
    EXPECT_FALSE(bed.model->isHashing());
    EXPECT_EQ(bed.model->scopedAccessURL(), std::nullopt);
    EXPECT_EQ(bed.access.calls.back(), "end A.apk");
    // The job runs after the cleanup and finds itself cancelled: no digest may reach the model any
    // more.
    bed.held.runAll();
    EXPECT_EQ(bed.model->checksum(), std::nullopt);
    EXPECT_TRUE(bed.hashing.cancelled("A.apk"));
}

TEST(AttachLocalFileViewModelTest, DropsFollowTheRecordsPlatform) {
    struct Case {
        const char* name;
        std::optional<Platform> platform;
        std::vector<QString> urls;
        bool accepted;
        std::optional<std::string> error;
    };
    const QString dir = QStringLiteral("file:///tmp/kelvora-attach/");
    // In a mixed drop the web link is skipped and the file taken. Extensions compare without
    // regard to case, so "APK" passes; a missing extension is reported as a bare dot. A record
    // without a platform accepts any file.
    const std::vector<Case> cases{
        {"web link then file", Platform::android, {"https://example.com/B.apk", dir + "B.apk"}, true, std::nullopt},
        {"web link alone", Platform::android, {"https://example.com/B.apk"}, false,
         "That doesn't look like a file — drop the downloaded build."},
        {"capital extension", Platform::android, {dir + "Build.APK"}, true, std::nullopt},
        {"iOS record, no extension", Platform::iOS, {dir + "build"}, false,
         "Unsupported file type «.». Expected .app, .ipa."},
        {"iOS record, zip", Platform::iOS, {dir + "build.zip"}, false,
         "Unsupported file type «.zip». Expected .app, .ipa."},
        {"no platform, any file", std::nullopt, {dir + "notes.zip"}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bed for each case, so the generation starts at 0 and shows whether this one drop
        // was counted.
        AttachBed bed(c.platform);
        EXPECT_EQ(bed.drop(c.urls), c.accepted);
        EXPECT_EQ(bed.model->errorMessage(), c.error);
        // A refused drop doesn't use up a generation, so it can't make the results of a running
        // hash look outdated.
        EXPECT_EQ(bed.model->pickGeneration(), c.accepted ? 1u : 0u);
    }
    // An empty list means no restriction, not that nothing is allowed.
    EXPECT_TRUE(AttachBed(std::nullopt).model->allowedExtensions().empty());
}

TEST(AttachLocalFileViewModelTest, TheDigestIsComparedIgnoringCaseAndNeedsARecordChecksum) {
    // The record holds capital letters while the digest comes in small ones; a plain string
    // comparison would call the right file a mismatch.
    AttachBed upper(Platform::android, std::string(64, 'C'));
    ASSERT_TRUE(upper.dropFile("A.apk")); // the fake answers 64 × 'a' unless told
    upper.hashing.answers["B.apk"] = {{}, attachDigest, std::nullopt};
    // The second file must also clear the mismatch left by A.apk, whose digest was 64 times 'a'.
    ASSERT_TRUE(upper.dropFile("B.apk"));
    EXPECT_EQ(upper.model->checksumMismatchMessage(), std::nullopt);
    // The fake reported no progress for this file, so reaching 1.0 has to come from the finished
    // hash.
    EXPECT_DOUBLE_EQ(upper.model->hashProgress(), 1.0);
    EXPECT_TRUE(upper.model->canSave());

    AttachBed none(Platform::android, std::nullopt);
    ASSERT_TRUE(none.dropFile("A.apk"));
    EXPECT_TRUE(none.model->checksum().has_value());
    // Without a record checksum there is nothing to contradict, hence no mismatch message; but
    // nothing confirms the file either, so it can't be saved.
    EXPECT_EQ(none.model->checksumMismatchMessage(), std::nullopt);
    EXPECT_FALSE(none.model->canSave());
}

TEST(AttachLocalFileViewModelTest, ACancelledPanelAfterHashingClearsTheSelectionButKeepsTheDropsAccess) {
    AttachBed bed;
    bed.hashing.answers["A.apk"] = {{}, attachDigest, std::nullopt};
    ASSERT_TRUE(bed.dropFile("A.apk"));
    ASSERT_TRUE(bed.model->canSave());
    LogCapture log;
    bed.model->pickFile();
    ASSERT_EQ(bed.picker->requests.size(), 1u);
    // The panel is limited to the extensions of the record's platform, the same rule that drops
    // follow.
    EXPECT_EQ(bed.picker->requests[0].extensions, (std::vector<std::string>{"apk"}));
    EXPECT_EQ(bed.picker->requests[0].startFolder, std::nullopt);
    // The fake panel stays open until it is answered; nullopt stands for the user's Cancel.
    bed.picker->answer(std::nullopt);
    EXPECT_EQ(bed.model->fileName(), std::nullopt);
    EXPECT_EQ(bed.model->checksum(), std::nullopt);
    EXPECT_FALSE(bed.model->canSave());
    // Only the selection is cleared. The access begun by the drop stays open, so clearing a
    // selection is not enough to release a file.
    EXPECT_TRUE(bed.model->scopedAccessURL().has_value());
    EXPECT_TRUE(log.contains("INFO", "AttachLocalFileVM", "pickFile: cancelled by user")) << log.dump();
}

TEST(AttachLocalFileViewModelTest, CancelDuringHashingKeepsTheNameWithoutProgress) {
    AttachBed bed(Platform::android, attachDigest, /*holdJobs=*/true);
    bed.hashing.answers["A.apk"] = {{0.5}, attachDigest, std::nullopt};
    ASSERT_TRUE(bed.dropFile("A.apk"));
    bed.model->cancelHashing();
    // The job would report 0.5 and a matching digest, but it runs after the cancel, so progress
    // stays at 0.0 and no checksum appears.
    bed.held.runAll();
    EXPECT_EQ(bed.model->fileName(), "A.apk");
    EXPECT_DOUBLE_EQ(bed.model->hashProgress(), 0.0);
    EXPECT_FALSE(bed.model->isHashing());
    EXPECT_EQ(bed.model->checksum(), std::nullopt);
    EXPECT_FALSE(bed.model->canSave());
    // Cancelling stops the hash without counting as a new pick; the name stays, as the file is
    // still the chosen one.
    EXPECT_EQ(bed.model->pickGeneration(), 1u);
}

TEST(AttachLocalFileViewModelTest, ARejectedDropAfterAMismatchReplacesTheMismatchMessage) {
    AttachBed bed;
    // No answer is set for this name, so the fake's usual digest is used and differs from the
    // record.
    ASSERT_TRUE(bed.dropFile("Wrong.apk"));
    ASSERT_TRUE(bed.model->checksumMismatchMessage().has_value());
    EXPECT_FALSE(bed.dropFile("notes.zip"));
    EXPECT_EQ(bed.model->checksumMismatchMessage(), std::nullopt);
    EXPECT_EQ(bed.model->errorMessage(), "Unsupported file type «.zip». Expected .apk.");
    // Saving depends on comparing the digests and not on whether a message is shown, so it stays
    // blocked although the mismatch message is gone.
    EXPECT_FALSE(bed.model->canSave()) << "the kept digest still differs";
}

TEST(AttachLocalFileViewModelTest, SaveAttachesOnAWorkerRefusesFilesMeanwhileAndKeepsTheFileOnFailure) {
    AttachBed bed(Platform::android, attachDigest, /*holdJobs=*/true);
    bed.hashing.answers["A.apk"] = {{}, attachDigest, std::nullopt};
    ASSERT_TRUE(bed.dropFile("A.apk"));
    bed.held.runAll();
    bed.attachFailure = [] { throw std::runtime_error("Disk full."); };
    LogCapture log;
    bed.model->save();
    EXPECT_TRUE(bed.model->isSaving());
    EXPECT_FALSE(bed.model->canSave());
    // While a save is under way neither a drop nor the panel may change the file, or the one
    // attached would no longer be the one shown.
    EXPECT_FALSE(bed.dropFile("B.apk"));
    bed.model->pickFile();
    EXPECT_TRUE(bed.picker->requests.empty());
    bed.held.runAll();
    // runAll does the attaching, then pending events get their turn so that the outcome has
    // reached the model before it is checked.
    testing::processEvents();
    EXPECT_FALSE(bed.model->isSaving());
    EXPECT_FALSE(bed.model->saveSucceeded());
    EXPECT_EQ(bed.model->errorMessage(), "Disk full.");
    EXPECT_EQ(bed.model->fileName(), "A.apk");
    // After a failure the file and its digest are kept, so the save can be repeated without
    // picking or hashing again.
    EXPECT_TRUE(bed.model->canSave());
    EXPECT_TRUE(log.contains("ERROR", "AttachLocalFileVM", "save failed: Disk full.")) << log.dump();

    // An empty function is skipped by the fake attach, so the next attempt succeeds.
    bed.attachFailure = {};
    bed.model->save();
    bed.held.runAll();
    testing::processEvents();
    EXPECT_TRUE(bed.model->saveSucceeded());
    // Two entries, as the failed attempt was recorded before it threw.
    ASSERT_EQ(bed.attached.size(), 2u);
    EXPECT_EQ(bed.attached.back().id, bed.record.id);
    EXPECT_EQ(bed.attached.back().checksum, attachDigest);
    EXPECT_TRUE(log.contains("INFO", "AttachLocalFileVM",
                             "save: attached A.apk to TestFileInfo " + bed.record.id.toString()))
        << log.dump();
}

TEST(AttachLocalFileViewModelTest, AHashingFailureSaysWhy) {
    AttachBed bed;
    bed.hashing.answers["A.apk"] = {{}, "", std::string("read error")};
    LogCapture log;
    // The drop is accepted because its name fits; the failure comes later from hashing and shows
    // only in the message and the missing checksum.
    ASSERT_TRUE(bed.dropFile("A.apk"));
    EXPECT_FALSE(bed.model->isHashing());
    EXPECT_EQ(bed.model->errorMessage(), "Failed to hash file: read error");
    EXPECT_EQ(bed.model->checksum(), std::nullopt);
    EXPECT_TRUE(log.contains("ERROR", "AttachLocalFileVM", "hashing failed: read error")) << log.dump();
}

// --- the sheet ---

TEST(AttachLocalFileSheetSmokeTest, TheExpectedChecksumIsShortenedWithTheWholeAsTooltip) {
    // Sixteen characters are left whole, because the first eight and the last eight already cover
    // them. A full digest of 64 is cut to 8 + 8 with an ellipsis between.
    EXPECT_EQ(AttachLocalFileSheet::shortChecksum("0123456789abcdef"), "0123456789abcdef");
    const std::string full = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    EXPECT_EQ(AttachLocalFileSheet::shortChecksum(full), "01234567…89abcdef");

    AttachBed bed(Platform::android, full);
    AttachLocalFileSheet sheet(bed.model, {});
    testing::showAtDefaultSize(sheet);
    EXPECT_GE(sheet.width(), AttachLocalFileSheet::minimumWidth);
    EXPECT_GE(sheet.height(), AttachLocalFileSheet::minimumHeight);
    auto* expected = testing::findByName<QLabel>(sheet, "attachFile.expected");
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(expected->text(), "Expected SHA-256: 01234567…89abcdef");
    EXPECT_EQ(expected->toolTip().toStdString(), full);
    EXPECT_FALSE(testing::findByName<QPushButton>(sheet, "attachFile.save")->isEnabled());
    EXPECT_TRUE(testing::layoutProblems(sheet).empty());

    AttachBed without(Platform::android, std::nullopt);
    AttachLocalFileSheet bare(without.model, {});
    // The label isn't created at all when the record has no checksum, so code that looks it up has
    // to expect null.
    EXPECT_EQ(testing::findByName<QLabel>(bare, "attachFile.expected"), nullptr);
}

TEST(AttachLocalFileSheetSmokeTest, ClosingTheBannerClearsOnlyTheMessageAndAMatchCompletesTheSheet) {
    AttachBed bed;
    bed.hashing.answers["A.apk"] = {{}, attachDigest, std::nullopt};
    int completed = 0;
    // Created with new because the sheet deletes itself on close; on the stack it would be
    // destroyed twice. The guard turns null once that has happened.
    auto* sheet = new AttachLocalFileSheet(bed.model, [&completed] { ++completed; });
    QPointer<AttachLocalFileSheet> guard(sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    testing::showAtDefaultSize(*sheet);
    ASSERT_TRUE(bed.dropFile("A.apk"));
    EXPECT_TRUE(testing::findByName(*sheet, "attachFile.match")->isVisibleTo(sheet));
    bed.model->setErrorMessage("Something went wrong.");
    auto* banner = testing::findByName(*sheet, "attachFile.error");
    ASSERT_TRUE(banner->isVisibleTo(sheet));
    // Takes the banner's first push button, which is its close button. Closing clears the message
    // only; file and match stay.
    banner->findChild<QPushButton*>()->click();
    EXPECT_EQ(bed.model->errorMessage(), std::nullopt);
    EXPECT_EQ(bed.model->fileName(), "A.apk");
    EXPECT_TRUE(testing::findByName(*sheet, "attachFile.match")->isVisibleTo(sheet));

    testing::findByName<QPushButton>(*sheet, "attachFile.save")->click();
    // Deletion on close happens through the event loop, so the test has to wait for it. Afterwards
    // the completion must have run exactly once.
    ASSERT_TRUE(testing::waitFor([&] { return guard.isNull(); }));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(bed.attached.size(), 1u);
}

TEST(AttachLocalFileSheetSmokeTest, TheHashingPercentageStaysWithinBounds) {
    AttachBed bed(Platform::android, attachDigest, /*holdJobs=*/true);
    bed.hashing.answers["A.apk"] = {{0.0, 0.999, 1.0}, attachDigest, std::nullopt};
    AttachLocalFileSheet sheet(bed.model, {});
    testing::showAtDefaultSize(sheet);
    ASSERT_TRUE(bed.dropFile("A.apk"));
    auto* percent = testing::findByName<QLabel>(sheet, "attachFile.hashPercent");
    // The job is still held, so the row already shows with its starting value, and choosing
    // another file is disabled.
    EXPECT_EQ(percent->text(), "Hashing 0%");
    EXPECT_TRUE(testing::findByName(sheet, "attachFile.hashing")->isVisibleTo(&sheet));
    EXPECT_FALSE(testing::findByName<QPushButton>(sheet, "attachFile.choose")->isEnabled());
    bed.held.runAll();
    EXPECT_FALSE(testing::findByName(sheet, "attachFile.hashing")->isVisibleTo(&sheet));
    // The row is hidden by now, but its label keeps the last text: progress of 1.0 gives 100,
    // never more.
    EXPECT_EQ(percent->text(), "Hashing 100%");
}

} // namespace
} // namespace kelvora::ui
