#pragma once

#include <string>

#include <QWidget>

class QButtonGroup;
class QStackedWidget;

namespace kelvora {
class UserDefaults;
}

namespace kelvora::ui {

// The Devices window's content: a two-item platform switch over the Android and iOS pages,
// in a scroll area. The choice is kept under "devices.selectedPlatform" ("android" or "iOS");
// any other stored value shows Android.
class DevicesView : public QWidget {
public:
    static constexpr const char* selectedPlatformKey = "devices.selectedPlatform";

    // Takes ownership of the two pages.
    DevicesView(QWidget* android, QWidget* ios, UserDefaults& defaults, QWidget* parent = nullptr);
    bool showsIos() const;
    void select(bool ios);

private:
    void show(bool ios);

    UserDefaults& defaults_;
    QButtonGroup* switch_;
    QStackedWidget* pages_;
    QWidget* android_;
    QWidget* ios_;
};

} // namespace kelvora::ui
