#pragma once

#include <filesystem>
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

class QtUrlOpener final : public UrlOpener {
public:
    bool openUrl(const std::string& url) override;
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
