#pragma once

#include <filesystem>

#include "config/PanelDirectoryStore.h"
#include "support/Clock.h"
#include "support/FileUtil.h"
#include "support/Scheduler.h"
#include "support/UserDefaults.h"
#include "ui/FakeDesktopServices.h"
#include "ui/base/UiContext.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::testing {

// A UI context over fakes: desktop services that record, work run inline, delays on a manual
// clock, panel folders in user defaults of a fresh folder ("Downloads" inside it). Fill
// `services` before building screens that need core services.
struct TestUiContext {
    TempDir home{"kelvora-ui-context"};
    std::filesystem::path downloads = home.path() / "Downloads";
    UserDefaults defaults{home.path() / "defaults.json"};
    PanelDirectoryStore panelDirectories{defaults, [this] { return downloads; }};
    ManualClock clock;
    Scheduler scheduler{clock};
    ui::InlineExecutor executor;
    FakeClipboard clipboard;
    FakeUrlOpener urlOpener;
    FakeFileRevealer fileRevealer;
    FakeFilePanels filePanels;
    ui::UiContext context{ui::UiServices{}, {clipboard, urlOpener, fileRevealer, filePanels, panelDirectories},
                          executor, scheduler};

    TestUiContext() { std::filesystem::create_directories(downloads); }
};

} // namespace kelvora::testing
