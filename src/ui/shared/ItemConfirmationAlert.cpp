/*
 * Fills in and looks up the texts that the confirmation alert template shows.
 */
#include "ui/shared/ItemConfirmationAlert.h"

#include "ui/base/Texts.h"

namespace kelvora::ui {

QString confirmationMessage(const QString& format, const QString& name) {
    for (const auto* placeholder : {"%@", "%1"}) {
        const auto at = format.indexOf(QLatin1String(placeholder));
        // Both placeholders are two characters long, hence at + 2: "Delete %@?" with "Login"
        // becomes "Delete Login?". A format with neither placeholder is returned unchanged.
        if (at >= 0) return format.left(at) + name + format.mid(at + 2);
    }
    return format;
}

QString confirmationFormat(std::string_view key) {
    return QString::fromStdString(Texts::shared().lookup(key, Texts::localizable, {"%@"}));
}

QString confirmationCancelLabel() { return localized("Cancel"); }

} // namespace kelvora::ui
