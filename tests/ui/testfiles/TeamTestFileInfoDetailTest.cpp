/*
 * Tests the detail sheet of a test file record twice over: the model alone, then the real widgets
 * found by object name. Both go through DetailBed, which hands a copy of its record to the model,
 * keeps another in a store the model reads by id, and logs the actions the model calls. Detach and
 * promotion do not finish by themselves; a test releases the held callback when it wants the
 * answer to arrive. A test therefore sets up the record first, builds the model or view, changes
 * the store, and only then releases the callback.
 */
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/testfiles/AddTestFileInfoTestSupport.h"
#include "ui/testfiles/AttachLocalFileSheet.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/TeamTestFileInfoDetailModel.h"
#include "ui/testfiles/TeamTestFileInfoDetailView.h"
#include "ui/testfiles/TestFileWidgets.h"
#include "ui/TestUiContext.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// One record in a store of values, the presenter's actions recorded, their answers held.
struct DetailBed {
    DetailBed() {
        record.id = Uuid::generate();
        record.fileName = "Shop-2.4.ipa";
        record.fileSizeBytes = 2'048'000;
        record.createdAt = TimePoint{} + std::chrono::hours(480'000);
    }
    // Every closure captures the bed itself, so the bed must outlive each model or view built from
    // these actions. A test that needs an action missing sets that member to nullptr afterwards,
    // or passes {} to have none at all.
    TestFileDetailActions allActions() {
        TestFileDetailActions a;
        a.onShowChangeHistory = [this] { calls.push_back("history"); };
        a.attachLocalFileViewModelFactory = [this](const TestFileInfo& r, QWidget*) { return attachModel(r); };
        a.revealInFinder = [this](const TestFileInfo& r) { calls.push_back("reveal " + r.fileName); };
        // The callback is kept, not run, so a test can look at the state between the request and
        // its end. There is one slot: a second detach before the first is answered would replace
        // the first callback.
        a.detachLocalFile = [this](const TestFileInfo& r, std::function<void()> done) {
            calls.push_back("detach " + r.fileName);
            pendingDetach = std::move(done);
        };
        a.promoteLocalFile = [this](const TestFileInfo& r, const std::string& url, std::function<void(bool)> done) {
            calls.push_back("promote " + r.fileName + " " + url);
            pendingPromotion = std::move(done);
        };
        return a;
    }
    std::unique_ptr<TeamTestFileInfoDetailModel> model(TestFileDetailActions actions,
                                                       std::optional<std::string> applicationName = std::nullopt) {
        // Each call writes the bed's record over the stored one, so store edits made before a
        // second model() or show() are lost. Later edits to record reach neither the model nor the
        // store; a test that wants the model to see a change edits stored instead.
        stored[record.id] = record;
        // The lookup captures the bed and answers with a copy, or with nullopt once the id has
        // been erased. That second answer is how a test plays a record deleted elsewhere.
        return std::make_unique<TeamTestFileInfoDetailModel>(record, std::move(applicationName), std::move(actions),
                                                             [this](const Uuid& id) -> std::optional<TestFileInfo> {
                                                                 const auto it = stored.find(id);
                                                                 if (it == stored.end()) return std::nullopt;
                                                                 return it->second;
                                                             });
    }
    // The bed owns the view; the returned pointer is for looking and clicking and must not be
    // deleted by the test.
    TeamTestFileInfoDetailView* show(TestFileDetailActions actions, std::optional<std::string> applicationName = std::nullopt) {
        views.push_back(std::make_unique<TeamTestFileInfoDetailView>(model(std::move(actions), std::move(applicationName)),
                                                                     desk.context));
        testing::showAtDefaultSize(*views.back());
        return views.back().get();
    }
    std::shared_ptr<AttachLocalFileViewModel> attachModel(const TestFileInfo& r) {
        AttachLocalFileViewModel::Services s;
        s.filePicker = std::make_shared<testing::FakePicker>();
        s.hashing = &hashing;
        // Attaching does nothing here. A test that wants an attached file after the sheet closes
        // has to write the path into stored itself.
        s.attach = [](const Uuid&, const std::filesystem::path&, const std::string&) {};
        s.executor = &desk.executor;
        return std::make_shared<AttachLocalFileViewModel>(r, std::move(s));
    }
    static QString text(QWidget& root, const char* name) {
        auto* label = findByName<QLabel>(root, name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    testing::TestUiContext desk;
    testing::FakeHashing hashing;
    TestFileInfo record;
    std::map<Uuid, TestFileInfo> stored;
    std::vector<std::string> calls;
    std::function<void()> pendingDetach;
    std::function<void(bool)> pendingPromotion;
    // Declared last so that it is destroyed first: the views and their models reach into desk,
    // hashing, stored and calls through pointers and captured closures, and those must still exist
    // while the views go away.
    std::vector<std::unique_ptr<TeamTestFileInfoDetailView>> views;
};

TEST(TeamTestFileInfoDetailModelTest, PromotionIsOfferedForLocalRecordsWithAClosureAndPassesTheTrimmedURL) {
    struct Case {
        TestFileOrigin origin;
        bool closure;
        bool shown;
    };
    // Origin and closure are both needed: a cloud record with the closure and a local record
    // without it each hide the promotion, and only the local record with it shows the promotion.
    for (const auto& c : {Case{TestFileOrigin::cloud, true, false}, Case{TestFileOrigin::local, false, false},
                          Case{TestFileOrigin::local, true, true}}) {
        DetailBed bed;
        bed.record.setOrigin(c.origin);
        auto actions = bed.allActions();
        if (!c.closure) actions.promoteLocalFile = nullptr;
        EXPECT_EQ(bed.model(std::move(actions))->showsPromotion(), c.shown);
    }

    DetailBed bed;
    bed.record.setOrigin(TestFileOrigin::local);
    auto model = bed.model(bed.allActions());
    int dismissed = 0;
    QObject::connect(model.get(), &TeamTestFileInfoDetailModel::dismissRequested, [&] { ++dismissed; });
    // Spaces, newlines and tabs all count as blank. promote() is then called directly to show that
    // the model itself refuses, and does not rely on a disabled button.
    model->setPromoteURLInput(" \n\t ");
    EXPECT_FALSE(model->canPromote());
    model->promote();
    EXPECT_TRUE(bed.calls.empty());

    model->setPromoteURLInput("  https://cdn.example.test/Shop.ipa \n");
    EXPECT_TRUE(model->canPromote());
    model->promote();
    model->promote(); // a second press while it runs starts nothing
    // Comparing the whole list proves two things at once: the second press added no entry, and the
    // URL arrived without its surrounding blanks.
    EXPECT_EQ(bed.calls, (std::vector<std::string>{"promote Shop-2.4.ipa https://cdn.example.test/Shop.ipa"}));
    EXPECT_TRUE(model->isPromoting());
    EXPECT_FALSE(model->canPromote());

    // A failure keeps the sheet and the text for another try.
    std::exchange(bed.pendingPromotion, nullptr)(false);
    EXPECT_FALSE(model->isPromoting());
    EXPECT_EQ(dismissed, 0);
    // Trimming applies only to the URL handed to the action. The input keeps its spaces and
    // newline, so the user's text is not altered under them.
    EXPECT_EQ(model->promoteURLInput(), "  https://cdn.example.test/Shop.ipa \n");
    EXPECT_TRUE(model->canPromote());

    // Success reads the record again and closes the sheet.
    model->promote();
    // The store must change before the callback runs, because the model takes the new origin from
    // the store and not from the answer, which is only a bool.
    bed.stored[bed.record.id].setOrigin(TestFileOrigin::cloud);
    // std::exchange empties the slot before the callback runs. If no promotion had been requested,
    // the slot would be empty and the call would throw, so a request that never started cannot go
    // unnoticed.
    std::exchange(bed.pendingPromotion, nullptr)(true);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(model->fileInfo().origin(), TestFileOrigin::cloud);
}

TEST(TeamTestFileInfoDetailModelTest, APromotionOutlivesTheSheetAndItsAnswerReachesNoClosedOne) {
    DetailBed bed;
    bed.record.setOrigin(TestFileOrigin::local);
    auto model = bed.model(bed.allActions());
    int dismissed = 0;
    QObject::connect(model.get(), &TeamTestFileInfoDetailModel::dismissRequested, [&] { ++dismissed; });
    model->setPromoteURLInput("https://cdn.example.test/a.ipa");
    model->promote();
    // Closing does not cancel the promotion, and the count below shows that neither close() nor
    // the late answer emits dismissRequested.
    model->close();
    std::exchange(bed.pendingPromotion, nullptr)(true);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(model->isPromoting()) << "a closed sheet is left as it was";

    // Once the model is gone the answer is dropped too.
    auto gone = bed.model(bed.allActions());
    gone->setPromoteURLInput("https://cdn.example.test/b.ipa");
    gone->promote();
    gone.reset();
    // The callback runs after its model has been destroyed, so it may not touch the model without
    // first finding out that it still exists. The two logged calls are the two promote requests;
    // the late answer adds none.
    std::exchange(bed.pendingPromotion, nullptr)(true);
    EXPECT_EQ(bed.calls.size(), 2u);
}

TEST(TeamTestFileInfoDetailModelTest, DetachAndRefreshReadTheStoredRecordByIdAndAGoneOneStaysShown) {
    DetailBed bed;
    bed.record.localFilePath = "ABC_Shop.ipa";
    auto model = bed.model(bed.allActions());
    EXPECT_TRUE(model->isAttached());
    model->detach();
    ASSERT_EQ(bed.calls, (std::vector<std::string>{"detach Shop-2.4.ipa"}));
    EXPECT_TRUE(model->isAttached()) << "nothing changes before the detach has ended";
    // The path is set to an empty string here, while the view test resets the optional. Both forms
    // have to read as not attached.
    bed.stored[bed.record.id].localFilePath = "";
    std::exchange(bed.pendingDetach, nullptr)();
    EXPECT_FALSE(model->isAttached()) << "an empty path counts as not attached";

    // With the store empty the lookup returns nullopt, and refresh() keeps the last copy instead
    // of blanking the sheet.
    bed.stored.clear();
    model->refresh();
    EXPECT_EQ(model->fileInfo().fileName, "Shop-2.4.ipa");
}

TEST(TeamTestFileInfoDetailViewSmokeTest, FileSectionShowsChecksumURLAndDescriptionByTheirRules) {
    struct Case {
        std::string checksum;
        std::optional<std::string> url;
        std::optional<std::string> description;
        QString shownChecksum;
        bool openEnabled;
        QString openHelp;
        QString shownDescription;
    };
    const Case cases[] = {
        {"0123456789abcdef", "https://cdn.example.test/a.ipa", "  Release build", "0123456789abcdef", true,
         "Open in default browser", "  Release build"},
        {"0123456789abcdef0", "ftp://cdn.example.test/a.ipa", " \n ", "01234567…9abcdef0", false,
         "URL must be http(s) to open in a browser", "—"},
        {"", "not a url", std::nullopt, "—", false, "URL must be http(s) to open in a browser", "—"},
        {"", "HTTPS://CDN.EXAMPLE.TEST/A.IPA", std::nullopt, "—", true, "Open in default browser", "—"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownChecksum.toStdString() + " " + c.url.value_or(""));
        DetailBed bed;
        bed.record.checksum = c.checksum;
        bed.record.downloadURL = c.url;
        bed.record.fileDescription = c.description;
        auto* view = bed.show(bed.allActions());
        EXPECT_EQ(DetailBed::text(*view, "fileDetail.checksum"), c.shownChecksum);
        EXPECT_EQ(DetailBed::text(*view, "fileDetail.description"), c.shownDescription);
        auto* open = findByName<QPushButton>(*view, "fileDetail.url.open");
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->isEnabled(), c.openEnabled);
        EXPECT_EQ(open->toolTip(), c.openHelp);
        // The URL can be copied even when it cannot be opened, as with "not a url". It is clicked
        // before the checksum copy because the clipboard log below is compared in order.
        findByName<QPushButton>(*view, "fileDetail.url.copy")->click();
        // QPushButton ignores click() while disabled, so the cases that cannot be opened must
        // leave the opener's list empty.
        open->click();
        // With an empty checksum the button may be absent or present; either passes as long as
        // nothing is copied.
        if (auto* copy = findByName<QPushButton>(*view, "fileDetail.checksum.copy")) copy->click();
        // Each case must carry a URL, since it is dereferenced here without a check. The record
        // without one is tested after the loop.
        std::vector<std::string> copied{*c.url};
        if (!c.checksum.empty()) copied.push_back(c.checksum); // the whole checksum, never the short form
        EXPECT_EQ(bed.desk.clipboard.copied, copied);
        EXPECT_EQ(bed.desk.urlOpener.opened.size(), c.openEnabled ? 1u : 0u);
        view->close();
    }

    DetailBed bed;
    // No actions and no URL: the URL row falls back to a dash and has no open button, and the
    // history and promotion parts are left out altogether, not just disabled.
    auto* view = bed.show({});
    EXPECT_EQ(DetailBed::text(*view, "fileDetail.url"), "—");
    EXPECT_EQ(findByName(*view, "fileDetail.url.open"), nullptr);
    EXPECT_GE(view->width(), TeamTestFileInfoDetailView::minimumWidth);
    EXPECT_GE(view->height(), TeamTestFileInfoDetailView::minimumHeight);
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // problems found.
    EXPECT_EQ(testing::layoutProblems(*view), std::vector<std::string>{});
    EXPECT_EQ(findByName(*view, "fileDetail.history"), nullptr);
    EXPECT_EQ(findByName(*view, "fileDetail.promotion"), nullptr);
    auto* done = findByName<QPushButton>(*view, "fileDetail.done");
    EXPECT_TRUE(done->isDefault());
    done->click();
    EXPECT_FALSE(view->isVisible());
}

TEST(TeamTestFileInfoDetailViewSmokeTest, LocalFileSectionOffersOnlyTheActionsItsClosuresAllow) {
    DetailBed bed;
    bed.record.localFilePath = "ABC_Shop.ipa";
    bed.record.localFileAttachedAt = bed.record.createdAt;
    auto* view = bed.show(bed.allActions());
    EXPECT_EQ(DetailBed::text(*view, "fileDetail.local.status"), "Attached");
    EXPECT_EQ(DetailBed::text(*view, "fileDetail.localBadge"), "Ready");
    // A stored copy's internal name is not shown; who keeps it is.
    EXPECT_EQ(DetailBed::text(*view, "fileDetail.local.path"), "Stored by Kelvora");
    EXPECT_FALSE(findByName(*view, "fileDetail.local.path")->toolTip().contains("ABC_Shop.ipa"));
    EXPECT_NE(findByName(*view, "fileDetail.local.attachedAt"), nullptr);
    findByName<QPushButton>(*view, "fileDetail.local.reveal")->click();
    findByName<QPushButton>(*view, "fileDetail.local.detach")->click();
    EXPECT_EQ(bed.calls, (std::vector<std::string>{"reveal Shop-2.4.ipa", "detach Shop-2.4.ipa"}));
    // The detach has ended: the sheet shows the record as stored now.
    bed.stored[bed.record.id].localFilePath.reset();
    // The labels are checked right after the callback returns, without waiting, so the view has to
    // update within that call.
    std::exchange(bed.pendingDetach, nullptr)();
    EXPECT_EQ(DetailBed::text(*view, "fileDetail.local.status"), "Not attached on this device");
    EXPECT_EQ(DetailBed::text(*view, "fileDetail.localBadge"), "Not attached");
    EXPECT_NE(findByName(*view, "fileDetail.howTo.2"), nullptr);

    // "Attach Local File…" opens the attach sheet; once it closes the record is read again.
    findByName<QPushButton>(*view, "fileDetail.local.attach")->click();
    ASSERT_NE(view->attachSheet(), nullptr);
    EXPECT_EQ(view->attachSheet()->model().testFileInfo().id, bed.record.id);
    bed.stored[bed.record.id].localFilePath = "DEF_Shop.ipa";
    // The sheet is dismissed by rejecting it, so the record is read again even when the user
    // cancels. The store was changed just before, which makes that reading visible as "Attached".
    view->attachSheet()->reject();
    // This check waits for the label, so it also passes when the view reads the record only after
    // the sheet's closing has been processed.
    EXPECT_TRUE(testing::waitFor([&] { return DetailBed::text(*view, "fileDetail.local.status") == "Attached"; }));
    view->close();

    // Without closures: no Action row, no Re-attach, Reveal or Detach.
    for (const bool attached : {false, true}) {
        DetailBed bare;
        // Both states are needed: an unattached record would have no reveal or detach to offer
        // anyway, so only the attached one shows that the missing closures remove them.
        if (attached) bare.record.localFilePath = "ABC_Shop.ipa";
        auto* plain = bare.show({});
        EXPECT_EQ(findByName(*plain, "fileDetail.local.actionRow"), nullptr);
        EXPECT_EQ(findByName(*plain, "fileDetail.local.reattach"), nullptr);
        EXPECT_EQ(findByName(*plain, "fileDetail.local.reveal"), nullptr);
        EXPECT_EQ(findByName(*plain, "fileDetail.local.detach"), nullptr);
        plain->close();
    }
}

TEST(TeamTestFileInfoDetailViewSmokeTest, PromotionButtonFollowsTheURLAndSuccessClosesTheSheet) {
    DetailBed bed;
    bed.record.setOrigin(TestFileOrigin::local);
    auto* view = bed.show(bed.allActions());
    auto* url = findByName<QLineEdit>(*view, "fileDetail.promote.url");
    auto* button = findByName<QPushButton>(*view, "fileDetail.promote.button");
    ASSERT_NE(url, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    url->setFocus();
    // QLineEdit emits textEdited only for changes by the user, never for setText(), so the test
    // emits it by hand. This one leaves the field's own text alone.
    url->textEdited("   ");
    EXPECT_FALSE(button->isEnabled());
    // Here the text is set as well as signalled, because the field's content is compared after the
    // failed promotion.
    url->setText(" https://cdn.example.test/Shop.ipa ");
    url->textEdited(url->text());
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_FALSE(button->isEnabled());
    // isVisibleTo asks whether the bar would show if the view did, so the answer does not depend
    // on the window really being on screen.
    EXPECT_TRUE(findByName<QProgressBar>(*view, "fileDetail.promote.progress")->isVisibleTo(view));
    // Done stays usable while the promotion runs, so the user need not wait for the answer to
    // leave the sheet.
    EXPECT_TRUE(findByName(*view, "fileDetail.done")->isEnabled());
    EXPECT_EQ(bed.calls.back(), "promote Shop-2.4.ipa https://cdn.example.test/Shop.ipa");

    std::exchange(bed.pendingPromotion, nullptr)(false);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(url->text(), " https://cdn.example.test/Shop.ipa ");
    // The retry needs no new edit: the failure alone must have enabled the button again, since a
    // click on a disabled one would leave the slot empty for the next line.
    button->click();
    std::exchange(bed.pendingPromotion, nullptr)(true);
    EXPECT_FALSE(view->isVisible());
}

TEST(TeamTestFileInfoDetailViewSmokeTest, BuildApplicationAndAuditRowsUseTheirPlaceholders) {
    struct Case {
        std::optional<Platform> platform;
        std::optional<std::string> shortVersion, buildNumber;
        std::optional<bool> simulator;
        QString platformText, version, minOS, simulatorText;
    };
    // Version and build combine as "1.2 (45)", a build alone stands bare as "45", and empty
    // strings count as missing. An unknown simulator flag reads "N/A (Android)" on Android but a
    // dash on iOS, and a known flag is shown even when the platform is not known.
    const Case cases[] = {
        {Platform::android, "1.2", "45", std::nullopt, "Android", "1.2 (45)", "N/A (Android)", "N/A (Android)"},
        {Platform::iOS, std::nullopt, "45", std::nullopt, "iOS", "45", "—", "—"},
        {Platform::iOS, std::nullopt, std::nullopt, false, "iOS", "—", "—", "Device-only"},
        {std::nullopt, "", "", true, "—", "—", "—", "Compatible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platformText.toStdString() + " " + c.version.toStdString());
        DetailBed bed;
        bed.record.setPlatform(c.platform);
        bed.record.shortVersion = c.shortVersion;
        bed.record.buildNumber = c.buildNumber;
        bed.record.isSimulatorCompatible = c.simulator;
        auto* view = bed.show({});
        EXPECT_EQ(DetailBed::text(*view, "fileDetail.platform"), c.platformText);
        EXPECT_EQ(DetailBed::text(*view, "fileDetail.version"), c.version);
        EXPECT_EQ(DetailBed::text(*view, "fileDetail.minOS"), c.minOS);
        EXPECT_EQ(DetailBed::text(*view, "fileDetail.simulator"), c.simulatorText);
        // The expected symbol comes from platformSymbol() itself, so this checks that the view
        // uses that function for the platform, not which symbol it picks.
        EXPECT_EQ(findByName(*view, "fileDetail.platformSymbol")->property("symbol").toString(),
                  QString::fromUtf8(testfiles::platformSymbol(c.platform)));
        view->close();
    }

    struct Owner {
        std::optional<std::string> name, id;
        QString first, second;
    };
    const auto application = Uuid::parse("ABCDEF12-0000-4000-8000-000000000001").value();
    // The name takes the first line and the id the second. An id without a name moves up to the
    // first line and leaves no second label, and with neither the first line is a dash.
    for (const auto& o : {Owner{"Ada", "u-1", "Ada", "u-1"}, Owner{"Ada", std::nullopt, "Ada", "<none>"},
                          Owner{std::nullopt, "u-1", "u-1", "<none>"}, Owner{std::nullopt, std::nullopt, "—", "<none>"}}) {
        SCOPED_TRACE(o.first.toStdString());
        DetailBed bed;
        bed.record.ownerDisplayName = o.name;
        bed.record.ownerID = o.id;
        bed.record.applicationId = application;
        bed.record.architecturesRaw = "arm64,x86_64";
        auto* view = bed.show({});
        EXPECT_EQ(DetailBed::text(*view, "fileDetail.owner"), o.first);
        EXPECT_EQ(DetailBed::text(*view, "fileDetail.ownerId"), o.second);
        // The application is not found: its id alone.
        EXPECT_EQ(DetailBed::text(*view, "fileDetail.applicationId"), "ABCDEF12-0000-4000-8000-000000000001");
        EXPECT_EQ(findByName(*view, "fileDetail.application"), nullptr);
        EXPECT_EQ(DetailBed::text(*view, "fileDetail.status"), "Active");
        view->close();
    }

    DetailBed bed;
    bed.record.applicationId = application;
    bed.record.isArchived = true;
    // The same application id as above, now with a name passed in, so the name row appears.
    auto* archived = bed.show({}, std::string("Shop"));
    EXPECT_EQ(DetailBed::text(*archived, "fileDetail.application"), "Shop");
    EXPECT_EQ(DetailBed::text(*archived, "fileDetail.status"), "Archived");
    // isArchived alone changes the status but gives no archived line, as the record has no archive
    // time yet.
    EXPECT_EQ(findByName(*archived, "fileDetail.archivedLine"), nullptr);
    archived->close();
    // The view above keeps its own copy, so from here archiveLine() is called directly on the
    // bed's record. The time is set first because the result is dereferenced, and the " — by "
    // part appears only once archivedBy has a value.
    bed.record.archivedAt = bed.record.createdAt;
    EXPECT_FALSE(TeamTestFileInfoDetailView::archiveLine(bed.record)->contains(" — by "));
    bed.record.archivedBy = "Ada";
    EXPECT_TRUE(TeamTestFileInfoDetailView::archiveLine(bed.record)->endsWith(" — by Ada"));
}

} // namespace
} // namespace kelvora::ui
