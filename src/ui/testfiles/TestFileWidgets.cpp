#include "ui/testfiles/TestFileWidgets.h"

#include <QFontDatabase>
#include <QFrame>

namespace kelvora::ui::testfiles {

QFont monospacedFont(TextStyle style) {
    QFont font = Theme::font(style);
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    font.setStyleHint(QFont::Monospace);
    return font;
}

const char* platformSymbol(std::optional<Platform> platform) {
    if (!platform) return "doc";
    return *platform == Platform::iOS ? "apple.logo" : "antenna.radiowaves.left.and.right";
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace kelvora::ui::testfiles
