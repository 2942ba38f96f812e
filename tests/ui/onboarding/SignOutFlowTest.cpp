/*
 * Drives the sign-out model, its dialogs and the login root through a run that each test steps by
 * hand. The run supplies callbacks for the figures and the confirmation plus two signals, one for
 * cleanup steps and one for the outcome. A test confirms, emits steps, lets the event loop deliver
 * them, and then checks the model's state or finds widgets by object name. The run counts
 * confirmations and starts, which is how the tests see that one sign-out never starts twice.
 * Models hold pointers into the run, so the run is declared before them and outlives them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "config/AppState.h"
#include "ui/login/LoginRootView.h"
#include "ui/login/LoginTestBed.h"
#include "ui/login/SignOutFlow.h"
#include "ui/login/SignOutViewModel.h"

namespace kelvora {
namespace {

using ui::SignOutViewModel;
using Step = SignOutCleanupStep;

// A run the test steps by hand; confirm succeeds once, as the shared gate would allow.
struct SteppedRun {
    // Read through a callback when the model asks, so a test sets the figures before it requests
    // the sign-out.
    SignOutRun::Figures figures;
    int confirms = 0;
    int started = 0;
    Signal<const SignOutCleanupStep&> stepChanged;
    Signal<const SignOutOutcome&> finished;

    // The callbacks capture this object and the signals are handed over as addresses, so the
    // object must stay in place and outlive each model built from the result.
    SignOutViewModel::Run run() {
        SignOutViewModel::Run r;
        r.figures = [this] { return figures; };
        r.confirm = [this] {
            ++confirms;
            // The first call returns true and sets started to 1. A second call still raises
            // confirms to 2 but returns false, so started can't pass 1 and the two counters tell
            // an ignored click from a refused one.
            if (started > 0) return false;
            ++started;
            return true;
        };
        r.stepChanged = &stepChanged;
        r.finished = &finished;
        return r;
    }
    void step(Step s) {
        stepChanged.emit(s);
        // Lets queued work triggered by the step run before the test looks at the model or the
        // widgets.
        testing::processEvents();
    }
};

TEST(SignOutViewModelTest, ConfirmationMessageAndButton) {
    const struct {
        int unsynced;
        bool unreachable;
        const char* messageStart;
        const char* button;
    } cases[] = {
        {0, false, "Signing out stops all running test sessions.", "Sign Out"},
        {2, false, "Unsynced sessions: 2. Signing out deletes them for good", "Sign out anyway"},
        {0, true, "Server is unreachable right now.", "Sign out anyway"},
    };
    for (const auto& c : cases) {
        SteppedRun run;
        // Same order as the columns above: the unsynced count, then whether the server is
        // unreachable.
        run.figures = {c.unsynced, c.unreachable};
        SignOutViewModel model(run.run());
        testing::LogCapture log;
        model.requestSignOut();
        EXPECT_TRUE(model.showConfirmation());
        const auto message = SignOutViewModel::confirmationMessage(model.figures());
        // A search that may only match at position 0 gives 0 for a message that starts with the
        // text and npos otherwise, so this is a prefix check.
        EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
        // Each says what leaves this machine and what stays on the team's server.
        EXPECT_NE(message.find("Removed from this machine:"), std::string::npos) << message;
        EXPECT_NE(message.find("Kept on the team's server:"), std::string::npos) << message;
        EXPECT_EQ(SignOutViewModel::confirmationButton(model.figures()), c.button);
        // The request is logged with both figures. The second case must read "2 unsynced
        // session(s) at risk, backendUnreachable=false".
        EXPECT_TRUE(log.contains("INFO", "SignOutViewModel",
                                 "requestSignOut() — " + std::to_string(c.unsynced) +
                                     " unsynced session(s) at risk, backendUnreachable=" +
                                     (c.unreachable ? "true" : "false")))
            << log.dump();
    }
    // An unreachable server keeps the warning about losses even when the known count is 0.
    EXPECT_NE(SignOutViewModel::confirmationMessage({0, true}).find("and 0 unsynced session(s) will be lost"),
              std::string::npos);
}

TEST(SignOutViewModelTest, TwoConfirmationsStartOneRun) {
    SteppedRun run;
    SignOutViewModel model(run.run());
    model.requestSignOut();
    model.confirmSignOut();
    model.requestSignOut(); // a second dialog during the run
    model.confirmSignOut();
    EXPECT_EQ(run.started, 1);
    // The started check would also hold if the gate had turned the second confirmation down. This
    // one requires the model itself to stop it, so the gate is asked no more than once.
    EXPECT_LE(run.confirms, 1);
    EXPECT_TRUE(model.isSigningOut());
}

TEST(SignOutViewModelTest, RowStatesFollowTheStep) {
    using R = SignOutViewModel::RowState;
    // No step yet means nothing has begun, so each row waits. At done, on the next line, each row
    // counts as finished.
    for (const auto& row : SignOutViewModel::rows()) EXPECT_EQ(SignOutViewModel::rowState(row.step, std::nullopt), R::pending);
    for (const auto& row : SignOutViewModel::rows()) EXPECT_EQ(SignOutViewModel::rowState(row.step, Step::done), R::finished);
    EXPECT_EQ(SignOutViewModel::rowState(Step::stoppingRuns, Step::database), R::finished);
    EXPECT_EQ(SignOutViewModel::rowState(Step::database, Step::database), R::current);
    EXPECT_EQ(SignOutViewModel::rowState(Step::files, Step::database), R::pending);

    SteppedRun run;
    SignOutViewModel model(run.run());
    model.confirmSignOut();
    // The model learns of steps through the signal alone. Confirming starts the run but advances
    // no step by itself.
    for (auto s : {Step::stoppingRuns, Step::database, Step::files, Step::cache}) run.step(s);
    EXPECT_EQ(model.cleanupStep(), Step::cache);
    run.step(Step::stoppingRuns); // the queue still had work
    EXPECT_EQ(SignOutViewModel::rowState(Step::stoppingRuns, model.cleanupStep()), R::current);
    // Row states come from the current step and not from the furthest one reached, so going back
    // to stoppingRuns returns the cache row from current to pending.
    EXPECT_EQ(SignOutViewModel::rowState(Step::cache, model.cleanupStep()), R::pending);
    run.step(Step::shuttingDownDevices);
    run.finished.emit(SignOutOutcome::succeeded);
    testing::processEvents();
    // No done step was emitted: the last one was shuttingDownDevices, and the successful outcome
    // alone moves the model to done.
    EXPECT_EQ(model.cleanupStep(), Step::done);
}

TEST(SignOutFlowTest, SheetShowsStepsFailureAndIgnoresEscape) {
    SteppedRun run;
    run.figures = {2, false};
    QWidget host;
    host.show();
    // The flow takes ownership of the model. It is declared after the run and the host, so it is
    // destroyed before both.
    ui::SignOutFlow flow(std::make_unique<SignOutViewModel>(run.run()), &host);
    flow.model().requestSignOut();
    ASSERT_NE(flow.confirmation(), nullptr);
    // Widgets are looked up by object name here and below, so renaming one in the views makes the
    // lookup return null.
    auto* confirm = flow.confirmation()->findChild<QPushButton*>(QStringLiteral("SignOutConfirmation.confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Sign out anyway"));
    // Asked once: Cancel and the sign-out, no "OK" beside them.
    testing::processEvents();
    EXPECT_EQ(flow.confirmation()->buttons().size(), 2);
    EXPECT_EQ(flow.confirmation()->button(QMessageBox::Ok), nullptr);
    confirm->click();
    testing::processEvents();
    auto* sheet = flow.progress();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(run.started, 1);

    auto* done = sheet->findChild<QWidget*>(QStringLiteral("SignOutProgressView.done"));
    auto* close = sheet->findChild<QPushButton*>(QStringLiteral("SignOutProgressView.close"));
    auto* firstRow = sheet->findChild<QLabel*>(QStringLiteral("SignOutProgressView.row.0"));
    EXPECT_FALSE(firstRow->isEnabled()); // before the first step
    run.step(Step::stoppingRuns);
    EXPECT_TRUE(firstRow->isEnabled());

    // Escape and close() are both tried while the run is going, and neither may take the sheet
    // away. The flow's pointer is checked before the sheet is used again, because a closed sheet
    // might be gone.
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    testing::processEvents();
    ASSERT_NE(flow.progress(), nullptr);
    EXPECT_TRUE(sheet->isVisible());

    run.finished.emit(SignOutOutcome::failed);
    testing::processEvents();
    // isVisibleTo asks whether the widget would show if the sheet did, so the answer depends on
    // the widget's own state and not on the window's.
    EXPECT_FALSE(done->isVisibleTo(sheet));
    EXPECT_TRUE(close->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("SignOutProgressView.failure"))
                    ->text()
                    .startsWith(QStringLiteral("Could not remove the stored sign-in: ")));
    // After a failure the sheet stays until the user closes it, so the error can be read.
    close->click();
    testing::processEvents();
    EXPECT_EQ(flow.progress(), nullptr);
}

TEST(SignOutFlowTest, DoneLineAtDoneAndTheSuccessfulEndClosesTheSheet) {
    SteppedRun run;
    QWidget host;
    host.show();
    ui::SignOutFlow flow(std::make_unique<SignOutViewModel>(run.run()), &host);
    // Confirming on the model directly, without the dialog, must also bring up the progress sheet,
    // and before the event loop runs.
    flow.model().confirmSignOut();
    ASSERT_NE(flow.progress(), nullptr);
    auto* sheet = flow.progress();
    auto* done = sheet->findChild<QWidget*>(QStringLiteral("SignOutProgressView.done"));
    EXPECT_FALSE(done->isVisibleTo(sheet));
    run.step(Step::done);
    EXPECT_TRUE(done->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("SignOutProgressView.close"))->isVisibleTo(sheet));
    // The done step only reveals the done line. The sheet goes when the successful outcome
    // arrives, which is why no close button is offered before it.
    run.finished.emit(SignOutOutcome::succeeded);
    testing::processEvents();
    EXPECT_EQ(flow.progress(), nullptr);
}

// The main window's request reaches the root's confirmation; a request during a run keeps
// the running model.
TEST(SignOutRootTest, RequestsShowTheConfirmationOfOneModelPerRun) {
    testing::LoginTestBed bed;
    AppState appState;
    SteppedRun run;
    int made = 0;
    // Answers each request at once with status 200 and an empty JSON object.
    auto send = [](const HttpRequest&, std::stop_token) { return HttpResponse{200, {}, "{}"}; };
    ui::LoginRootView::Dependencies d{bed.ui.context, bed.rootServices(), bed.loginServices(send, "http://127.0.0.1:9"),
                                      {}, &appState, {}};
    // Counts how many models the view asks for. It captures locals by reference, so they are
    // declared before the view, and it must be set before the dependencies are moved into it.
    d.makeSignOutModel = [&] {
        ++made;
        return std::make_unique<SignOutViewModel>(run.run());
    };
    ui::LoginRootView view(std::move(d));
    view.show();
    testing::processEvents();
    bed.signIn("u1", true);

    view.requestSignOut();
    ASSERT_NE(view.signOutFlow(), nullptr);
    ASSERT_NE(view.signOutFlow()->confirmation(), nullptr);
    view.signOutFlow()->confirmation()->findChild<QPushButton*>(QStringLiteral("SignOutConfirmation.confirm"))->click();
    testing::processEvents();
    EXPECT_EQ(run.started, 1);
    view.requestSignOut(); // during the run: the same model, its gate refuses a second run
    EXPECT_EQ(made, 1);
    // Confirming past the dialog still leaves started at 1, whether the model or the gate stops
    // it.
    view.signOutFlow()->model().confirmSignOut();
    EXPECT_EQ(run.started, 1);
}

} // namespace
} // namespace kelvora
