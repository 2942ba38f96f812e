#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "team/TeamApiError.h"
#include "ui/UiTestSupport.h"
#include "ui/testfiles/AddTestFileInfoTestSupport.h"
#include "ui/testfiles/AddTestFileInfoView.h"

namespace kelvora::ui {
namespace {

using testing::AddFileBed;
using testing::findByName;

// The callbacks given to the view capture this object's address, so a bed must stay where it was
// built and not be copied or moved. The three flags are independent: no applications, jobs kept
// until run by hand, and dropped files checked for being real builds.
struct AddSheetBed {
    explicit AddSheetBed(bool withApplications = true, bool holdJobs = false, bool checkBuilds = false)
        : bed(holdJobs, nullptr, checkBuilds) {
        // Emptied before the view is built, so that the view sees the list without applications
        // from its first moment.
        if (!withApplications) bed.applications.clear();
        model = bed.model;
        view = new AddTestFileInfoView(
            model, [this](const std::optional<std::string>& notice) { completions.push_back(notice); },
            [this](const Uuid& id) { shownExisting = id; });
        // Tests read the view after it has closed, for instance with isVisible(), so closing must
        // not delete it; the destructor below does that instead.
        view->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // Runs before any member is destroyed, so the view goes while the model, the bed and the
    // vectors its callbacks write to still exist.
    ~AddSheetBed() { delete view.data(); }
    void show() { testing::showAtDefaultSize(*view); }
    // Asks about visibility relative to the sheet, so a widget counts as visible when it isn't
    // hidden itself or by a parent below the sheet. The name must exist, as the result is used
    // directly.
    bool visible(const char* name) const { return findByName(*view, name)->isVisibleTo(view); }
    QString text(const char* name) const { return findByName<QLabel>(*view, name)->text(); }
    QPushButton* button(const char* name) const { return findByName<QPushButton>(*view, name); }

    AddFileBed bed;
    std::shared_ptr<AddTestFileInfoViewModel> model;
    QPointer<AddTestFileInfoView> view;
    // One entry for each completion call; an entry of nullopt means that the sheet completed
    // without a notice, which differs from an empty vector.
    std::vector<std::optional<std::string>> completions;
    std::optional<Uuid> shownExisting;
};

TEST(AddTestFileInfoViewSmokeTest, WithoutApplicationsTheSheetShowsTheNoticeAndNoFileButton) {
    AddSheetBed sheet(/*withApplications=*/false);
    sheet.show();
    EXPECT_GE(sheet.view->width(), AddTestFileInfoView::minimumWidth);
    EXPECT_GE(sheet.view->height(), AddTestFileInfoView::minimumHeight);
    EXPECT_TRUE(sheet.visible("addFile.noApplications"));
    EXPECT_FALSE(sheet.visible("addFile.application"));
    EXPECT_FALSE(sheet.button("addFile.chooseFile")->isEnabled());
    EXPECT_EQ(sheet.text("addFile.fileHint"), "Select an application first.");
    EXPECT_FALSE(sheet.button("addFile.add")->isEnabled());
    EXPECT_FALSE(sheet.visible("addFile.error"));
    EXPECT_FALSE(sheet.visible("addFile.deviceOnly"));
    EXPECT_TRUE(testing::layoutProblems(*sheet.view).empty());
}

TEST(AddTestFileInfoViewSmokeTest, TypingADownloadAddressSwitchesTheStorageNotice) {
    AddSheetBed sheet;
    sheet.show();
    const QString local = AddTestFileInfoView::storageNotice("");
    const QString cloud = AddTestFileInfoView::storageNotice("x");
    // Stops the test if both notices were equal, since the label checks below would then prove
    // nothing.
    ASSERT_NE(local, cloud);
    EXPECT_EQ(sheet.text("addFile.storageNoticeText"), local);
    auto* field = findByName<QLineEdit>(*sheet.view, "addFile.url");
    QTest::keyClicks(field, "  ");
    EXPECT_EQ(sheet.text("addFile.storageNoticeText"), local) << "blanks keep the local notice";
    QTest::keyClicks(field, "h");
    // The model keeps the text as typed, with its two leading blanks, while the choice of notice
    // ignores blanks: "  " still counts as no address and "  h" as one.
    EXPECT_EQ(sheet.model->downloadURL(), "  h");
    EXPECT_EQ(sheet.text("addFile.storageNoticeText"), cloud);
    // The percentage is cut and not rounded: 0.4567 is 45.67 percent and gives 45, where rounding
    // would give 46.
    EXPECT_EQ(AddTestFileInfoView::hashPercent(0.4567), "45%");
}

TEST(AddTestFileInfoViewSmokeTest, AFileShowsItsFactsAndAnAddThatClosesTheSheetWithItsNotice) {
    AddSheetBed sheet;
    sheet.show();
    sheet.model->setSelectedApplication(sheet.bed.applications.front());
    EXPECT_TRUE(sheet.button("addFile.chooseFile")->isEnabled());
    EXPECT_EQ(sheet.button("addFile.chooseFile")->text(), "Choose file…");
    // Answers are looked up by file name and have to be in place before the drop, because jobs run
    // at once here and the file's facts are complete when drop returns.
    sheet.bed.architectureAnswers["Demo.ipa"] = {false, "arm64", "device"};
    ASSERT_TRUE(sheet.bed.drop(sheet.bed.file("Demo.ipa", 2048)));
    EXPECT_EQ(sheet.button("addFile.chooseFile")->text(), "Change file…");
    EXPECT_EQ(sheet.text("addFile.fileName"), "Demo.ipa");
    EXPECT_EQ(sheet.text("addFile.platform"), "iOS");
    EXPECT_TRUE(sheet.visible("addFile.checksumRow"));
    EXPECT_FALSE(sheet.visible("addFile.hashing"));
    EXPECT_TRUE(sheet.visible("addFile.metadata"));
    EXPECT_TRUE(sheet.visible("addFile.deviceOnly"));
    EXPECT_TRUE(sheet.button("addFile.add")->isEnabled());

    sheet.model->setDownloadURL("https://example.com/Demo.ipa");
    // The record is created first and the local file attached afterwards, so a failure here leaves
    // a record behind. That's why the sheet still closes and completes, with a notice that carries
    // the exception's text.
    sheet.bed.attachFailure = [] { throw std::runtime_error("mismatch"); };
    sheet.button("addFile.add")->click();
    ASSERT_TRUE(testing::waitFor([&] { return !sheet.view->isVisible(); }));
    ASSERT_EQ(sheet.completions.size(), 1u);
    EXPECT_EQ(sheet.completions.front(),
              "Record created, but attaching the local file failed: mismatch. You can attach it manually from the list.");
    EXPECT_EQ(sheet.model->pickedFileURL(), std::nullopt) << "closing resets the model";
}

TEST(AddTestFileInfoViewSmokeTest, AFileThatIsNoBuildIsRefusedWithItsReasonAndNotStored) {
    AddSheetBed sheet(true, false, true);
    sheet.show();
    sheet.model->setSelectedApplication(sheet.bed.applications.front());
    struct Case {
        const char* name;
        // A std::string because the empty archive contains zero bytes, at which a plain C string
        // would end.
        std::string bytes;
        const char* reason;
    };
    // A real archive without the build's information file, and 38 bytes that are no archive.
    const std::string emptyZip("PK\x05\x06" + std::string(18, '\0'));
    // The last two cases use the same bytes under different extensions: the extension decides
    // which content is looked for, the manifest for .apk or the Info.plist for .ipa. The first
    // case fails earlier, as it can't be opened as an archive.
    for (const Case& c : {Case{"Fake.apk", std::string(38, 'x'),
                               "“Fake.apk” is not an Android package: it cannot be read as an APK archive."},
                          Case{"Bare.apk", emptyZip, "“Bare.apk” is not an Android package: it holds no AndroidManifest.xml."},
                          Case{"Fake.ipa", emptyZip,
                               "“Fake.ipa” is not an iOS app archive: it holds no Payload/<name>.app/Info.plist."}}) {
        SCOPED_TRACE(c.name);
        const auto path = sheet.bed.dir / c.name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the drop reads them.
        std::ofstream(path, std::ios::binary) << c.bytes;
        // The drop itself is accepted, because the extension fits; the refusal comes from the
        // content and shows up as the error text.
        ASSERT_TRUE(sheet.bed.drop(path));
        ASSERT_TRUE(sheet.visible("addFile.error"));
        EXPECT_EQ(sheet.text("addFile.errorText").toStdString(), c.reason);
        // Clicking Add on a refused file must change nothing: the sheet stays open and the reason
        // stays readable, even after pending events have run.
        sheet.button("addFile.add")->click();
        testing::processEvents();
        EXPECT_TRUE(sheet.view->isVisible());
        EXPECT_EQ(sheet.text("addFile.errorText").toStdString(), c.reason);
    }
    // Checked once after the loop, as the three cases share one sheet: none of them reached the
    // local or the Team store.
    EXPECT_TRUE(sheet.bed.localInputs.empty());
    EXPECT_TRUE(sheet.bed.teamInputs.empty());
}

TEST(AddTestFileInfoViewSmokeTest, ADuplicateOffersTheExistingRecord) {
    AddSheetBed sheet;
    sheet.show();
    sheet.model->setSelectedApplication(sheet.bed.applications.front());
    ASSERT_TRUE(sheet.bed.drop(sheet.bed.file("Demo.apk")));
    const Uuid existing = Uuid::generate();
    // The id is captured by value and travels inside the exception; the sheet has to hand back
    // this same id when the existing record is asked for.
    sheet.bed.teamFailure = [existing] { throw TeamApiError::duplicateChecksum(existing); };
    // With a download address the submission takes the Team path, which is where the failure set
    // above is thrown.
    sheet.model->setDownloadURL("https://example.com/Demo.apk");
    sheet.model->submit();
    EXPECT_TRUE(sheet.visible("addFile.error"));
    EXPECT_EQ(sheet.text("addFile.errorText"), "This file is already registered for Demo.");
    ASSERT_TRUE(sheet.visible("addFile.showExisting"));
    sheet.button("addFile.showExisting")->click();
    EXPECT_EQ(sheet.shownExisting, existing);
    EXPECT_FALSE(sheet.view->isVisible());
    // Leaving through the existing record is not a completion, so only the other callback has
    // fired.
    EXPECT_TRUE(sheet.completions.empty());
}

TEST(AddTestFileInfoViewSmokeTest, DuringASubmissionOnlyTheFieldsStayEditable) {
    AddSheetBed sheet(/*withApplications=*/true, /*holdJobs=*/true);
    sheet.show();
    sheet.model->setSelectedApplication(sheet.bed.applications.front());
    ASSERT_TRUE(sheet.bed.drop(sheet.bed.file("Demo.apk")));
    // Hashing sits in the held queue, and Add stays disabled until the digest is there; runAll
    // then finishes it.
    EXPECT_FALSE(sheet.button("addFile.add")->isEnabled()) << "hashing";
    sheet.bed.held.runAll();
    ASSERT_TRUE(sheet.button("addFile.add")->isEnabled());

    sheet.button("addFile.add")->click();
    // The submission's job is held as well, which keeps the sheet in this state for all the checks
    // that follow.
    ASSERT_TRUE(sheet.model->isSubmitting());
    EXPECT_FALSE(sheet.button("addFile.cancel")->isEnabled());
    EXPECT_FALSE(sheet.button("addFile.chooseFile")->isEnabled());
    EXPECT_FALSE(sheet.button("addFile.branchKind.working")->isEnabled());
    EXPECT_FALSE(sheet.button("addFile.add")->isEnabled());
    EXPECT_TRUE(sheet.visible("addFile.spinner"));
    EXPECT_TRUE(findByName(*sheet.view, "addFile.url")->isEnabled());
    EXPECT_TRUE(findByName(*sheet.view, "addFile.description")->isEnabled());
    // Closing is refused while the submission runs; otherwise its result would arrive at a sheet
    // already gone from view.
    sheet.view->reject(); // Escape
    EXPECT_TRUE(sheet.view->isVisible());

    sheet.bed.held.runAll();
    ASSERT_TRUE(testing::waitFor([&] { return !sheet.view->isVisible(); }));
    // No address was typed, so the file is stored locally once and the single completion carries
    // no notice.
    EXPECT_EQ(sheet.completions, (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_EQ(sheet.bed.localInputs.size(), 1u);
}

} // namespace
} // namespace kelvora::ui
