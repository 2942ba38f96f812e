#pragma once

// The screen of a simulated device and how it reacts: the foreground app's screen (or the
// home screen), drawn through the screen renderer, and taps, typing, keys and swipes that
// follow the transitions the scenario gives. Shared by the Android and the iOS fakes.
//
// An app in the scenario ("apps": {"com.example.app": {...}}):
//   {"label": "Example", "start": "login", "logTag": "Example",
//    "launchLogcat": ["App started"],
//    "dialogs": {"wrong": {"title": "Error", "message": "Wrong password",
//                          "buttons": [{"text": "OK", "tap": {...}}], "cancelable": true}},
//    "screens": {"login": {<screen description>, "back": {<action>},
//                          "elements": [{<element>, "tap": {<action>}, "longPress": {<action>},
//                                        "enter": {<action>}, "enabled": true}, ...]}}}
// A screen's "shownLogcat": "line" | ["line", ...] is written the first time the screen is drawn
// after it opens (an app that logs once its new screen has loaded).
// List items may carry "tap" too. A list with "filterBy": "<field id>" shows only the items whose
// text contains what the field holds (ignoring case), as a search screen filters while typing.
// An action is an object with any of, applied in this order:
//   "when": {"<field id>": "<text>"}, "otherwise": {<action>}   only if the fields hold these texts
//   "dismissDialog": true, "focus": "<field id>", "keyboard": true|false,
//   "logcat": "line" | ["line", ...], "goTo": "<screen>", "clearStack": true,
//   "dialog": "<dialog name>" | {<inline dialog>}, "back": true, "quit": true,
// A dialog may name the package that owns it ("owner": "com.android.permissioncontroller"):
// while it shows, that package holds the focus. A keypad element may carry "keyLogcat":
// "PIN key {key}", the line each key's tap writes.
//   "launch": "<package>"
//   "loseDevice": true   the device goes away after the rest of the action (Android: as on `emu kill`)
// Built-in reactions: a tap on a text field focuses it and shows the keyboard, a tap on a switch
// toggles it, a dialog button dismisses its dialog before its own action, a tap on the dimmed
// area dismisses a cancelable dialog; back hides the keyboard, else dismisses the dialog, else
// runs the screen's "back" action, else pops the screen, else sends the app to the background.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "simdevice/renderer/ScreenDescription.h"

namespace kelvora::fakes {

struct UiEffects {
    std::vector<std::string> logcat;   // lines the app writes
    std::vector<std::string> launched; // packages brought up fresh
    bool deviceLost = false;           // the device goes away once the rest is settled
};

enum class UiKey { back, enter, del, escape, home };

class DeviceUi {
public:
    // `device` is the device's runtime state; the keys used are "screenWidth",
    // "screenHeight", "darkMode", "statusBar", "home", "foreground" and "apps".
    DeviceUi(const nlohmann::json& scenario, nlohmann::json& device);

    ScreenDescription currentScreen() const;
    std::string foregroundPackage() const;
    // The owner of the dialog on screen when it names one (a system dialog over the app), else
    // the foreground app.
    std::string focusedPackage() const;
    std::string currentScreenName() const;
    bool keyboardShown() const;
    std::string focusedField() const;

    void tap(int x, int y, UiEffects& effects);
    void longPress(int x, int y, UiEffects& effects);
    void swipe(int x1, int y1, int x2, int y2, UiEffects& effects);
    void typeText(const std::string& text);
    void key(UiKey key, UiEffects& effects);

    // The "shownLogcat" lines of the screen on display when it is drawn for the first time since
    // it opened; none after that.
    std::vector<std::string> takeShownLogcat();

    // Brings the app up: resumes it when it runs, else starts it on its start screen.
    void launch(const std::string& package, UiEffects& effects);
    void stop(const std::string& package);
    bool isRunning(const std::string& package) const;
    void goHome();

private:
    const nlohmann::json& appDefinition(const std::string& package) const;
    nlohmann::json* app();
    const nlohmann::json* app() const;
    nlohmann::json screenTemplate() const;
    nlohmann::json& screenState();
    void applyAction(const nlohmann::json& action, UiEffects& effects);
    void back(UiEffects& effects);
    void showScreen(const std::string& name, bool clearStack);
    nlohmann::json dialogDefinition(const nlohmann::json& ref) const;
    // A key of a keypad writes its "keyLogcat" line, "{key}" replaced by the key's label.
    void keypadTap(const nlohmann::json& keypad, const Rect& frame, int x, int y, UiEffects& effects);

    const nlohmann::json& scenario_;
    nlohmann::json& device_;
    nlohmann::json fallbackApp_;
};

// The key of an element in the runtime state: its id, or "#<index>".
std::string elementKey(const nlohmann::json& element, size_t index);

} // namespace kelvora::fakes
