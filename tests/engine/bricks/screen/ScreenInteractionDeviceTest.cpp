// The list, filter, row toggle and wait bricks and the permission pre-step in whole engine runs
// with recognition, on the simulated emulator.
#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/bricks/screen/DeviceBrickRun.h"
#include "simdevice/apps/DialogApps.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::FakeToolBed;
using nlohmann::json;

// Used both as the package on the simulated device and as the key under "apps" when a test reads
// the app's state back, so the two must stay the same string.
constexpr const char* atlasPackage = "com.example.atlas";

// An app with a long list behind a "Country" button, a short one behind "Language", a search
// screen whose list follows its field, and a settings screen with a switch.
std::string atlasApp() {
    // Gives each row a tap that writes "<log>: <name>" to the device log, for example "country:
    // Jordan". That line is how the tests learn which row was really hit, independently of what
    // the brick reports.
    const auto items = [](const std::vector<std::string>& names, const std::string& log) {
        json list = json::array();
        for (const auto& name : names) list.push_back({{"text", name}, {"tap", {{"logcat", log + ": " + name}}}});
        return list;
    };
    const auto button = [](const std::string& text, int y, const std::string& to) {
        return json{{"type", "button"}, {"text", text}, {"x", 60},           {"y", y},
                    {"width", 600},     {"height", 100}, {"fontSize", 44}, {"tap", {{"goTo", to}}}};
    };
    json app = {{"label", "Atlas"}, {"start", "home"}};
    app["screens"]["home"]["elements"] = {
        {{"type", "label"}, {"text", "Atlas"}, {"x", 60}, {"y", 60}, {"fontSize", 56}, {"bold", true}},
        button("Country", 220, "countries"), button("Language", 360, "languages"), button("Cities", 500, "cities"),
        button("Settings", 640, "settings")};
    // Rows of 150 in a list 900 high show six countries at a time. Jordan is the tenth, so it
    // starts 1350 down the content and can only be reached by scrolling.
    app["screens"]["countries"]["elements"] = {
        {{"type", "label"}, {"text", "Choose a country"}, {"x", 60}, {"y", 60}, {"fontSize", 44}},
        {{"type", "list"}, {"id", "countries"}, {"x", 0}, {"y", 200}, {"width", 720}, {"height", 900},
         {"rowHeight", 150}, {"fontSize", 44},
         {"items", items({"Albania", "Belgium", "Chile", "Denmark", "Estonia", "France", "Greece", "Hungary",
                          "Iceland", "Jordan", "Kenya", "Latvia"},
                         "country")}}};
    // Three rows of 150 take 450 of the 900 available, so this list has nothing to scroll to. The
    // case of a swipe that changes nothing depends on it staying this short.
    app["screens"]["languages"]["elements"] = {
        {{"type", "label"}, {"text", "Choose a language"}, {"x", 60}, {"y", 60}, {"fontSize", 44}},
        {{"type", "list"}, {"id", "languages"}, {"x", 0}, {"y", 200}, {"width", 720}, {"height", 900},
         {"rowHeight", 150}, {"fontSize", 44}, {"items", items({"Dutch", "English", "German"}, "language")}}};
    // The heading contains "Oslo" on purpose and sits above the field, while the list starts below
    // it at y 340. A search for the word therefore has a wrong candidate that logs nothing when
    // tapped.
    app["screens"]["cities"]["elements"] = {
        {{"type", "label"}, {"text", "Oslo and more"}, {"x", 60}, {"y", 60}, {"fontSize", 44}},
        {{"type", "textField"}, {"id", "q"}, {"hint", "Search cities"}, {"x", 60}, {"y", 200}, {"width", 600},
         {"height", 100}, {"fontSize", 40}},
        {{"type", "list"}, {"id", "cities"}, {"filterBy", "q"}, {"x", 0}, {"y", 340}, {"width", 720},
         {"height", 780}, {"rowHeight", 130}, {"fontSize", 44},
         {"items", items({"Bergen", "Osaka", "Oslo", "Tromso"}, "city")}}};
    // "About" has the size and left edge of the Wi-Fi row but no switch, and its whole width leads
    // to another screen. It is the row on which probing for a control must fail.
    app["screens"]["settings"]["elements"] = {
        {{"type", "label"}, {"text", "Settings"}, {"x", 60}, {"y", 60}, {"fontSize", 56}, {"bold", true}},
        {{"type", "switch"}, {"id", "wifi"}, {"text", "Wi-Fi"}, {"x", 40}, {"y", 220}, {"width", 640},
         {"height", 110}, {"fontSize", 44}, {"on", false}},
        {{"type", "label"}, {"text", "About"}, {"x", 40}, {"y", 420}, {"width", 640}, {"height", 110},
         {"fontSize", 44}, {"tap", {{"goTo", "about"}}}}};
    // A dark screen: a tap that opens it changes the whole frame.
    app["screens"]["about"]["background"] = "#202020";
    app["screens"]["about"]["elements"] = {
        {{"type", "label"}, {"text", "Version 1.0"}, {"x", 60}, {"y", 200}, {"fontSize", 44}}};
    return app.dump();
}

// Splices both arguments into the JSON unescaped: the package must need no escaping and appJson
// must be a complete JSON object. The package appears three times, as installed, as foreground and
// as the key of the app.
std::string scenario(const std::string& package, const std::string& appJson) {
    return R"({"android": {"devices": [{"serial": "emulator-5554", "screen": [720, 1280], "statusBar": "",
                                        "installed": [")" + package + R"("], "foreground": ")" + package + R"("}]},
              "apps": {")" + package + R"(": )" + appJson + "}}";
}

class ScreenInteractionDeviceTest : public testing::DeviceBrickRun {
protected:
    ScreenInteractionDeviceTest() { useEmulator(); }
    // Hides the base class's step() so that the steps built here let the run continue after a
    // failure. Without the ignore policy, a test that expects a failed step in the middle could
    // not count on outcomes for the later ones.
    ScriptStep step(BrickType type, std::optional<std::string> target = std::nullopt) {
        auto s = DeviceBrickRun::step(type, std::move(target));
        s.failurePolicy = FailurePolicy::ignore;  // every outcome is checked below
        return s;
    }
    // The first text is what opens or filters the list, a button or a field hint; the second is
    // the item to tap.
    ScriptStep twoTexts(BrickType type, std::string first, std::string second) {
        auto s = step(type, std::move(first));
        s.secondTargetText = std::move(second);
        return s;
    }
    // Parses the state afresh on each call and returns a snapshot, so a value taken before a run
    // does not show what the run changed.
    static json device(const FakeToolBed& bed) { return json::parse(bed.stateJson())["android"]["devices"][0]; }
    static std::vector<std::string> appLogcat(const FakeToolBed& bed) {
        std::vector<std::string> lines;
        // The snapshot needs a name: looping directly over device(bed)["logcat"] would, before
        // C++23, iterate over part of a temporary that is already destroyed.
        const auto state = device(bed);
        for (const auto& e : state["logcat"]) lines.push_back(e.value("message", ""));
        return lines;
    }
    std::vector<std::string> brickLines() const { return appLog.messages("INFO", "BrickExecutor"); }
};

// Tapping a country only logs, so the countries screen is still open after the first pick, and it
// also stays open after the failed one. The Back steps return to the home screen, where the next
// pick finds its opening button.
TEST_F(ScreenInteractionDeviceTest, AListIsSwipedUntilTheItemShows) {
    FakeToolBed bed(scenario(atlasPackage, atlasApp()));
    add(twoTexts(BrickType::pickFromList, "Country", "Jordan"));
    add(step(BrickType::backPress));
    auto absent = twoTexts(BrickType::pickFromList, "Country", "Zambia");
    absent.maxSwipes = 2;
    add(absent);
    add(step(BrickType::backPress));
    add(twoTexts(BrickType::pickFromList, "Language", "Zulu"));

    const auto o = runScript().stepOutcomes;
    ASSERT_EQ(o.size(), 5u);
    // The number of swipes is left open, since it depends on how far one swipe scrolls; only the
    // tapped item is fixed.
    EXPECT_THAT(o[0].message.en(), StartsWith("List: tapped 'Jordan' after "));
    EXPECT_EQ(o[2].message.en(), "List item 'Zambia' not found after 2 swipes");
    EXPECT_EQ(o[4].message.en(), "The list did not move — the swipe missed it, or it is already at its end");
    // A single entry also proves that neither failed pick tapped some other row on its way.
    EXPECT_THAT(appLogcat(bed), ElementsAre("country: Jordan"));
    const auto lines = brickLines();
    // Log lines number the steps from one while stepOutcomes counts from zero, so o[2] is the step
    // logged as [3].
    EXPECT_THAT(lines, Contains(HasSubstr("[3] LIST-PICK FAILED — 'Zambia' not found after 2 swipe(s). Last screen: [")));
    EXPECT_THAT(lines, Contains(StartsWith("[5] LIST-PICK FAILED — swipe 2 changed nothing (identical frame, ")));
}

TEST_F(ScreenInteractionDeviceTest, AFilteredListIsTappedBelowTheField) {
    FakeToolBed bed(scenario(atlasPackage, atlasApp()));
    add(step(BrickType::tapButton, "Cities"));
    add(twoTexts(BrickType::filterAndTap, "Search cities", "Oslo"));
    const auto o = runScript().stepOutcomes;
    ASSERT_EQ(o.size(), 2u);
    EXPECT_TRUE(o[1].success) << o[1].message.en();
    EXPECT_EQ(o[1].message.en(), "Filtered 'Oslo', tapped 'Oslo'");
    // The heading has no tap action, so this entry can only come from the row in the list.
    EXPECT_THAT(appLogcat(bed), ElementsAre("city: Oslo"));
    // The heading above the field says the word too.
    EXPECT_THAT(brickLines(), Contains("[2] FILTER-TAP — 1 match(es) above the field discarded as static page text "
                                       "(stand-14 finding 3)"));
}

// Runs the same brick on a row with a switch and on one without. The first must change the switch;
// the second must notice that a probe opened another screen, return, and end in failure.
TEST_F(ScreenInteractionDeviceTest, ARowsSwitchIsFoundByTappingAlongTheRow) {
    FakeToolBed bed(scenario(atlasPackage, atlasApp()));
    add(step(BrickType::tapButton, "Settings"));
    auto wifi = step(BrickType::toggleRowControl, "Wi-Fi");
    wifi.controlSide = "right";
    add(wifi);
    auto about = step(BrickType::toggleRowControl, "About");
    about.controlSide = "right";
    add(about);
    const auto o = runScript().stepOutcomes;
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[1].message.en(), "Row control toggled 'Wi-Fi'") << o[1].message.en();
    const auto screens = device(bed)["apps"][atlasPackage]["screens"];
    // The switch starts as off in atlasApp(), so true here means a probe reached the control and
    // the success message was not given for a tap that missed.
    EXPECT_EQ(screens["settings"]["switches"]["wifi"], true);
    // The tap that opened another screen was undone with Back.
    EXPECT_FALSE(o[2].success);
    const auto lines = brickLines();
    EXPECT_THAT(lines, Contains(HasSubstr(" navigated away; pressing Back")));
    EXPECT_THAT(lines, Contains(HasSubstr("[3] TOGGLE ROW CONTROL FAILED — row of 'About' unresponsive at all probed "
                                          "points [")));
    // The top of the screen stack shows that Back really returned to the settings, which the log
    // line alone would not prove.
    EXPECT_EQ(device(bed)["apps"][atlasPackage]["stack"].back(), "settings");
}

// The answer armed in step 2 is used by the step after it: the dialog is reported as cleared under
// [3], before that step's own tap. The logcat entry shows which answer was given, and the stack
// shows that the tap on "Consent" then got through.
TEST_F(ScreenInteractionDeviceTest, AnArmedAnswerClearsTheDialogBeforeTheNextTap) {
    FakeToolBed bed(scenario(fakes::apps::dialogPackage, fakes::apps::dialogAppJson(fakes::apps::englishPermission())));
    context.installedPackageName = fakes::apps::dialogPackage;
    add(step(BrickType::tapButton, "Show map"));
    auto arm = step(BrickType::setPermissionAutoHandle);
    arm.permissionAutoMode = PermissionAutoMode::allow;
    add(arm);
    add(step(BrickType::tapButton, "Consent"));
    const auto o = runScript().stepOutcomes;
    ASSERT_EQ(o.size(), 3u);
    for (const auto& outcome : o) EXPECT_TRUE(outcome.success) << outcome.message.en();
    EXPECT_THAT(appLogcat(bed), ElementsAre("location: while using"));
    EXPECT_EQ(device(bed)["apps"][fakes::apps::dialogPackage]["stack"].back(), "consent");
    EXPECT_THAT(brickLines(), Contains("[3] AUTO-PERMISSION — cleared 1 dialog(s) before tapButton"));
}

TEST_F(ScreenInteractionDeviceTest, TheWaitsSeeADialogDismissedMeanwhile) {
    // firstScreenshot is the file whose appearance tells the test that the wait has taken its
    // first picture. File names count steps from zero, so the wait, being the second step, writes
    // with the prefix 1_.
    const struct {
        BrickType brick;
        std::optional<std::string> target;
        std::string firstScreenshot;
        std::string message;
    } cases[] = {
        {BrickType::waitForLabelToDisappear, "Delete file?", "1_wait_disappear_0.png",
         "'Delete file?' is no longer visible"},
        {BrickType::waitForScreenChange, std::nullopt, "1_wait_change_a.png", "Screen changed (added="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toRaw(c.brick));
        // Each case needs its own device, because the previous case has already dismissed the
        // dialog on the old one.
        FakeToolBed bed(
            scenario(fakes::apps::dialogPackage, fakes::apps::dialogAppJson(fakes::apps::englishPermission())));
        // Leftover steps of the previous case would run again and break the count of two outcomes
        // below.
        steps.clear();
        add(step(BrickType::tapButton, "Delete file"));
        add(step(c.brick, c.target));
        // The run is held at its first pause after the first screenshot of the wait, while this
        // thread dismisses the dialog through adb.
        std::promise<void> polled;
        // The two promises form a handshake: polled tells the test that the run is parked, and
        // dismissed lets the run go on.
        std::promise<void> dismissed;
        auto release = dismissed.get_future();
        bool held = false;
        auto connection = clock.moved.connect([&](TimePoint) {
            // The callback fires on each clock move, but a promise can be fulfilled only once;
            // without held, the next pause would make set_value throw. The cases use different
            // file names, so a screenshot of the first cannot trigger the second.
            if (held || !std::filesystem::exists(context.logFolderURL / c.firstScreenshot)) return;
            held = true;
            polled.set_value();
            release.wait();
        });
        auto reached = polled.get_future();
        std::optional<ScriptExecutionResult> result;
        // The run needs a thread of its own, since the callback blocks whichever thread moves the
        // clock. On the test's thread nobody would be left to send Back and release it.
        std::jthread run([&] { result = runScript(); });
        // The limit is in real time, unlike the waits of the bricks, which go through the test
        // clock.
        ASSERT_EQ(reached.wait_for(120s), std::future_status::ready);
        const auto back = bed.run("adb", {"-s", "emulator-5554", "shell", "input", "keyevent", "KEYCODE_BACK"});
        EXPECT_EQ(back.exitCode, 0);
        // Released only after the Back command has returned, so the first screenshot shows the
        // dialog and the later ones are taken after it was dismissed.
        dismissed.set_value();
        // result is written by the other thread, so it may be read only after the join.
        run.join();
        ASSERT_TRUE(result);
        ASSERT_EQ(result->stepOutcomes.size(), 2u);
        const auto& outcome = result->stepOutcomes[1];
        EXPECT_TRUE(outcome.success) << outcome.message.en();
        EXPECT_THAT(outcome.message.en(), StartsWith(c.message));
        // Matters for the screen change case, whose message counts texts: the dialog's texts must
        // be counted as removed. The other message has no such count and passes regardless.
        EXPECT_THAT(outcome.message.en(), Not(HasSubstr("removed=0)")));
    }
}

} // namespace
} // namespace kelvora
