#pragma once

#include <memory>

#include "support/FileUtil.h"

namespace kelvora::testing {

// Gives the test process its own application folders in a fresh temporary folder (HOME and
// the XDG folders point into it), so no test touches the user's files. Keep the returned
// folder alive for the whole run.
std::unique_ptr<TempDir> prepareTestProcess();

} // namespace kelvora::testing
