#pragma once

// An app for the simulated devices' scenarios whose screens raise dialogs: a system permission
// request (owned by the permission controller, so that package holds the focus while it shows),
// the same words drawn as the app's own buttons, a PIN keypad, a confirmation dialog and a menu.
// Laid out for a screen of 720 x 1280.

#include <string>

namespace kelvora::fakes::apps {

inline constexpr const char* dialogPackage = "com.example.maps";
inline constexpr const char* permissionControllerPackage = "com.google.android.permissioncontroller";

// A permission request as the system words it in one language.
struct PermissionWording {
    std::string title;
    std::string whileUsing;
    std::string once;
    std::string deny;
};

inline PermissionWording englishPermission() {
    return {"Allow Maps to access this device's location?", "While using the app", "Only this time", "Don't allow"};
}
inline PermissionWording russianPermission() {
    return {"Разрешить приложению Maps доступ к данным о местоположении устройства?",
            "При использовании приложения", "Только в этот раз", "Запретить"};
}
inline PermissionWording germanPermission() {
    return {"Maps erlauben, auf den Standort dieses Geräts zuzugreifen?", "Während der Nutzung der App",
            "Nur dieses Mal", "Nicht zulassen"};
}
inline PermissionWording frenchPermission() {
    return {"Autoriser Maps à accéder à la position de cet appareil ?",
            "Uniquement si l'application est en cours d'utilisation", "Uniquement cette fois-ci", "Ne pas autoriser"};
}

// Screens: "home" with buttons "Show map" (the permission request; each answer writes
// "location: while using", "location: once" or "location: denied"), "Consent" (to the app's
// own screen with the same words, whose buttons write "consent: ..."), "Enter PIN" (a keypad whose
// keys write "PIN key <key>"), "Delete file" (a dialog "Cancel" / "OK" below a label "OK", writing
// "delete: cancel" / "delete: ok") and a "Language" row showing "English" that opens a menu
// (writing "language: <item>").
inline std::string dialogAppJson(const PermissionWording& w) {
    const auto button = [](const std::string& text, const std::string& log) {
        return R"({"text": ")" + text + R"(", "tap": {"logcat": ")" + log + R"("}})";
    };
    return R"({"label": "Maps", "start": "home", "screens": {
  "home": {"elements": [
    {"type": "label", "text": "Nearby", "x": 60, "y": 80, "fontSize": 60, "bold": true},
    {"type": "button", "text": "Show map", "x": 60, "y": 220, "width": 600, "height": 110, "fontSize": 44,
     "tap": {"dialog": {"owner": ")" + std::string(permissionControllerPackage) + R"(", "title": ")" + w.title +
           R"(", "stackedButtons": true, "cancelable": false, "buttons": [)" + button(w.whileUsing, "location: while using") +
           ", " + button(w.once, "location: once") + ", " + button(w.deny, "location: denied") + R"(]}}},
    {"type": "button", "text": "Consent", "x": 60, "y": 380, "width": 600, "height": 110, "fontSize": 44,
     "tap": {"goTo": "consent"}},
    {"type": "button", "text": "Enter PIN", "x": 60, "y": 540, "width": 600, "height": 110, "fontSize": 44,
     "tap": {"goTo": "pin"}},
    {"type": "button", "text": "Delete file", "x": 60, "y": 700, "width": 600, "height": 110, "fontSize": 44,
     "tap": {"goTo": "file", "dialog": "confirm"}},
    {"type": "button", "text": "Settings", "x": 60, "y": 860, "width": 600, "height": 110, "fontSize": 44,
     "tap": {"goTo": "settings"}}
  ]},
  "consent": {"elements": [
    {"type": "label", "text": ")" + w.title + R"(", "x": 40, "y": 120, "width": 640, "fontSize": 36, "wrap": true},
    {"type": "button", "text": ")" + w.whileUsing + R"(", "x": 40, "y": 520, "width": 640, "height": 100, "fontSize": 30,
     "tap": {"logcat": "consent: while using"}},
    {"type": "button", "text": ")" + w.once + R"(", "x": 40, "y": 660, "width": 640, "height": 100, "fontSize": 30,
     "tap": {"logcat": "consent: once"}},
    {"type": "button", "text": ")" + w.deny + R"(", "x": 40, "y": 800, "width": 640, "height": 100, "fontSize": 30,
     "tap": {"logcat": "consent: denied"}}
  ]},
  "pin": {"elements": [
    {"type": "label", "text": "Enter PIN", "x": 60, "y": 100, "fontSize": 56, "bold": true},
    {"type": "keypad", "x": 60, "y": 400, "width": 600, "height": 800, "fontSize": 80,
     "leftAction": "Delete", "rightAction": "OK", "keyLogcat": "PIN key {key}"}
  ]},
  "file": {"elements": [
    {"type": "label", "text": "OK", "x": 300, "y": 140, "fontSize": 56, "bold": true},
    {"type": "label", "text": "report.pdf", "x": 60, "y": 260, "fontSize": 44}
  ]},
  "settings": {"elements": [
    {"type": "label", "text": "Language", "x": 60, "y": 200, "fontSize": 48,
     "tap": {"dialog": {"title": "Choose", "stackedButtons": true, "buttons": [)" +
           button("Deutsch", "language: Deutsch") + ", " + button("English", "language: English") + ", " +
           button("Français", "language: Français") + R"(]}}},
    {"type": "label", "text": "English", "x": 440, "y": 200, "fontSize": 48}
  ]}
},
"dialogs": {"confirm": {"title": "Delete file?", "buttons": [)" + button("Cancel", "delete: cancel") + ", " +
           button("OK", "delete: ok") + R"(]}}
})";
}

} // namespace kelvora::fakes::apps
