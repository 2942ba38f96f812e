#include "platform/browser/SystemBrowser.h"

#include "platform/http/UrlComponents.h"
#include "platform/process/ShellProcessRunner.h"
#include "platform/process/ToolPaths.h"
#include "support/KelvoraError.h"
#include "support/ProcessInfo.h"

namespace kelvora {

SystemBrowser::SystemBrowser(std::string opener) : opener_(std::move(opener)) {
    if (opener_.empty()) {
        const auto path = ProcessInfo::current().environmentValue("PATH").value_or("");
        opener_ = ToolPaths::findExecutable("xdg-open", path.empty() ? ToolPaths::searchPath({}) : path);
    }
}

void SystemBrowser::open(const std::string& url) const {
    const auto parts = UrlComponents::parse(url);
    if (!parts || (parts->scheme != "https" && parts->scheme != "http") || !parts->host || parts->host->empty())
        throw KelvoraError("Only web addresses can be opened in the browser.");
    if (opener_.empty()) throw KelvoraError("No program to open the browser was found (xdg-open).");
    if (!ShellProcessRunner::launch(opener_, {url}, std::nullopt))
        throw KelvoraError("The browser could not be started.");
}

} // namespace kelvora
