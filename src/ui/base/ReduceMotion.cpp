/*
 * Keeps one process-wide answer to whether motion is reduced: a pinned value wins, otherwise a
 * desktop value received over D-Bus counts. Once started, a signal subscription and one
 * asynchronous read both write the desktop value, inverted because the setting says whether
 * animations are enabled. Callers are not told of a change; they see it the next time they ask.
 */
#include "ui/base/ReduceMotion.h"

#include <atomic>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace kelvora::ui {

namespace {

std::optional<bool> reduceMotionPinned;
std::atomic<bool> desktopReduces{false};
bool reduceMotionFollowing = false;

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimationsKey = QStringLiteral("enable-animations");

// Peels variants until a plain value is left, because a reply can hold a variant inside a variant.
// A value that is not wrapped comes back unchanged.
QVariant unwrapPortalValue(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

void ReduceMotionListener::settingChanged(const QDBusMessage& message) {
    const auto arguments = message.arguments();
    // The signal covers other settings too, so group and key must match; the size test comes first
    // because the arguments are indexed after it.
    if (arguments.size() < 3 || arguments[0].toString() != kInterfaceGroup || arguments[1].toString() != kAnimationsKey)
        return;
    desktopReduces = !unwrapPortalValue(arguments[2]).toBool();
}

bool ReduceMotion::isOn() { return reduceMotionPinned.value_or(desktopReduces.load()); }

void ReduceMotion::setOverride(std::optional<bool> reduce) { reduceMotionPinned = reduce; }

void ReduceMotion::follow() {
    if (reduceMotionFollowing || !QCoreApplication::instance()) return;
    // Set before the bus is checked, so a session without a bus is not tried again. A call made
    // before the application exists returns above and can be repeated.
    reduceMotionFollowing = true;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    auto* listener = new ReduceMotionListener(QCoreApplication::instance());
    // Subscribed before the read is sent, so a change made while the read is under way still
    // arrives.
    bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), listener,
                SLOT(settingChanged(QDBusMessage)));
    auto read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
    read << kInterfaceGroup << kAnimationsKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), listener);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, listener, [](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError()) {
            const auto value = unwrapPortalValue(QVariant::fromValue(reply.value()));
            if (value.isValid()) desktopReduces = !value.toBool();
        }
        call->deleteLater();
    });
}

} // namespace kelvora::ui
