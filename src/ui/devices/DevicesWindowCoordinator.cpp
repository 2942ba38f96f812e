#include "ui/devices/DevicesWindowCoordinator.h"

#include <QVBoxLayout>
#include <QWidget>

#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "support/UserDefaults.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/devices/AdbCheckView.h"
#include "ui/devices/AdbCheckViewModel.h"
#include "ui/devices/DevicesView.h"
#include "ui/devices/SimCheckView.h"
#include "ui/devices/SimCheckViewModel.h"

namespace kelvora::ui {

DevicesWindowCoordinator::DevicesWindowCoordinator(UiContext& context, Dependencies dependencies,
                                                   ModelFactories factories)
    : context_(context), dependencies_(std::move(dependencies)), factories_(std::move(factories)) {}

DevicesWindowCoordinator::~DevicesWindowCoordinator() {
    // The window's pages read the models: it goes first.
    if (QWidget* open = window()) delete open;
}

QWidget* DevicesWindowCoordinator::window() const { return context_.windows().find(windowKind, {}); }

void DevicesWindowCoordinator::open() {
    if (QWidget* existing = window(); existing && existing->isVisible()) {
        context_.windows().open(windowKind, {}, {});
        logger_.debug("Devices window brought to front");
        return;
    }
    if (!androidViewModel_) {
        androidViewModel_ = factories_.android
                                ? factories_.android()
                                : std::make_unique<AdbCheckViewModel>(dependencies_.avdRuntimeSupervisor,
                                                                      context_.executor(), context_.scheduler());
        androidViewModel_->checkAvds();
    }
    if (!iosViewModel_) {
        iosViewModel_ = factories_.ios
                            ? factories_.ios()
                            : std::make_unique<SimCheckViewModel>(dependencies_.simulatorRuntimeSupervisor,
                                                                  context_.executor());
        iosViewModel_->checkSimulators();
    }
    context_.windows().open(windowKind, {}, [this] { return buildWindow(); });
    logger_.info("Opened Devices window");
}

QWidget* DevicesWindowCoordinator::buildWindow() {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("devices.window"));
    window->setWindowTitle(localized("Devices"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* android = new AdbCheckView(*androidViewModel_, dependencies_.featureAvailability, context_.urlOpener());
    auto* ios = new SimCheckView(*iosViewModel_, dependencies_.featureAvailability, context_.urlOpener());
    UserDefaults* defaults = dependencies_.defaults ? dependencies_.defaults : context_.services().defaults;
    if (!defaults) defaults = &UserDefaults::standard();
    layout->addWidget(new DevicesView(android, ios, *defaults, window));
    window->resize(680, 560);
    centreOnScreen(window);
    return window;
}

} // namespace kelvora::ui
