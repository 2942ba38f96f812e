#pragma once

#include <optional>

#include <QObject>

class QDBusMessage;

namespace kelvora::ui {

// Whether the screens should play decorative motion: the desktop's animation setting
// (org.gnome.desktop.interface enable-animations through the settings portal), read once in
// the background and followed on change; motion stays on until the portal answers, or when
// there is none. Tests pin the answer with setOverride.
class ReduceMotion {
public:
    static bool isOn();
    static void setOverride(std::optional<bool> reduce);
    // Starts the portal read and the change subscription (idempotent; needs the application).
    static void follow();
};

// Receives the portal's SettingChanged signal for ReduceMotion.
class ReduceMotionListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);
};

} // namespace kelvora::ui
