#pragma once

// Apps for the simulated devices' scenarios (the "apps" section, DeviceUi.h), laid out for a
// screen of 720 x 1280 or larger, with texts big enough for recognition.

#include <string>

namespace kelvora::fakes::apps {

inline constexpr const char* loginPackage = "com.example.login";

// Two screens on a screen `screenHeight` px high. "login": the title "Welcome back", a field
// whose hint is "Email address", the caption "Password" above (outside) a second field, and a
// "Sign in" button that opens "list" on a tap or a press. "list": the title "Your basket" over a list
// of forty fruit, 120 px a row, from y = 240 to the bottom, which scrolls; Back returns to
// "login".
inline std::string loginAppJson(int screenHeight = 1280) {
    return R"({"label": "Login", "start": "login", "screens": {
  "login": {"elements": [
    {"type": "label", "text": "Welcome back", "x": 60, "y": 100, "fontSize": 60, "bold": true},
    {"type": "textField", "id": "email", "hint": "Email address", "text": "",
     "x": 60, "y": 260, "width": 600, "height": 110, "fontSize": 44},
    {"type": "label", "text": "Password", "x": 60, "y": 440, "fontSize": 44},
    {"type": "textField", "id": "password", "text": "", "secure": true,
     "x": 60, "y": 510, "width": 600, "height": 110, "fontSize": 44},
    {"type": "button", "text": "Sign in", "x": 60, "y": 720, "width": 600, "height": 120, "fontSize": 48,
     "tap": {"goTo": "list"}, "longPress": {"goTo": "list"}}
  ]},
  "list": {"elements": [
    {"type": "label", "text": "Your basket", "x": 60, "y": 100, "fontSize": 60, "bold": true},
    {"type": "list", "x": 0, "y": 240, "width": 720, "height": )" +
           std::to_string(screenHeight - 240) + R"(, "rowHeight": 120, "fontSize": 48,
     "items": ["Apple", "Banana", "Cherry", "Grape", "Lemon", "Mango", "Melon", "Orange", "Peach", "Pear",
               "Plum", "Kiwi", "Lime", "Fig", "Date", "Guava", "Papaya", "Quince", "Olive", "Walnut",
               "Almond", "Apricot", "Avocado", "Berry", "Carrot", "Celery", "Coconut", "Garlic", "Ginger", "Leek",
               "Lentil", "Nutmeg", "Onion", "Pepper", "Potato", "Radish", "Raisin", "Squash", "Tomato", "Turnip"]}
  ]}
}})";
}

} // namespace kelvora::fakes::apps
