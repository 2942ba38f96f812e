#pragma once

#include <filesystem>
#include <string>

#include "connector/protocol/JSONValue.h"
#include "domain/TestSession.h"

namespace kelvora {

// Whether an export may write into `folder`: an existing, writable directory whose real path
// (links resolved) is the real home folder or lies under it.
bool isAllowedExportDestination(const std::filesystem::path& folder, const std::filesystem::path& home);

// "preparing", "running", "completed", "failed", "cancelled" or "interrupted".
std::string sessionPhaseName(const TestSession& session);
JSONValue sessionSummaryJSON(const TestSession& session);

} // namespace kelvora
