#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace kelvora::testing {

// The current file of this test process's application log (in its private data folder).
std::filesystem::path currentAppLogFile();
// That file's text; where the log turned over to a new file during the running test, the text
// from the file the test started in on, so a test still sees the lines it logged before.
std::string appLogText();
// What the log holds from `offset` of file `slot` on, through the current file (the files
// after the first one without their header blocks).
std::string appLogSince(int slot, std::size_t offset);

} // namespace kelvora::testing
