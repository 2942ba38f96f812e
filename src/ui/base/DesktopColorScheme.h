#pragma once

#include <QObject>

class QDBusMessage;

namespace kelvora::ui {

// Follows the desktop's light/dark preference while the application runs: the desktop
// portal's "color-scheme" setting ("org.freedesktop.appearance"), read once at start and
// again on each SettingChanged signal, switches Theme's variant. Without a portal on the
// session bus nothing changes.
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    explicit DesktopColorScheme(QObject* parent);

    // Applies a preference as the portal states it (see Theme::variantForColorScheme).
    static void apply(unsigned int scheme);

private Q_SLOTS:
    // SettingChanged(group, key, value).
    void settingChanged(const QDBusMessage& message);
};

} // namespace kelvora::ui
