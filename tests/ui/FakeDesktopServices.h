#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/base/DesktopServices.h"

namespace kelvora::testing {

// Desktop services that record what the screens asked for and answer as told.
struct FakeClipboard : ui::ClipboardService {
    std::vector<std::string> copied;
    void copyText(const std::string& text) override { copied.push_back(text); }
};

struct FakeUrlOpener : ui::UrlOpener {
    std::vector<std::string> opened;
    bool answer = true;
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return answer;
    }
};

struct FakeFileRevealer : ui::FileRevealer {
    std::vector<std::vector<std::filesystem::path>> revealed;
    void reveal(const std::vector<std::filesystem::path>& items) override { revealed.push_back(items); }
};

struct FakeFileDialogs : ui::FileDialogs {
    std::optional<std::filesystem::path> answer;
    std::vector<std::filesystem::path> startFolders;
    std::optional<std::filesystem::path> chooseSaveFile(QWidget*, const std::string&, const std::filesystem::path& start,
                                                        const std::string& name) override {
        startFolders.push_back(start / name);
        return answer;
    }
    std::optional<std::filesystem::path> chooseFolder(QWidget*, const std::string&,
                                                      const std::filesystem::path& start) override {
        startFolders.push_back(start);
        return answer;
    }
};

} // namespace kelvora::testing
