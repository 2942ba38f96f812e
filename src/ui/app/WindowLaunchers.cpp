/*
 * Each shared() here holds its launcher in a function-local static, so the first call builds it
 * and later calls return that same object to requesters and followers.
 */
#include "ui/app/WindowLaunchers.h"

namespace kelvora::ui {

NewTestSessionLauncher& NewTestSessionLauncher::shared() {
    static NewTestSessionLauncher instance;
    return instance;
}

OpenSuiteLauncher& OpenSuiteLauncher::shared() {
    static OpenSuiteLauncher instance;
    return instance;
}

OpenTestCaseLauncher& OpenTestCaseLauncher::shared() {
    static OpenTestCaseLauncher instance;
    return instance;
}

OpenTestFileLauncher& OpenTestFileLauncher::shared() {
    static OpenTestFileLauncher instance;
    return instance;
}

} // namespace kelvora::ui
