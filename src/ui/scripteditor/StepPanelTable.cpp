/*
 * Builds, as plain data, the rows of controls that edit one script step, chosen by the step's
 * brick type. parameterRows() picks a builder by the brick's category, and that builder assembles
 * rows from the small helpers at the top; commonRows() adds the settings that do not depend on the
 * category. No row holds a step: a control carries either a pointer to a parameter member or a
 * choice/choose pair of functions, and the step is supplied when the control is read or written.
 * errorKeys() then walks finished rows and lists the validation keys they can show.
 */
#include "ui/scripteditor/StepPanelTable.h"

#include <algorithm>
#include <array>

#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace panel_table {

using Kind = PanelControlKind;
using Row = PanelRow;

// Goes with the time zone, date, time and time travel bricks; the rows for density, screen size,
// override reset and logcat use the no-root text below instead.
constexpr const char* kRootWarning =
    "Android only — not supported on the iOS Simulator. Requires an emulator image that allows adb root "
    "(AOSP / Google APIs, not Google Play).";
constexpr const char* kNoRootWarning =
    "Android only — not supported on the iOS Simulator. No adb root needed; works on any emulator image.";
constexpr const char* kNoParameters = "No additional parameters required";

// The control stores which member to edit, not its value, so one row description serves whatever
// step it is later applied to. The key is a separate string and need not equal the member's name.
PanelControl textField(std::string key, std::optional<std::string> BrickParameters::*member, std::string placeholder) {
    PanelControl c;
    c.kind = Kind::text;
    c.key = std::move(key);
    c.text = member;
    c.placeholder = std::move(placeholder);
    return c;
}

// Starts as a text field and then changes the kind, because the value may be a number or the word
// "reset" and so has to stay a string. The 160 is an upper limit, not a fixed width.
PanelControl overrideField(std::string key, std::optional<std::string> BrickParameters::*member, std::string placeholder) {
    PanelControl c = textField(std::move(key), member, std::move(placeholder));
    c.kind = Kind::overrideText;
    c.width = 160;
    c.widthIsMaximum = true;
    return c;
}

// The width is fixed unless widthIsMaximum is set, which turns it into an upper limit; the minutes
// offset uses that form.
PanelControl integerField(std::string key, std::optional<std::int64_t> BrickParameters::*member, std::string placeholder,
                          int width, bool widthIsMaximum = false) {
    PanelControl c;
    c.kind = Kind::integer;
    c.key = std::move(key);
    c.integer = member;
    c.placeholder = std::move(placeholder);
    c.width = width;
    c.widthIsMaximum = widthIsMaximum;
    return c;
}

// Leaving out the width passes 0, as the wait and tap-at-point durations do; the fields that sit
// side by side pass 70.
PanelControl decimalField(std::string key, std::optional<double> BrickParameters::*member, std::string placeholder,
                          int width = 0) {
    PanelControl c;
    c.kind = Kind::decimal;
    c.key = std::move(key);
    c.decimal = member;
    c.placeholder = std::move(placeholder);
    c.width = width;
    return c;
}

// Sets only kind and key and binds no member. The caller adds a member pointer or choice/choose
// functions where the kind needs them; time zone, date and time controls are used with the key
// alone.
PanelControl plainControl(Kind kind, std::string key) {
    PanelControl c;
    c.kind = kind;
    c.key = std::move(key);
    return c;
}

// The errorKey names the validation error that belongs to this row. An empty one keeps the row out
// of errorKeys(), which is how optional fields are marked as never flagged.
Row group(std::string title, std::string symbol, std::string errorKey, PanelControl control) {
    Row r;
    r.kind = Row::Kind::group;
    r.title = std::move(title);
    r.symbol = std::move(symbol);
    r.errorKey = std::move(errorKey);
    r.control = std::move(control);
    return r;
}

Row textRow(Row::Kind kind, std::string text) {
    Row r;
    r.kind = kind;
    r.text = std::move(text);
    return r;
}

// The children are complete rows of their own, each with its own error key, so anything that walks
// a panel has to descend into them.
Row sideBySide(std::vector<Row> children, int spacing) {
    Row r;
    r.kind = Row::Kind::row;
    r.children = std::move(children);
    r.spacing = spacing;
    return r;
}

// Sets no error key, and its kind is not the one collectKeys() looks for, so a captioned row adds
// nothing to errorKeys().
Row captioned(std::string caption, PanelControl control) {
    Row r;
    r.kind = Row::Kind::captioned;
    r.title = std::move(caption);
    r.control = std::move(control);
    return r;
}

// A bare control row: the toggle carries its own title, so there is no label above it and no error
// key.
Row partialMatchToggle() {
    PanelControl c = plainControl(Kind::toggle, "partialMatch");
    c.title = "Partial Match";
    c.flag = &BrickParameters::partialMatch;
    Row r;
    r.kind = Row::Kind::control;
    r.control = std::move(c);
    return r;
}

// Binds no member, so whatever handles the matchIndex kind has to know where the number is stored.
// The "auto" is placeholder text and puts nothing into the step.
PanelControl matchIndexField() {
    PanelControl c = plainControl(Kind::matchIndex, "matchIndex");
    c.placeholder = "auto";
    c.width = 60;
    return c;
}

// The "Partial Match" toggle beside the never-flagged "Match Index" group.
Row matchOptions() { return sideBySide({partialMatchToggle(), group("Match Index", "number", "", matchIndexField())}, 16); }

PanelControl targetTextField() { return textField("targetText", &BrickParameters::targetText, "Text to find on screen"); }

// A brick without a case here gets an empty panel, so a new emulator brick needs its own case,
// even if only to show the "no parameters" caption.
std::vector<Row> emulatorRows(BrickType brick) {
    switch (brick) {
    case BrickType::cleanLaunch: return {textRow(Row::Kind::caption, "Stop → Wipe → Launch → Boot → Install → Launch App")};
    case BrickType::wipeEmulator:
    case BrickType::stopEmulator:
    case BrickType::launchEmulator: return {textRow(Row::Kind::caption, kNoParameters)};
    case BrickType::setTimezone:
        return {group("Timezone", "globe", "timeZoneId", plainControl(Kind::timeZone, "timeZoneId")),
                textRow(Row::Kind::warning, kRootWarning)};
    case BrickType::setDate:
        return {group("Date", "calendar", "dateString", plainControl(Kind::date, "dateString")),
                textRow(Row::Kind::help, "Keeps the current time of day; replaces the calendar date."),
                textRow(Row::Kind::warning, kRootWarning)};
    case BrickType::setTime:
        return {group("Time (24-hour)", "clock", "timeString", plainControl(Kind::time, "timeString")),
                textRow(Row::Kind::help, "Keeps the current date; replaces the wall-clock time."),
                textRow(Row::Kind::warning, kRootWarning)};
    case BrickType::timeTravel:
        return {group("Offset (minutes)", "clock.badge.questionmark", "minutesOffset",
                      integerField("minutesOffset", &BrickParameters::minutesOffset, "e.g. 60 or -90", 160, true)),
                textRow(Row::Kind::help, "Shifts the emulator clock relative to now. Positive = forward, negative = backward."),
                textRow(Row::Kind::warning, kRootWarning)};
    case BrickType::setDensity:
        return {group("Density (dpi)", "ruler", "densityDpi",
                      overrideField("densityDpi", &BrickParameters::densityDpi, "e.g. 213, or reset")),
                textRow(Row::Kind::help,
                        "Overrides the display density bucket (wm density) — an integer dpi, or 'reset' to restore the "
                        "device default. The override outlives the run: finish with a 'reset' step, or start the "
                        "scenario with Clean Launch."),
                textRow(Row::Kind::warning, kNoRootWarning)};
    case BrickType::setScreenSize:
        // The keys "width" and "height" differ from the members screenWidth and screenHeight.
        // Validation errors are matched by key, so renaming a member does not call for a new key,
        // while changing a key here has to go together with validation.
        return {group("Width (px)", "aspectratio", "width",
                      overrideField("width", &BrickParameters::screenWidth, "e.g. 1280, or reset")),
                group("Height (px)", "aspectratio", "height",
                      overrideField("height", &BrickParameters::screenHeight, "e.g. 800, or reset")),
                textRow(Row::Kind::help,
                        "Overrides the screen resolution (wm size) — integers in both fields, or 'reset' in both to "
                        "restore the device default. The override outlives the run: finish with a 'reset' step, or "
                        "start the scenario with Clean Launch."),
                textRow(Row::Kind::warning, kNoRootWarning)};
    case BrickType::resetDeviceOverrides:
        return {textRow(Row::Kind::help,
                        "Restores the device defaults in one step: wm density reset + wm size reset + clears the "
                        "per-app locale override of the app under test (Android 13+). Use as the last step after Set "
                        "Density / Set Screen Size or language experiments — on a physical device these overrides "
                        "survive Clean Launch."),
                textRow(Row::Kind::warning, kNoRootWarning)};
    default: return {};
    }
}

std::vector<Row> timingRows(BrickType brick) {
    switch (brick) {
    case BrickType::wait:
        return {group("Duration (seconds)", "timer", "duration",
                      decimalField("duration", &BrickParameters::duration, "e.g. 2.0"))};
    case BrickType::waitForLabelToDisappear:
        return {group("Text expected to disappear", "text.magnifyingglass", "targetText",
                      textField("targetText", &BrickParameters::targetText, "e.g. Loading…")),
                partialMatchToggle()};
    case BrickType::waitForScreenChange:
        // The placeholders 3, 0 and 1 are hints shown in an empty field; nothing here writes them
        // into the step. The help text quotes the same default of 3, so the two should change
        // together.
        return {group("Min Changes", "number", "minChange", integerField("minChange", &BrickParameters::minChange, "3", 60)),
                group("Min Pixels %", "square.grid.3x3", "minPixelPercent",
                      integerField("minPixelPercent", &BrickParameters::minPixelPercent, "0", 60)),
                group("Stable Polls", "checkmark.circle", "stablePolls",
                      integerField("stablePolls", &BrickParameters::stablePolls, "1", 60)),
                textRow(Row::Kind::help,
                        "Snapshots the screen's LABELS at start and polls until this many of them differ (appeared + "
                        "disappeared). A row swapping one word counts as 2, so the default of 3 skips single-label "
                        "transitions — lower it to 1–2 for a toast or a badge; raise it on a screen with self-updating "
                        "labels (a clock, counters), or the wait ends on the ticking alone. Min Pixels % adds a SECOND "
                        "path for changes with no new words — a repaint, an image, a highlight (0 = off; 3 is a good "
                        "start). Stable Polls demands the threshold hold that many consecutive polls, which rides out "
                        "an animation's intermediate frames.")};
    case BrickType::assertLogcat: {
        // Built ahead of the row because the regular expression is shown in a monospaced font,
        // which textField() has no argument for.
        PanelControl pattern = textField("targetText", &BrickParameters::targetText, "e.g. Locale changed to .* applied");
        pattern.monospaced = true;
        return {group("Logcat Pattern (regex)", "doc.text.magnifyingglass", "targetText", std::move(pattern)),
                textRow(Row::Kind::help,
                        "Waits until a line matching this regular expression appears in the device logcat — counting "
                        "only output produced after the step starts. Poll interval = Retry Delay, gives up after "
                        "Timeout. Unless the session uses verbose logcat, only the app's own log lines are captured."),
                textRow(Row::Kind::warning, kNoRootWarning)};
    }
    default: return {};
    }
}

// Declared early because the button pair rows below use it, while its definition comes later with
// the other pickers.
PanelControl pairPicker();

std::vector<Row> elementSearchRows(BrickType brick) {
    // The picker for the stored coordinates has an empty error key, so only the two button texts
    // can be flagged for this brick.
    if (brick == BrickType::findButtonPair) {
        return {group("First Button Text", "1.circle", "targetText",
                      textField("targetText", &BrickParameters::targetText, "e.g. Cancel")),
                group("Second Button Text", "2.circle", "secondTargetText",
                      textField("secondTargetText", &BrickParameters::secondTargetText, "e.g. OK")),
                sideBySide({group("Store Coordinates Of", "scope", "", pairPicker()), partialMatchToggle()}, 16)};
    }
    if (brick == BrickType::assertLabelAbsent)
        return {group("Text expected to be ABSENT", "xmark.seal", "targetText",
                      textField("targetText", &BrickParameters::targetText, "e.g. Error")),
                partialMatchToggle()};
    if (brick == BrickType::findLabel)
        return {group("Target Text", "text.magnifyingglass", "targetText", targetTextField()), matchOptions()};
    // Other bricks of this category get an empty panel instead of an error.
    return {};
}

// A pop-up over an enumeration: "— Select —" (none) first, then every case by its title.
template <class Enum, std::size_t N>
PanelControl enumPicker(std::string key, std::optional<Enum> BrickParameters::*member, const std::array<Enum, N>& cases) {
    // Options and cases share one order, so option i stands for cases[i]; the none entry is not in
    // the list but announced by hasNoneOption. With the swipe directions, index 2 is "up" both
    // when read and when written.
    PanelControl c = plainControl(Kind::picker, std::move(key));
    c.hasNoneOption = true;
    for (Enum e : cases) c.options.push_back(displayName(e));
    // Both functions capture the member pointer and the array by value. Some callers pass a
    // temporary array, which is gone once the row is built, so a captured reference would dangle.
    c.choice = [member, cases](const ScriptStep& s) -> std::optional<int> {
        for (std::size_t i = 0; i < N; ++i)
            if (s.*member == cases[i]) return static_cast<int>(i);
        // An empty member equals none of the cases and ends up here, as does a stored value
        // missing from the list.
        return std::nullopt;
    };
    c.choose = [member, cases](ScriptStep& s, std::optional<int> i) {
        // None clears the member. An index is used unchecked, so it has to lie in 0 to N-1, which
        // holds for positions taken from the options.
        s.*member = i ? std::optional<Enum>(cases[static_cast<std::size_t>(*i)]) : std::nullopt;
    };
    return c;
}

// The order fixes both the order in the pop-up and the index of each direction. Steps store the
// enumerator, so reordering this list does not change existing steps.
constexpr std::array<SwipeDirection, 4> kSwipeDirections{SwipeDirection::left, SwipeDirection::right, SwipeDirection::up,
                                                          SwipeDirection::down};

PanelControl pairPicker() {
    PanelControl pair = plainControl(Kind::picker, "pairTargetIndex");
    pair.width = 100;
    pair.options = {Texts::shared().lookup("First"), Texts::shared().lookup("Second")};
    // Absent reads as the first button; a stored index of neither button selects nothing.
    pair.choice = [](const ScriptStep& s) -> std::optional<int> {
        // An empty index gives 0 and shows "First", a stored 1 shows "Second", and a stored 2
        // shows no selection but stays in the step until the user picks something.
        const auto index = s.pairTargetIndex.value_or(0);
        if (index == 0 || index == 1) return static_cast<int>(index);
        return std::nullopt;
    };
    // The index is stored as it comes, none included; none then reads back as "First".
    pair.choose = [](ScriptStep& s, std::optional<int> i) { s.pairTargetIndex = i; };
    return pair;
}

// Rows are collected instead of returned per brick, because the direction picker is shared: every
// swipe brick gets it, and two of them add their own percentages after it.
std::vector<Row> gestureRows(BrickType brick) {
    std::vector<Row> rows;
    if (usesSwipeDirection(brick)) {
        rows.push_back(group("Swipe Direction", "hand.draw", "swipeDirection",
                             enumPicker("swipeDirection", &BrickParameters::swipeDirection, kSwipeDirections)));
        // Swiping an element asks for one distance, whereas swiping the screen asks for a start
        // and an end percentage, each with its own error key.
        if (brick == BrickType::swipeElement)
            rows.push_back(group("Distance Percent", "percent", "distancePercent",
                                 integerField("distancePercent", &BrickParameters::distancePercent, "e.g. 50", 80)));
        if (brick == BrickType::swipeScreen)
            rows.push_back(sideBySide(
                {group("Start %", "arrow.up", "startPercent",
                       integerField("startPercent", &BrickParameters::startPercent, "e.g. 80", 70)),
                 group("End %", "arrow.down", "endPercent",
                       integerField("endPercent", &BrickParameters::endPercent, "e.g. 20", 70))},
                12));
    }
    // Tested independently of the swipe block, so a brick for which neither test holds ends with
    // an empty list.
    if (usesPinchDirection(brick)) {
        rows.push_back(group("Pinch Direction", "arrow.up.left.and.arrow.down.right", "pinchDirection",
                             enumPicker("pinchDirection", &BrickParameters::pinchDirection,
                                        std::array<PinchDirection, 2>{PinchDirection::in, PinchDirection::out})));
        rows.push_back(sideBySide(
            {group("Distance (px)", "ruler", "pinchDistance",
                   integerField("pinchDistance", &BrickParameters::pinchDistance, "e.g. 200", 80)),
             group("Angle (°)", "angle", "pinchAngle", decimalField("pinchAngle", &BrickParameters::pinchAngle, "45", 70))},
            12));
    }
    return rows;
}

// Takes the row by value and hands it back with the condition attached, so it can wrap a row
// inside a sideBySide() list. The condition gets the step as an argument and can be asked again
// after each edit.
Row visibleWhile(Row row, std::function<bool(const ScriptStep&)> condition) {
    row.visibleWhen = std::move(condition);
    return row;
}

// The hold time shares the duration member and error key with the wait brick, so changes to that
// parameter concern both.
std::vector<Row> tapAtPointRows() {
    return {group("Hold Duration (seconds)", "hand.tap", "duration",
                  decimalField("duration", &BrickParameters::duration, "e.g. 1.0"))};
}

std::vector<Row> tapButtonRows() {
    return {group("Button Text", "hand.tap.fill", "targetText", targetTextField()), matchOptions()};
}

std::vector<Row> fillFieldRows() {
    // Bound through optionalFlag and not flag, since verifyFirstChar can also be unset, which the
    // plain toggle of partialMatch does not provide for.
    PanelControl verify = plainControl(Kind::optionalToggle, "verifyFirstChar");
    verify.title = "Verify First Char";
    verify.optionalFlag = &BrickParameters::verifyFirstChar;
    verify.help = "After typing the first character, take a fresh screenshot and confirm the hint label moved or "
                  "disappeared. Catches disabled widgets that silently swallow input. Disable only for UIs whose hint "
                  "never animates on focus.";
    // Built by hand as a bare control row, like the partial match toggle it sits beside; it has no
    // error key.
    Row verifyRow;
    verifyRow.kind = Row::Kind::control;
    verifyRow.control = std::move(verify);
    return {group("Hint Text (find input)", "character.cursor.ibeam", "targetText",
                  textField("targetText", &BrickParameters::targetText, "Hint text to find on screen")),
            group("Text to Type", "text.cursor", "inputText",
                  textField("inputText", &BrickParameters::inputText, "e.g. tester@example.com")),
            sideBySide({partialMatchToggle(), std::move(verifyRow), group("Match Index", "number", "", matchIndexField())},
                       16)};
}

// Only the first button text can be flagged; the second button and the popup text are optional and
// have empty keys. The expected popup text is kept in inputText, the member that holds the typed
// text for the fill brick. "Tap Button" depends on a second button text being present and not
// empty, as there is nothing to choose between otherwise.
std::vector<Row> handlePopupRows() {
    return {group("Button Text", "1.circle", "targetText", textField("targetText", &BrickParameters::targetText, "e.g. OK")),
            group("Second Button (optional, for two-button popups)", "2.circle", "",
                  textField("secondTargetText", &BrickParameters::secondTargetText, "e.g. Cancel")),
            group("Expected Popup Text (optional)", "text.magnifyingglass", "",
                  textField("inputText", &BrickParameters::inputText, "e.g. Are you sure?")),
            sideBySide({visibleWhile(group("Tap Button", "hand.tap", "", pairPicker()),
                                     [](const ScriptStep& s) { return s.secondTargetText && !s.secondTargetText->empty(); }),
                        partialMatchToggle()},
                       16)};
}

std::vector<Row> handlePermissionRows() {
    return {group("Permission Action", "lock.shield", "permissionAction",
                  enumPicker("permissionAction", &BrickParameters::permissionAction,
                             std::array<PermissionAction, 2>{PermissionAction::allow, PermissionAction::deny}))};
}

// "Off" is a stored mode of its own, at index 2, and differs from the none entry, which clears the
// member.
std::vector<Row> autoHandleRows() {
    return {group("Auto-Handle Mode", "lock.shield.fill", "permissionAutoMode",
                  enumPicker("permissionAutoMode", &BrickParameters::permissionAutoMode,
                             std::array<PermissionAutoMode, 3>{PermissionAutoMode::allow, PermissionAutoMode::deny,
                                                               PermissionAutoMode::off})),
            textRow(Row::Kind::help,
                    "Arms a background responder that auto-taps any system permission dialog before every UI step "
                    "(find / tap / fill / swipe / pinpad). Stays on until you add this brick again with 'Off' or the "
                    "session ends. Off by default. 'Target language' sets the dialog OCR language for a non-Latin "
                    "device locale.")};
}

// The digit is kept as text in targetText, so this field alone does not stop longer input; the
// placeholder states the expected form.
std::vector<Row> pinpadRows() {
    return {group("PINPAD Digit", "number.square", "targetText",
                  textField("targetText", &BrickParameters::targetText, "Single digit 0–9, e.g. 7"))};
}

// The wait and hold fields are flagged by "duration", which validation reports for them.
Row secondsGroup(std::string title, std::string placeholder) {
    // The title changes with the brick (a wait after a tap, a hold), yet each such field edits the
    // one duration member. A panel should therefore contain at most one of them.
    return group(std::move(title), "timer", "duration",
                 decimalField("duration", &BrickParameters::duration, std::move(placeholder), 70));
}

// errorKeys() gives targetText, secondTargetText and duration for these rows: the third is found
// inside the side-by-side row, and the toggle and the match index add none.
std::vector<Row> popupPickRows() {
    return {group("Trigger Button Text", "hand.tap", "targetText",
                  textField("targetText", &BrickParameters::targetText, "e.g. Choose location")),
            group("Popup Item Text", "list.bullet", "secondTargetText",
                  textField("secondTargetText", &BrickParameters::secondTargetText, "e.g. 101 – Berlin")),
            sideBySide({secondsGroup("Wait After Tap (sec)", "0.5"), partialMatchToggle(),
                        group("Match Index", "number", "", matchIndexField())},
                       16)};
}

std::vector<Row> listPickRows() {
    // No "— Select —": a step without a direction shows none selected and is flagged.
    PanelControl scroll = enumPicker("swipeDirection", &BrickParameters::swipeDirection, kSwipeDirections);
    scroll.hasNoneOption = false;
    scroll.width = 110;
    // Trigger and item use targetText and secondTargetText, the same pair as the popup brick, so
    // both panels show the same stored texts under different titles.
    return {group("Trigger Button Text", "hand.tap", "targetText",
                  textField("targetText", &BrickParameters::targetText, "e.g. English")),
            group("List Item Text", "list.bullet", "secondTargetText",
                  textField("secondTargetText", &BrickParameters::secondTargetText, "e.g. 简体")),
            sideBySide({group("Scroll Direction", "arrow.up.arrow.down", "swipeDirection", std::move(scroll)),
                        group("Max Swipes", "number", "maxSwipes",
                              integerField("maxSwipes", &BrickParameters::maxSwipes, "8", 60)),
                        secondsGroup("Wait (sec)", "0.5")},
                       16),
            partialMatchToggle(),
            textRow(Row::Kind::help,
                    "Taps the trigger, then scrolls the list that appears (in the chosen direction) until the item is "
                    "visible, up to Max Swipes. Set the target language below if the item is in a non-Latin script.")};
}

// The second text serves twice, as what is typed into the filter and as what is tapped, which is
// why there is no separate field for the typed text.
std::vector<Row> filterRows() {
    return {group("Filter Field Hint", "line.3.horizontal.decrease.circle", "targetText",
                  textField("targetText", &BrickParameters::targetText, "e.g. Filter bricks")),
            group("Result to Tap", "hand.tap", "secondTargetText",
                  textField("secondTargetText", &BrickParameters::secondTargetText, "e.g. Handle Permission")),
            matchOptions(),
            textRow(Row::Kind::help,
                    "Types the result into the filter field to narrow the list, then taps it — ignoring the text "
                    "echoed in the field itself, so the full result never double-matches. Set the target language "
                    "below for a non-Latin result.")};
}

std::vector<Row> rowControlRows() {
    // Filled by hand and not by enumPicker(), because controlSide is stored as a string and not as
    // an enumerator.
    PanelControl side = plainControl(Kind::segmented, "controlSide");
    side.width = 130;
    side.options = {Texts::shared().lookup("Left"), Texts::shared().lookup("Right")};
    // None reads as "right"; any other text than exactly "left" or "right" selects nothing.
    side.choice = [](const ScriptStep& s) -> std::optional<int> {
        // The comparison is exact: "left" gives 0, an unset side gives 1, and "Left" selects
        // nothing. Reading does not write the fallback "right" into the step.
        const std::string value = s.controlSide.value_or("right");
        if (value == "left") return 0;
        if (value == "right") return 1;
        return std::nullopt;
    };
    side.choose = [](ScriptStep& s, std::optional<int> i) {
        // A none selection is ignored here, unlike in enumPicker(), so a side once stored cannot
        // be cleared through this control.
        if (i) s.controlSide = *i == 0 ? "left" : "right";
    };
    return {group("Row Label Text", "text.magnifyingglass", "targetText",
                  textField("targetText", &BrickParameters::targetText, "e.g. Offline mode")),
            sideBySide({group("Control Side", "switch.2", "controlSide", std::move(side)), secondsGroup("Hold (sec)", "1.0"),
                        partialMatchToggle(), group("Match Index", "number", "", matchIndexField())},
                       16),
            textRow(Row::Kind::help,
                    "Finds the row by its label, then PROBES candidate points on the chosen side (switches sit right, "
                    "checkboxes/radios left) until a click visibly toggles the control. Holds for the given seconds to "
                    "confirm the app didn't revert the change. Fails as 'unresponsive' when the control is likely "
                    "disabled.")};
}

std::vector<Row> backPressRows() {
    return {textRow(Row::Kind::caption, "Sends the system Back button — no additional parameters")};
}

// The interaction panel's branches, tested in this order; the first match gives the rows.
struct InteractionBranch {
    // Holds a function instead of finished rows, so only the matching brick's rows are built, and
    // the table itself can be a compile-time constant.
    BrickType brick;
    std::vector<Row> (*rows)();
};
// The size is written out and has to grow with each new entry. Too many entries do not compile,
// but a size larger than the list leaves trailing entries with a null function, which
// interactionRows() would call if its brick matched.
constexpr std::array<InteractionBranch, 12> kInteractionBranches{{
    {BrickType::tapAtPoint, tapAtPointRows},
    {BrickType::tapButton, tapButtonRows},
    {BrickType::fillField, fillFieldRows},
    {BrickType::handlePopup, handlePopupRows},
    {BrickType::handlePermission, handlePermissionRows},
    {BrickType::setPermissionAutoHandle, autoHandleRows},
    {BrickType::tapPinpadDigit, pinpadRows},
    {BrickType::tapAndPickFromPopup, popupPickRows},
    {BrickType::pickFromList, listPickRows},
    {BrickType::filterAndTap, filterRows},
    {BrickType::toggleRowControl, rowControlRows},
    {BrickType::backPress, backPressRows},
}};

std::vector<Row> interactionRows(BrickType brick) {
    for (const auto& branch : kInteractionBranches)
        if (branch.brick == brick) return branch.rows();
    // A brick of this category that is absent from the table gets an empty panel.
    return {};
}

// Walks the rows depth first, a row before its children, and appends to out, so the keys come in
// the order the fields appear in the panel. The same list is passed down the recursion, which
// makes the duplicate check cover the whole panel and not one level.
void collectKeys(const std::vector<Row>& rows, std::vector<std::string>& out) {
    for (const Row& r : rows) {
        if (r.kind == Row::Kind::group && !r.errorKey.empty() &&
            std::find(out.begin(), out.end(), r.errorKey) == out.end())
            out.push_back(r.errorKey);
        // Runs for every row, not only side-by-side ones; the recursion ends where children is
        // empty. The visibleWhen condition is not consulted, so the key of a hidden group is
        // listed too.
        collectKeys(r.children, out);
    }
}

} // namespace panel_table

std::vector<PanelRow> StepPanelTable::parameterRows(BrickType brick) {
    using namespace panel_table;
    // There is no default case, so compilers that check enum switches can point out a category
    // added without a branch. A value outside the cases falls through to the empty list at the
    // end.
    switch (descriptor(brick).category) {
    case BrickCategory::emulatorControl: return emulatorRows(brick);
    // These bricks have no parameters of their own; the caption refers to the timeout field that
    // commonRows() supplies.
    case BrickCategory::appLifecycle: return {textRow(Row::Kind::caption, "Configure timeout below if needed")};
    case BrickCategory::timing: return timingRows(brick);
    case BrickCategory::capture: return {textRow(Row::Kind::caption, kNoParameters)};
    case BrickCategory::elementSearch: return elementSearchRows(brick);
    case BrickCategory::interaction: return interactionRows(brick);
    case BrickCategory::gesture: return gestureRows(brick);
    }
    return {};
}

std::vector<PanelRow> StepPanelTable::commonRows(BrickType brick) {
    using namespace panel_table;
    PanelControl policy = plainControl(Kind::picker, "failurePolicy");
    policy.width = 140;
    // The list order has to match the numeric values of the enumerators, starting at 0, because
    // the functions below cast between policy and index directly. A policy inserted or moved in
    // the enumeration needs the same change here.
    for (auto p : {FailurePolicy::finishSession, FailurePolicy::pauseSession, FailurePolicy::ignore})
        policy.options.push_back(displayName(p));
    policy.choice = [](const ScriptStep& s) -> std::optional<int> { return static_cast<int>(s.failurePolicy); };
    policy.choose = [](ScriptStep& s, std::optional<int> i) {
        // The policy is not optional, so none has nothing to store and leaves the step as it was.
        if (i) s.failurePolicy = static_cast<FailurePolicy>(*i);
    };

    std::vector<Row> rows{captioned("On Failure", std::move(policy))};
    // The timeout row appears only for bricks that declare that parameter, whereas the policy and
    // retry rows are added for every brick.
    if (hasParam(brick, BrickParam::timeout))
        rows.push_back(captioned("Timeout (s)", decimalField("timeout", &BrickParameters::timeout, "—", 70)));
    PanelControl retries = plainControl(Kind::count, "retryCount");
    // Bound through count and not integer, as retryCount is a plain number without a none state;
    // the "0" is only a placeholder.
    retries.count = &BrickParameters::retryCount;
    retries.placeholder = "0";
    retries.width = 50;
    rows.push_back(captioned("Retries", std::move(retries)));
    Row delay = captioned("Retry Delay (s)", decimalField("retryDelay", &BrickParameters::retryDelay, "—", 70));
    // A delay matters only between attempts, so the condition holds from one retry upwards: 0
    // hides the row, 1 shows it. It only reads the step, so a delay already entered survives a
    // return to 0 retries.
    delay.visibleWhen = [](const ScriptStep& s) { return s.retryCount >= 1; };
    rows.push_back(std::move(delay));
    return rows;
}

// Gives an empty list for the rows of commonRows(), which are all captioned. Each key occurs once,
// in the order of its first appearance.
std::vector<std::string> StepPanelTable::errorKeys(const std::vector<PanelRow>& rows) {
    std::vector<std::string> out;
    panel_table::collectKeys(rows, out);
    return out;
}

} // namespace kelvora::ui
