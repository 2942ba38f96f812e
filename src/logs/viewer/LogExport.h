#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "logs/viewer/LogNavigation.h"
#include "support/Clock.h"

namespace kelvora::logviewer {

// The selected rows as exported: ascending, rows beyond the loaded ones skipped, each
// "<number>\t<text>", joined by line feeds with none after the last.
std::string exportText(const std::vector<LogLineItem>& loaded, std::vector<std::int64_t> selectedRows);

// "<title with ' — ' and spaces as '_', '/' as '-'>_selection_<n>lines_<yyyy-MM-dd_HHmmss>.txt",
// the time in the given zone (the machine's when empty).
std::string exportFileName(std::string_view windowTitle, std::size_t selectedRowCount, TimePoint now,
                           std::string_view timeZoneId = {});

// Writes the text atomically, replacing an existing file; throws FileError.
void writeExport(const std::filesystem::path& file, std::string_view text);

} // namespace kelvora::logviewer
