#pragma once

#include <filesystem>
#include <string>

namespace kelvora::testing {

// The current file of this test process's application log (in its private data folder).
std::filesystem::path currentAppLogFile();
// That file's text.
std::string appLogText();

} // namespace kelvora::testing
