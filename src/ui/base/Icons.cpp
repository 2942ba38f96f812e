/*
 * Maps symbol names to glyphs and draws them in a wanted colour and size. A name is looked up in a
 * constant table, whose entry is either a theme icon name or, with a leading @, an SVG compiled
 * into the program. The glyph is painted into a transparent pixmap and recoloured through its
 * alpha, and icons are built from such pixmaps. The install step has to run before any glyph is
 * asked for, because it registers the SVGs and sets up the theme search. Nothing is cached here,
 * so each call repeats the lookup and the drawing.
 */
#include "ui/base/Icons.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QFile>
#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "support/AppLogger.h"

// Resources of a static library are registered by hand, from the global namespace.
static void initSymbolResources() { Q_INIT_RESOURCE(symbols); }

namespace kelvora::ui {

namespace {

// Symbol name -> freedesktop icon name, or "@file" for one of our own SVGs.
constexpr std::array<std::pair<std::string_view, std::string_view>, 205> kTable{{
    {"1.circle", "@number"},
    {"2.circle", "@number"},
    {"app.badge", "view-app-grid-symbolic"},
    {"app.badge.checkmark", "view-app-grid-symbolic"},
    // The Android platform's symbol in the screens, not a radio: the robot, as AndroidLogo.
    {"antenna.radiowaves.left.and.right", "@device-android"},
    {"apple.logo", "phone-symbolic"},
    {"AndroidLogo", "@device-android"},
    {"archivebox", "package-x-generic-symbolic"},
    {"archivebox.circle.fill", "package-x-generic-symbolic"},
    {"archivebox.fill", "package-x-generic-symbolic"},
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"arrow.clockwise.icloud", "emblem-synchronizing-symbolic"},
    {"arrow.counterclockwise", "object-rotate-left-symbolic"},
    {"arrow.down", "go-down-symbolic"},
    {"arrow.down.app", "system-software-install-symbolic"},
    {"arrow.down.circle.fill", "go-down-symbolic"},
    {"arrow.down.right.and.arrow.up.left", "zoom-out-symbolic"},
    {"arrow.down.to.line", "go-bottom-symbolic"},
    {"arrow.left", "go-previous-symbolic"},
    {"arrow.left.circle.fill", "go-previous-symbolic"},
    {"arrow.left.to.line.compact", "go-first-symbolic"},
    {"arrow.right.circle.fill", "go-next-symbolic"},
    {"arrow.triangle.2.circlepath", "media-playlist-repeat-symbolic"},
    {"arrow.triangle.branch", "@branch"},
    {"arrow.turn.down.right", "go-jump-symbolic"},
    {"arrow.up", "go-up-symbolic"},
    {"arrow.up.arrow.down", "view-sort-ascending-symbolic"},
    {"arrow.up.circle", "go-up-symbolic"},
    {"arrow.up.circle.fill", "go-up-symbolic"},
    {"arrow.up.forward.square", "send-to-symbolic"},
    {"arrow.up.left.and.arrow.down.right", "view-fullscreen-symbolic"},
    {"arrow.up.right.square", "send-to-symbolic"},
    {"arrow.up.to.line", "go-top-symbolic"},
    {"arrow.uturn.backward", "edit-undo-symbolic"},
    {"arrow.uturn.backward.circle.fill", "edit-undo-symbolic"},
    {"angle", "object-rotate-right-symbolic"},
    {"aspectratio", "zoom-fit-best-symbolic"},
    {"at", "@at"},
    {"bolt.circle", "thunderbolt-symbolic"},
    {"bolt.fill", "thunderbolt-symbolic"},
    {"bolt.slash.fill", "@bolt-slash"},
    {"bubble.left.and.bubble.right.fill", "chat-message-new-symbolic"},
    {"bubble.left.and.exclamationmark.bubble.right", "dialog-warning-symbolic"},
    {"building.2", "network-workgroup-symbolic"},
    {"calendar", "x-office-calendar-symbolic"},
    {"calendar.badge.plus", "appointment-new-symbolic"},
    {"camera", "camera-photo-symbolic"},
    {"camera.metering.unknown", "image-missing-symbolic"},
    {"candybarphone", "phone-old-symbolic"},
    {"character.cursor.ibeam", "insert-text-symbolic"},
    {"checkmark", "object-select-symbolic"},
    {"checkmark.circle", "@checkmark-circle"},
    {"checkmark.circle.fill", "emblem-ok-symbolic"},
    {"checkmark.icloud", "emblem-ok-symbolic"},
    {"checkmark.seal.fill", "emblem-default-symbolic"},
    {"checkmark.shield", "emblem-ok-symbolic"},
    {"chevron.backward.circle", "go-previous-symbolic"},
    {"chevron.down", "pan-down-symbolic"},
    {"chevron.right", "pan-end-symbolic"},
    {"chevron.up", "pan-up-symbolic"},
    {"circle", "@circle"},
    {"circle.fill", "@circle-fill"},
    {"circle.grid.3x3", "input-dialpad-symbolic"},
    {"clock", "preferences-system-time-symbolic"},
    {"clock.arrow.circlepath", "document-open-recent-symbolic"},
    {"clock.badge.questionmark", "appointment-missed-symbolic"},
    {"command", "preferences-desktop-keyboard-shortcuts-symbolic"},
    {"cpu", "@cpu"},
    {"desktopcomputer", "computer-symbolic"},
    {"doc", "text-x-generic-symbolic"},
    {"doc.badge.plus", "document-new-symbolic"},
    {"doc.on.doc", "edit-copy-symbolic"},
    {"doc.text", "x-office-document-symbolic"},
    {"doc.text.magnifyingglass", "edit-find-symbolic"},
    {"ellipsis", "view-more-horizontal-symbolic"},
    {"ellipsis.circle", "view-more-symbolic"},
    {"envelope", "mail-unread-symbolic"},
    {"envelope.badge", "mail-mark-important-symbolic"},
    {"envelope.open.fill", "mail-read-symbolic"},
    {"exclamationmark.circle", "dialog-warning-symbolic"},
    {"exclamationmark.circle.fill", "dialog-error-symbolic"},
    {"exclamationmark.icloud", "network-error-symbolic"},
    {"exclamationmark.icloud.fill", "network-error-symbolic"},
    {"exclamationmark.octagon.fill", "dialog-error-symbolic"},
    {"exclamationmark.triangle", "dialog-warning-symbolic"},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    {"externaldrive", "drive-harddisk-usb-symbolic"},
    {"folder.fill", "folder-symbolic"},
    {"forward.circle.fill", "media-skip-forward-symbolic"},
    {"forward.end.fill", "media-skip-forward-symbolic"},
    {"g.circle.fill", "@letter-g-circle"},
    {"gearshape", "emblem-system-symbolic"},
    {"globe", "preferences-desktop-locale-symbolic"},
    {"hand.draw", "input-tablet-symbolic"},
    {"hand.tap", "input-touchpad-symbolic"},
    {"hand.tap.fill", "input-touchpad-symbolic"},
    {"hourglass", "content-loading-symbolic"},
    {"hourglass.tophalf.filled", "content-loading-symbolic"},
    {"icloud.slash", "network-offline-symbolic"},
    {"info.circle", "dialog-information-symbolic"},
    {"info.circle.fill", "dialog-information-symbolic"},
    {"internaldrive", "drive-harddisk-symbolic"},
    {"ipad.and.iphone", "tablet-symbolic"},
    {"iphone", "phone-symbolic"},
    {"iphone.gen3", "phone-symbolic"},
    {"lightbulb", "@lightbulb"},
    {"line.3.horizontal.decrease.circle", "@filter"},
    {"list.bullet", "view-list-bullet-symbolic"},
    {"list.bullet.rectangle", "view-list-symbolic"},
    {"list.bullet.rectangle.portrait", "view-list-symbolic"},
    {"list.number", "view-list-ordered-symbolic"},
    {"lock.icloud", "security-low-symbolic"},
    {"lock.shield", "security-high-symbolic"},
    {"lock.shield.fill", "security-high-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"moon.zzz.fill", "weather-clear-night-symbolic"},
    {"nosign", "action-unavailable-symbolic"},
    {"number", "@number"},
    {"number.square", "@number"},
    {"paperclip", "mail-attachment-symbolic"},
    {"paperplane", "mail-send-symbolic"},
    {"pencil", "document-edit-symbolic"},
    {"pause.fill", "media-playback-pause-symbolic"},
    {"percent", "@percent"},
    {"pencil.circle.fill", "document-edit-symbolic"},
    {"person.2", "system-users-symbolic"},
    {"person.2.slash", "user-offline-symbolic"},
    {"person.3.fill", "system-users-symbolic"},
    {"person.badge.plus", "contact-new-symbolic"},
    {"person.circle.fill", "avatar-default-symbolic"},
    {"person.crop.circle.badge.exclamationmark", "user-busy-symbolic"},
    {"person.crop.circle.badge.plus", "contact-new-symbolic"},
    {"person.crop.circle.badge.questionmark", "user-away-symbolic"},
    {"person.crop.rectangle", "user-info-symbolic"},
    {"photo.on.rectangle", "image-x-generic-symbolic"},
    {"photo.on.rectangle.angled", "image-x-generic-symbolic"},
    {"play.circle", "media-playback-start-symbolic"},
    {"play.circle.fill", "media-playback-start-symbolic"},
    {"play.fill", "media-playback-start-symbolic"},
    {"play.rectangle", "video-x-generic-symbolic"},
    {"play.rectangle.fill", "video-x-generic-symbolic"},
    {"play.rectangle.on.rectangle", "media-playlist-consecutive-symbolic"},
    {"plus", "list-add-symbolic"},
    {"plus.circle", "list-add-symbolic"},
    {"plus.circle.dashed", "list-add-symbolic"},
    {"plus.circle.fill", "list-add-symbolic"},
    {"plus.rectangle.on.rectangle", "tab-new-symbolic"},
    {"plus.square.on.square", "tab-new-symbolic"},
    {"point.topleft.down.curvedto.point.bottomright.up", "go-jump-symbolic"},
    {"puzzlepiece", "application-x-addon-symbolic"},
    {"puzzlepiece.extension", "application-x-addon-symbolic"},
    {"puzzlepiece.extension.fill", "application-x-addon-symbolic"},
    {"questionmark.circle", "dialog-question-symbolic"},
    {"quote.bubble", "chat-message-new-symbolic"},
    {"record.circle", "media-record-symbolic"},
    {"rectangle.and.hand.point.up.left", "input-touchpad-symbolic"},
    {"rectangle.portrait.and.arrow.right", "system-log-out-symbolic"},
    {"rectangle.stack.badge.plus", "list-add-symbolic"},
    {"ruler", "@ruler"},
    {"scissors", "edit-cut-symbolic"},
    {"scope", "find-location-symbolic"},
    {"scroll", "x-office-document-symbolic"},
    {"server", "network-server-symbolic"},
    {"shippingbox", "package-x-generic-symbolic"},
    {"shippingbox.and.arrow.backward", "system-software-install-symbolic"},
    {"shippingbox.fill", "package-x-generic-symbolic"},
    {"slider.horizontal.3", "@sliders"},
    {"sparkles", "@sparkles"},
    {"speedometer", "power-profile-performance-symbolic"},
    {"square.2.layers.3d.bottom.filled", "view-dual-symbolic"},
    {"square.and.arrow.down", "document-save-symbolic"},
    {"square.and.arrow.up", "document-send-symbolic"},
    {"square.and.pencil", "document-edit-symbolic"},
    {"square.grid.3x3", "view-app-grid-symbolic"},
    {"square.stack.3d.up", "view-paged-symbolic"},
    {"square.stack.3d.up.fill", "view-paged-symbolic"},
    {"star", "non-starred-symbolic"},
    {"star.fill", "starred-symbolic"},
    {"stop.circle", "@stop-circle"},
    {"stop.circle.fill", "media-playback-stop-symbolic"},
    {"stop.fill", "media-playback-stop-symbolic"},
    {"switch.2", "@switch"},
    {"testtube.2", "applications-science-symbolic"},
    {"text.badge.plus", "insert-text-symbolic"},
    {"text.bubble", "chat-message-new-symbolic"},
    {"text.bubble.fill", "chat-message-new-symbolic"},
    {"text.cursor", "insert-text-symbolic"},
    {"text.magnifyingglass", "edit-find-symbolic"},
    {"timer", "alarm-symbolic"},
    {"trash", "user-trash-symbolic"},
    {"trash.circle.fill", "user-trash-symbolic"},
    {"trash.slash", "action-unavailable-symbolic"},
    {"tray", "folder-documents-symbolic"},
    {"tray.2", "folder-documents-symbolic"},
    {"tray.2.fill", "folder-documents-symbolic"},
    {"tray.and.arrow.up", "document-send-symbolic"},
    {"tray.full", "folder-documents-symbolic"},
    {"wand.and.stars", "@sparkles"},
    {"wifi.slash", "network-wireless-offline-symbolic"},
    {"wrench.and.screwdriver", "applications-system-symbolic"},
    {"xmark", "window-close-symbolic"},
    {"xmark.circle", "@xmark-circle"},
    {"xmark.circle.fill", "@xmark-circle-fill"},
    {"xmark.octagon.fill", "process-stop-symbolic"},
    {"xmark.seal", "process-stop-symbolic"},
}};

// Scans from the top, so the first entry would win if a name were listed twice. The table is not
// strictly sorted ("angle" stands after the "arrow" names), so a binary search would miss entries.
// The returned view points into string literals and stays valid for the whole run.
std::string_view lookup(std::string_view symbol) {
    for (const auto& [name, source] : kTable)
        if (name == symbol) return source;
    // Empty means unknown. Callers depend on this before they look at the first character, so a
    // table entry must not have an empty source.
    return {};
}

// Expects a source that starts with @ and drops that character: "@cpu" becomes
// ":/kelvora/symbols/cpu.svg". Only the path is built; whether the resource exists is for the
// caller to check.
QString resourcePath(std::string_view source) {
    return QStringLiteral(":/kelvora/symbols/") + QString::fromUtf8(source.substr(1).data(), static_cast<int>(source.size() - 1)) +
           QStringLiteral(".svg");
}

} // namespace

void Icons::install() {
    // Without this call the linker may leave the resources of a static library out, and the @
    // entries would find no file.
    initSymbolResources();
    // Platforms without a desktop theme (offscreen, a bare X server) know only the resource
    // path: add the freedesktop icon folders, and let an unnamed theme be the base theme so
    // that the fallback applies.
    QStringList paths = QIcon::themeSearchPaths();
    // The candidates run from the user's own folders to the system ones. Their order matters,
    // because earlier search paths are looked at first.
    const QString home = QDir::homePath();
    QStringList candidates{home + QStringLiteral("/.local/share/icons"), home + QStringLiteral("/.icons")};
    // The default applies only when the variable is unset. A variable that is set but empty adds
    // no folders, and the fixed /usr/share/icons entry below still covers the usual place.
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const auto& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) candidates << dir + QStringLiteral("/icons");
    candidates << QStringLiteral("/usr/share/icons");
    // Paths the platform already supplied keep their place at the front, and repeats are dropped.
    // With the default data folders, /usr/share/icons is a candidate twice and is added at most
    // once.
    for (const auto& candidate : candidates)
        if (!paths.contains(candidate)) paths << candidate;
    QIcon::setThemeSearchPaths(paths);
    // A theme chosen by the desktop is left alone; only an empty name is replaced. The fallback
    // theme on the next line is set in either case.
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

// Reports the mapping without checking that the icon can be found: "trash" gives
// "user-trash-symbolic" and "cpu" gives the resource path of its SVG. A non-empty answer therefore
// doesn't prove that there is a glyph to draw.
std::string Icons::source(std::string_view symbol) {
    const auto s = lookup(symbol);
    if (s.empty()) return {};
    if (s.front() == '@') return resourcePath(s).toStdString();
    return std::string(s);
}

// Finds the uncoloured glyph in three steps: an unknown name gives a null icon, an @ entry loads
// its SVG, and any other entry goes to the icon theme. The other drawing methods build on this
// one, so they treat missing glyphs alike.
QIcon Icons::glyph(std::string_view symbol) {
    const auto s = lookup(symbol);
    if (s.empty()) {
        // Only a name absent from the table is logged. A known name whose SVG or theme icon is
        // missing gives a null icon without a message.
        AppLogger("Icons").debug("No icon for the symbol " + std::string(symbol));
        return {};
    }
    if (s.front() == '@') {
        const QString path = resourcePath(s);
        // The check is needed because a QIcon made from a file name is not null even when the file
        // is missing. Returning a plain QIcon lets callers detect the gap with isNull.
        return QFile::exists(path) ? QIcon(path) : QIcon();
    }
    // Qt searches the current theme first and then the fallback theme set in install. If neither
    // has the name, the result is null.
    return QIcon::fromTheme(QString::fromUtf8(s.data(), static_cast<int>(s.size())));
}

bool Icons::resolves(std::string_view symbol) {
    const QIcon icon = glyph(symbol);
    // A non-null icon may still fail to render, for instance when no SVG support is available, so
    // a small pixmap is requested as proof. The size serves only this test.
    return !icon.isNull() && !icon.pixmap(16, 16).isNull();
}

// Draws in device pixels and sets the ratio at the end. A size of 16 at ratio 1.25 gives a 20 by
// 20 pixmap that still takes up 16 units on screen.
QPixmap Icons::pixmap(std::string_view symbol, const QColor& color, int pixelSize, double devicePixelRatio) {
    // Rounds to the nearest whole pixel, halves upward: 15 at 1.5 is 22.5 and becomes 23. The
    // minimum of 1 keeps the pixmap valid for a zero size, as a painter cannot work on a null
    // pixmap.
    const int device = std::max(1, static_cast<int>(std::lround(pixelSize * devicePixelRatio)));
    QPixmap out(device, device);
    // A new pixmap has undefined content. The tint below depends on the alpha already there, so
    // pixels outside the glyph must start out transparent.
    out.fill(Qt::transparent);
    const QIcon icon = glyph(symbol);
    // With no glyph the pixmap stays fully transparent but has the requested size, so a layout
    // that uses it keeps its space.
    if (!icon.isNull()) {
        // The inner scope ends the painter before the ratio is changed and the pixmap is returned.
        // The rectangles below are in device pixels, which is right only while the ratio is still
        // 1.
        QPainter painter(&out);
        icon.paint(&painter, QRect(0, 0, device, device));
        // Symbolic glyphs are one colour: keep their shape, take the wanted colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn multiplies the new colour by the alpha already drawn. Under an opaque red, a
        // half-covered edge pixel becomes half-transparent red, which keeps edges smooth, while
        // empty pixels stay empty. The glyph's own colours are lost, so a multicoloured icon would
        // turn into a flat silhouette.
        painter.fillRect(out.rect(), color);
    }
    // Changes only how large the pixmap counts as when shown, not its pixels.
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

QIcon Icons::icon(std::string_view symbol, const QColor& color, int pixelSize) {
    QIcon out;
    // The application reports the highest ratio among its screens. Before an application object
    // exists, 1.0 is used.
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    out.addPixmap(pixmap(symbol, color, pixelSize, ratio));
    // Adds a plain version for screens at ratio 1, so Qt need not shrink the dense one. At ratio 2
    // and size 16 the icon holds pixmaps of 32 and 16 pixels; at ratio 1 the first pixmap is
    // enough. The colour is fixed in both, so a change of colour needs a new icon.
    if (ratio != 1.0) out.addPixmap(pixmap(symbol, color, pixelSize, 1.0));
    return out;
}

QIcon Icons::icon(std::string_view symbol, const QColor& color, TextStyle style) {
    return icon(symbol, color, pixelSize(style));
}

// QFontInfo gives the pixel size of the font in use, even where the font was set in points and
// QFont itself would return -1. A 13-pixel font gives 14.95, rounded to 15; a 6-pixel font gives
// 7, which is raised to the minimum of 8.
int Icons::pixelSize(TextStyle style) {
    // A symbol drawn in a font is about as tall as the font's capitals plus ascenders.
    return std::max(8, static_cast<int>(std::lround(QFontInfo(Theme::font(style)).pixelSize() * 1.15)));
}

// Names come back in table order, as copies. The array's declared size must match its entries: a
// larger number would still compile, but would pad the table with empty pairs and put empty names
// in this list.
std::vector<std::string> Icons::symbols() {
    std::vector<std::string> out;
    out.reserve(kTable.size());
    for (const auto& entry : kTable) out.emplace_back(entry.first);
    return out;
}

} // namespace kelvora::ui
