/*
 * Stores a language pick, asks whether to restart, and carries out the restart. The functions do
 * not call each other: the caller links them by passing callbacks to the alert, which returns at
 * once. The restart hops from the executor to the application's own thread, so it depends on no
 * window.
 */
#include "ui/settings/InterfaceLanguage.h"

#include <string>

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

#include "config/AppSettings.h"
#include "support/AppLogger.h"
#include "ui/base/Texts.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

void pickInterfaceLanguage(AppSettings& settings, SupportedLanguage language, const AppLogger* logger) {
    if (logger) logger->info("User changed language to " + std::string(toRaw(language)));
    // The setter writes "settings.appLanguage" at once, which is the stored code.
    settings.appLanguage.set(language);
    settings.applyLanguage(language);
}

void restartApplication(WorkExecutor& executor, const Relaunch& relaunch) {
    // The closure holds its own copy of relaunch, because the caller's reference may end before
    // the job runs.
    executor.submit("relaunch", [relaunch] {
        // Blocks the worker rather than the interface, and must return before the quit is queued.
        if (relaunch.prepare) relaunch.prepare();
        // Not through a window's poster: the window that asked may be gone by now.
        if (auto* app = QCoreApplication::instance(); app && relaunch.quit)
            QMetaObject::invokeMethod(app, [quit = relaunch.quit] { quit(); }, Qt::QueuedConnection);
    });
}

QString languageName(SupportedLanguage language) {
    const auto name = displayName(language);
    // The length is passed explicitly, so the name does not have to end in a null character.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QMessageBox* presentRestartAlert(QWidget* parent, const QString& message, std::function<void()> restartNow,
                                 std::function<void()> dismissed) {
    auto* alert = new QMessageBox(QMessageBox::NoIcon, localized("Restart Required"), message, QMessageBox::NoButton, parent);
    alert->setObjectName(QStringLiteral("settings.restartAlert"));
    // The returned pointer is valid only until the alert closes and Qt deletes it.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    auto* restart = alert->addButton(localized("Restart Now"), QMessageBox::AcceptRole);
    restart->setObjectName(QStringLiteral("settings.restartAlert.restartNow"));
    // As the only button with the reject role, this one also answers the Escape key.
    auto* later = alert->addButton(localized("Later"), QMessageBox::RejectRole);
    later->setObjectName(QStringLiteral("settings.restartAlert.later"));
    QObject::connect(restart, &QPushButton::clicked, alert, [restartNow = std::move(restartNow)] {
        if (restartNow) restartNow();
    });
    // finished follows either button, so "Restart Now" leads to both callbacks.
    if (dismissed) QObject::connect(alert, &QMessageBox::finished, alert, [dismissed = std::move(dismissed)](int) { dismissed(); });
    // Unlike exec(), open() does not wait for an answer; the outcome arrives only through the
    // callbacks.
    alert->open();
    return alert;
}

} // namespace kelvora::ui
