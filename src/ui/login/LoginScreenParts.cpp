/*
 * Builds two pieces shared by login-type screens, a scrolling page body and a language menu. The
 * menu's actions go through chooseInterfaceLanguage, which stores the choice before it raises the
 * restart alert.
 */
#include "ui/login/LoginScreenParts.h"

#include <QFrame>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QToolButton>

#include "config/AppSettings.h"
#include "ui/base/Texts.h"
#include "ui/settings/InterfaceLanguage.h"

namespace kelvora::ui {

// The language applies at the next start; the alert offers that start now.
void chooseInterfaceLanguage(AppSettings& settings, SupportedLanguage language, const std::function<void()>& relaunch,
                             QWidget* parent) {
    // Without this return, picking the current language again would raise a restart alert for no
    // change.
    if (settings.appLanguage.get() == language) return;
    pickInterfaceLanguage(settings, language, nullptr);
    auto* alert = presentRestartAlert(parent, localized("The application needs to restart for the language change to take effect."),
                                      [relaunch] {
                                          if (relaunch) relaunch();
                                      });
    alert->setObjectName(QStringLiteral("login.restartAlert"));
}

// `page` must not have a layout yet, because the outer one is installed on it here.
QWidget* fillWithScrollingBody(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    // The body follows the viewport's width, so wrapped text reflows when the window is resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    return body;
}

// `settings` is captured by reference and must outlive the menu's actions.
QToolButton* makeLanguageMenu(AppSettings& settings, std::function<void()> relaunch, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(localized("Language"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    for (const auto lang : selectableLanguages()) {
        auto* action =
            menu->addAction(QString::fromUtf8(displayName(lang).data(), static_cast<int>(displayName(lang).size())));
        action->setCheckable(true);
        action->setChecked(settings.appLanguage.get() == lang);
        QObject::connect(action, &QAction::triggered, parent, [&settings, lang, menu, relaunch, parent] {
            chooseInterfaceLanguage(settings, lang, relaunch, parent);
            // Triggering a checkable action flips its own mark, so all marks are set again from
            // the stored language. Action i belongs to language i because the loop above added one
            // action per language in that order.
            const auto actions = menu->actions();
            for (int i = 0; i < actions.size(); ++i)
                actions[i]->setChecked(selectableLanguages()[static_cast<std::size_t>(i)] ==
                                       settings.appLanguage.get());
        });
    }
    button->setMenu(menu);
    return button;
}

} // namespace kelvora::ui
