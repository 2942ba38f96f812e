/*
 * Drives the feedback form from its view model up to the dialog and the main window's slot that
 * opens it. A fake backend stands in for the network: its callbacks record each request and event
 * and either answer with a fixed id or throw a prepared failure. Tests that look at a send in
 * progress use an executor that holds the work until told to run, then process events so that the
 * answer reaches the model. The others use the context's own executor and look only at the
 * outcome.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/feedback/FeedbackSheet.h"
#include "ui/feedback/FeedbackSheetViewModel.h"

namespace kelvora::ui {
namespace {

// The backend's side of a send: the requests it got and what it answers.
struct FakeFeedbackBackend {
    std::vector<FeedbackSubmitRequest> requests;
    // Empty means that a send succeeds. Once set it applies to every later send until it is
    // replaced.
    std::exception_ptr failure;
    std::optional<AnyCodableValue::Object> preflight;
    std::vector<std::pair<UsageEventType, std::map<std::string, std::string>>> events;
    // Made once per backend, so the log line of a successful send can be compared with a known id.
    Uuid id = Uuid::generate();

    // The callbacks keep a pointer to this backend, so it must stay in place and outlive each
    // model and any send still held. The nullopt is the app version, which the model then reports
    // as "unknown".
    FeedbackSheetViewModel::Dependencies deps(WorkExecutor& executor) {
        return {executor,
                [this](const FeedbackSubmitRequest& request) {
                    // Recorded before the failure is thrown, so a failed send leaves its request
                    // here too.
                    requests.push_back(request);
                    if (failure) std::rethrow_exception(failure);
                    return FeedbackSubmitResponse{id};
                },
                [this] { return preflight; },
                [this](UsageEventType type, const std::map<std::string, std::string>& payload) { events.emplace_back(type, payload); },
                std::nullopt, "Debian GNU/Linux 12 (bookworm) · 6.1.0-18-amd64"};
    }
};

QString repeated(const QString& unit, int times) {
    QString text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

// Keeps the backend next to the UI context so that both outlive the models, which tests hold in
// local variables.
struct FeedbackSheetTest : ::testing::Test {
    testing::TestUiContext ui;
    FakeFeedbackBackend backend;
    std::unique_ptr<FeedbackSheetViewModel> makeModel(WorkExecutor& executor) {
        return std::make_unique<FeedbackSheetViewModel>(backend.deps(executor));
    }
};

// The limit of 2000 applies to characters as a reader sees them, not to UTF-16 units. The accented
// letter takes two units, so 2000 of them are 4000 units but still count as 2000 and may be sent.
// Whitespace alone is counted, 4 in the second case, yet cannot be sent.
TEST_F(FeedbackSheetTest, CanSubmitCountsWhatTheUserSees) {
    struct Case {
        QString body;
        bool canSubmit;
        std::size_t count;
    };
    const QString accented = QString::fromUtf8("e\u0301");           // e + combining acute: one character
    const QString family = QString::fromUtf8("👨‍👩‍👧");  // one emoji sequence
    const std::vector<Case> cases{
        {"", false, 0},
        {" \n\t ", false, 4},
        {repeated("a", 2000), true, 2000},
        {repeated("a", 2001), false, 2001},
        {repeated(accented, 2000), true, 2000},
        {repeated(family, 1999) + "!", true, 2000},
        {repeated(family, 2001), false, 2001},
    };
    auto model = makeModel(ui.executor);
    for (const auto& c : cases) {
        // Names the failing case by its first 12 units, as the longest bodies would flood the
        // output.
        SCOPED_TRACE(c.body.left(12).toStdString());
        model->setBody(c.body);
        EXPECT_EQ(model->canSubmit(), c.canSubmit);
        EXPECT_EQ(model->characterCount(), c.count);
        EXPECT_EQ(model->overLimit(), c.count > 2000);
    }
}

// The body goes out with its outer spaces, although blank text alone would not be accepted. Rating
// and preflight are left out of the JSON entirely when they have no value, not written as null.
TEST_F(FeedbackSheetTest, TheRequestCarriesTheFormAsTyped) {
    auto model = makeModel(ui.executor);
    EXPECT_EQ(model->appVersion(), "unknown");
    model->setBody("  it crashed  ");
    auto request = model->makeRequest();
    const auto plain = nlohmann::json::parse(request.encode());
    // An exact count, so any new field in the plain request has to be acknowledged here.
    EXPECT_EQ(plain.size(), 4U) << plain.dump();
    EXPECT_EQ(plain.at("body"), "  it crashed  ");
    EXPECT_EQ(plain.at("category"), "bug");
    EXPECT_FALSE(plain.contains("rating"));
    EXPECT_FALSE(plain.contains("preflight"));

    model->tapStar(4);
    // Set after the model was made and still picked up, because the model asks for it when it
    // builds a request.
    backend.preflight = AnyCodableValue::Object{{"android", AnyCodableValue(std::string("ok"))}};
    const auto full = nlohmann::json::parse(model->makeRequest().encode());
    EXPECT_EQ(full.at("rating"), 4);
    EXPECT_EQ(full.at("preflight").at("android"), "ok");
}

// Tapping the current star again clears the rating, while tapping another replaces it: 3, 3 gives
// none, and 3, 5 gives 5.
TEST_F(FeedbackSheetTest, StarsSetToggleAndClearTheRating) {
    auto model = makeModel(ui.executor);
    model->tapStar(3);
    EXPECT_EQ(model->rating(), 3);
    model->tapStar(3);
    EXPECT_FALSE(model->rating().has_value());
    model->tapStar(3);
    model->tapStar(5);
    EXPECT_EQ(model->rating(), 5);
    model->clearRating();
    EXPECT_FALSE(model->rating().has_value());
}

// Sends twice with different kinds of failure. The known API error and any other exception both
// show their own text, but are logged with different wording.
TEST_F(FeedbackSheetTest, AFailureKeepsTheFormAndTheNextSendClearsTheError) {
    testing::LogCapture log;
    testing::HeldExecutor held;
    auto model = makeModel(held);
    model->setCategory(FeedbackCategory::feature);
    model->setBody("dark mode please");
    model->tapStar(2);
    backend.failure = std::make_exception_ptr(FeedbackApiError::rateLimited());
    model->submit();
    EXPECT_TRUE(model->isSubmitting());
    model->submit();  // a second press while sending starts nothing
    // One held item for two calls to submit: the second was dropped, not queued.
    EXPECT_EQ(held.held.size(), 1U);
    held.runAll();
    testing::processEvents();
    EXPECT_FALSE(model->isSubmitting());
    EXPECT_EQ(model->error(), std::optional<QString>(FeedbackApiError::rateLimited().what()));
    EXPECT_EQ(model->body(), "dark mode please");
    EXPECT_EQ(model->rating(), 2);
    EXPECT_EQ(model->category(), FeedbackCategory::feature);
    EXPECT_TRUE(log.contains("WARN", "FeedbackSheetViewModel",
                             std::string("Feedback submit failed: ") + FeedbackApiError::rateLimited().what()));

    backend.failure = std::make_exception_ptr(std::runtime_error("The request timed out."));
    model->submit();
    // Checked before the held work runs, so the old error disappears at the press and not with the
    // next answer.
    EXPECT_FALSE(model->error().has_value());
    held.runAll();
    testing::processEvents();
    EXPECT_EQ(model->error(), std::optional<QString>("The request timed out."));
    EXPECT_TRUE(log.contains("WARN", "FeedbackSheetViewModel", "Feedback submit unexpected error: The request timed out."));
    // Neither failure may be tracked as submitted feedback.
    EXPECT_TRUE(backend.events.empty());
}

// The request is fixed at submit and keeps "bug", while the log and the usage event take the
// category as it stands later, here "ux".
TEST_F(FeedbackSheetTest, ClosingWhileSendingStillLogsAndTracksWithTheCategoryAtTheAnswer) {
    testing::LogCapture log;
    testing::HeldExecutor held;
    auto model = makeModel(held);
    model->setBody("works great");
    model->submit();
    model->setCategory(FeedbackCategory::ux);
    // Destroys the model while its send is still held. The work must finish without it, using only
    // the backend callbacks and state that outlives the model.
    model.reset();
    held.runAll();
    testing::processEvents();
    ASSERT_EQ(backend.requests.size(), 1U);
    EXPECT_EQ(backend.requests.front().category, FeedbackCategory::bug);
    EXPECT_TRUE(log.contains("INFO", "FeedbackSheetViewModel",
                             "Feedback submitted: id=" + backend.id.toString() + ", category=ux"));
    ASSERT_EQ(backend.events.size(), 1U);
    EXPECT_EQ(backend.events.front().first, UsageEventType::feedbackSubmitted);
    EXPECT_EQ(backend.events.front().second, (std::map<std::string, std::string>{{"category", "ux"}}));
}

TEST_F(FeedbackSheetTest, SheetSmokeShowsTheCounterAndThanksAfterSuccess) {
    FeedbackSheet sheet(makeModel(ui.executor));
    testing::showAtDefaultSize(sheet);
    EXPECT_GE(sheet.width(), FeedbackSheet::minimumWidth);
    EXPECT_LE(sheet.width(), FeedbackSheet::idealWidth);
    auto* message = testing::findByName<QPlainTextEdit>(sheet, "feedback.message");
    // Real focus requires an active window, which a test run may not get; the sheet's focusWidget
    // names the field that would receive it either way.
    EXPECT_TRUE(message->hasFocus() || sheet.focusWidget() == message);
    auto* send = testing::findByName<QPushButton>(sheet, "feedback.send");
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(testing::findByName<QLabel>(sheet, "feedback.counter")->text(), "0 / 2000 characters");
    EXPECT_FALSE(testing::findByName<QPushButton>(sheet, "feedback.clearRating")->isVisible());
    testing::findByName<QToolButton>(sheet, "feedback.star.3")->click();
    EXPECT_TRUE(testing::findByName<QPushButton>(sheet, "feedback.clearRating")->isVisible());
    EXPECT_EQ(testing::layoutProblems(sheet), std::vector<std::string>{});

    message->setPlainText("Thanks!");
    EXPECT_EQ(testing::findByName<QLabel>(sheet, "feedback.counter")->text(), "7 / 2000 characters");
    // A click on a disabled button does nothing, so without this stop a failure here would surface
    // only as a missing thanks page.
    ASSERT_TRUE(send->isEnabled());
    send->click();
    testing::processEvents();
    EXPECT_TRUE(testing::findByName(sheet, "feedback.thanks")->isVisible());
    ASSERT_EQ(backend.events.size(), 1U);
}

} // namespace
} // namespace kelvora::ui

#include "ui/app/ViewModelFactory.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowTestSupport.h"

namespace kelvora::ui {
namespace {

// The Test base is what TEST_F needs; the context, workspace, executor and content model come from
// the second base.
class FeedbackSlotTest : public ::testing::Test, protected testing::MainWindowFixture {};

TEST_F(FeedbackSlotTest, TheMainWindowsFeedbackSlotOpensANewEmptyFormEachTime) {
    ViewModelFactory factory(*context, workspace, localRuntime(), nullptr);
    auto content = makeModel();
    QWidget parent;
    // Fetched once, before any feedback model factory is set, and called again afterwards. The
    // slot must therefore look the factory up on each call.
    const auto& open = factory.screens().sheets.at(SheetSlot::feedback);
    // Without a model factory the slot opens nothing and returns null.
    EXPECT_EQ(open(FeedbackSheetItem{}, *content, &parent), nullptr);

    FakeFeedbackBackend backend;
    factory.setFeedbackModelFactory([&] { return std::make_unique<FeedbackSheetViewModel>(backend.deps(executor)); });
    // The caller owns the returned dialog. The owning pointers are declared after parent, so the
    // dialogs are destroyed first and cannot be deleted a second time as its children.
    std::unique_ptr<QDialog> first(open(FeedbackSheetItem{}, *content, &parent));
    auto* sheet = dynamic_cast<FeedbackSheet*>(first.get());
    ASSERT_NE(sheet, nullptr);
    sheet->model().setBody("hello");
    sheet->model().tapStar(2);
    // The first form is still open and filled in, so any state shared between the two would show
    // up in the second.
    std::unique_ptr<QDialog> second(open(FeedbackSheetItem{}, *content, &parent));
    auto& fresh = static_cast<FeedbackSheet&>(*second).model();
    EXPECT_TRUE(fresh.body().isEmpty());
    EXPECT_FALSE(fresh.rating().has_value());
    EXPECT_EQ(fresh.category(), FeedbackCategory::bug);
}

} // namespace
} // namespace kelvora::ui
