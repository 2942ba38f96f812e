/*
 * Parses the address strictly and compares the scheme without regard to case, then hands back the
 * caller's own string, not a normalized one.
 */
#include "ui/update/SafeLink.h"

#include <QUrl>

namespace kelvora::ui {

std::optional<std::string> httpsLink(const std::optional<std::string>& address) {
    if (!address) return std::nullopt;
    const QUrl url(QString::fromStdString(*address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return std::nullopt;
    return address;
}

} // namespace kelvora::ui
