/*
 * Holds the fixed table that describes each brick: its title, parameter texts, traits, caveats and
 * help text. The table is built at compile time, and a static_assert checks that each row sits at
 * the index given by its BrickType value. That check is what lets entry() find a row by indexing
 * instead of searching. entries() hands out the same storage in the same order, so both functions
 * show identical rows. Nothing here changes at run time, so no call has to come first.
 */
#include "domain/script/BrickCatalogue.h"

#include <array>
#include <cstdlib>

namespace kelvora {

namespace {

using C = BrickCategory;
using P = BrickParam;
using V = BrickVerdictCaveat;

// Shown as the localized "No parameters".
constexpr std::string_view kNoParameters{};

// The catalogue, transcribed once. Rows in declaration order of BrickType; the parameter
// summary is a text of its own and deliberately not derived from the parameter set.
constexpr std::string_view kPinchNote =
    "The pinch is now injected as REAL simultaneous multi-touch by the gesture agent (#B19), but a green step still means the agent reported delivery — not that the app zoomed. Assert the app's own reaction. Verdict not re-taken yet; F-37 (a finger landing in a system gesture band) is guarded.";

// Three of the four flags follow the help texts: the first is true where a found element is stored
// (findLabel, findButtonPair, toggleRowControl), the second where an earlier find is needed
// (tapAtPoint, swipeElement, pinchElement), the third on the four clock and timezone bricks that
// need 'adb root'. The fourth is true for toggleRowControl alone. A row with a verdict caveat also
// has a note, and a row with std::nullopt has an empty one. Summary and set may differ:
// wipeEmulator shows no parameters yet takes a timeout, so edit both by hand.
constexpr std::array<BrickCatalogueEntry, 38> kEntries{{
    {BrickType::preflight, "Preflight Check", kNoParameters,
     {C::emulatorControl, "checkmark.shield", {}, false, false, false, false, std::nullopt,
      {}},
     "Mandatory first step — verifies that the target device exists and platform tooling is available before the script proceeds. For Android: checks ADB, emulator binary, and AVD presence. For iOS: checks xcrun, simctl, and simulator UDID. Fails the script immediately if any check does not pass."},
    {BrickType::wipeEmulator, "Wipe Emulator", kNoParameters,
     {C::emulatorControl, "trash", {P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Clears all user data on the emulator, restoring it to a clean state. Equivalent to 'adb shell pm clear' or factory reset. Use before test runs to ensure a consistent starting environment."},
    {BrickType::stopEmulator, "Stop Emulator", kNoParameters,
     {C::emulatorControl, "stop.circle", {P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Stops the currently running emulator instance. The emulator process is terminated gracefully. Use at the end of a test script or when switching to a different AVD."},
    {BrickType::launchEmulator, "Launch Emulator", kNoParameters,
     {C::emulatorControl, "play.circle", {P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Starts the Android emulator with the AVD configured for the test session. The emulator process is launched in the background."},
    {BrickType::setTimezone, "Set Timezone", "timeZoneId, timeout",
     {C::emulatorControl, "globe", {P::timeZoneId, P::timeout}, false, false, true, false, std::nullopt,
      {}},
     "Sets the Android emulator's system timezone to the chosen IANA identifier (e.g. 'Europe/Moscow'). Turns off automatic timezone first ('auto_time_zone'), applies the zone via 'setprop persist.sys.timezone', and broadcasts the change so apps pick it up. Requires an emulator that allows 'adb root' (AOSP / Google APIs images — NOT Google Play images). Android only: the iOS Simulator derives its clock from the host and cannot be changed independently, so this brick reports 'not supported' on iOS."},
    {BrickType::setDate, "Set Date", "dateString, timeout",
     {C::emulatorControl, "calendar", {P::dateString, P::timeout}, false, false, true, false, std::nullopt,
      {}},
     "Sets the Android emulator's calendar date (year-month-day) while preserving the current time of day. Turns off automatic time first ('auto_time'), sets the date via 'adb shell date', and broadcasts TIME_SET. Requires an emulator that allows 'adb root' (AOSP / Google APIs images — NOT Google Play images). Android only: the iOS Simulator derives its clock from the host and cannot be changed independently, so this brick reports 'not supported' on iOS."},
    {BrickType::setTime, "Set Time", "timeString, timeout",
     {C::emulatorControl, "clock", {P::timeString, P::timeout}, false, false, true, false, std::nullopt,
      {}},
     "Sets the Android emulator's wall-clock time (hours and minutes, seconds reset to 00) while preserving the current date. Turns off automatic time first ('auto_time'), sets the time via 'adb shell date', and broadcasts TIME_SET. Requires an emulator that allows 'adb root' (AOSP / Google APIs images — NOT Google Play images). Android only: the iOS Simulator derives its clock from the host and cannot be changed independently, so this brick reports 'not supported' on iOS."},
    {BrickType::timeTravel, "Time Travel", "minutesOffset, timeout",
     {C::emulatorControl, "clock.badge.questionmark", {P::minutesOffset, P::timeout}, false, false, true, false, std::nullopt,
      {}},
     "Shifts the emulator's clock by a signed number of minutes relative to its current time — positive jumps forward, negative jumps back. Reads the device's current epoch, adds the offset, and re-applies it via 'adb shell date', then broadcasts TIME_SET. Useful for testing session timeouts, token expiry, reminders, and date-rollover behaviour. Turns off automatic time first and requires an emulator that allows 'adb root' (AOSP / Google APIs images — NOT Google Play images). Android only: the iOS Simulator derives its clock from the host and cannot be changed independently, so this brick reports 'not supported' on iOS."},
    {BrickType::setDensity, "Set Density", "densityDpi, timeout",
     {C::emulatorControl, "ruler", {P::densityDpi, P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Overrides the Android emulator's display density (dpi) via 'adb shell wm density' — the knob that decides which resource bucket (large / xlarge, sw600dp / sw720dp, hdpi / xhdpi…) the app resolves at a given resolution. Enter an integer dpi (e.g. 213) or 'reset' to restore the device default. Unlike the clock bricks this does NOT need adb root, so it works on any emulator image, including Google Play. The override persists across reboots until reset or a data wipe — end the scenario with a 'reset' step, or start it with Clean Launch, so the override does not leak into later runs. Apply it before launching the app, or relaunch the app afterwards so it picks up the new configuration. Android only: reports 'not supported' on the iOS Simulator."},
    {BrickType::setScreenSize, "Set Screen Size", "width, height, timeout",
     {C::emulatorControl, "aspectratio", {P::screenWidth, P::screenHeight, P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Overrides the Android emulator's screen resolution in pixels via 'adb shell wm size' (e.g. 1280×800) — lets a single AVD emulate multiple form factors without separate hardware profiles. Enter integers for width and height, or 'reset' in both fields to restore the device default. Does NOT need adb root, so it works on any emulator image. The override persists across reboots until reset or a data wipe — end the scenario with a 'reset' step, or start it with Clean Launch. Apply it before launching the app, or relaunch the app afterwards so it picks up the new configuration. Android only: reports 'not supported' on the iOS Simulator."},
    {BrickType::resetDeviceOverrides, "Reset Device Overrides", "timeout",
     {C::emulatorControl, "arrow.counterclockwise", {P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Restores the device to its default configuration in one step: clears the display density override ('wm density reset'), the screen size override ('wm size reset'), and the per-app locale override of the app under test ('cmd locale set-app-locales', Android 13+). Density and size are verified by read-back, like the Set Density / Set Screen Size bricks. The app package comes from the current run (Install App / Clean Launch); when it is unknown, the locale part is skipped with a log note. Use as the last step of any scenario that changes density, size, or the app language — on a physical device these overrides survive Clean Launch (which cannot wipe a real device), so they would leak into later runs. Android only: reports 'not supported' on the iOS Simulator."},
    {BrickType::installApp, "Install App", "timeout",
     {C::appLifecycle, "arrow.down.app", {P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Installs the test application APK on the emulator using 'adb install'. The APK is taken from the registered file associated with the test session."},
    {BrickType::launchApp, "Launch App", "timeout",
     {C::appLifecycle, "app.badge.checkmark", {P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Launches the installed test application on the emulator using 'adb shell monkey' with the app's launcher intent. The app is brought to the foreground."},
    {BrickType::wait, "Wait", "duration, timeout",
     {C::timing, "timer", {P::duration}, false, false, false, false, std::nullopt,
      {}},
     "Pauses script execution for a specified number of seconds. Use for fixed delays between actions, e.g., waiting for animations or network responses. The duration parameter specifies the wait time in seconds (default: 1.0)."},
    {BrickType::takeScreenshot, "Take Screenshot", kNoParameters,
     {C::capture, "camera", {}, false, false, false, false, std::nullopt,
      {}},
     "Captures a screenshot of the current emulator screen using 'adb screencap'. The image is saved to the session log folder and can be used for visual verification or AI analysis."},
    {BrickType::findLabel, "Find Label", "targetText, partialMatch, matchIndex, timeout, retryCount, retryDelay",
     {C::elementSearch, "text.magnifyingglass", {P::targetText, P::partialMatch, P::matchIndex, P::targetLanguage, P::timeout, P::retryCount, P::retryDelay}, true, false, false, false, std::nullopt,
      {}},
     "Searches the emulator screen for a text label (TextView) matching the specified text. Supports full or partial matching. The found element's coordinates are stored in the execution context. Use to locate status messages, titles, or any visible text on screen. Reports the matched block's bounding box (px) and full recognized string in the run log — an anomalously small box for the expected text is the machine-readable signal of a clipped label."},
    {BrickType::findButtonPair, "Find Button Pair", "targetText, secondTargetText, pairTargetIndex, partialMatch, timeout, retryCount, retryDelay",
     {C::elementSearch, "square.2.layers.3d.bottom.filled", {P::targetText, P::secondTargetText, P::pairTargetIndex, P::partialMatch, P::targetLanguage, P::timeout, P::retryCount, P::retryDelay}, true, false, false, false, std::nullopt,
      {}},
     "Searches the emulator screen for two buttons with the specified texts and verifies they are on the same vertical level. Fails if either button is not found or if they are not aligned horizontally. The coordinates of the selected button (first or second) are stored in the execution context."},
    {BrickType::tapAtPoint, "Tap at Point", "duration, timeout",
     {C::interaction, "hand.tap", {P::duration, P::timeout}, false, true, false, false, std::nullopt,
      {}},
     "Simulates a long press (tap and hold) at the coordinates of the previously found element. The duration parameter specifies how long to hold in seconds. Requires a preceding find step to set the target coordinates in the execution context."},
    {BrickType::backPress, "Back Press", kNoParameters,
     {C::interaction, "chevron.backward.circle", {P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Navigates back. Android: sends the BACK keyevent (KEYCODE_BACK) — dismiss the keyboard, close dialogs, go back, or cancel. iOS: performs a left-edge swipe-back gesture (the app must support it)."},
    {BrickType::swipeElement, "Swipe Element", "swipeDirection, distancePercent, timeout",
     {C::gesture, "hand.draw", {P::swipeDirection, P::distancePercent, P::timeout}, false, true, false, false, std::nullopt,
      {}},
     "Performs a swipe gesture starting from the center of the previously found element. The swipe direction (left, right, up, down) and distance as a percentage of the widget size are configurable. Use to swipe list items, dismiss cards, or trigger element-specific gestures."},
    {BrickType::swipeScreen, "Swipe Screen", "swipeDirection, startPercent, endPercent, timeout",
     {C::gesture, "rectangle.and.hand.point.up.left", {P::swipeDirection, P::startPercent, P::endPercent, P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Performs a swipe gesture on the emulator screen between two points defined as percentages of screen height/width. Use for pull-to-refresh (top to middle), scroll gestures, or navigation swipes. Start and end positions are specified as screen percentages."},
    {BrickType::pinchElement, "Pinch Element", "pinchDirection, pinchDistance, timeout",
     {C::gesture, "arrow.up.left.and.arrow.down.right", {P::pinchDirection, P::pinchDistance, P::pinchAngle, P::timeout}, false, true, false, false, V::falsePositive,
      kPinchNote},
     "Performs a two-finger pinch gesture centered on the previously found element. Configure the pinch direction (in for zoom out, out for zoom in), angle from horizontal in degrees, and finger travel distance in pixels. Requires a preceding find step."},
    {BrickType::pinchScreen, "Pinch Screen", "pinchDirection, pinchDistance, timeout",
     {C::gesture, "arrow.down.right.and.arrow.up.left", {P::pinchDirection, P::pinchDistance, P::pinchAngle, P::timeout}, false, false, false, false, V::falsePositive,
      kPinchNote},
     "Performs a two-finger pinch gesture centered on the emulator screen. Configure the pinch direction (in for zoom out, out for zoom in), angle from horizontal in degrees, and finger travel distance in pixels. Use for map zoom or photo viewer gestures."},
    {BrickType::tapButton, "Tap Button", "targetText, partialMatch, matchIndex, timeout, retryCount, retryDelay",
     {C::interaction, "hand.tap.fill", {P::targetText, P::partialMatch, P::matchIndex, P::targetLanguage, P::timeout, P::retryCount, P::retryDelay}, false, false, false, false, std::nullopt,
      {}},
     "Finds a button with the specified text on screen and taps it in a single step — takes a screenshot, locates the button via OCR, and immediately taps its center coordinates. Supports partial matching and match index for disambiguation."},
    {BrickType::fillField, "Fill Field", "targetText, inputText, partialMatch, matchIndex, timeout, retryCount, retryDelay",
     {C::interaction, "text.badge.plus", {P::targetText, P::inputText, P::partialMatch, P::matchIndex, P::verifyFirstChar, P::targetLanguage, P::timeout, P::retryCount, P::retryDelay}, false, false, false, false, std::nullopt,
      {}},
     "Finds an input field by its hint text, taps it to set focus, and types the specified text — three steps in one brick. Takes a screenshot, locates the field via OCR, taps its center, then enters text character-by-character. Use to fill login forms, search bars, or any EditText field."},
    {BrickType::handlePopup, "Handle Popup", "targetText, secondTargetText, inputText, pairTargetIndex, partialMatch, timeout, retryCount, retryDelay",
     {C::interaction, "bubble.left.and.exclamationmark.bubble.right", {P::targetText, P::secondTargetText, P::inputText, P::pairTargetIndex, P::partialMatch, P::targetLanguage, P::timeout, P::retryCount, P::retryDelay}, false, false, false, false, std::nullopt,
      {}},
     "Handles a popup dialog with one or two buttons. Takes a screenshot, locates the button(s) via OCR, optionally verifies expected text on screen, and taps the chosen button. For two-button popups, checks that buttons are on the same level. Use for info alerts (OK), confirmation dialogs (Cancel/Continue), and any popup."},
    {BrickType::cleanLaunch, "Clean Launch", "timeout",
     {C::emulatorControl, "bolt.circle", {P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Performs a full clean-slate device launch in a single step: stops the emulator, wipes user data, relaunches it, then installs and launches the app — each stage waits for completion. Replaces the multi-step Clean Launch preset with one brick. Reports sub-step progress in the session log."},
    {BrickType::handlePermission, "Handle Permission", "permissionAction, timeout, retryCount, retryDelay",
     {C::interaction, "lock.shield", {P::permissionAction, P::targetLanguage, P::timeout, P::retryCount, P::retryDelay}, false, false, false, false, std::nullopt,
      {}},
     "Detects a system runtime permission dialog on screen using OCR and taps the Allow or Deny button. Takes a screenshot, analyzes recognized text for permission dialog signal phrases, and taps the matching button. Set failure policy to 'ignore' when the dialog may or may not appear (e.g. permission was already granted)."},
    {BrickType::setPermissionAutoHandle, "Auto-Handle Permissions", "permissionAutoMode, targetLanguage, timeout",
     {C::interaction, "lock.shield.fill", {P::permissionAutoMode, P::targetLanguage, P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Arms (or disarms) a background auto-responder for system runtime-permission dialogs. While armed with 'allow' or 'deny', the engine checks for a permission dialog before every UI-facing step (find / tap / fill / swipe / pinpad …) and, if one is present, taps the matching button automatically — logging each auto-tap. Use it once near the top of a scenario instead of scattering 'handlePermission' after every place a dialog might appear (e.g. a late notifications prompt landing on a PIN keypad). The mode persists until you run this brick again with 'off' or the session ends; it is off by default so tests that verify the permission flow themselves are unaffected. Detection needs the system-dialog wording, so it never fires on ordinary app UI that merely contains the word 'Allow'. Optional 'targetLanguage' sets the dialog's OCR language for a non-Latin device locale."},
    {BrickType::tapPinpadDigit, "Tap PINPAD Digit", "targetText, timeout, retryCount, retryDelay",
     {C::interaction, "circle.grid.3x3", {P::targetText, P::timeout, P::retryCount, P::retryDelay}, false, false, false, false, V::falseNegative,
      "Since 1.1.0-beta.57 detection segments the screen into pad candidates: TWO valid keypads in frame now REFUSE with a count (no silent pick — scroll one out of shot until the selection lever ships), and a RED step on a separator pad with no readable action keys may still misplace an unread 0. Correctness contract: DOCS/plans/PINPAD_CORRECTNESS.md."},
     "Detects a numeric PIN keypad on screen and taps the requested digit. The detector is language-agnostic — it requires all ten digits 0–9 to appear as separate OCR blocks arranged on a grid, plus at least two non-digit text blocks (e.g. Clear/Delete, OK/Cancel) sitting next to the grid. Use 'targetText' to specify which single digit (0–9) to press. Fails if no PIN keypad is recognized on screen."},
    {BrickType::tapAndPickFromPopup, "Tap and Pick from Popup", "targetText, secondTargetText, duration, partialMatch, matchIndex, timeout, retryCount, retryDelay",
     {C::interaction, "list.bullet.rectangle", {P::targetText, P::secondTargetText, P::duration, P::partialMatch, P::matchIndex, P::targetLanguage, P::timeout, P::retryCount, P::retryDelay}, false, false, false, false, V::falsePositive,
      "Green means a tap was sent at coordinates found in the label DELTA — not that a menu row was picked. Any page label that CHANGED between the two screenshots joins the delta; exact matches outrank merely-containing ones (stage 2), but when NO row EQUALS the item a containing pollutant can still win, and a tap outside the menu is swallowed by its scrim: success with zero effect. On screens with ambient text motion use `partialMatch: false` for the item, and always assert the pick's consequence on the next step. `duration` cuts both ways: it is a single pause, not a poll — a menu that OPENS late needs a bigger value, a menu that CLOSES itself needs a smaller one."},
     "Clicks a trigger button and then picks an item from the popup that appears. Captures a baseline OCR snapshot before the tap, then takes a second snapshot after a configurable wait, computes the set of labels that newly appeared, and looks for the popup item ONLY in that delta. Solves the common ambiguity where a popup item's text also exists on the underlying screen. Parameters: targetText (trigger button text), secondTargetText (popup item text), optional duration (wait after the trigger tap, default 0.5s)."},
    {BrickType::pickFromList, "Pick from List", "targetText, secondTargetText, swipeDirection, maxSwipes, duration, partialMatch, matchIndex, targetLanguage, timeout, retryCount, retryDelay",
     {C::interaction, "list.bullet.rectangle.portrait", {P::targetText, P::secondTargetText, P::duration, P::partialMatch, P::matchIndex, P::targetLanguage, P::swipeDirection, P::maxSwipes, P::timeout, P::retryCount, P::retryDelay}, false, false, false, false, std::nullopt,
      {}},
     "Opens a trigger and then scrolls the list that appears until the target option is visible, then taps it — one brick for choosing an item that sits below the fold in a long, server-driven list (e.g. a language far down a picker). Taps the trigger (targetText), detects the popup/list region from the labels that newly appear, then repeatedly searches for the item (secondTargetText) and, if not yet visible, swipes within that region in the given direction — up to maxSwipes gestures. Taps the item as soon as it is found. Set targetLanguage when the option is written in a script the tool UI doesn't use (e.g. '简体' with 'zh-Hans'); an English baseline is always kept so the Latin trigger still resolves. Replaces the fragile hand-rolled findLabel + swipeElement ×N + tapButton sequence."},
    {BrickType::filterAndTap, "Filter and Tap", "targetText, secondTargetText, partialMatch, matchIndex, targetLanguage, timeout, retryCount, retryDelay",
     {C::interaction, "line.3.horizontal.decrease.circle", {P::targetText, P::secondTargetText, P::partialMatch, P::matchIndex, P::targetLanguage, P::timeout, P::retryCount, P::retryDelay}, false, false, false, false, std::nullopt,
      {}},
     "Types a query into a filter/search field to narrow a list, then taps the matching result. Finds the filter field by its hint (targetText), focuses it, types the query (inputText), waits for the list to settle, then finds the result (secondTargetText) and taps it. Crucially, it EXCLUDES the filter field's own row from the match, so typing the full result text does not double-match the query echoed in the field — you no longer need the 'truncate the query' workaround. Use it for search-to-filter pickers (contacts, locations, app drawers, a bricks list). Set partialMatch / matchIndex to disambiguate results, and targetLanguage when the result is in a non-Latin script."},
    {BrickType::toggleRowControl, "Toggle Row Control", "targetText, controlSide, partialMatch, matchIndex, targetLanguage, duration, timeout, retryCount, retryDelay",
     {C::interaction, "switch.2", {P::targetText, P::controlSide, P::partialMatch, P::matchIndex, P::targetLanguage, P::duration, P::timeout, P::retryCount, P::retryDelay}, true, false, false, true, V::both,
      "Judges by two frames, so a rollback faster than the ~3.1 s settle floor is invisible: it reports «row unresponsive — control likely disabled» at a measured 0 px difference, and a short `duration` lets the same rollback land after the hold, passing on a setting that never applied. Assert the app's own state after the toggle. F-31."},
     "Toggles the textless control (switch, checkbox, radio) sitting in the row of a text label — the control itself is invisible to OCR, so the brick finds the actionable point by PROBING: it clicks candidate points on the given side of the label (controlSide, REQUIRED: left for checkboxes/radios, right for switches) and watches a pixel diff of the row strip. A click that changes the row locally is the toggle (the changed region also pinpoints the icon — its center is stored as the found element); a click that changes the whole screen is undone with Back; a click that changes nothing moves on to the next candidate. After a successful toggle the brick holds for 'duration' seconds and re-checks that the app didn't roll the state back (e.g. a failed API call) — a rollback is reported as a distinct failure. If no candidate reacts, the brick fails with 'row unresponsive' — the control is likely disabled. Probing budget: 4 points max."},
    {BrickType::waitForLabelToDisappear, "Wait for Label to Disappear", "targetText, partialMatch, timeout, retryDelay",
     {C::timing, "hourglass.tophalf.filled", {P::targetText, P::partialMatch, P::targetLanguage, P::timeout, P::retryDelay}, false, false, false, false, std::nullopt,
      {}},
     "Polls the screen and returns success once the specified text is no longer visible. Use to wait for loading spinners, transient toasts, or previously dismissed popups to actually leave the screen — much more reliable than a fixed-duration wait. Honours timeout / retryDelay."},
    {BrickType::waitForScreenChange, "Wait for Screen Change", "timeout, retryDelay",
     {C::timing, "arrow.triangle.2.circlepath", {P::minChange, P::minPixelPercent, P::stablePolls, P::targetLanguage, P::timeout, P::retryDelay}, false, false, false, false, V::both,
      "Compares OCR LABELS between polls by default: a transition touching fewer than `minChange` labels (default 3 — one row swapping a word counts as 2) is missed, and the same threshold fires WITHOUT a transition on a screen where three labels tick by themselves. Set `minChange` to the size of the change you expect (1–2 for a toast or badge, 5+ on a live screen). A repaint, an image or a highlight with UNCHANGED words is invisible to the label diff at any threshold — give `minPixelPercent` (e.g. 3) to add the pixel path, and `stablePolls` (e.g. 2) to ride out an animation's intermediate frames."},
     "Captures a baseline OCR snapshot at the start and then polls until the current screen differs enough from it (≥3 added or removed labels by default). Smart synchronisation primitive — use after an action when you know the screen will change but don't know exactly what to look for. Honours timeout / retryDelay."},
    {BrickType::assertLabelAbsent, "Assert Label Absent", "targetText, partialMatch, timeout",
     {C::elementSearch, "xmark.seal", {P::targetText, P::partialMatch, P::targetLanguage, P::timeout}, false, false, false, false, std::nullopt,
      {}},
     "Negative assertion. Takes one screenshot, OCRs it, and fails if the specified text is found on screen. Use to confirm dismissals (popup closed, error message gone, list item removed) or to enforce contracts after destructive actions. The opposite of findLabel."},
    {BrickType::assertLogcat, "Assert Logcat", "targetText, timeout, retryDelay",
     {C::timing, "doc.text.magnifyingglass", {P::targetText, P::timeout, P::retryDelay}, false, false, false, false, std::nullopt,
      {}},
     "Waits until a line matching the regular expression (targetText) appears in the session's captured logcat stream, scanning only output produced AFTER the step starts — pre-existing matches are ignored. Polls the capture file every retryDelay seconds until timeout. Use it to verify state that never shows on screen — a backend event received, a locale/config actually applied, an SDK initialized — without modifying or rebuilding the app under test. Note: unless the session was created with verbose logcat, the captured stream is filtered to the app's own process, so lines from other processes will not match. Android only: the iOS Simulator has no logcat, so this brick reports 'not supported' on iOS."},
}};

// Compares each row's type, converted to a number, with the row's index. For example, preflight
// must be 0 and wait must be 13, since it is the fourteenth row. A swap of two rows, a row entered
// twice or an enumerator inserted in the middle of BrickType breaks the match. An enumerator
// inserted before takeScreenshot would raise that value from 14 to 15 while its row stays at index
// 14, and the result would be false. It is constexpr so that the static_assert below can call it.
constexpr bool rowsInDeclarationOrder() {
    // The bound is the array size of 38, not a count of enumerators. If a row is removed and the
    // size is left alone, std::array value-initializes the last element; its type then becomes 0,
    // which is not 37, and the check fails.
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        if (static_cast<std::size_t>(kEntries[i].type) != i) return false;
    // Reached only when each index has matched, which also proves that no type occurs twice.
    return true;
}
// Turns a misplaced row into a build error, because at run time entry() would return another
// brick's texts and traits without any sign of it. To add a brick, put its row at the position of
// its enumerator and raise the array size; one row more than the size doesn't compile, and one row
// fewer fails this check. The check looks at the type alone, so a wrong title, parameter set or
// help text in the right row still passes.
static_assert(rowsInDeclarationOrder(), "every brick has its row, in declaration order");

} // namespace

// The span refers to the static table and copies nothing, so it stays valid for the whole run and
// may be kept. Its elements are const. Position equals enumerator value, so entries()[13] is the
// row that entry(BrickType::wait) returns; a list meant for another order or grouping has to be
// sorted by the caller on its own copy.
std::span<const BrickCatalogueEntry> BrickCatalogue::entries() { return kEntries; }

// Finds the row in constant time, relying on the order proved by the static_assert above. The
// reference points into the static table, so it never dangles and callers needn't copy the entry.
// For BrickType::wait the index is 13, which is below 38, and the row titled "Wait" is returned.
const BrickCatalogueEntry& BrickCatalogue::entry(BrickType type) {
    // The cast accepts any number that was forced into the enum. A negative one becomes a very
    // large size_t, so the single upper bound check below covers it as well.
    const auto index = static_cast<std::size_t>(type);
    // Valid indices are 0 to 37. Anything above ends the process, in release builds too, unlike an
    // assert that NDEBUG removes. No exception is thrown, so a caller can't recover; a number or
    // text from outside must be turned into a valid BrickType before this call. An enumerator
    // added after the last one also ends up here until it has a row.
    if (index >= kEntries.size()) std::abort(); // not a BrickType: a programming error
    // The bounds check has to come first, because operator[] of std::array is not required to
    // check the index.
    return kEntries[index];
}

} // namespace kelvora
