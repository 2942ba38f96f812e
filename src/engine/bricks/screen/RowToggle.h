#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vision/analysis/RowControlProbes.h"

namespace kelvora::RowToggle {

// "strip=<p>% win=<q>% (<n>px)" with the changed shares of the strip and of the probe window and
// the window's changed pixels; "strip=<p>% (<n>px)" with the strip's when there is no window.
std::string summary(const StripChange& change);

// "[1, 2]": the probe columns as a log shows them.
std::string columnList(const std::vector<std::int64_t>& columns);

// "[\"a\", \"b\"]": the probe log, each entry in double quotes.
std::string probeList(const std::vector<std::string>& entries);

} // namespace kelvora::RowToggle
