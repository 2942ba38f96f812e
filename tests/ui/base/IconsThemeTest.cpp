/*
 * Checks that symbol names resolve to glyphs tinted in the asked colour, and that the light or
 * dark variant follows the environment, the palette and the desktop's colour scheme. The variant,
 * the application font and the environment are shared by the whole process, so tests that change
 * them set them again at the end, the variant through a guard. Pixel checks render to an image and
 * allow 3 steps per channel for rounding. The portal test plays the desktop itself over a second
 * bus connection, and its reply and signal reach the theme through the event loop.
 */
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "domain/script/BrickCatalogue.h"
#include "logs/FileLogManager.h"
#include "support/FileUtil.h"
#include "ui/UiTestSupport.h"
#include "ui/base/DesktopColorScheme.h"
#include "ui/base/Icons.h"
#include "ui/base/Theme.h"
#include "ui/shared/ErrorBannerView.h"

namespace kelvora::ui {
namespace {

// The names the screens spell out, and every brick's icon, which the palette and the cards draw.
std::vector<std::string> symbolNamesUsedByTheScreens() {
    // The list is read at run time from the source tree, whose path is compiled in. A file that
    // cannot be opened yields no lines and raises nothing here, leaving just the catalogue's
    // icons.
    std::ifstream in(std::string(KELVORA_TESTS_SOURCE_DIR) + "/ui/data/symbol-names.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    for (const auto& entry : BrickCatalogue::entries()) names.emplace_back(entry.descriptor.icon);
    return names;
}

// The most opaque pixel is drawn in `color` (premultiplied edges round a little); the glyph's
// own colour is gone after tinting.
bool hasInk(const QPixmap& pixmap, const QColor& color) {
    // This format keeps the colour channels apart from alpha, so a half transparent edge pixel of
    // pure red still reads as red 255 and not 128.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts fully transparent and is replaced only by a strictly higher alpha, so a blank image
    // leaves alpha 0, and among equally opaque pixels the first one found wins.
    QColor strongest(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > strongest.alpha()) strongest = c;
    // The alpha test is what rejects an empty pixmap when black is asked for: the transparent
    // start value has channels 0, 0, 0 and would match black. Thin glyphs need not reach full
    // opacity, just more than 60 of 255.
    return strongest.alpha() > 60 && std::abs(strongest.red() - color.red()) <= 3 &&
           std::abs(strongest.green() - color.green()) <= 3 && std::abs(strongest.blue() - color.blue()) <= 3;
}

// Leaves the process-wide theme in light when a test's scope ends, also when an ASSERT returns
// early. It sets light whatever the variant was on entry, so a test must not expect an earlier
// dark setting to come back.
class ThemeVariantGuard {
public:
    ~ThemeVariantGuard() { Theme::setVariant(Theme::Variant::light); }
};

TEST(IconsTest, EverySymbolTheScreensUseResolvesInBothPalettes) {
    const auto names = symbolNamesUsedByTheScreens();
    ASSERT_FALSE(names.empty());
    ThemeVariantGuard guard;
    for (const auto variant : {Theme::Variant::light, Theme::Variant::dark}) {
        // The variant has to be set before the ink is read, because Theme::style takes no variant
        // and answers for the current one.
        Theme::setVariant(variant);
        const QColor ink = Theme::style(Hierarchy::primary);
        // The three-argument constructor sets alpha to 255. A hierarchy colour can be translucent,
        // and tinting with it would lower the alpha that hasInk looks at.
        const QColor opaqueInk(ink.red(), ink.green(), ink.blue());
        for (const auto& name : names) {
            SCOPED_TRACE(name + (variant == Theme::Variant::dark ? " (dark)" : " (light)"));
            EXPECT_TRUE(Icons::resolves(name)) << "source " << Icons::source(name);
            EXPECT_TRUE(hasInk(Icons::pixmap(name, opaqueInk, 24), opaqueInk));
        }
    }
}

TEST(IconsTest, OwnGlyphsAreDrawnAndMakerLogosAreNeutral) {
    for (const char* name : {"AndroidLogo", "circle", "xmark.circle.fill", "bolt.slash.fill"}) {
        SCOPED_TRACE(name);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the source has this prefix.
        EXPECT_EQ(Icons::source(name).rfind(":/kelvora/symbols/", 0), 0U);
        EXPECT_TRUE(Icons::resolves(name));
    }
    EXPECT_EQ(Icons::source("apple.logo"), "phone-symbolic");
    // The Android platform is drawn as Android, not as a wireless network.
    EXPECT_EQ(Icons::source("antenna.radiowaves.left.and.right"), Icons::source("AndroidLogo"));
}

TEST(IconsTest, UnknownNameGivesABlankIconAndADebugLine) {
    EXPECT_FALSE(Icons::resolves("no.such.symbol.zz"));
    EXPECT_TRUE(Icons::glyph("no.such.symbol.zz").isNull());
    // The pixmap is not null but has the asked size, so a missing symbol takes the same room as a
    // drawn one.
    const QPixmap blank = Icons::pixmap("no.such.symbol.zz", Qt::black, 12);
    EXPECT_EQ(blank.size(), QSize(12, 12));
    EXPECT_FALSE(hasInk(blank, Qt::black));
    const auto& log = FileLogManager::shared();
    // Reads the log file back from disk, so the line must have been written by the time the calls
    // above return. An unreadable file becomes an empty text, and both searches then fail.
    const auto text = readFile(log.logsDirectoryURL() / FileLogManager::fileName(log.currentIndex())).value_or("");
    EXPECT_NE(text.find("No icon for the symbol no.such.symbol.zz"), std::string::npos);
    EXPECT_NE(text.find("DEBUG"), std::string::npos);
}

TEST(IconsTest, IconsAreSizedAfterTheirTextStyle) {
    // Compares sizes by order and not by value, since the pixels depend on the application font.
    EXPECT_GT(Icons::pixelSize(TextStyle::largeTitle), Icons::pixelSize(TextStyle::body));
    EXPECT_GT(Icons::pixelSize(TextStyle::body), Icons::pixelSize(TextStyle::caption2));
    const QIcon icon = Icons::icon("info.circle", Qt::red, TextStyle::callout);
    EXPECT_FALSE(icon.isNull());
}

TEST(ThemeTest, VariantFollowsTheEnvironmentThenTheDesktop) {
    QPalette darkDesktop;
    darkDesktop.setColor(QPalette::Window, QColor(30, 30, 30));
    QPalette lightDesktop;
    lightDesktop.setColor(QPalette::Window, QColor(240, 240, 240));
    const QByteArray saved = qgetenv("KELVORA_THEME");
    // The variable outranks the palette, so it has to be absent while the two palette cases run.
    qunsetenv("KELVORA_THEME");
    EXPECT_EQ(Theme::preferredVariant(darkDesktop), Theme::Variant::dark);
    EXPECT_EQ(Theme::preferredVariant(lightDesktop), Theme::Variant::light);
    // Each value is paired with the opposite palette, dark with a light window and light with a
    // dark one, so a pass shows that the variable decided.
    qputenv("KELVORA_THEME", "dark");
    EXPECT_EQ(Theme::preferredVariant(lightDesktop), Theme::Variant::dark);
    qputenv("KELVORA_THEME", "light");
    EXPECT_EQ(Theme::preferredVariant(darkDesktop), Theme::Variant::light);
    qputenv("KELVORA_THEME", saved);
}

TEST(ThemeTest, FusionStyleAndPalettesDiffer) {
    ThemeVariantGuard guard;
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    Theme::setVariant(Theme::Variant::dark);
    // 128 is the middle of QColor's lightness range of 0 to 255.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128);
    EXPECT_NE(Theme::color(NamedColor::indigo), QColor());
    Theme::setVariant(Theme::Variant::light);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 128);
    // Compared as opacity: secondary text is fainter than primary by a lower alpha.
    EXPECT_LT(Theme::style(Hierarchy::secondary).alphaF(), Theme::style(Hierarchy::primary).alphaF());
}

// Compares the colour channels and leaves alpha out. A difference of 3 passes and one of 4 fails:
// 100 is near 103 but not near 104.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// `color` at `opacity` over `base`.
QColor over(const QColor& base, const QColor& color, double opacity) {
    // Moves each channel from the base towards the colour and rounds to the nearest value. With
    // base 240, colour 0 and opacity 0.15 it gives 240 - 36 = 204. The base is taken as opaque.
    const auto mix = [opacity](int b, int c) { return static_cast<int>(std::lround(b + (c - b) * opacity)); };
    return QColor(mix(base.red(), color.red()), mix(base.green(), color.green()), mix(base.blue(), color.blue()));
}

TEST(ThemeTest, TheDesktopsColourSchemeSwitchesTheVariant) {
    ThemeVariantGuard guard;
    struct Case {
        unsigned int scheme;
        std::optional<Theme::Variant> variant;
    } cases[] = {{0, std::nullopt}, {1, Theme::Variant::dark}, {2, Theme::Variant::light}, {7, std::nullopt}};
    // A value outside 0 to 2, here 7, gives no variant, just as 0 does.
    for (const auto& c : cases) EXPECT_EQ(Theme::variantForColorScheme(c.scheme), c.variant) << c.scheme;
    // Dark comes first so that the next call can show that 0 changes nothing; from a light start,
    // a fallback to light would look the same.
    DesktopColorScheme::apply(1);
    EXPECT_TRUE(Theme::isDark());
    DesktopColorScheme::apply(0); // no preference: as it was
    EXPECT_TRUE(Theme::isDark());
    DesktopColorScheme::apply(2);
    EXPECT_FALSE(Theme::isDark());
}

// The desktop portal's settings as far as the colour scheme goes: Read answers `scheme`
// wrapped twice, as the first portal versions do.
class FakePortalSettings : public QDBusVirtualObject {
public:
    // Unsigned, because the C++ type decides the D-Bus type of the reply, and the portal's setting
    // is an unsigned 32-bit value.
    unsigned int scheme = 1;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Returning false tells Qt that the call was not handled, and the caller then gets an
        // error reply.
        if (message.member() != QStringLiteral("Read")) return false;
        // A QDBusVariant is what goes over the bus as a variant; a bare QVariant would be sent as
        // the plain number inside it. The reply is thus a variant holding a variant holding 1, and
        // the reader has to unwrap both.
        const auto inner = QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }
};

TEST(ThemeTest, TheDesktopPortalsSettingIsReadAndFollowed) {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    // The portal speaks from a connection of its own, as another process would.
    auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    ASSERT_TRUE(bus.isConnected());
    const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    FakePortalSettings portal;
    // A bus name has one owner, so registering fails when a real portal holds it.
    if (!bus.registerService(service)) GTEST_SKIP() << "a desktop portal runs on this bus";
    // The name and the object must be in place before the DesktopColorScheme below is created, or
    // its first Read would find nobody to answer.
    ASSERT_TRUE(bus.registerVirtualObject(path, &portal));
    ThemeVariantGuard guard;
    {
        // The inner scope ends the owner before the fake service is taken down.
        QObject owner;
        new DesktopColorScheme(&owner);
        EXPECT_TRUE(testing::waitFor([] { return Theme::isDark(); })); // the setting read at start
        // The signal's arguments are the setting's namespace, its key and its new value. The value
        // is wrapped once here, unlike in the reply to Read, so both depths of wrapping are
        // covered.
        auto changed = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Settings"),
                                                  QStringLiteral("SettingChanged"));
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(QVariant::fromValue(2U)));
        ASSERT_TRUE(bus.send(changed));
        EXPECT_TRUE(testing::waitFor([] { return !Theme::isDark(); })); // the desktop switched to light
    }
    // Unregistered while `portal` is still alive. The named connection sits in a table of the
    // whole process until it is disconnected by name.
    bus.unregisterObject(path);
    bus.unregisterService(service);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
}

TEST(ThemeTest, SmokeASwitchRepaintsAWindowInTheOtherPalette) {
    ThemeVariantGuard guard;
    QWidget window;
    window.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(24, 24, 24, 24);
    auto* banner = new ErrorBannerView(QStringLiteral("Could not load the sessions."), {}, &window);
    column->addWidget(banner);
    testing::showAtDefaultSize(window);
    EXPECT_TRUE(testing::layoutProblems(window).empty());
    // Each call renders the window anew, so it shows the current palette. The image is in device
    // pixels, so the point is scaled: at a ratio of 2, (4, 4) is read at (8, 8).
    const auto sample = [&](QPoint at) {
        const QImage image = window.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(QPoint(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio)));
    };
    // Lies inside the layout's margin of 24, where nothing covers the window's own background.
    const QPoint windowPoint(4, 4);
    // The banner is a direct child of the window, so its geometry is already in window
    // coordinates. It is valid only once the window has been shown and laid out.
    const QPoint bannerPoint = banner->geometry().topLeft() + QPoint(3, 3);
    // The pointer is kept across both switches, so the banner has to give this label a new pixmap
    // and not replace the label.
    auto* icon = banner->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(icon, nullptr);

    // Dark goes first so that each round is a real switch when the test starts in light; otherwise
    // the first round would have nothing to repaint and the icon's key could stay the same.
    for (const auto variant : {Theme::Variant::dark, Theme::Variant::light}) {
        SCOPED_TRACE(variant == Theme::Variant::dark ? "dark" : "light");
        // A pixmap's cache key changes with its contents, so a new key shows that a new pixmap was
        // set.
        const qint64 iconBefore = icon->pixmap().cacheKey();
        DesktopColorScheme::apply(variant == Theme::Variant::dark ? 1 : 2);
        testing::processEvents();
        const QColor background = Theme::palette(variant).color(QPalette::Window);
        EXPECT_TRUE(near(sample(windowPoint), background)) << sample(windowPoint).name().toStdString();
        // The banner's fill is yellow at 15% over the window, so the expected colour depends on
        // the background and on the current variant's yellow.
        EXPECT_TRUE(near(sample(bannerPoint), over(background, Theme::color(NamedColor::yellow), 0.15)))
            << sample(bannerPoint).name().toStdString();
        EXPECT_NE(icon->pixmap().cacheKey(), iconBefore); // the glyph is tinted again
    }
}

TEST(ThemeTest, TextStylesKeepTheirRatioToTheApplicationFont) {
    const QFont saved = QApplication::font();
    QFont base = saved;
    base.setPixelSize(13);
    QApplication::setFont(base);
    // Sizes scale with the application font: at 13, body is 13 and the large title twice that, 26.
    // Callout is 12/13 of the base, so a base of 26 gives 24 below.
    EXPECT_EQ(Theme::font(TextStyle::body).pixelSize(), 13);
    EXPECT_EQ(Theme::font(TextStyle::largeTitle).pixelSize(), 26);
    EXPECT_EQ(Theme::font(TextStyle::caption).pixelSize(), 10);
    base.setPixelSize(26);
    QApplication::setFont(base);
    EXPECT_EQ(Theme::font(TextStyle::callout).pixelSize(), 24);
    EXPECT_EQ(Theme::font(TextStyle::headline).weight(), QFont::DemiBold);
    // The fixed-pitch font takes the style's size although the styles have no point size.
    const QFont mono = Theme::monospaceFont(TextStyle::callout);
    EXPECT_EQ(mono.pixelSize(), 24);
    EXPECT_TRUE(mono.fixedPitch());
    // The font belongs to the whole application, and later tests would otherwise measure against a
    // base of 26.
    QApplication::setFont(saved);
}

} // namespace
} // namespace kelvora::ui
