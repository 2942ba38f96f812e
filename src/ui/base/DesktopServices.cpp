#include "ui/base/DesktopServices.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStringList>
#include <QUrl>

#include "support/AppLogger.h"

namespace kelvora::ui {

namespace {

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

} // namespace

void QtClipboardService::copyText(const std::string& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

bool QtUrlOpener::openUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void FreedesktopFileRevealer::reveal(const std::vector<std::filesystem::path>& items) {
    if (items.empty()) return;
    QStringList uris;
    for (const auto& item : items) uris << QUrl::fromLocalFile(qpath(item)).toString();
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                   QStringLiteral("/org/freedesktop/FileManager1"),
                                                   QStringLiteral("org.freedesktop.FileManager1"),
                                                   QStringLiteral("ShowItems"));
        call << uris << QString();
        const auto reply = bus.call(call, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage) return;
        AppLogger("DesktopServices").debug("ShowItems unavailable: " + reply.errorMessage().toStdString());
    }
    opener_.openUrl(QUrl::fromLocalFile(qpath(items.front().parent_path())).toString().toStdString());
}

} // namespace kelvora::ui
