#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

namespace kelvora::ui {

// A modal alert of the application menus, as data, so the menus' models are tested without
// a dialog. The presenter answers with the index of the chosen button.
struct ShellAlert {
    enum class Style { warning, informational };
    Style style = Style::informational;
    QString message;
    QString informativeText;
    QStringList buttons; // the first is the default; empty means one "OK"

    friend bool operator==(const ShellAlert&, const ShellAlert&) = default;
};

using ShellAlertPresenter = std::function<void(const ShellAlert& alert, std::function<void(int button)> onChosen)>;

// Opens the alert window-modal over `parent` (application-modal without one), without a nested
// event loop.
void presentShellAlert(QWidget* parent, const ShellAlert& alert, std::function<void(int button)> onChosen = {});

} // namespace kelvora::ui
