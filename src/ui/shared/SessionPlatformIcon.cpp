/*
 * Draws a session's platform mark into a label. setSession stores the symbol and its size and then
 * calls restyle; a theme change runs the same restyle, so the mark can be redrawn without the
 * session.
 */
#include "ui/shared/SessionPlatformIcon.h"

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/shared/SessionStatusAppearance.h"

namespace kelvora::ui {

SessionPlatformIcon::SessionPlatformIcon(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("sessionPlatformIcon"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Theme::follow(this, [this] { restyle(); });
}

void SessionPlatformIcon::setSession(const TestSession& session) {
    const auto look = sessionPlatformAppearance(session);
    symbol_ = look.symbol;
    // The iOS mark is drawn in the title-3 font; the Android mark is 20 points high.
    size_ = session.platform() == Platform::android ? 20 : Icons::pixelSize(TextStyle::title3);
    setToolTip(localized(look.tooltip));
    restyle();
}

void SessionPlatformIcon::restyle() {
    // Before the first setSession there is no symbol, and a theme change leaves the label empty.
    if (!symbol_.empty()) setPixmap(Icons::pixmap(symbol_, Theme::style(Hierarchy::primary), size_, devicePixelRatioF()));
}

} // namespace kelvora::ui
