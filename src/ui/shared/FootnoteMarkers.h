#pragma once

#include "report/FootnoteMarkers.h"

namespace kelvora::ui {

// The views read the same footnote markers as the session report.
using kelvora::LeadingFootnote;
using kelvora::leadingFootnoteMarker;
using kelvora::TrailingFootnote;
using kelvora::trailingFootnoteMarker;

} // namespace kelvora::ui
