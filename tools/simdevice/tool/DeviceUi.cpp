/*
 * Combines the scenario's read-only app definitions with the device's mutable JSON to describe the
 * current screen, and applies input by changing that JSON. Each running app has an entry under
 * "apps" with its screen stack, dialog, focus, keyboard flag and per-screen state, while
 * "foreground" selects the entry that input reaches. Taps, long presses and swipes lay out
 * currentScreen() and search its hit regions, then use the region's index to find the raw element
 * in screenTemplate(), where the actions and ids are read. applyAction carries out the transitions
 * and calls showScreen, back, goHome or launch. Log lines, fresh launches and the loss of the
 * device are only collected in UiEffects, for the caller to act on.
 */
#include "simdevice/tool/DeviceUi.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "simdevice/renderer/ScreenRenderer.h"

namespace kelvora::fakes {

using nlohmann::json;

namespace {

// Drops the last UTF-8 code point.
void popCodePoint(std::string& text) {
    // Needed before the subtraction below, where size() - 1 would wrap around for an empty text.
    if (text.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, so deleting "é", stored as
    // C3 A9, removes both bytes and leaves valid UTF-8.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

// Anything stored under the key that is not an object, null included, is replaced by an empty one.
// The reference points into the parent and lasts only as long as that entry does.
json& ensureObject(json& parent, const std::string& key) {
    if (!parent.contains(key) || !parent[key].is_object()) parent[key] = json::object();
    return parent[key];
}

// The items a list shows: with "filterBy": "<field id>", only those whose text contains the
// field's content, ignoring ASCII case (all of them while the field is empty).
json visibleListItems(const json& list, const json& state) {
    // Drawing and hit handling both filter through this function. They must agree, because a hit's
    // itemIndex counts the visible rows and not the rows in the scenario.
    const json items = list.value("items", json::array());
    const std::string field = list.value("filterBy", "");
    if (field.empty()) return items;
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // A null state, as passed for the home screen, has no "fields" and gives an empty query.
    // find("") succeeds at 0 for every text, so the whole list is shown.
    const std::string query =
        state.contains("fields") && state["fields"].contains(field) ? lower(state["fields"][field]) : "";
    json shown = json::array();
    for (const json& item : items) {
        const std::string text = item.is_object() ? item.value("text", "") : item.get<std::string>();
        if (lower(text).find(query) != std::string::npos) shown.push_back(item);
    }
    return shown;
}

} // namespace

// The index must be the position in the template's "elements". currentScreen neither adds nor
// removes elements, so a hit's elementIndex gives the same key under which the state was stored.
std::string elementKey(const json& element, size_t index) {
    std::string id = element.value("id", "");
    return id.empty() ? "#" + std::to_string(index) : id;
}

// Both references are kept, so the scenario and the device must outlive this object. The repairs
// below let the other methods index "apps" without testing its type.
DeviceUi::DeviceUi(const json& scenario, json& device) : scenario_(scenario), device_(device) {
    if (!device_.contains("apps") || !device_["apps"].is_object()) device_["apps"] = json::object();
    if (!device_.contains("foreground")) device_["foreground"] = "";
}

// The reference leads into the scenario or to fallbackApp_. The latter is rebuilt on each call for
// a package the scenario does not describe, so use the result before asking for another such
// package.
const json& DeviceUi::appDefinition(const std::string& package) const {
    if (scenario_.contains("apps") && scenario_["apps"].contains(package)) return scenario_["apps"][package];
    // An app the scenario does not describe shows one screen with its name.
    json label = {{"type", "label"}, {"text", package}, {"x", 60}, {"y", 300}, {"fontSize", 56}};
    json screen = json::object();
    screen["elements"] = json::array({label});
    json& fallback = const_cast<json&>(fallbackApp_);
    fallback = json::object();
    fallback["start"] = "main";
    fallback["screens"] = {{"main", screen}};
    return fallbackApp_;
}

// An empty name stands for the home screen.
std::string DeviceUi::foregroundPackage() const { return device_.value("foreground", ""); }

std::string DeviceUi::focusedPackage() const {
    const json* a = app();
    if (a && a->contains("dialog") && (*a)["dialog"].is_object()) {
        const std::string owner = (*a)["dialog"].value("owner", "");
        if (!owner.empty()) return owner;
    }
    return foregroundPackage();
}

// Null on the home screen, and also when the foreground package has no entry under "apps", so
// callers check it first. The pointer leads into the device state and dies when stop() erases the
// entry.
json* DeviceUi::app() {
    std::string package = foregroundPackage();
    if (package.empty() || !device_["apps"].contains(package)) return nullptr;
    return &device_["apps"][package];
}

const json* DeviceUi::app() const { return const_cast<DeviceUi*>(this)->app(); }

// An app counts as running while it has an entry, so one sent to the background by goHome still
// does; stop() ends that.
bool DeviceUi::isRunning(const std::string& package) const { return device_["apps"].contains(package); }

std::string DeviceUi::currentScreenName() const {
    const json* a = app();
    if (!a || (*a)["stack"].empty()) return "";
    return (*a)["stack"].back().get<std::string>();
}

bool DeviceUi::keyboardShown() const {
    const json* a = app();
    return a && a->value("keyboard", false);
}

std::string DeviceUi::focusedField() const {
    const json* a = app();
    return a ? a->value("focused", "") : "";
}

// Returns a copy, which lets currentScreen write live values into it without touching the
// scenario. A screen name the app does not define gives an empty object.
json DeviceUi::screenTemplate() const {
    const json* a = app();
    if (!a) {
        if (device_.contains("home") && device_["home"].is_object()) return device_["home"];
        // The launcher: one row per installed app, tap to launch.
        json elements = json::array({{{"type", "label"}, {"text", "Home"}, {"x", 60}, {"y", 200},
                                      {"fontSize", 72}, {"bold", true}}});
        // Rows are 140 apart, so the first three apps sit at y 400, 540 and 680.
        int y = 400;
        if (device_.contains("installed")) {
            for (const json& package : device_["installed"]) {
                std::string p = package.get<std::string>();
                std::string label = appDefinition(p).value("label", p);
                elements.push_back({{"type", "label"}, {"id", "launch:" + p}, {"text", label}, {"x", 60},
                                    {"y", y}, {"fontSize", 48}, {"tap", {{"launch", p}}}});
                y += 140;
            }
        }
        return {{"elements", elements}};
    }
    const json& def = appDefinition(foregroundPackage());
    return def["screens"].value(currentScreenName(), json::object());
}

// Dereferences app() unchecked, so call it only while an app is in front. The state is stored by
// screen name: a screen that appears twice in the stack shares one state, and going back finds the
// earlier fields and scroll offsets again.
json& DeviceUi::screenState() {
    json* a = app();
    json& screens = ensureObject(*a, "screens");
    return ensureObject(screens, currentScreenName());
}

// Starts from the template and overlays what the user has changed. Without stored state the
// template's own text, switch position and scroll offset remain.
ScreenDescription DeviceUi::currentScreen() const {
    json screen = screenTemplate();
    const json* a = app();
    if (a) {
        const json& state = (*a)["screens"].value(currentScreenName(), json::object());
        std::string focused = a->value("focused", "");
        if (screen.contains("elements")) {
            json& elements = screen["elements"];
            for (size_t i = 0; i < elements.size(); ++i) {
                json& e = elements[i];
                std::string key = elementKey(e, i);
                std::string type = e.value("type", "label");
                if (type == "textField") {
                    if (state.contains("fields") && state["fields"].contains(key)) e["text"] = state["fields"][key];
                    // Keys are never empty, so an empty focus marks no field.
                    e["focused"] = focused == key;
                } else if (type == "switch") {
                    if (state.contains("switches") && state["switches"].contains(key)) e["on"] = state["switches"][key];
                } else if (type == "list") {
                    if (state.contains("scroll") && state["scroll"].contains(key)) e["scrollOffset"] = state["scroll"][key];
                    // Replacing the items here makes row positions, scroll limits and item indexes
                    // refer to the filtered list.
                    e["items"] = visibleListItems(e, state);
                }
            }
        }
        screen["keyboard"] = a->value("keyboard", false);
        if (a->contains("dialog") && (*a)["dialog"].is_object()) screen["dialog"] = (*a)["dialog"];
    }
    // Values given by the screen itself win over those of the device.
    if (!screen.contains("width")) screen["width"] = device_.value("screenWidth", 1080);
    if (!screen.contains("height")) screen["height"] = device_.value("screenHeight", 2400);
    if (!screen.contains("darkMode")) screen["darkMode"] = device_.value("darkMode", false);
    if (!screen.contains("statusBar") && device_.contains("statusBar")) screen["statusBar"] = device_["statusBar"];
    return screenDescriptionFromJson(screen);
}


// A name without a definition still yields a usable dialog, with the name as its title and one OK
// button that merely dismisses it.
json DeviceUi::dialogDefinition(const json& ref) const {
    if (ref.is_object()) return ref;
    std::string name = ref.is_string() ? ref.get<std::string>() : "";
    const json& def = appDefinition(foregroundPackage());
    if (def.contains("dialogs") && def["dialogs"].contains(name)) return def["dialogs"][name];
    return {{"title", name}, {"buttons", json::array({"OK"})}};
}

// With the stack [a, b], opening c gives [a, b, c], and back returns to b. With clearStack it
// gives [c], and back sends the app to the background unless c has its own back action.
void DeviceUi::showScreen(const std::string& name, bool clearStack) {
    json* a = app();
    if (!a) return;
    if (clearStack) (*a)["stack"] = json::array();
    (*a)["stack"].push_back(name);
    ensureObject(*a, "screens")[name] = json::object();  // a screen shown anew starts fresh
    (*a)["focused"] = "";
    (*a)["keyboard"] = false;
    (*a)["dialog"] = nullptr;
}

// The mark is kept in the screen's state, which showScreen empties. Opening the screen anew
// therefore yields the lines again, while returning to it with back does not.
std::vector<std::string> DeviceUi::takeShownLogcat() {
    std::vector<std::string> lines;
    if (!app()) return lines;
    const json tmpl = screenTemplate();
    if (!tmpl.contains("shownLogcat")) return lines;
    json& state = screenState();
    if (state.value("shownLogged", false)) return lines;
    state["shownLogged"] = true;
    const json& shown = tmpl["shownLogcat"];
    if (shown.is_string()) lines.push_back(shown.get<std::string>());
    if (shown.is_array())
        for (const json& line : shown) lines.push_back(line.get<std::string>());
    return lines;
}

void DeviceUi::applyAction(const json& action, UiEffects& effects) {
    if (!action.is_object()) return;
    // Conditions need an app's fields, so on the home screen they are skipped and the action runs.
    if (action.contains("when") && app()) {
        const json& state = screenState();
        for (auto it = action["when"].begin(); it != action["when"].end(); ++it) {
            // A field that was never typed into compares as empty, even if the template gives it a
            // text. The first mismatch drops the whole action in favour of "otherwise".
            std::string have;
            if (state.contains("fields") && state["fields"].contains(it.key())) have = state["fields"][it.key()];
            if (have != it->get<std::string>()) {
                if (action.contains("otherwise")) applyAction(action["otherwise"], effects);
                return;
            }
        }
    }
    json* a = app();
    if (a && action.value("dismissDialog", false)) (*a)["dialog"] = nullptr;
    if (a && action.contains("focus")) {
        (*a)["focused"] = action["focus"];
        (*a)["keyboard"] = true;
    }
    // Comes after "focus" so that it can override it: {"focus": "pin", "keyboard": false} focuses
    // the field without raising the keyboard.
    if (a && action.contains("keyboard")) (*a)["keyboard"] = action["keyboard"].get<bool>();
    if (action.contains("logcat")) {
        if (action["logcat"].is_string()) effects.logcat.push_back(action["logcat"]);
        if (action["logcat"].is_array()) {
            for (const json& line : action["logcat"]) effects.logcat.push_back(line.get<std::string>());
        }
    }
    // showScreen clears focus, keyboard and dialog. It has to run before the dialog step, or a
    // dialog named in the same action would vanish at once.
    if (a && action.contains("goTo")) showScreen(action["goTo"], action.value("clearStack", false));
    if ((a = app()) && action.contains("dialog")) {
        (*a)["dialog"] = dialogDefinition(action["dialog"]);
        (*a)["keyboard"] = false;
    }
    // Takes the same path as the back key, so with the keyboard up it only hides the keyboard.
    if (action.value("back", false)) back(effects);
    if (action.value("quit", false)) goHome();
    // Follows "quit", so one action can leave the current app and bring up another.
    if (action.contains("launch")) launch(action["launch"], effects);
    if (action.value("loseDevice", false)) effects.deviceLost = true;
}

// The first region that contains the point and does not pass the tap on decides the outcome.
void DeviceUi::tap(int x, int y, UiEffects& effects) {
    ScreenDescription screen = currentScreen();
    json tmpl = screenTemplate();
    json* a = app();
    for (const HitRegion& hit : layoutScreen(screen)) {
        if (!hit.frame.contains(x, y)) continue;
        switch (hit.kind) {
            case HitKind::dialogButton: {
                // Copied because the entry is cleared before the button's action runs, and that
                // action lives inside the dialog. Clearing first also lets the action open a new
                // dialog that stays.
                json dialog = (*a)["dialog"];
                (*a)["dialog"] = nullptr;
                // A button may be a plain string, which dismisses the dialog and does nothing
                // more.
                const json& button = dialog["buttons"][hit.itemIndex];
                if (button.is_object() && button.contains("tap")) applyAction(button["tap"], effects);
                return;
            }
            case HitKind::scrim:
                if ((*a)["dialog"].value("cancelable", true)) (*a)["dialog"] = nullptr;
                return;
            case HitKind::dialogBody:
            case HitKind::keyboard:
                return;
            case HitKind::listItem: {
                // Filters again as for drawing: with Alpha and Beta in the list and "be" in the
                // field, itemIndex 0 means Beta. The local copy keeps the item valid while its
                // action changes the state.
                const json items = visibleListItems(tmpl["elements"][hit.elementIndex], a ? screenState() : json());
                const json& item = items[hit.itemIndex];
                if (item.is_object() && item.contains("tap")) applyAction(item["tap"], effects);
                return;
            }
            case HitKind::element: {
                const json& e = tmpl["elements"][hit.elementIndex];
                // A disabled element swallows the tap; nothing beneath it reacts.
                if (!e.value("enabled", true)) return;
                std::string type = e.value("type", "label");
                std::string key = elementKey(e, hit.elementIndex);
                if (a && type == "textField") {
                    (*a)["focused"] = key;
                    (*a)["keyboard"] = true;
                } else if (a && type == "switch") {
                    json& switches = ensureObject(screenState(), "switches");
                    // The first toggle starts from the template: a switch declared on, with
                    // nothing stored yet, is stored as off.
                    bool on = switches.contains(key) ? switches[key].get<bool>() : e.value("on", false);
                    switches[key] = !on;
                } else if (type == "keypad") {
                    keypadTap(e, hit.frame, x, y, effects);
                } else if (!e.contains("tap") && type != "button") {
                    continue;  // a plain label or box lets the tap through to what lies below
                }
                // Runs after the built-in reaction, so the element's action can still change the
                // focus or keyboard just set.
                if (e.contains("tap")) applyAction(e["tap"], effects);
                return;
            }
        }
    }
}

// Unlike a tap, a long press passes through any element that has no enabled "longPress". A list
// row, dialog part, scrim or keyboard ends the search whether or not it has an action.
void DeviceUi::longPress(int x, int y, UiEffects& effects) {
    ScreenDescription screen = currentScreen();
    json tmpl = screenTemplate();
    for (const HitRegion& hit : layoutScreen(screen)) {
        if (!hit.frame.contains(x, y)) continue;
        if (hit.kind == HitKind::element) {
            const json& e = tmpl["elements"][hit.elementIndex];
            if (e.contains("longPress") && e.value("enabled", true)) {
                applyAction(e["longPress"], effects);
                return;
            }
            continue;
        }
        if (hit.kind == HitKind::listItem) {
            const json items = visibleListItems(tmpl["elements"][hit.elementIndex], app() ? screenState() : json());
            const json& item = items[hit.itemIndex];
            if (item.is_object() && item.contains("longPress")) applyAction(item["longPress"], effects);
        }
        return;
    }
}

void DeviceUi::keypadTap(const json& keypad, const Rect& frame, int x, int y, UiEffects& effects) {
    static const char* const kKeys[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", nullptr, "0", nullptr};
    // The size limits keep the divisions below from dividing by zero, since a width under 3 or a
    // height under 4 gives a cell size of 0.
    if (!keypad.contains("keyLogcat") || frame.width < 3 || frame.height < 4) return;
    // Integer division leaves spare pixels at the edge: at width 100 a column is 33 wide and
    // offset 99 gives 3, which min() brings back to the last column, 2.
    const int col = std::min(2, (x - frame.x) / (frame.width / 3));
    const int row = std::min(3, (y - frame.y) / (frame.height / 4));
    const int cell = row * 3 + col;
    // The bottom row is cells 9 to 11. The outer two take their labels from the keypad's
    // leftAction and rightAction, and without a label the tap writes nothing.
    std::string key = kKeys[cell] ? kKeys[cell] : keypad.value(cell == 9 ? "leftAction" : "rightAction", "");
    if (key.empty()) return;
    std::string line = keypad["keyLogcat"].get<std::string>();
    // Only the first placeholder is replaced; a line without one is written unchanged.
    if (const auto at = line.find("{key}"); at != std::string::npos) line.replace(at, 5, key);
    effects.logcat.push_back(line);
}

void DeviceUi::swipe(int x1, int y1, int x2, int y2, UiEffects& effects) {
    // A swipe that hardly moves counts as a long press at its starting point.
    if (std::abs(x2 - x1) < 16 && std::abs(y2 - y1) < 16) return longPress(x1, y1, effects);
    ScreenDescription screen = currentScreen();
    // A swipe from the left edge to the right is the iOS back gesture.
    if (x1 <= screen.width / 20 && x2 - x1 > screen.width / 4 && std::abs(y2 - y1) < screen.height / 10) {
        return back(effects);
    }
    if (!app()) return;
    for (const HitRegion& hit : layoutScreen(screen)) {
        if (!hit.frame.contains(x1, y1)) continue;
        // A dialog, its scrim or the keyboard blocks scrolling of what lies below.
        if (hit.kind != HitKind::element && hit.kind != HitKind::listItem) return;
        const ScreenElement& e = screen.elements[hit.elementIndex];
        if (e.type != ElementType::list) continue;
        Rect frame = elementFrame(e);
        int content = static_cast<int>(e.items.size()) * e.rowHeight;
        // Content shorter than the frame would give a negative limit, and std::clamp requires the
        // lower bound not to exceed the upper.
        int maxScroll = std::max(0, content - frame.height);
        // Dragging upwards scrolls down. Ten rows of 120 in a frame of 800 allow at most 400, so
        // offset 300 and a drag from y 900 to 700 end at 400 instead of 500.
        int offset = std::clamp(e.scrollOffset + (y1 - y2), 0, maxScroll);
        json tmpl = screenTemplate();
        ensureObject(screenState(), "scroll")[elementKey(tmpl["elements"][hit.elementIndex], hit.elementIndex)] = offset;
        return;
    }
}

// Text is appended at the end, as no cursor position is kept. Without a focused field the call
// does nothing.
void DeviceUi::typeText(const std::string& text) {
    json* a = app();
    if (!a) return;
    std::string focused = a->value("focused", "");
    if (focused.empty()) return;
    json& fields = ensureObject(screenState(), "fields");
    std::string current = fields.contains(focused) ? fields[focused].get<std::string>() : "";
    if (!fields.contains(focused)) {
        // Start from the text the screen gives the field.
        json tmpl = screenTemplate();
        for (size_t i = 0; tmpl.contains("elements") && i < tmpl["elements"].size(); ++i) {
            if (elementKey(tmpl["elements"][i], i) == focused) current = tmpl["elements"][i].value("text", "");
        }
    }
    fields[focused] = current + text;
}

void DeviceUi::key(UiKey key, UiEffects& effects) {
    json* a = app();
    switch (key) {
        case UiKey::back: back(effects); return;
        case UiKey::home: goHome(); return;
        case UiKey::escape:
            if (a) (*a)["keyboard"] = false;
            return;
        case UiKey::del: {
            if (!a || a->value("focused", "").empty()) return;
            // Typing nothing stores the template's text as the field's content, so the deletion
            // below has an entry to work on: a preset "abc" becomes "ab".
            typeText("");
            json& fields = screenState()["fields"];
            std::string text = fields[(*a)["focused"].get<std::string>()];
            popCodePoint(text);
            fields[(*a)["focused"].get<std::string>()] = text;
            return;
        }
        case UiKey::enter: {
            if (!a) return;
            std::string focused = a->value("focused", "");
            json tmpl = screenTemplate();
            for (size_t i = 0; !focused.empty() && tmpl.contains("elements") && i < tmpl["elements"].size(); ++i) {
                const json& e = tmpl["elements"][i];
                // The field's own action takes the place of the default, so the keyboard stays up
                // unless that action hides it.
                if (elementKey(e, i) == focused && e.contains("enter")) return applyAction(e["enter"], effects);
            }
            (*a)["keyboard"] = false;
            return;
        }
    }
}

// Each call undoes one layer and returns, so with the keyboard up over a dialog it takes two calls
// to reach the dialog.
void DeviceUi::back(UiEffects& effects) {
    json* a = app();
    if (!a) return;
    if (a->value("keyboard", false)) {
        (*a)["keyboard"] = false;
        return;
    }
    if ((*a)["dialog"].is_object()) {
        if ((*a)["dialog"].value("cancelable", true)) (*a)["dialog"] = nullptr;
        return;
    }
    json tmpl = screenTemplate();
    if (tmpl.contains("back")) return applyAction(tmpl["back"], effects);
    // The last screen is not popped; the app goes to the background with its stack intact, and
    // launch can resume it there. The popped screen's state remains until showScreen opens it
    // again.
    if ((*a)["stack"].size() > 1) {
        (*a)["stack"].erase((*a)["stack"].size() - 1);
        (*a)["focused"] = "";
        return;
    }
    goHome();
}

void DeviceUi::goHome() { device_["foreground"] = ""; }

void DeviceUi::launch(const std::string& package, UiEffects& effects) {
    device_["foreground"] = package;
    // A resumed app keeps its stack, dialog and fields and adds nothing to the effects.
    if (device_["apps"].contains(package)) return;
    const json& def = appDefinition(package);
    // The default argument is evaluated even when "start" is given, so the app needs at least one
    // screen in any case. The default is the first key in sorted order, as json objects are sorted
    // by key.
    std::string start = def.value("start", def["screens"].begin().key());
    device_["apps"][package] = {{"stack", json::array({start})}, {"dialog", nullptr}, {"focused", ""},
                                {"keyboard", false}, {"screens", json::object()}};
    effects.launched.push_back(package);
    if (def.contains("launchLogcat")) {
        for (const json& line : def["launchLogcat"]) effects.logcat.push_back(line.get<std::string>());
    }
}

// Dropping the entry discards the stack and all screen state, so the next launch starts fresh. A
// package that is not running is ignored, and the device's "pids" are left untouched.
void DeviceUi::stop(const std::string& package) {
    device_["apps"].erase(package);
    if (foregroundPackage() == package) device_["foreground"] = "";
}

} // namespace kelvora::fakes
