#pragma once

#include <string>

namespace kelvora {
class AppSettings;
}

namespace kelvora::ui {

// The locale session views show run texts in, derived from the settings each time it is asked
// for: the interface language when the app follows the system, else the chosen language's code.
class SessionViewLocale {
public:
    explicit SessionViewLocale(const AppSettings* settings = nullptr) : settings_(settings) {}
    std::string locale() const;

private:
    const AppSettings* settings_;
};

} // namespace kelvora::ui
