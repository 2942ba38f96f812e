/*
 * Checks the picker that chooses a test file for a run, as a view model over a real store in a
 * temporary directory and as a sheet. A reload lists the application's records, asks for the
 * integrity of each, and delivers the rows through the event loop, which is why tests pump events
 * after it. Selecting a ready row completes the picker; any other row opens an attach model, and
 * after the attach the rows are loaded and judged again. Integrity answers come from a map the
 * test fills, so no build files are needed. The attach work is held, so that a test can close the
 * picker while hashing is pending.
 */
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include "persistence/ModelStore.h"
#include "persistence/TestFileInfoRepository.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/testfiles/AddTestFileInfoTestSupport.h"
#include "ui/testfiles/AttachLocalFileSheet.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/RunTestFilePickerSheet.h"
#include "ui/testfiles/RunTestFilePickerViewModel.h"

namespace kelvora::ui {
namespace {

using testing::LogCapture;

// The store's repository, whose listing fails on demand.
struct FailingListing final : TestFileInfoRepositoryProtocol {
    // Holds only a reference, so the wrapped repository has to outlive this object.
    explicit FailingListing(TestFileInfoRepositoryProtocol& inner) : inner(inner) {}
    std::vector<TestFileInfo> fetchAll(bool includeArchived) const override {
        // The flag is read at each call, so a test can load once with success and then let the
        // next reload fail. All other calls go straight through to the same store.
        if (fail) throw std::runtime_error("database is locked");
        return inner.fetchAll(includeArchived);
    }
    std::optional<TestFileInfo> fetch(const Uuid& id) const override { return inner.fetch(id); }
    std::optional<TestFileInfo> findByChecksum(const Uuid& app, const std::string& checksum) const override {
        return inner.findByChecksum(app, checksum);
    }
    void insert(const TestFileInfo& info) override { inner.insert(info); }
    void save(const TestFileInfo& info) override { inner.save(info); }
    void attachLocalFile(const Uuid& id, std::optional<std::string> path, std::optional<TimePoint> at) override {
        inner.attachLocalFile(id, std::move(path), at);
    }
    void remove(const Uuid& id) override { inner.remove(id); }
    TestFileInfoRepositoryProtocol& inner;
    bool fail = false;
};

// A picker over a fresh store, integrity as the test says per record, attach models over fakes.
struct PickerBed {
    // Without a platform the picker lists files of all platforms; nullopt is a filter left out,
    // not an unknown platform.
    explicit PickerBed(std::optional<Platform> platform = Platform::android) {
        RunTestFilePickerViewModel::Services s;
        s.repository = &listing;
        s.checkIntegrity = [this](const TestFileInfo& record) {
            // Counts one check for each listed record in each reload, which lets tests tell how
            // often a reload took place. An empty list adds nothing, so it can't reveal a reload.
            ++checks;
            const auto it = integrity.find(record.id);
            // A record the test says nothing about counts as not attached, so only rows made ready
            // on purpose can complete the picker.
            return it == integrity.end() ? LocalFileIntegrity::notAttached() : it->second;
        };
        s.attachViewModelFactory = [this](const TestFileInfo& record) {
            AttachLocalFileViewModel::Services a;
            a.hashing = &hashing;
            a.filePicker = std::make_shared<testing::FakePicker>();
            // Attaching does nothing and so succeeds; whether the record is ready afterwards is
            // decided by the integrity map alone.
            a.attach = [](const Uuid&, const std::filesystem::path&, const std::string&) {};
            a.executor = &attachExecutor;
            auto model = std::make_shared<AttachLocalFileViewModel>(record, std::move(a));
            attachModels.push_back(model);
            return model;
        };
        // Reloads run at once, while hashing and attaching go to the held executor, so the two can
        // be steered separately.
        s.executor = &inlineExecutor;
        model = std::make_shared<RunTestFilePickerViewModel>(applicationId, "Demo", platform, std::move(s),
                                                              [this](const TestFileInfo& f) { selected.push_back(f.id); });
    }
    // The platform is given as raw text so that values no platform matches, such as "windows", can
    // be stored too. The returned record is a copy: changes to it count only after
    // repository.save.
    TestFileInfo add(const std::string& name, std::optional<std::string> platformRaw = std::string("android"),
                     int ageMinutes = 0, std::optional<Uuid> app = std::nullopt, bool archived = false) {
        TestFileInfo f;
        f.id = Uuid::generate();
        f.fileName = name;
        f.applicationId = app ? app : std::optional<Uuid>(applicationId);
        f.platformRaw = std::move(platformRaw);
        f.isArchived = archived;
        // Times are counted back from a fixed moment, so the order doesn't depend on the clock.
        // That moment is 60000 minutes after the epoch; an age of 30 gives minute 59970, older
        // than an age of 1 at minute 59999.
        f.createdAt = std::chrono::system_clock::time_point(std::chrono::hours(1000)) - std::chrono::minutes(ageMinutes);
        repository.insert(f);
        return f;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& row : model->rows()) out.push_back(row.fileInfo.fileName);
        return out;
    }
    // Finds the first row with this name, so names within a test should differ; an absent row
    // throws and fails the test with its name. The tests use the reference at once, since a reload
    // may replace the rows.
    const RunTestFilePickerViewModel::Row& row(const std::string& name) const {
        for (const auto& r : model->rows())
            if (r.fileInfo.fileName == name) return r;
        throw std::runtime_error("no row " + name);
    }

    // The order matters: directory, store, repository and listing are each built from the one
    // before and destroyed in reverse, so the store is gone before its directory.
    TempDir dir{"kelvora-picker"};
    ModelStore store{dir / "default.store"};
    TestFileInfoRepository repository{store};
    FailingListing listing{repository};
    Uuid applicationId = Uuid::generate();
    std::map<Uuid, LocalFileIntegrity> integrity;
    int checks = 0;
    testing::FakeHashing hashing;
    InlineExecutor inlineExecutor;
    testing::HeldExecutor attachExecutor;
    // Keeps a share in each attach model, so none is freed while a test still compares or inspects
    // them.
    std::vector<std::shared_ptr<AttachLocalFileViewModel>> attachModels;
    std::vector<Uuid> selected;
    // Declared last so that the model is released first, before the repository, the executors and
    // the maps its services refer to.
    std::shared_ptr<RunTestFilePickerViewModel> model;
};

// Only fits a model whose executor runs work at once: the rows are then computed inside reload,
// and processEvents lets them land. With a held executor nothing would have run yet.
void pickerReloadNow(RunTestFilePickerViewModel& model) {
    model.reload();
    testing::processEvents();
}

TEST(RunTestFilePickerViewModelTest, AnApplicationWithoutFilesGivesNoRowsAndNoError) {
    PickerBed bed;
    LogCapture log;
    pickerReloadNow(*bed.model);
    EXPECT_TRUE(bed.model->rows().empty());
    // No files is a normal result and not an error; the error message is reserved for a listing
    // that failed.
    EXPECT_EQ(bed.model->errorMessage(), std::nullopt);
    EXPECT_FALSE(bed.model->isLoading());
    EXPECT_TRUE(log.contains("INFO", "RunTestFilePickerVM",
                             "reload -- 0 row(s) for app=" + bed.applicationId.toString() + " platform=android"))
        << log.dump();
}

TEST(RunTestFilePickerViewModelTest, OnlyTheApplicationsLiveFilesOfThePlatformAreListedNewestFirst) {
    for (const bool withPlatform : {true, false}) {
        SCOPED_TRACE(withPlatform ? "android" : "any platform");
        PickerBed bed(withPlatform ? std::optional(Platform::android) : std::nullopt);
        // The older file is stored first, so the expected order can't come about by order of
        // insertion.
        bed.add("old.apk", "android", 30);
        bed.add("new.apk", "android", 1);
        bed.add("mid.ipa", "iOS", 10);
        bed.add("unknown.bin", "windows", 5);
        bed.add("bare.bin", std::nullopt, 6);
        bed.add("archived.apk", "android", 2, std::nullopt, true);
        bed.add("other.apk", "android", 3, Uuid::generate());
        // Built by hand because add() would put the bed's application in place of a missing one;
        // this record belongs to no application and must not be listed.
        TestFileInfo orphan;
        orphan.id = Uuid::generate();
        orphan.fileName = "orphan.apk";
        orphan.platformRaw = "android";
        bed.repository.insert(orphan);
        pickerReloadNow(*bed.model);
        if (withPlatform) {
            // With the filter set, the unknown platform and the missing one both drop out, along
            // with the iOS file.
            EXPECT_EQ(bed.names(), (std::vector<std::string>{"new.apk", "old.apk"}));
        } else {
            // Without the filter the ages 1, 5, 6, 10 and 30 give the order. The archived file and
            // the one of another application stay out in both rounds.
            EXPECT_EQ(bed.names(),
                      (std::vector<std::string>{"new.apk", "unknown.bin", "bare.bin", "mid.ipa", "old.apk"}));
        }
    }
}

TEST(RunTestFilePickerViewModelTest, AReadyRowCompletesOnceAndOtherRowsOpenAFreshAttachModel) {
    PickerBed bed;
    const auto ready = bed.add("ready.apk");
    const auto short_ = bed.add("short.apk");
    bed.add("bare.apk");
    bed.integrity[ready.id] = LocalFileIntegrity::ready();
    // The expected size comes first and the actual one second, as the log text further down shows.
    bed.integrity[short_.id] = LocalFileIntegrity::sizeMismatch(10, 9);
    pickerReloadNow(*bed.model);
    LogCapture log;
    bed.model->selectRow(bed.row("ready.apk"));
    EXPECT_EQ(bed.selected, std::vector<Uuid>{ready.id});
    // A ready row goes directly to the callback and leaves no attach model behind.
    EXPECT_EQ(bed.model->attachViewModel(), nullptr);
    EXPECT_TRUE(log.contains("INFO", "RunTestFilePickerVM", "selectRow -- ready, completing with TFI " + ready.id.toString()));

    bed.model->selectRow(bed.row("short.apk"));
    ASSERT_NE(bed.model->attachViewModel(), nullptr);
    EXPECT_EQ(bed.model->attachViewModel()->testFileInfo().id, short_.id);
    EXPECT_TRUE(log.contains("INFO", "RunTestFilePickerVM",
                             "selectRow -- not ready (sizeMismatch(expected: 10, actual: 9)), opening Attach sheet"))
        << log.dump();
    // Holding the first model keeps its address in use, so the comparison below really proves that
    // selecting the row again makes a new one.
    const auto first = bed.model->attachViewModel();
    bed.model->selectRow(bed.row("short.apk"));
    EXPECT_NE(bed.model->attachViewModel(), first);
    bed.model->selectRow(bed.row("bare.apk"));
    EXPECT_TRUE(log.contains("INFO", "RunTestFilePickerVM", "selectRow -- not ready (notAttached), opening Attach sheet"));
    // Still only the ready row: opening the attach sheet is not a selection.
    EXPECT_EQ(bed.selected.size(), 1u);
}

TEST(RunTestFilePickerViewModelTest, AnAttachCompletesThePickerOnlyWhenItLeftTheRecordReady) {
    struct Case {
        const char* name;
        std::optional<LocalFileIntegrity> after; // none: archived meanwhile
        bool completes;
    };
    const std::vector<Case> cases{
        {"ready", LocalFileIntegrity::ready(), true},
        {"still short", LocalFileIntegrity::sizeMismatch(10, 9), false},
        {"gone", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PickerBed bed;
        auto record = bed.add("build.apk");
        pickerReloadNow(*bed.model);
        LogCapture log;
        // A completion that arrives with no attach open must be ignored entirely, without even a
        // log line or a reload.
        bed.model->onAttachCompleted(); // without an attach model: nothing
        EXPECT_TRUE(log.category("RunTestFilePickerVM").empty());

        bed.model->selectRow(bed.row("build.apk"));
        ASSERT_NE(bed.model->attachViewModel(), nullptr);
        // The state changes only after the attach was opened, so the outcome shows whether
        // completion looks at the record afresh or trusts the old row.
        if (c.after) {
            bed.integrity[record.id] = *c.after;
        } else {
            // An archived record disappears from the reloaded list; a missing row is treated like
            // one that isn't ready.
            record.isArchived = true;
            bed.repository.save(record);
        }
        bed.model->onAttachCompleted();
        testing::processEvents();
        // The attach model is dropped in all three cases, whether the picker completes or stays
        // open.
        EXPECT_EQ(bed.model->attachViewModel(), nullptr);
        EXPECT_EQ(bed.selected, c.completes ? std::vector<Uuid>{record.id} : std::vector<Uuid>{});
        const std::string warn = "onAttachCompleted -- row " + record.id.toString() +
                                 " not ready after attach, staying on picker";
        // Compares two truth values, so the warning must appear when the picker stays and must be
        // absent when it completes.
        EXPECT_EQ(log.contains("WARN", "RunTestFilePickerVM", warn), !c.completes) << log.dump();
        if (c.completes) {
            EXPECT_TRUE(log.contains("INFO", "RunTestFilePickerVM",
                                     "onAttachCompleted -- auto-completing with TFI " + record.id.toString()));
        }
    }
}

TEST(RunTestFilePickerViewModelTest, AFailingFetchEmptiesTheRowsAndSaysWhy) {
    PickerBed bed;
    bed.add("build.apk");
    pickerReloadNow(*bed.model);
    // Makes sure there is a row to lose; otherwise the empty list after the failure would prove
    // nothing.
    ASSERT_EQ(bed.model->rows().size(), 1u);
    bed.listing.fail = true;
    LogCapture log;
    pickerReloadNow(*bed.model);
    EXPECT_TRUE(bed.model->rows().empty());
    EXPECT_FALSE(bed.model->isLoading());
    ASSERT_TRUE(bed.model->errorMessage().has_value());
    EXPECT_EQ(bed.model->errorMessage(), "Failed to load test files: database is locked");
    EXPECT_TRUE(log.contains("ERROR", "RunTestFilePickerVM", "reload failed: database is locked")) << log.dump();
}

TEST(RunTestFilePickerViewModelTest, TheNewestReloadWins) {
    // Declared before the model, which keeps a pointer to it, so it is destroyed after the model.
    testing::HeldExecutor held;
    PickerBed bed;
    RunTestFilePickerViewModel::Services s;
    s.repository = &bed.repository;
    s.checkIntegrity = [](const TestFileInfo&) { return LocalFileIntegrity::ready(); };
    s.executor = &held;
    RunTestFilePickerViewModel model(bed.applicationId, "Demo", Platform::android, std::move(s), {});
    bed.add("late.apk");
    model.reload();
    model.reload();
    EXPECT_TRUE(model.isLoading());
    // Takes the older reload out of the queue and runs it by hand, so it finishes while the newer
    // one is still waiting.
    auto first = std::move(held.held.front());
    held.held.pop_front();
    first.second();
    testing::processEvents();
    EXPECT_TRUE(model.rows().empty()) << "a reload overtaken by a newer one lands nothing";
    // The overtaken reload must not end the loading state either, as the newer one is still to
    // come.
    EXPECT_TRUE(model.isLoading());
    held.runAll();
    testing::processEvents();
    ASSERT_EQ(model.rows().size(), 1u);
    EXPECT_EQ(model.rows().front().fileInfo.fileName, "late.apk");
    EXPECT_FALSE(model.isLoading());
}

// --- the sheet ---

void pickerClickRow(QWidget* row) {
    // A point just inside the row's corner. The row reacts to the release alone, so no press is
    // sent; sendEvent delivers within the call, and its effect can be checked on the next line.
    const QPointF at(4, 4);
    QMouseEvent release(QEvent::MouseButtonRelease, at, row->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(row, &release);
}

TEST(RunTestFilePickerSheetSmokeTest, TheSheetReloadsOnceWhenShownAndShowsTheEmptyState) {
    PickerBed bed;
    int cancelled = 0;
    RunTestFilePickerSheet sheet(bed.model, [&cancelled] { ++cancelled; });
    testing::showAtDefaultSize(sheet);
    testing::processEvents();
    EXPECT_GE(sheet.width(), RunTestFilePickerSheet::minimumWidth);
    EXPECT_GE(sheet.height(), RunTestFilePickerSheet::minimumHeight);
    EXPECT_EQ(testing::findByName<QLabel>(sheet, "runTestFilePicker.subtitle")->text(), "Demo · Android");
    // The reload on show found no records, so no integrity was asked for.
    EXPECT_EQ(bed.checks, 0);
    auto* content = sheet.findChild<QStackedWidget*>();
    // The sheet switches between pages of a stack, and the object name of the current page tells
    // which state is shown.
    EXPECT_EQ(content->currentWidget()->objectName(), "runTestFilePicker.empty");
    EXPECT_TRUE(testing::layoutProblems(sheet).empty());
    EXPECT_EQ(testing::wrappedLabelProblems(sheet), std::vector<std::string>{});

    // Stored while the sheet is open, so it appears only after Refresh; the sheet doesn't watch
    // the store.
    bed.add("build.apk");
    testing::findByName<QPushButton>(sheet, "runTestFilePicker.refresh")->click();
    testing::processEvents();
    EXPECT_EQ(content->currentWidget()->objectName(), "runTestFilePicker.list");
    EXPECT_EQ(bed.checks, 1) << "one reload on show (empty), one on Refresh";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent directly to the sheet, so the test doesn't depend on keyboard focus. Escape has to both
    // report the cancel and hide the sheet.
    QCoreApplication::sendEvent(&sheet, &escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(sheet.isVisible());
}

TEST(RunTestFilePickerSheetSmokeTest, RowsShowTheirVersionDetailAndBadgeAndAReadyRowCompletes) {
    PickerBed bed(std::nullopt);
    auto ready = bed.add("ready.apk", "android", 1);
    // Only a version here, giving "1.4"; the other record also has a build number, giving "2.0
    // (77)".
    ready.shortVersion = "1.4";
    bed.repository.save(ready);
    auto bare = bed.add("bare.ipa", "iOS", 2);
    bare.shortVersion = "2.0";
    bare.buildNumber = "77";
    bed.repository.save(bare);
    const auto bold = bed.add("<b>bold</b>.apk", "android", 3); // a name typed with markup
    bed.integrity[ready.id] = LocalFileIntegrity::ready();
    RunTestFilePickerSheet sheet(bed.model, {});
    testing::showAtDefaultSize(sheet);
    testing::processEvents();
    EXPECT_EQ(testing::findByName<QLabel>(sheet, "runTestFilePicker.subtitle")->text(), "Demo · all platforms");
    EXPECT_EQ(testing::findByName(sheet, "sheetHeader.platformSymbol")->property("symbol").toString(), "doc");

    auto* readyRow = testing::findByName(sheet, "runTestFilePicker.row." + QString::fromStdString(ready.id.toString()));
    auto* bareRow = testing::findByName(sheet, "runTestFilePicker.row." + QString::fromStdString(bare.id.toString()));
    ASSERT_NE(readyRow, nullptr);
    ASSERT_NE(bareRow, nullptr);
    EXPECT_EQ(testing::findByName<QLabel>(*readyRow, "runTestFilePicker.rowVersion")->text(), "1.4");
    // A ready row has no detail line at all, as there is nothing left to do for its file.
    EXPECT_EQ(testing::findByName(*readyRow, "runTestFilePicker.rowDetail"), nullptr);
    EXPECT_EQ(testing::findByName<QLabel>(*readyRow, "integrityBadge.label")->text(), "Ready");
    EXPECT_EQ(testing::findByName<QLabel>(*bareRow, "runTestFilePicker.rowVersion")->text(), "2.0 (77)");
    EXPECT_EQ(testing::findByName<QLabel>(*bareRow, "runTestFilePicker.rowDetail")->text(),
              "Tap to download from URL & attach");
    EXPECT_EQ(testing::findByName<QLabel>(*bareRow, "integrityBadge.label")->text(), "Not attached");
    // Asked directly, since no row in this test has a missing file.
    EXPECT_EQ(RunTestFilePickerSheet::detailLine(LocalFileIntegrity::missing()), "Local file is gone — tap to re-attach");

    auto* boldRow = testing::findByName(sheet, "runTestFilePicker.row." + QString::fromStdString(bold.id.toString()));
    ASSERT_NE(boldRow, nullptr);
    auto* boldName = testing::findByName<QLabel>(*boldRow, "runTestFilePicker.rowName");
    // This is the check that counts: text() returns the same string in either format, but with
    // automatic detection the label would draw the name in bold and hide its tags.
    EXPECT_EQ(boldName->textFormat(), Qt::PlainText);
    EXPECT_EQ(boldName->text(), "<b>bold</b>.apk");

    pickerClickRow(readyRow);
    EXPECT_EQ(bed.selected, std::vector<Uuid>{ready.id});
    EXPECT_EQ(sheet.attachSheet(), nullptr);
}

TEST(RunTestFilePickerSheetSmokeTest, TheAttachSheetOpensAboveThePickerAndGoesWithIt) {
    PickerBed bed;
    auto record = bed.add("build.apk");
    record.checksum = std::string(64, 'a');
    bed.repository.save(record);
    // On the heap because the test destroys the sheet itself further down, in the middle of a
    // hash.
    auto* sheet = new RunTestFilePickerSheet(bed.model, {});
    QPointer<RunTestFilePickerSheet> guard(sheet);
    testing::showAtDefaultSize(*sheet);
    testing::processEvents();
    pickerClickRow(testing::findByName(*sheet, "runTestFilePicker.row." + QString::fromStdString(record.id.toString())));
    ASSERT_NE(sheet->attachSheet(), nullptr);
    EXPECT_TRUE(testing::waitFor([&] { return sheet->attachSheet()->isVisible(); }));

    // Cancelling the attach sheet keeps the rows.
    QPointer<QDialog> attach = sheet->attachSheet();
    testing::findByName<QPushButton>(*attach, "attachFile.cancel")->click();
    // The picker lets go of the attach model once its sheet is cancelled, which may take a turn of
    // the event loop.
    EXPECT_TRUE(testing::waitFor([&] { return bed.model->attachViewModel() == nullptr; }));
    EXPECT_EQ(bed.model->rows().size(), 1u);
    // The count stays at the one check from the first load: cancelling an attach doesn't reload.
    EXPECT_EQ(bed.checks, 1);

    // Closing the picker while an attach hashes stops it.
    pickerClickRow(testing::findByName(*sheet, "runTestFilePicker.row." + QString::fromStdString(record.id.toString())));
    // This share keeps the attach model alive after the picker has dropped it, so its state can
    // still be read once the sheet is deleted.
    auto attachModel = bed.model->attachViewModel();
    ASSERT_NE(attachModel, nullptr);
    // The path is only a name to the fake, and the hashing job waits in attachExecutor, so the
    // model is still hashing when the picker goes.
    ASSERT_TRUE(attachModel->handleDrop({QUrl::fromLocalFile("/tmp/kelvora-picker/build.apk")}));
    ASSERT_TRUE(attachModel->isHashing());
    // Deleted without being closed first, so stopping the attach must also work from destruction
    // alone.
    delete sheet;
    EXPECT_EQ(bed.model->attachViewModel(), nullptr);
    EXPECT_FALSE(attachModel->isHashing());
    // The late job runs with the sheet already gone. It must see that it was cancelled and leave
    // no digest behind.
    bed.attachExecutor.runAll();
    EXPECT_TRUE(bed.hashing.cancelled("build.apk"));
    EXPECT_EQ(attachModel->checksum(), std::nullopt);
}

} // namespace
} // namespace kelvora::ui
