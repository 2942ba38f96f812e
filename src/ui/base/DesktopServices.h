#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kelvora::ui {

// The desktop's services as the screens use them; the Qt forms below, fakes in tests.
class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual void copyText(const std::string& text) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands a URL (web or file) to the desktop; false when nothing took it.
    virtual bool openUrl(const std::string& url) = 0;
};

class FileRevealer {
public:
    virtual ~FileRevealer() = default;
    // Shows the items selected in the file manager.
    virtual void reveal(const std::vector<std::filesystem::path>& items) = 0;
};

class QtClipboardService final : public ClipboardService {
public:
    void copyText(const std::string& text) override;
};

// Hands URLs to the desktop (xdg-open). Where nothing takes one (no browser or file manager on
// this machine), it says so in a small window that shows the address with a Copy button.
class QtUrlOpener final : public UrlOpener {
public:
    using Launcher = std::function<bool(const std::string& url)>;
    // `launcher` stands in for the desktop in tests.
    explicit QtUrlOpener(Launcher launcher = {});
    bool openUrl(const std::string& url) override;

    // The window telling that `url` could not be opened (open until closed), over the active window.
    static void showUnopened(const std::string& url);

private:
    Launcher launcher_;
};

// org.freedesktop.FileManager1.ShowItems on the session bus; without a file manager there,
// the folder of the first item is opened instead.
class FreedesktopFileRevealer final : public FileRevealer {
public:
    explicit FreedesktopFileRevealer(UrlOpener& opener) : opener_(opener) {}
    void reveal(const std::vector<std::filesystem::path>& items) override;

private:
    UrlOpener& opener_;
};

} // namespace kelvora::ui
