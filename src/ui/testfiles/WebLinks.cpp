/*
 * Checks and opens web links through one shared parser, so a link that isWebURL() accepts is also
 * one that openWebURL() passes on.
 */
#include "ui/testfiles/WebLinks.h"

#include <QString>
#include <QUrl>

#include "ui/base/DesktopServices.h"

namespace kelvora::ui {

namespace {

std::optional<QUrl> webUrl(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // Strict mode rejects malformed text instead of repairing it.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    // QUrl lower-cases the scheme it parses.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return url;
}

} // namespace

bool isWebURL(const std::optional<std::string>& text) { return text && webUrl(*text).has_value(); }

void openWebURL(const std::string& text, UrlOpener& opener) {
    const auto url = webUrl(text);
    if (!url) return;
    // Passes on the parsed URL, percent-encoded, rather than the original text.
    opener.openUrl(url->toString(QUrl::FullyEncoded).toStdString());
}

} // namespace kelvora::ui
