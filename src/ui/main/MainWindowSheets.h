#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"
#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "runqueue/RunPlan.h"
#include "runqueue/RunQueueDevice.h"
#include "support/Uuid.h"
#include "ui/main/SidebarItem.h"

class QDialog;
class QWidget;

namespace kelvora::ui {

class ContentViewModel;

// The sheets laid over the main window, one of each at a time.
enum class SheetSlot { newTestSession, feedback, shareSession, testFileDetail, changeHistory, enqueueRun };

// The name of a slot in log lines.
std::string_view sheetName(SheetSlot slot);

// What a sheet is shown for; the screen that fills the slot reads its own kind.
struct SheetItem {
    explicit SheetItem(SheetSlot slot) : slot(slot) {}
    virtual ~SheetItem() = default;
    const SheetSlot slot;
};

// The new test session wizard: the AVDs already known and the two loaders, which hold the
// window's device checks weakly and answer empty once the window is gone.
struct NewTestSessionSheetItem final : SheetItem {
    NewTestSessionSheetItem() : SheetItem(SheetSlot::newTestSession) {}
    std::vector<AvdInfo> availableAvds;
    std::optional<RunTarget> prefillTarget;
    std::function<std::vector<AvdInfo>()> onInitAvds;           // blocking
    std::function<std::vector<SimulatorInfo>()> onInitSimulators; // blocking
    std::function<std::optional<std::string>(Platform)> explainNoDevices; // blocking
    std::function<void()> openEnvironment;
    std::function<void()> onCompleted;
    std::function<void(const TestSession&)> onCreateAndRun;
};

struct FeedbackSheetItem final : SheetItem {
    FeedbackSheetItem() : SheetItem(SheetSlot::feedback) {}
};

struct ShareSessionSheetItem final : SheetItem {
    ShareSessionSheetItem() : SheetItem(SheetSlot::shareSession) {}
    TestSession session;
    Uuid organizationId;
    std::optional<Uuid> currentUserId;
};

struct TestFileDetailSheetItem final : SheetItem {
    TestFileDetailSheetItem() : SheetItem(SheetSlot::testFileDetail) {}
    TestFileInfo file;
    std::optional<std::string> applicationName;
};

struct ChangeHistorySheetItem final : SheetItem {
    ChangeHistorySheetItem() : SheetItem(SheetSlot::changeHistory) {}
    std::string entityType;
    Uuid entityId;
};

// The enqueue sheet of a run plan: its loaders run on a worker, `submit` on the UI thread.
struct EnqueueRunSheetItem final : SheetItem {
    EnqueueRunSheetItem() : SheetItem(SheetSlot::enqueueRun) {}
    Uuid id = Uuid::generate();
    RunPlan plan;
    std::optional<Platform> selectedPlatform;
    std::function<std::vector<RunQueueDevice>()> loadDevices;  // blocking
    std::function<std::vector<TestFileInfo>()> loadTestFiles; // blocking
    std::function<void(const RunPlan&, Platform, const RunQueueDevice&, const TestFileInfo&)> submit;
};

// Where the screens plug into the main window: a page per sidebar item and a sheet per slot.
// A screen's issue registers its factories; an item without a page shows a placeholder, a
// slot without a sheet never opens.
struct MainWindowScreens {
    using PageFactory = std::function<QWidget*(ContentViewModel&, QWidget* parent)>;
    using SheetFactory = std::function<QDialog*(const SheetItem&, ContentViewModel&, QWidget* parent)>;

    std::map<SidebarItem, PageFactory> pages;
    std::map<SheetSlot, SheetFactory> sheets;

    bool hasSheet(SheetSlot slot) const { return sheets.count(slot) && sheets.at(slot); }
    bool hasPage(SidebarItem item) const { return pages.count(item) && pages.at(item); }
};

} // namespace kelvora::ui
