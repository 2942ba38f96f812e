#pragma once

#include <optional>

#include <QFont>

#include "domain/Platform.h"
#include "ui/base/Theme.h"

class QFrame;

namespace kelvora::ui::testfiles {

// The text style's size in the system's fixed-pitch face.
QFont monospacedFont(TextStyle style);
// The symbol of a build's platform: a device glyph per platform, a document without one.
const char* platformSymbol(std::optional<Platform> platform);
// A thin horizontal rule between the parts of a sheet.
QFrame* divider();

} // namespace kelvora::ui::testfiles
