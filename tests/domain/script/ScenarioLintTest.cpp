/*
 * Runs the scenario linter over hand-built scripts and compares the warnings it returns. The first
 * test checks the full message text of the rules, the second only step index and rule name, which
 * keeps its many boundary cases short. Scripts come from one helper that starts with a brick's
 * defaults and applies an edit, so a case shows just what differs from them. Both tests compare
 * complete lists, so an extra warning or a different order fails a case as surely as a missing
 * one.
 */
#include <functional>

#include <gtest/gtest.h>

#include "domain/script/ScenarioLint.h"
#include "domain/script/ScriptStep.h"

namespace kelvora {
namespace {

using BT = BrickType;
using W = ScenarioLintWarning;

// A new step of the brick with its defaults, then the edit.
ScriptStep step(BrickType brick, const std::function<void(ScriptStep&)>& edit = {}) {
    ScriptStep s(brick, 0);
    // These two bricks get a short Latin text so that the text rules stay quiet. It is set before
    // the edit runs, which lets a case replace it.
    if (brick == BT::findLabel || brick == BT::tapButton) s.targetText = "Done";
    // An empty std::function throws when called, so the default argument has to be tested first.
    if (edit) edit(s);
    return s;
}

// Closing part of the experimental-brick message for this brick. Two cases below append it to the
// same opening sentence, so both must change together with the linter's text.
const std::string kWaitForScreenChangeNote =
    "Compares OCR LABELS between polls by default: a transition touching fewer than `minChange` labels (default 3 — one "
    "row swapping a word counts as 2) is missed, and the same threshold fires WITHOUT a transition on a screen where "
    "three labels tick by themselves. Set `minChange` to the size of the change you expect (1–2 for a toast or badge, "
    "5+ on a live screen). A repaint, an image or a highlight with UNCHANGED words is invisible to the label diff at any "
    "threshold — give `minPixelPercent` (e.g. 3) to add the pixel path, and `stablePolls` (e.g. 2) to ride out an "
    "animation's intermediate frames.";

// The complete message, with no step number or brick name filled in, so it can be compared as a
// constant.
const std::string kChangeWait =
    "waitForScreenChange with nothing before it that could have changed the screen — it has no previous state to differ "
    "from, so it burns its full timeout on every run and tells you nothing when the app comes up wrong. Gate on "
    "findLabel for a label the expected first screen carries (it returns the instant the screen is ready and fails fast "
    "with a diagnostic), or set failurePolicy \"ignore\" if you only meant to let a splash finish (guide 6.9).";

// Step 3 is index 2 in the case that uses this text: messages count steps from 1, while the
// warning's own index counts from 0. Both handlePermission steps of that case share the text
// because the same step armed the responder.
const std::string kPermissionConflict =
    "handlePermission duplicates the auto-responder armed at step 3 — while the mode is on, the responder clears the "
    "dialog before this brick ever looks, so it can only ever spend (retryCount+1) screen captures finding nothing. Pick "
    "one strategy: the armed mode for prompts that can appear anywhere, explicit bricks for prompts you can pin to a "
    "step (guide 6.28).";

// A pause-policy message is this opening, the brick name, the middle part below and then advice
// that depends on the brick: a screenshot is told to use ignore, a wait to finish the session.
const std::string kPauseStart = "failurePolicy \"pauseSession\" on ";
const std::string kPauseMiddle =
    " — the run halts until a person resumes it in the Test Driver. A run started over the connector has no operator "
    "watching, so this does not fail the run, it strands it.";

// The brick named here is the action the warning points at, which need not be the script's last
// step. With a tap followed by a wait, a screenshot and a reset of overrides, it is still the tap.
std::string endsWithAction(const std::string& brick) {
    return "The script ends with an action (" + brick +
           ") and no verification — a run can pass even if the action silently did nothing. Add findLabel / "
           "assertLabelAbsent / waitForScreenChange / assertLogcat after it so the verdict reflects the outcome.";
}

// Since the texts are compared whole, this test also fixes number formatting, trimming and
// shortening. A duration of 1.5 prints as 1.5s and one of 5 as 5s. The long target loses its outer
// spaces before it is counted as 45 characters, and the quote shows the first 40 followed by an
// ellipsis. The non-Latin message, by contrast, quotes its target with the leading space kept.
TEST(ScenarioLintTest, MessagesOfEveryRule) {
    struct Case {
        const char* name;
        std::vector<ScriptStep> script;
        std::vector<W> expected;
    };
    // Warnings of the step rules come before those that look at the script as a whole, which is
    // why change-wait-at-launch follows experimental-brick on the same step. The order is not
    // purely by index either: in the last case density at step 1 is reported ahead of screen size
    // at step 0.
    const std::vector<Case> cases{
        {"retry-budget",
         {step(BT::findLabel,
               [](auto& s) {
                   // Three attempts of 100s and two pauses of 1s make 302s. The timeout counts
                   // once per attempt, not once per step.
                   s.timeout = 100;
                   s.retryCount = 2;
                   // With no delay set, the budget counts 1s per retry, the 2×1s in the message.
                   // Leaving the brick's default in place would change the sum.
                   s.retryDelay.reset();
               })},
         {{0, "retry-budget",
           "Worst-case step budget is 302s: timeout applies PER ATTEMPT, so (retryCount+1)×timeout + "
           "retryCount×retryDelay = 3×100s + 2×1s. For adaptive sync use a SMALL per-attempt timeout with quick retries "
           "(e.g. the findLabel default: timeout 3, retryCount 20, retryDelay 0.25)."}}},
        {"blind-wait",
         {step(BT::wait, [](auto& s) { s.duration = 1.5; })},
         {{0, "blind-wait",
           "Fixed wait of 1.5s — a blind sleep is flaky when short and slow when long. Prefer adaptive sync: retryCount "
           "on the next find, waitForLabelToDisappear, or waitForScreenChange (guide rule 14). Keep it only for "
           "genuinely time-based behaviour."}}},
        {"nonlatin-no-language",
         {step(BT::findLabel, [](auto& s) { s.targetText = " Привет"; })},
         {{0, "nonlatin-no-language",
           "Non-Latin target ' Привет' without targetLanguage — the Auto OCR model is Latin-led and may not recognize it "
           "at all. Set targetLanguage (e.g. \"zh-Hans\", \"ru\") on this step."}}},
        {"long-target",
         {step(BT::findLabel, [](auto& s) { s.targetText = "  Please confirm your email address to continue "; })},
         {{0, "long-target",
           "Target 'Please confirm your email address to con…' is 45 chars — long labels wrap or get clipped by OCR. "
           "Anchor on a short unique prefix of the label instead (guide §5)."}}},
        {"exact-long-phrase",
         {step(BT::findLabel,
               [](auto& s) {
                   // The rule needs a phrase as well as exact matching. The second test shows that
                   // one exact word, or the same phrase with partial matching, gives no warning.
                   s.targetText = "Sign in now";
                   s.partialMatch = false;
               })},
         {{0, "exact-long-phrase",
           "partialMatch:false on the phrase 'Sign in now' — exact matching is case-sensitive and fails on any OCR "
           "misread. Use exact match for short disambiguation labels; use partial match (or a short prefix) for phrases "
           "(recipe 6.22)."}}},
        {"retry-on-polling-brick",
         {step(BT::assertLogcat,
               [](auto& s) {
                   s.targetText = "ready";
                   // A single retry is enough, because what matters for this brick is that a
                   // second attempt happens at all.
                   s.retryCount = 1;
               })},
         {{0, "retry-on-polling-brick",
           "assertLogcat polls internally until its timeout — an engine retry restarts the search from a NEW "
           "end-of-file offset and can skip the very line you wait for. Keep retryCount at 0 and raise timeout "
           "instead."}}},
        {"pause-policy-unattended on a screenshot",
         {step(BT::takeScreenshot, [](auto& s) { s.failurePolicy = FailurePolicy::pauseSession; })},
         {{0, "pause-policy-unattended",
           kPauseStart + "takeScreenshot" + kPauseMiddle +
               " A failed screenshot is a device hiccup, not a verdict about the app — and the engine already captures "
               "the final on-screen state of every run, so an intermediate capture is never worth halting for. Use "
               "\"ignore\" here."}}},
        {"one step, two rules in table order",
         {step(BT::wait,
               [](auto& s) {
                   // Long enough for blind-wait, while the policy below triggers a second rule on
                   // the same step. The expected order of the two is the order of the rules, not
                   // of these assignments.
                   s.duration = 5;
                   s.failurePolicy = FailurePolicy::pauseSession;
               })},
         {{0, "blind-wait",
           "Fixed wait of 5s — a blind sleep is flaky when short and slow when long. Prefer adaptive sync: retryCount on "
           "the next find, waitForLabelToDisappear, or waitForScreenChange (guide rule 14). Keep it only for genuinely "
           "time-based behaviour."},
          {0, "pause-policy-unattended",
           kPauseStart + "wait" + kPauseMiddle +
               " Use \"finishSession\" so the run ends with a verdict you can read, or \"ignore\" if the step is "
               "genuinely optional."}}},
        {"case-sensitive-negative-assert",
         {step(BT::assertLabelAbsent, [](auto& s) { s.targetText = " Ok! "; })},
         {{0, "case-sensitive-negative-assert",
           "assertLabelAbsent on 'Ok!' is a case-SENSITIVE check: a query of 3+ characters containing an uppercase "
           "letter is matched exactly (smart-case — `partialMatch` does not control this). The step therefore PASSES if "
           "the same text is on screen in another case, and a negative assertion that passes for the wrong reason "
           "never goes red to tell you. Lowercase the query to match any case, or keep the capitals if the exact "
           "rendering is what you mean to assert."}}},
        {"inert-parameter",
         {step(BT::preflight), step(BT::takeScreenshot, [](auto& s) { s.timeout = 6; }),
          step(BT::wait, [](auto& s) { s.timeout = 0.5; })},
         {{0, "inert-parameter",
           "timeout=30s has no effect on preflight — this brick has no timeout of its own. Remove it, or you will read "
           "the run's timing as something you set."},
          {1, "inert-parameter",
           "timeout=6s has no effect on takeScreenshot — the capture runs against a fixed 15s ceiling in the engine. "
           "Remove it, or you will read the run's timing as something you set."},
          {2, "inert-parameter",
           "timeout=0.5s has no effect on wait — `duration` is what this brick sleeps for. Remove it, or you will read "
           "the run's timing as something you set."}}},
        {"experimental-brick after a redrawing action",
         {step(BT::tapButton), step(BT::waitForScreenChange)},
         {{1, "experimental-brick", "`waitForScreenChange` can be wrong in BOTH directions. " + kWaitForScreenChangeNote}}},
        {"explicit-first-match-index",
         {step(BT::findLabel, [](auto& s) { s.matchIndexV2 = 0; })},
         {{0, "explicit-first-match-index",
           "`matchIndex: 0` now explicitly selects the FIRST match — on an ambiguous screen this step will act instead "
           "of refusing. Exports made before protocol 1.28 stamped 0 on every step without anyone choosing it; delete "
           "the parameter unless the first match is what you mean."}}},
        {"change-wait-at-launch: step rules come first",
         {step(BT::waitForScreenChange)},
         {{0, "experimental-brick", "`waitForScreenChange` can be wrong in BOTH directions. " + kWaitForScreenChangeNote},
          {0, "change-wait-at-launch", kChangeWait}}},
        {"permission-brick-conflict",
         {step(BT::findLabel), step(BT::findLabel), step(BT::setPermissionAutoHandle), step(BT::findLabel),
          step(BT::findLabel), step(BT::handlePermission), step(BT::findLabel), step(BT::handlePermission),
          step(BT::findLabel)},
         {{5, "permission-brick-conflict", kPermissionConflict}, {7, "permission-brick-conflict", kPermissionConflict}}},
        {"redundant-clean-launch",
         {step(BT::cleanLaunch), step(BT::cleanLaunch), step(BT::cleanLaunch)},
         {{1, "redundant-clean-launch",
           "Second cleanLaunch in one script — each one wipes the device and cold-boots it (20–40s), more than every OCR "
           "pass in the scenario combined. Keep it only when the test genuinely needs a second pristine install (say so "
           "in the step); if you are re-launching to observe a screen, drive the still-alive device with execute_brick "
           "instead."}}},
        {"stale-coordinate-handoff",
         {step(BT::findLabel), step(BT::tapButton), step(BT::swipeElement), step(BT::findLabel)},
         {{2, "stale-coordinate-handoff",
           "swipeElement acts on coordinates found back at step 1 by findLabel, but tapButton (step 2) redraws the "
           "screen in between — the point describes a frame that is gone. The engine checks this at runtime and will "
           "refuse the step; repeat the search immediately before the action so it acts on a live coordinate."}}},
        {"stale-coordinate-handoff without a producer",
         {step(BT::wait), step(BT::tapAtPoint), step(BT::findLabel)},
         {{1, "stale-coordinate-handoff",
           "tapAtPoint acts on the coordinates of the last found element, and nothing before it produces any — the step "
           "can only fail with \"no element coordinates\". Put findLabel / findButtonPair / toggleRowControl immediately "
           "before it."}}},
        {"ends-with-action",
         {step(BT::tapButton), step(BT::wait), step(BT::takeScreenshot, [](auto& s) { s.timeout.reset(); }),
          step(BT::resetDeviceOverrides)},
         {{0, "ends-with-action", endsWithAction("tapButton")}}},
        {"mode-not-closed, density first",
         {step(BT::setScreenSize), step(BT::setDensity, [](auto& s) { s.densityDpi = "420"; }), step(BT::findLabel)},
         {{1, "mode-not-closed",
           "setDensity is never reset — display overrides persist beyond the run (and survive cleanLaunch on physical "
           "devices), leaking into later runs. End the script with \"reset\" or resetDeviceOverrides (guide 6.26/6.27)."},
          {0, "mode-not-closed",
           "setScreenSize is never reset — display overrides persist beyond the run (and survive cleanLaunch on "
           "physical devices), leaking into later runs. End the script with \"reset\" or resetDeviceOverrides (guide "
           "6.26/6.27)."}}},
    };
    // The case name is printed on failure, since the loop gives the same source line for all of
    // them.
    for (const auto& c : cases) EXPECT_EQ(lintScenario(c.script), c.expected) << c.name;
}

using Found = std::vector<std::pair<std::int64_t, std::string>>;

// Keeps the order of the warnings and drops the message, so rewording a text does not disturb the
// cases that test when a rule fires.
Found found(const std::vector<ScriptStep>& script) {
    Found out;
    for (const auto& w : lintScenario(script)) out.emplace_back(w.stepIndex, w.rule);
    return out;
}

// Pairs of cases mark the limits of the rules. A wait of 1s is quiet and one of 2s fires; a target
// of 24 characters is quiet and one of 25 fires, outer spaces not counted. A screenshot timeout of
// 5 is quiet, where the first test has 6 firing. OK is too short for the case-sensitive check,
// which starts at three characters, and a lowercase query does not trigger it.
TEST(ScenarioLintTest, WhenRulesFire) {
    // A null second text or language leaves the brick's own value alone, so only the arguments
    // given can change the outcome.
    auto language = [](const char* target, const char* second, const char* lang) {
        return step(BT::findLabel, [=](auto& s) {
            s.targetText = target;
            if (second) s.secondTargetText = second;
            // The blank string in one case is not null and is therefore assigned, which leaves it
            // to the rule to treat blank as absent.
            if (lang) s.targetLanguage = lang;
        });
    };
    // The first text is short and Latin, so a text warning from these cases can be caused only by
    // the second one.
    auto pick = [](const char* second) {
        return step(BT::pickFromList, [=](auto& s) {
            s.targetText = "Language";
            s.secondTargetText = second;
        });
    };
    // Used mainly with ignore. An ignored tap counts neither as a screen change before a change
    // wait nor as a redraw that makes coordinates stale.
    auto policy = [](BrickType b, FailurePolicy p) { return step(b, [=](auto& s) { s.failurePolicy = p; }); };
    // Takes the raw text, so a case can pass a reset with odd case and spaces, such as one with a
    // blank on each side, and see it accepted as a reset.
    auto density = [](const char* v) { return step(BT::setDensity, [=](auto& s) { s.densityDpi = v; }); };
    // Width and height go in separately because a size is closed only when both are reset. With
    // reset and 1920 the mode stays open and is reported.
    auto size = [](const char* w, const char* h) {
        return step(BT::setScreenSize, [=](auto& s) {
            s.screenWidth = w;
            s.screenHeight = h;
        });
    };
    // Placed last in many scripts as the closing verification, which keeps ends-with-action out of
    // the expected list. Its own budget with the defaults is 21×3s + 20×0.25s = 68s, which stays
    // below the retry-budget rule.
    const ScriptStep find = step(BT::findLabel);
    // An action that redraws the screen: it satisfies a later change wait, makes found coordinates
    // stale and needs a verification after it.
    const ScriptStep tap = step(BT::tapButton);

    // The expected pairs hold the step index from 0 and the rule name, in the order the linter
    // returns them.
    struct Case {
        const char* name;
        std::vector<ScriptStep> script;
        Found expected;
    };
    // Several cases depend on which steps are passed over. A change wait needs an action between
    // it and the launch: a find does not count, nor does a tap made before the launch. For the
    // ending, waits and resets are skipped back to the last action, so a swipe followed by a
    // density reset is reported at index 0. Switching auto-handling off is skipped too, but
    // switching it on is itself the unverified action, at index 1. For an unclosed mode the latest
    // setting is the one reported.
    const std::vector<Case> cases{
        {"empty script", {}, {}},
        {"quiet script", {step(BT::launchApp), find}, {}},
        {"budget 68 does not fire", {find}, {}},
        {"no retries never fire", {step(BT::findLabel, [](auto& s) { s.timeout = 1000; s.retryCount = 0; })}, {}},
        {"wait of 1s", {step(BT::wait)}, {}},
        {"wait of 2s", {step(BT::wait, [](auto& s) { s.duration = 2; })}, {{0, "blind-wait"}}},
        {"Café and Ærø are Latin", {language("Café", "Ærø", nullptr)}, {}},
        {"Chinese fires", {language("设置", nullptr, nullptr)}, {{0, "nonlatin-no-language"}}},
        {"blank language counts as absent", {language("Привет", nullptr, "  ")}, {{0, "nonlatin-no-language"}}},
        {"language given", {language("Привет", nullptr, "ru")}, {}},
        {"second text when the first is Latin", {pick("简体中文"), find}, {{0, "nonlatin-no-language"}}},
        {"24 characters", {language("abcdefghijklmnopqrstuvwx", nullptr, nullptr)}, {}},
        {"25 characters", {language("abcdefghijklmnopqrstuvwxy", nullptr, nullptr)}, {{0, "long-target"}}},
        {"spaces do not count", {language("  abcdefghijklmnopqrstuvwx  ", nullptr, nullptr)}, {}},
        {"long logcat pattern", {step(BT::assertLogcat, [](auto& s) { s.targetText = std::string(80, 'x'); })}, {}},
        {"one long-target per step", {pick("A second text that is far too long to read"), find}, {{0, "long-target"}}},
        {"exact single word", {step(BT::tapButton, [](auto& s) { s.targetText = "Continue"; s.partialMatch = false; }), find},
         {}},
        {"exact phrase", {step(BT::tapButton, [](auto& s) { s.targetText = "Sign in now"; s.partialMatch = false; }), find},
         {{0, "exact-long-phrase"}}},
        {"partial phrase", {step(BT::tapButton, [](auto& s) { s.targetText = "Sign in now"; }), find}, {}},
        {"filterAndTap retry", {step(BT::filterAndTap, [](auto& s) { s.retryCount = 2; }), find},
         {{0, "retry-on-polling-brick"}}},
        {"two-character assert", {step(BT::assertLabelAbsent, [](auto& s) { s.targetText = "OK"; })}, {}},
        {"lowercase assert", {step(BT::waitForLabelToDisappear, [](auto& s) { s.targetText = "loading"; })}, {}},
        {"screenshot timeout 5", {step(BT::takeScreenshot, [](auto& s) { s.timeout = 5; })}, {}},
        {"zero timeout", {step(BT::wait, [](auto& s) { s.timeout = 0; })}, {}},
        {"match index 1 or legacy 0",
         {step(BT::findLabel, [](auto& s) { s.matchIndexV2 = 1; }), step(BT::findLabel, [](auto& s) { s.legacyMatchIndex = 0; })},
         {}},
        {"launch, find, change wait", {step(BT::launchApp), find, step(BT::waitForScreenChange)},
         {{2, "experimental-brick"}, {2, "change-wait-at-launch"}}},
        {"launch, tap, change wait", {step(BT::launchApp), tap, step(BT::waitForScreenChange)}, {{2, "experimental-brick"}}},
        {"ignored tap is passed over", {step(BT::launchApp), policy(BT::tapButton, FailurePolicy::ignore), step(BT::waitForScreenChange)},
         {{2, "experimental-brick"}, {2, "change-wait-at-launch"}}},
        {"launch before an ignored action", {tap, step(BT::launchApp), step(BT::waitForScreenChange)},
         {{2, "experimental-brick"}, {2, "change-wait-at-launch"}}},
        {"ignored change wait", {policy(BT::waitForScreenChange, FailurePolicy::ignore)}, {{0, "experimental-brick"}}},
        {"auto-handle off disarms",
         {step(BT::setPermissionAutoHandle), step(BT::handlePermission),
          step(BT::setPermissionAutoHandle, [](auto& s) { s.permissionAutoMode = PermissionAutoMode::off; }),
          step(BT::handlePermission), find},
         {{1, "permission-brick-conflict"}}},
        {"absent mode arms",
         {step(BT::setPermissionAutoHandle, [](auto& s) { s.permissionAutoMode.reset(); }), step(BT::handlePermission), find},
         {{1, "permission-brick-conflict"}}},
        {"fresh coordinates", {find, step(BT::tapAtPoint), find}, {}},
        {"consumer first", {step(BT::pinchElement), find},
         {{0, "experimental-brick"}, {0, "stale-coordinate-handoff"}}},
        {"neutral and ignored steps do not redraw",
         {find, step(BT::wait), policy(BT::tapButton, FailurePolicy::ignore), step(BT::setPermissionAutoHandle),
          step(BT::tapAtPoint), find},
         {}},
        {"ends with find", {tap, find}, {}},
        {"ends with a reset after a swipe", {step(BT::swipeScreen), density(" Reset ")}, {{0, "ends-with-action"}}},
        {"only neutral steps", {step(BT::wait), step(BT::resetDeviceOverrides)}, {}},
        {"ends with auto-handle off",
         {tap, step(BT::setPermissionAutoHandle, [](auto& s) { s.permissionAutoMode = PermissionAutoMode::off; })},
         {{0, "ends-with-action"}}},
        {"ends with auto-handle on", {tap, step(BT::setPermissionAutoHandle)}, {{1, "ends-with-action"}}},
        {"density reset later", {density("420"), find, density("reset")}, {}},
        {"reset device overrides", {density("420"), size("1280", "800"), step(BT::resetDeviceOverrides)}, {}},
        {"half reset size stays open", {size("reset", "1920"), find}, {{0, "mode-not-closed"}}},
        {"last setting is reported", {density("420"), density("300"), find}, {{1, "mode-not-closed"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(found(c.script), c.expected) << c.name;

    // The coordinates come from index 0, and two taps lie between them and the swipe at index 3.
    // The find at the end keeps the ending rule quiet, leaving one warning.
    const auto stale = lintScenario({find, tap, step(BT::tapButton), step(BT::swipeElement), find});
    // Stops the test here if the count is wrong, as the next line reads the first element.
    ASSERT_EQ(stale.size(), 1u);
    // Both redrawing steps must be listed, numbered from 1 and joined by a comma, not just the
    // nearest one.
    EXPECT_NE(stale[0].message.find("but tapButton (step 2), tapButton (step 3) redraws"), std::string::npos);
    // This brick's opening sentence differs from the one used for waitForScreenChange. Only the
    // join between that sentence and the brick's note is checked, so the rest of the note may
    // change freely.
    EXPECT_NE(lintScenario({step(BT::toggleRowControl, [](auto& s) { s.targetText = "Wi-Fi"; }), find})[0].message.find(
                  "`toggleRowControl` is EXPERIMENTAL and its verdict can be wrong in BOTH directions. Judges by two"),
              std::string::npos);
    // A placeholder inside the author's text is left alone.
    const auto quoted = lintScenario({language("{length} {length} {length} {length} {length}", nullptr, nullptr)});
    // Five placeholders of 8 characters and four spaces make 44, long enough for the long-target
    // rule and for no other.
    ASSERT_EQ(quoted.size(), 1u);
    // The quote is cut after 40 characters, in the middle of the fifth placeholder. The count is
    // filled in only where the message itself asks for it; replacing it inside the quote as well
    // would turn the target into a row of 44s.
    EXPECT_NE(quoted[0].message.find("'{length} {length} {length} {length} {len…' is 44 chars"), std::string::npos);
}

} // namespace
} // namespace kelvora
