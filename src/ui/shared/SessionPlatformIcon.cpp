#include "ui/shared/SessionPlatformIcon.h"

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/shared/SessionStatusAppearance.h"

namespace kelvora::ui {

SessionPlatformIcon::SessionPlatformIcon(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("sessionPlatformIcon"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SessionPlatformIcon::setSession(const TestSession& session) {
    const auto look = sessionPlatformAppearance(session);
    // The iOS mark is drawn in the title-3 font; the Android mark is 20 points high.
    const int size = session.platform() == Platform::android ? 20 : Icons::pixelSize(TextStyle::title3);
    setPixmap(Icons::pixmap(look.symbol, Theme::style(Hierarchy::primary), size, devicePixelRatioF()));
    setToolTip(localized(look.tooltip));
}

} // namespace kelvora::ui
