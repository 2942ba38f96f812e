#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// Why a page was not opened; what() is the user text.
class SystemBrowserError : public KelvoraError {
public:
    enum class Case { addressRefused, noOpener, launchFailed };
    explicit SystemBrowserError(Case c);
    Case kind() const noexcept { return case_; }

private:
    Case case_;
};

// Opens web pages in the desktop's browser through its opener program (xdg-open), started
// detached with an argument vector: some openers stay until the browser quits, and the
// caller must not wait on that.
class SystemBrowser {
public:
    // `opener`: the opener's path; empty finds "xdg-open" on this process's PATH.
    explicit SystemBrowser(std::string opener = {});

    // Only http and https addresses are opened, so no address can pass for an option or a
    // file. Throws SystemBrowserError when the address is refused or the opener cannot be started.
    void open(const std::string& url) const;

    const std::string& opener() const { return opener_; }

private:
    std::string opener_;
};

} // namespace kelvora
