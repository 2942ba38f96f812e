#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/archive/ZipArchiveWriter.h"

namespace kelvora {

// The outcome of packing a folder: status 0 on success, the system's error number when it
// failed, -1 when the archive could not be started (the source unreadable); `message` says why.
struct ArchiverResult {
    std::int32_t status = 0;
    std::string message;
};

// Packs `source` into a ZIP archive at `destination` under one top-level folder `topLevelName`,
// with `lateEntry` (may be null) made from the checksums of the archive's own read.
using SessionArchiver = std::function<ArchiverResult(
    const std::filesystem::path& source, const std::filesystem::path& destination, std::string_view topLevelName,
    const ZipArchiveWriter::LateEntry* lateEntry)>;

// The archiver over ZipArchiveWriter.
ArchiverResult zipSessionFolder(const std::filesystem::path& source, const std::filesystem::path& destination,
                                std::string_view topLevelName, const ZipArchiveWriter::LateEntry* lateEntry = nullptr);

} // namespace kelvora
