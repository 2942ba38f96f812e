/*
 * Builds two full-page notices, one for a required update and one for a closed channel, from the
 * same column, icon, label and button helpers. The text functions turn the server's info and the
 * bundle into lines, and the view functions place those lines and connect the buttons. The pages
 * keep no model: each click handler carries its own callback or URL. The UiContext is captured by
 * reference, so it must outlive the pages.
 */
#include "ui/update/NoticeScreens.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "config/BundleInfo.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/base/WrappedLine.h"
#include "ui/update/SafeLink.h"

namespace kelvora::ui {

namespace {

QVBoxLayout* noticeColumn(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(48, 48, 48, 48);
    column->setSpacing(24);
    column->setAlignment(Qt::AlignCenter);
    return column;
}

// The pixmap is drawn once, for the colour and pixel ratio at the time of the call.
QLabel* noticeIcon(const char* symbol, QColor color) {
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(symbol, color, 80, icon->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

QLabel* noticeLabel(const QString& text, const char* objectName, QFont font, QColor color) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    // The closed channel's message arrives from outside, so any markup in it is shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    Theme::setForeground(label, color);
    return label;
}

QPushButton* noticeButton(const QString& text, const char* objectName) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setMinimumWidth(200);
    button->setMinimumHeight(36);
    button->setDefault(true);
    return button;
}

// A missing key shows as "?", so the version line keeps its form.
std::string bundleText(const BundleInfo& bundle, std::string_view key) {
    const auto value = bundle.string(key);
    return value ? *value : std::string("?");
}

} // namespace

// Reads the version from the file name in the URL's path; a query does not matter. For the path
// "/dl/Kelvora-1.4.2.dmg" the last dot, at index 13, cuts the name to "Kelvora-1.4.2", and
// dropping the 8 characters of the prefix leaves "1.4.2". Gives nothing for an invalid URL, an
// empty path or a name without the prefix, which is matched with its letter case.
std::optional<std::string> versionFromDownloadUrl(const std::string& downloadUrl) {
    const QUrl url(QString::fromStdString(downloadUrl), QUrl::StrictMode);
    if (!url.isValid() || url.path().isEmpty()) return std::nullopt;
    const QString name = QFileInfo(url.path()).fileName();
    const int dot = name.lastIndexOf('.');
    // A dot at index 0 does not start an extension, so such a name is kept whole.
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString prefix = QStringLiteral("Kelvora-");
    // The size check refuses a bare prefix: "Kelvora-.dmg" has the stem "Kelvora-" and no version.
    if (!stem.startsWith(prefix) || stem.size() == prefix.size()) return std::nullopt;
    return stem.mid(prefix.size()).toStdString();
}

QString yourVersionLine(const BundleInfo& bundle) {
    return localized("Your version: %@ (build %@)",
                     std::vector<RunTextArg>{bundleText(bundle, "CFBundleShortVersionString"),
                                             bundleText(bundle, "CFBundleVersion")});
}

// The build number is always known, the readable version only when the download URL holds one.
// With build 57 the line is "Latest version: 1.4.2 (build 57)" or, failing that, "Latest build:
// 57".
QString latestVersionLine(const UpgradeRequired& info) {
    const std::string build = std::to_string(info.latestVersion);
    if (const auto version = versionFromDownloadUrl(info.downloadUrl))
        return localized("Latest version: %@ (build %@)", std::vector<RunTextArg>{*version, build});
    return localized("Latest build: %@", std::vector<RunTextArg>{build});
}

// A message that is present is shown untranslated, even an empty one; the localized text stands in
// only when there is none.
QString channelClosedText(const ChannelClosed& info) {
    if (info.message) return QString::fromStdString(*info.message);
    return localized("This release channel is not accepting connections right now.");
}

// `info` and `bundle` are only read during the call; what the handlers need later is copied or
// moved into them. The caller owns the page through `parent`, or directly when that is null.
QWidget* makeUpdateRequiredView(const UpgradeRequired& info, const BundleInfo& bundle, UiContext& context,
                                std::function<void()> updateNow, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName("notice.updateRequired");
    auto* column = noticeColumn(page);
    column->addWidget(noticeIcon("arrow.up.circle.fill", Theme::color(NamedColor::accent)));
    auto headline = Theme::font(TextStyle::largeTitle, QFont::Bold);
    column->addWidget(noticeLabel(localized("Update required to continue"), "notice.headline", headline,
                                  Theme::style(Hierarchy::primary)));
    column->addLayout(centredWrappedLine(noticeLabel(localized("Install the latest build to continue."), "notice.explanation",
                                                     Theme::font(TextStyle::body), Theme::style(Hierarchy::secondary)),
                                         480));
    // A nested column with 4 points of spacing keeps the two version lines together, against the
    // 24 between the page's other parts.
    auto* versions = new QVBoxLayout;
    versions->setSpacing(4);
    versions->addWidget(noticeLabel(yourVersionLine(bundle), "notice.yourVersion", Theme::font(TextStyle::caption),
                                    Theme::style(Hierarchy::tertiary)));
    versions->addWidget(noticeLabel(latestVersionLine(info), "notice.latestVersion", Theme::font(TextStyle::caption),
                                    Theme::style(Hierarchy::tertiary)));
    column->addLayout(versions);
    auto* update = noticeButton(localized("Update now"), "notice.updateNow");
    QObject::connect(update, &QPushButton::clicked, page, [updateNow = std::move(updateNow)] {
        // An empty callback is allowed: the button stays enabled and a click does nothing.
        if (updateNow) updateNow();
    });
    column->addWidget(update, 0, Qt::AlignHCenter);
    // The button exists only when httpsLink() returns a link, so a page without usable notes shows
    // no dead control. The handler opens that returned link, not the raw field.
    if (const auto notes = httpsLink(info.releaseNotesUrl)) {
        auto* link = new QPushButton(localized("Release notes"));
        link->setObjectName("notice.releaseNotes");
        link->setFlat(true);
        link->setFont(Theme::font(TextStyle::callout));
        QObject::connect(link, &QPushButton::clicked, page, [&context, url = *notes] { context.urlOpener().openUrl(url); });
        column->addWidget(link, 0, Qt::AlignHCenter);
    }
    return page;
}

QWidget* makeChannelClosedView(const ChannelClosed& info, UiContext& context, std::string websiteUrl, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName("notice.channelClosed");
    auto* column = noticeColumn(page);
    column->addWidget(noticeIcon("lock.shield.fill", Theme::style(Hierarchy::secondary)));
    column->addWidget(noticeLabel(localized("Channel currently closed"), "notice.headline",
                                  Theme::font(TextStyle::largeTitle, QFont::Bold), Theme::style(Hierarchy::primary)));
    column->addLayout(centredWrappedLine(noticeLabel(channelClosedText(info), "notice.explanation", Theme::font(TextStyle::body),
                                                     Theme::style(Hierarchy::secondary)),
                                         480));
    auto* visit = noticeButton(localized("Visit website"), "notice.visitWebsite");
    // Must come before the connect below, which moves `websiteUrl` away. An empty address leaves
    // the button visible but disabled.
    visit->setEnabled(!websiteUrl.empty());
    QObject::connect(visit, &QPushButton::clicked, page,
                     [&context, url = std::move(websiteUrl)] { context.urlOpener().openUrl(url); });
    column->addWidget(visit, 0, Qt::AlignHCenter);
    return page;
}

} // namespace kelvora::ui
