/*
 * Resolves the opener program once, at construction, then checks each address before handing it to
 * ShellProcessRunner as a single argument. An empty opener_ does not fail the constructor: open
 * reports it, and only after the address check, so a bad address is refused first either way.
 */
#include "platform/browser/SystemBrowser.h"

#include "platform/http/UrlComponents.h"
#include "platform/process/ShellProcessRunner.h"
#include "platform/process/ToolPaths.h"
#include "support/ProcessInfo.h"

namespace kelvora {

namespace {
const char* systemBrowserErrorText(SystemBrowserError::Case c) {
    switch (c) {
    case SystemBrowserError::Case::addressRefused: return "Only web addresses can be opened in the browser.";
    case SystemBrowserError::Case::noOpener: return "No program to open the browser was found (xdg-open).";
    case SystemBrowserError::Case::launchFailed: return "The browser could not be started.";
    }
    return "The browser could not be started.";
}
} // namespace

SystemBrowserError::SystemBrowserError(Case c) : KelvoraError(systemBrowserErrorText(c)), case_(c) {}

SystemBrowser::SystemBrowser(std::string opener) : opener_(std::move(opener)) {
    if (opener_.empty()) {
        const auto path = ProcessInfo::current().environmentValue("PATH").value_or("");
        // An unset and an empty PATH are treated alike, and both fall back to the path that
        // ToolPaths builds.
        opener_ = ToolPaths::findExecutable("xdg-open", path.empty() ? ToolPaths::searchPath({}) : path);
    }
}

void SystemBrowser::open(const std::string& url) const {
    const auto parts = UrlComponents::parse(url);
    if (!parts || (parts->scheme != "https" && parts->scheme != "http") || !parts->host || parts->host->empty())
        throw SystemBrowserError(SystemBrowserError::Case::addressRefused);
    if (opener_.empty()) throw SystemBrowserError(SystemBrowserError::Case::noOpener);
    if (!ShellProcessRunner::launch(opener_, {url}, std::nullopt))
        throw SystemBrowserError(SystemBrowserError::Case::launchFailed);
}

} // namespace kelvora
