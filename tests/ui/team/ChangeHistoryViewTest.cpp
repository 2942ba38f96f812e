/*
 * Drives the change history sheet, its rows, the snapshot sheet and two small team widgets as real
 * Qt widgets, found by object name. SheetBed ties a fake history to a model and a view; fetches
 * wait on the history's held executor, so a test can look at the loading state before it lets the
 * answer through. The usual path is to prepare the history, show the sheet, complete the held
 * pages, then check widgets and model together. Rows, the snapshot sheet, the banner, the empty
 * state and the pretty printer are also tested directly, without a history.
 */
#include <memory>

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/team/ChangeHistoryTestSupport.h"
#include "ui/team/ChangeHistoryView.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "ui/team/ChangeRecordRow.h"
#include "ui/team/SnapshotDetailView.h"
#include "ui/team/TeamEmptyStateView.h"
#include "ui/team/TeamErrorBanner.h"

namespace kelvora::ui {
namespace {

using testing::FakeHistory;
using testing::findByName;

// The model is built from the history's fetch and executor, so the history is declared first: it
// is constructed before the model and destroyed after both the view and the model.
struct SheetBed {
    explicit SheetBed(int total) : history(total) {
        model = std::make_shared<ChangeHistoryViewModel>("TEST_FILE_INFO", history.entityId, history.fetch(),
                                                         history.executor);
        view = std::make_unique<ChangeHistoryView>(model);
    }
    void showSheet() { testing::showAtDefaultSize(*view); }
    // Runs the held fetches first and the event loop second, so that results queued for the UI
    // thread have landed before a test checks them.
    void completePages() {
        history.executor.runAll();
        testing::processEvents();
    }
    // Takes the stacked widget without a name, so the view must keep a single one for this to stay
    // unambiguous.
    QWidget* currentContent() const { return view->findChild<QStackedWidget*>()->currentWidget(); }
    // isVisibleTo asks whether the banner would show if the view did, so the answer does not
    // depend on the window being on screen.
    bool bannerShown() const { return findByName(*view, "teamErrorBanner")->isVisibleTo(view.get()); }
    QPushButton* loadMore() const { return findByName<QPushButton>(*view, "changeHistory.loadMore"); }
    // Searches afresh on each call, so the count follows rows added by later pages.
    QList<QWidget*> rows() const { return view->findChildren<QWidget*>("changeRecordRow"); }

    FakeHistory history;
    std::shared_ptr<ChangeHistoryViewModel> model;
    std::unique_ptr<ChangeHistoryView> view;
};

// Sends just the release, with no press before it, to the widget's centre: a 200 by 40 row gets it
// at (100, 20). sendEvent delivers at once, so the effect can be checked on return, and the event
// may live on the stack.
void click(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

TEST(ChangeHistoryViewSmokeTest, TheSheetOpensAtLeast500By400AndReloadsWhenShown) {
    SheetBed bed(3);
    bed.showSheet();
    EXPECT_GE(bed.view->width(), 500);
    EXPECT_GE(bed.view->height(), 400);
    // Showing the sheet has queued one fetch, and nothing has run yet.
    EXPECT_EQ(bed.history.executor.held.size(), 1u);
    bed.completePages();
    EXPECT_EQ(bed.rows().size(), 3);
    EXPECT_TRUE(testing::layoutProblems(*bed.view).empty());
}

TEST(ChangeHistoryViewTest, OnlyTheProgressWhileTheFirstPageLoadsThenBannerOverTheEmptyState) {
    SheetBed bed(0);
    // Set before the sheet is shown, because showing it starts the first fetch.
    bed.history.failAt[0] = true;
    bed.showSheet();
    EXPECT_EQ(bed.currentContent()->objectName(), "changeHistory.loading");
    EXPECT_FALSE(bed.bannerShown());
    bed.completePages();
    // A failed first page leaves no records, so the empty state stands behind the banner and both
    // are visible together.
    EXPECT_EQ(bed.currentContent()->objectName(), "changeHistory.empty");
    EXPECT_EQ(findByName<QLabel>(*bed.view, "changeHistory.emptyText")->text(), "No history available");
    ASSERT_TRUE(bed.bannerShown());
    EXPECT_EQ(findByName<QLabel>(*bed.view, "teamErrorBanner.message")->text(), "The request timed out.");

    // Dismissing clears the error in the model as well as hiding the banner, and both happen
    // within the click, without a turn of the event loop.
    findByName<QToolButton>(*bed.view, "teamErrorBanner.dismiss")->click();
    EXPECT_FALSE(bed.model->errorMessage());
    EXPECT_FALSE(bed.bannerShown());
}

TEST(ChangeHistoryViewTest, LoadMoreFollowsAFullPageAndGoesAfterAShortOne) {
    // With pages of 20, 25 records give one full page and a short one of 5. The full page suggests
    // there is more, the short one ends the paging.
    SheetBed bed(25);
    bed.showSheet();
    bed.completePages();
    EXPECT_EQ(bed.rows().size(), 20);
    ASSERT_TRUE(bed.loadMore()->isVisibleTo(bed.view.get()));
    bed.loadMore()->click();
    // A later page keeps the list and the button, enabled.
    EXPECT_EQ(bed.currentContent()->objectName(), "changeHistory.list");
    EXPECT_TRUE(bed.loadMore()->isEnabled());
    // The button is still enabled here, so it is not a disabled state that stops the second click;
    // the single held fetch shows that no second request was queued.
    bed.loadMore()->click(); // ignored while loading
    EXPECT_EQ(bed.history.executor.held.size(), 1u);
    bed.completePages();
    // The second page is appended: 20 + 5 rows.
    EXPECT_EQ(bed.rows().size(), 25);
    EXPECT_FALSE(bed.loadMore()->isVisibleTo(bed.view.get()));
}

TEST(ChangeHistoryViewTest, RowsShowAuthorFallbacksChangeTypesAndTheMagnifier) {
    const auto entity = Uuid::generate();
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> id;
        std::string type;
        bool snapshot;
        QString author;
        QString change;
        std::string_view symbol;
    };
    // The name wins over the id, and "Unknown" needs both to be absent. An empty name still counts
    // as present, so it is shown as it is and "u-1" is not used. Types match by exact case:
    // "RESTORED" is as unknown as "whatever", and both fall back to created.
    const Case cases[] = {
        {"Ada", "u-1", "updated", true, "Ada", "updated", "pencil.circle.fill"},
        {std::nullopt, "u-1", "archived", true, "u-1", "archived", "archivebox.circle.fill"},
        {std::nullopt, std::nullopt, "restored", false, "Unknown", "restored", "arrow.uturn.backward.circle.fill"},
        {"", "u-1", "RESTORED", false, "", "created", "plus.circle.fill"},
        {"<b>Bob</b>", std::nullopt, "whatever", true, "<b>Bob</b>", "created", "plus.circle.fill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto record = testing::sampleChangeRecord(entity, 1, c.type);
        record.authorName = c.name;
        record.authorId = c.id;
        if (!c.snapshot) record.snapshot.reset();
        ChangeRecordRow row(record, {});
        EXPECT_EQ(findByName<QLabel>(row, "changeRecordRow.author")->text(), c.author);
        // Plain text keeps "<b>Bob</b>" literal; QLabel's default format would detect the tags and
        // render a bold name.
        EXPECT_EQ(findByName<QLabel>(row, "changeRecordRow.author")->textFormat(), Qt::PlainText);
        EXPECT_EQ(findByName<QLabel>(row, "changeRecordRow.change")->text(), c.change);
        EXPECT_EQ(findByName<QLabel>(row, "changeRecordRow.entity")->text(), "this test file");
        EXPECT_EQ(findByName<QLabel>(row, "changeRecordRow.symbol")->property("symbol").toString().toStdString(),
                  c.symbol);
        // Relies on findByName giving null for a missing widget: a record without a snapshot has
        // no magnifier at all, not a hidden one.
        EXPECT_EQ(findByName(row, "changeRecordRow.snapshot") != nullptr, c.snapshot);
        EXPECT_FALSE(findByName<QLabel>(row, "changeRecordRow.date")->text().isEmpty());
    }
    EXPECT_EQ(changeTypeAppearance(ChangeType::archived).color, NamedColor::orange);
    EXPECT_EQ(changeTypeAppearance(ChangeType::created).color, NamedColor::green);
}

TEST(ChangeHistoryViewTest, ARecordWithoutSnapshotOpensASheetThatSaysSoAndClosingKeepsTheList) {
    SheetBed bed(25);
    // Changed before the first fetch, so the top row is loaded without its snapshot.
    bed.history.records[0].snapshot.reset();
    bed.showSheet();
    bed.completePages();
    ASSERT_EQ(bed.rows().size(), 20);

    click(bed.rows().front());
    ASSERT_EQ(bed.model->selectedRecord(), bed.history.records[0]);
    auto* sheet = bed.view->snapshotSheet();
    // Stops here on null, since the lines below dereference the sheet.
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(findByName<QLabel>(*sheet, "sheet.title")->text(), "Snapshot — Updated");
    EXPECT_EQ(findByName<QLabel>(*sheet, "snapshotDetail.empty")->text(), "No snapshot data available");
    EXPECT_GE(sheet->minimumWidth(), 500);
    EXPECT_GE(sheet->minimumHeight(), 400);

    findByName<QPushButton>(*sheet, "sheet.close")->click();
    testing::processEvents();
    EXPECT_FALSE(bed.model->selectedRecord());
    // Closing drops the selection but leaves the paging as it was: 20 records, offset 20, more to
    // come. The empty executor shows that the list was kept and not fetched again.
    EXPECT_EQ(bed.model->records().size(), 20u);
    EXPECT_EQ(bed.model->currentOffset(), 20);
    EXPECT_TRUE(bed.model->hasMore());
    EXPECT_EQ(bed.rows().size(), 20);
    EXPECT_TRUE(bed.history.executor.held.empty());
}

TEST(ChangeHistoryViewTest, TheSnapshotSheetListsTheFieldsInWords) {
    auto record = testing::sampleChangeRecord(Uuid::generate(), 1, "created");
    record.entityType = "TESTED_APPLICATION";
    record.snapshot = R"({"appName":"Shop & Go","isArchived":false,"tag_name":null,"platforms":["android"],"version":3})";
    EXPECT_EQ(ChangeRecordRow::entityLabel(record), "this application");
    SnapshotDetailView sheet(record);
    // An object is shown as a field list, and the text view is then not created.
    EXPECT_EQ(findByName(sheet, "snapshotDetail.text"), nullptr);
    auto* list = findByName<QTreeWidget>(sheet, "snapshotDetail.fields");
    ASSERT_NE(list, nullptr);
    std::vector<std::pair<QString, QString>> shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        shown.emplace_back(list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1));
    // Both key styles become words: "appName" gives "App name" and "tag_name" gives "Tag name".
    // Rows are in alphabetical order, so platforms moves ahead of tag_name. False reads "No", null
    // a dash, and an array stays compact JSON.
    EXPECT_EQ(shown, (std::vector<std::pair<QString, QString>>{{"App name", "Shop & Go"},
                                                               {"Is archived", "No"},
                                                               {"Platforms", "[\"android\"]"},
                                                               {"Tag name", "—"},
                                                               {"Version", "3"}}));
    EXPECT_EQ(findByName<QLabel>(sheet, "sheet.title")->text(), "Snapshot — Created");

    // Not an object: the text as it came, pretty where it is JSON.
    record.snapshot = R"([1,2])";
    SnapshotDetailView array(record);
    auto* text = findByName<QPlainTextEdit>(array, "snapshotDetail.text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    // Checks just that the view uses the printer; its exact output is pinned by the next test.
    EXPECT_EQ(text->toPlainText().toStdString(), SnapshotDetailView::prettyPrintedSnapshot(*record.snapshot));
}

TEST(ChangeHistoryViewTest, PrettyPrintedSnapshots) {
    struct Case {
        const char* name;
        std::string snapshot;
        std::string shown;
    };
    // Objects and arrays are spread over lines, with a space on both sides of the colon and keys
    // sorted at each depth. Other input comes back unchanged, including the object whose string is
    // not valid UTF-8.
    const Case cases[] = {
        {"an object sorted, one member per line", R"({"b":1,"a":2})", "{\n  \"a\" : 2,\n  \"b\" : 1\n}"},
        {"an array", R"([1,{"z":true,"y":null}])", "[\n  1,\n  {\n    \"y\" : null,\n    \"z\" : true\n  }\n]"},
        {"plain text", "not json at all", "not json at all"},
        {"a bare string", R"("just text")", R"("just text")"},
        {"a number", "42", "42"},
        {"empty", "", ""},
        {"invalid UTF-8", "{\"a\":\"\xff\xfe\"}", "{\"a\":\"\xff\xfe\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as std::string, so the bytes 0xFF 0xFE must survive; a trip through QString
        // would replace them.
        EXPECT_EQ(SnapshotDetailView::prettyPrintedSnapshot(c.snapshot), c.shown);
    }
}

TEST(TeamErrorBannerSmokeTest, ALongMessageIsCutAfterTwoLinesAndDismissRunsOnce) {
    int dismissed = 0;
    TeamErrorBanner banner(QString("The server refused the request. ").repeated(3) + "\nSecond line\nThird line",
                           [&] { ++dismissed; });
    // The fixed width forces the long first line to wrap, so the limit must hold for wrapped lines
    // as well as for line breaks in the text.
    banner.setFixedWidth(320);
    testing::showAtDefaultSize(banner);
    auto* message = banner.messageLabel();
    EXPECT_LE(message->height(), 2 * QFontMetrics(message->font()).lineSpacing());
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    banner.dismissButton()->click();
    // The banner is still there for a second click, which must leave the count at 1.
    banner.dismissButton()->click();
    EXPECT_EQ(dismissed, 1);
}

TEST(TeamEmptyStateSmokeTest, TheMessageWrapsWithin320Centred) {
    TeamEmptyStateView empty("No Team Presets", QString("Presets your team shares appear here. ").repeated(6), "tray.2");
    empty.resize(600, 400);
    testing::showAtDefaultSize(empty);
    EXPECT_EQ(empty.titleLabel()->text(), "No Team Presets");
    // The view is given 600 pixels, far more than the label may use, so the long message has to
    // wrap at the cap.
    EXPECT_LE(empty.messageLabel()->width(), TeamEmptyStateView::messageWidth);
    EXPECT_TRUE(empty.messageLabel()->wordWrap());
    // Masks out the horizontal flag, so the vertical alignment is free to change.
    EXPECT_TRUE(empty.messageLabel()->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(testing::layoutProblems(empty).empty());
}

} // namespace
} // namespace kelvora::ui
