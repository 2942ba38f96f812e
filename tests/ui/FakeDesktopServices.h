#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/base/DesktopServices.h"
#include "ui/base/FilePanels.h"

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

// Holds every panel open until the test answers it, as a user would later.
struct FakeFilePanels : ui::FilePanels {
    struct Open {
        QWidget* parent;
        ui::FilePanelRequest request;
        ui::FilePanelCompletion done;
    };
    std::vector<Open> open;
    std::vector<ui::FilePanelRequest> requests;
    void present(QWidget* parent, const ui::FilePanelRequest& request, ui::FilePanelCompletion done) override {
        requests.push_back(request);
        open.push_back({parent, request, std::move(done)});
    }
    // Answers the oldest open panel: a path confirms it, nothing cancels it.
    void answer(std::optional<std::filesystem::path> chosen) {
        Open panel = std::move(open.front());
        open.erase(open.begin());
        if (panel.done) panel.done(std::move(chosen));
    }
};

} // namespace kelvora::testing
