// The dialog, keypad and popup bricks in whole engine runs with recognition, on the simulated
// emulator showing an app whose screens raise dialogs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/bricks/screen/DeviceBrickRun.h"
#include "simdevice/apps/DialogApps.h"

namespace kelvora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::FakeToolBed;
using nlohmann::json;

// Splices the app's JSON in as the value of its package key; the closing "}}" ends the "apps"
// object and then the root, so dialogAppJson must yield one complete JSON value.
std::string scenario(const fakes::apps::PermissionWording& wording) {
    return R"({"android": {"devices": [{"serial": "emulator-5554", "screen": [720, 1280], "statusBar": "",
                                        "installed": ["com.example.maps"], "foreground": "com.example.maps"}]},
              "apps": {"com.example.maps": )" +
           fakes::apps::dialogAppJson(wording) + "}}";
}

// Each test builds a script with step and add, runs it against a FakeToolBed made from scenario,
// then compares the step outcomes, the executor's log and what the simulated app itself recorded.
// The app's own record matters because a brick may report a tap as successful although it missed
// the dialog.
class DialogBricksDeviceTest : public testing::DeviceBrickRun {
protected:
    DialogBricksDeviceTest() {
        useEmulator();
        context.installedPackageName = fakes::apps::dialogPackage;
    }
    // Hides the base class's step and builds on it. The qualified call is needed: an unqualified
    // one would call this function again without end.
    ScriptStep step(BrickType type, std::optional<std::string> target = std::nullopt) {
        auto s = DeviceBrickRun::step(type, std::move(target));
        s.failurePolicy = FailurePolicy::ignore;  // every outcome is checked below
        return s;
    }
    // Outcomes stand in script order, so o[i] in the tests belongs to the step added i-th, counted
    // from 0.
    std::vector<StepExecutionOutcome> run() {
        return runScript().stepOutcomes;
    }
    // The app's logcat lines so far.
    static std::vector<std::string> appLogcat(const FakeToolBed& bed) {
        std::vector<std::string> lines;
        // The parsed state is const, so operator[] cannot insert a missing key: the whole path
        // down to "logcat" has to exist. An entry without "message" gives an empty string.
        const auto state = json::parse(bed.stateJson());
        for (const auto& e : state["android"]["devices"][0]["logcat"]) lines.push_back(e.value("message", ""));
        return lines;
    }
    // Returns a copy of the app's subtree, since the parsed document ends with this function.
    static json appState(const FakeToolBed& bed) {
        const auto state = json::parse(bed.stateJson());
        return state["android"]["devices"][0]["apps"][fakes::apps::dialogPackage];
    }
};

// The script asks for the location twice, allowing it and then denying it, and finally opens the
// app's own consent words. Steps 1 and 3 must find a system dialog; step 5 must refuse, although
// the words it looks for are on the screen.
TEST_F(DialogBricksDeviceTest, PermissionDialogsAreAnsweredOnlyWhenTheSystemShowsThem) {
    // In the French row the expected button grants access for one time, so its log line is
    // "location: once" where the other rows expect "location: while using".
    const struct {
        const char* language;
        fakes::apps::PermissionWording wording;
        std::string allowButton;
        std::string allowLine;
        std::string denyButton;
    } cases[] = {
        {"en", fakes::apps::englishPermission(), "While Using the App", "location: while using", "Don't Allow"},
        {"ru", fakes::apps::russianPermission(), "При использовании приложения", "location: while using", "Запретить"},
        {"de", fakes::apps::germanPermission(), "Während der Nutzung der App", "location: while using",
         "Nicht zulassen"},
        {"fr", fakes::apps::frenchPermission(), "Uniquement cette fois-ci", "location: once", "Ne pas autoriser"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        FakeToolBed bed(scenario(c.wording));
        // The steps belong to the fixture and outlast a case; without clearing them the second
        // language would run twelve steps instead of six. The new bed likewise starts the app's
        // log afresh.
        steps.clear();
        // The language comes from the current case, so the brick looks for the same wording that
        // the simulated dialog shows.
        const auto answer = [&](PermissionAction action) {
            auto s = step(BrickType::handlePermission);
            s.permissionAction = action;
            s.targetLanguage = c.language;
            return s;
        };
        add(step(BrickType::tapButton, "Show map"));
        add(answer(PermissionAction::allow));
        add(step(BrickType::tapButton, "Show map"));
        add(answer(PermissionAction::deny));
        add(step(BrickType::tapButton, "Consent"));
        add(answer(PermissionAction::allow));

        const auto o = run();
        // The checks below index up to o[5], so a run that ended early has to stop the test here.
        ASSERT_EQ(o.size(), steps.size());
        for (const std::size_t i : {0u, 1u, 2u, 3u, 4u}) EXPECT_TRUE(o[i].success) << i << ": " << o[i].message.en();
        EXPECT_EQ(o[1].message.en(), "Permission allow: tapped '" + c.allowButton + "'");
        EXPECT_EQ(o[3].message.en(), "Permission deny: tapped '" + c.denyButton + "'");
        EXPECT_FALSE(o[5].success);
        EXPECT_EQ(o[5].message.en(), "No system permission dialog — the verdict words belong to the app's own UI "
                                     "(focused window: com.example.maps)");
        // Each answer reached its button and closed the dialog; the app's own words were not touched.
        EXPECT_THAT(appLogcat(bed), ElementsAre(c.allowLine, "location: denied"));
        // No dialog is open at the end of the run. An absent key counts as null as well, because
        // operator[] on this non-const copy inserts one.
        EXPECT_TRUE(appState(bed)["dialog"].is_null());
    }
}

// One step is added for each digit, and ElementsAre demands exactly these four log lines in this
// order, so a doubled, missed or swapped key fails the test.
TEST_F(DialogBricksDeviceTest, APinIsTypedOnTheKeypadKeyByKey) {
    FakeToolBed bed(scenario(fakes::apps::englishPermission()));
    add(step(BrickType::tapButton, "Enter PIN"));
    for (const auto* digit : {"2", "5", "8", "0"}) add(step(BrickType::tapPinpadDigit, digit));
    const auto o = run();
    for (const auto& outcome : o) EXPECT_TRUE(outcome.success) << outcome.message.en();
    EXPECT_THAT(appLogcat(bed), ElementsAre("PIN key 2", "PIN key 5", "PIN key 8", "PIN key 0"));
}

// The text "OK" stands on the screen twice while the dialog is open. A search for "OK" alone takes
// the first match; a search for "OK" together with "Cancel" can tell the matches apart by their
// position relative to each other.
TEST_F(DialogBricksDeviceTest, ADialogsButtonsAreToldFromACopyAboveIt) {
    FakeToolBed bed(scenario(fakes::apps::englishPermission()));
    add(step(BrickType::tapButton, "Delete file"));
    auto pair = step(BrickType::findButtonPair, "OK");
    pair.secondTargetText = "Cancel";
    add(pair);
    add(step(BrickType::handlePopup, "OK"));  // the copy above wins and the tap lands on the scrim
    // Back puts the first dialog away, so that the next tap raises a new one for the paired popup
    // step.
    add(step(BrickType::backPress));
    add(step(BrickType::tapButton, "Delete file"));
    auto popupPair = step(BrickType::handlePopup, "OK");
    popupPair.secondTargetText = "Cancel";
    add(popupPair);

    const auto o = run();
    ASSERT_EQ(o.size(), steps.size());
    for (const auto& outcome : o) EXPECT_TRUE(outcome.success) << outcome.message.en();
    // The dialog's "OK" is the second match: it was searched again and stored.
    const auto lines = appLog.messages("INFO", "BrickExecutor");
    // The number in brackets counts steps from 1, so [2] is the outcome o[1] and [6] further down
    // is o[5]. Match numbers count from 0: "#1" is the second "OK".
    EXPECT_THAT(lines, Contains("[2] PAIR SELECTOR — skipped past match #0: using 'OK' #1, 'Cancel' #0 (an off-level "
                                "duplicate was rejected by geometry)"));
    // Keeps the end of the message from '@' on. The same text must appear in the popup's log line,
    // which shows that both bricks settled on the same "OK" without fixing its coordinates here.
    // Without an '@' substr would throw.
    const auto stored = o[1].message.en().substr(o[1].message.en().find('@'));
    EXPECT_EQ(o[1].message.en(), "Found pair 'OK' and 'Cancel', selected 'OK' " + stored);
    EXPECT_THAT(lines, Contains(HasSubstr("[6] HANDLE POPUP — pair 'OK'" + stored + " / 'Cancel'")));
    EXPECT_EQ(o[2].message.en(), "Popup 'OK': tapped 'OK', took the first of 2 matches without ranking");
    EXPECT_EQ(o[5].message.en(), "Popup 'OK'/'Cancel': tapped 'OK'");
    // Only the pair's tap reached the dialog's button.
    EXPECT_THAT(appLogcat(bed), ElementsAre("delete: ok"));
}

TEST_F(DialogBricksDeviceTest, AMenuItemIsPickedAmongTheNewLabels) {
    FakeToolBed bed(scenario(fakes::apps::englishPermission()));
    add(step(BrickType::tapButton, "Settings"));
    // The target names the row that opens the menu, and the second text names the item to pick
    // from it.
    auto pick = step(BrickType::tapAndPickFromPopup, "Language");
    pick.secondTargetText = "English";
    add(pick);
    const auto o = run();
    ASSERT_EQ(o.size(), 2u);
    for (const auto& outcome : o) EXPECT_TRUE(outcome.success) << outcome.message.en();
    // "English" also stands on the row that opened the menu: the menu's own item was tapped.
    EXPECT_THAT(appLogcat(bed), ElementsAre("language: English"));
}

} // namespace
} // namespace kelvora
