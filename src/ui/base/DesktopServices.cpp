/*
 * Connects the application to the desktop for copying text, opening links and showing files in a
 * file manager. Opening and revealing both have a fallback: a link that no program takes is shown
 * in a dialog for copying, and a reveal that the file manager service does not answer becomes a
 * request to open the folder.
 */
#include "ui/base/DesktopServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStringList>
#include <QUrl>

#include "support/AppLogger.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

} // namespace

void QtClipboardService::copyText(const std::string& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

QtUrlOpener::QtUrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {
    // A launcher passed in is used as given; the xdg-open test belongs to the default one alone.
    if (!launcher_)
        launcher_ = [](const std::string& url) {
            // Without xdg-open nothing on this desktop hands a link to a browser.
            if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
            return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
        };
}

bool QtUrlOpener::openUrl(const std::string& url) {
    if (launcher_(url)) return true;
    AppLogger("App").warning("No application opened " + url);
    // The dialog does not turn the failure into success: the caller still gets false.
    showUnopened(url);
    return false;
}

void QtUrlOpener::showUnopened(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url));
    const bool isFile = parsed.isLocalFile();
    const QString address = isFile ? parsed.toLocalFile() : QString::fromStdString(url);
    // With no active window the parent is null and the dialog stands on its own.
    auto* box = new QDialog(QApplication::activeWindow());
    box->setObjectName(QStringLiteral("urlOpener.unopened"));
    // Nothing here keeps the pointer after the function returns, so closing the dialog has to free
    // it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(isFile ? localized("No File Manager") : localized("No Web Browser"));
    auto* layout = new QVBoxLayout(box);
    auto* text = new QLabel(isFile ? localized("No file manager could be opened on this machine. The folder is:")
                                   : localized("No web browser could be opened on this machine. Open this address "
                                               "in a browser yourself:"),
                            box);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* field = new QLineEdit(address, box);
    field->setObjectName(QStringLiteral("urlOpener.address"));
    field->setReadOnly(true);
    field->setMinimumWidth(360);
    layout->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* copy = new QPushButton(localized("Copy Address"), box);
    copy->setObjectName(QStringLiteral("urlOpener.copy"));
    // The address is captured by value because the click comes after this function has returned.
    // Using box as the context ends the connection along with the dialog.
    QObject::connect(copy, &QPushButton::clicked, box, [copy, address] {
        if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(address);
        copy->setText(localized("Copied"));
    });
    buttons->addWidget(copy);
    auto* close = new QPushButton(localized("Close"), box);
    close->setObjectName(QStringLiteral("urlOpener.close"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, box, &QDialog::close);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Not modal: show() returns at once, so openUrl() does not wait for the user.
    box->show();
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
        // ShowItems takes the list of URIs and a startup id, so the second argument must be sent
        // even though there is no id to give.
        call << uris << QString();
        // Blocks the calling thread for up to 5000 ms while waiting for the file manager.
        const auto reply = bus.call(call, QDBus::Block, 5000);
        // Only a proper reply ends here; an error or a timeout goes on to the folder below.
        if (reply.type() == QDBusMessage::ReplyMessage) return;
        AppLogger("DesktopServices").debug("ShowItems unavailable: " + reply.errorMessage().toStdString());
    }
    // The fallback opens one folder, that of the first item: for /a/x and /b/y it opens /a, and
    // nothing is selected in it.
    opener_.openUrl(QUrl::fromLocalFile(qpath(items.front().parent_path())).toString().toStdString());
}

} // namespace kelvora::ui
