/*
 * Feeds the desktop's colour preference into Theme from two sources, one asynchronous read at
 * construction and the portal's change signal. Both unwrap the value and end in apply(), which
 * touches no instance state.
 */
#include "ui/base/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "ui/base/Theme.h"

namespace kelvora::ui {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrap(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    // A value that arrives without a wrapper skips the loop and is returned as it is.
    return value;
}

} // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Subscribed before the first read is sent, so a change made in between is not missed. The
    // slot is looked up by its signature text, which must keep matching the declaration.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this, SLOT(settingChanged(QDBusMessage)));
    auto read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    // Asynchronous, so a slow portal does not hold up construction.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError()) apply(unwrap(QVariant::fromValue(reply.value())).toUInt());
        // Deferred, because the watcher is still emitting the signal being handled.
        call->deleteLater();
    });
}

void DesktopColorScheme::apply(unsigned int scheme) {
    // A scheme without a variant leaves the current theme alone.
    if (const auto variant = Theme::variantForColorScheme(scheme)) Theme::setVariant(*variant);
}

void DesktopColorScheme::settingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // The portal sends this signal for other settings too. The size is tested first, so the
    // indexing below stays in range.
    if (arguments.size() < 3 || arguments[0].toString() != kGroup || arguments[1].toString() != kKey) return;
    apply(unwrap(arguments[2]).toUInt());
}

} // namespace kelvora::ui
