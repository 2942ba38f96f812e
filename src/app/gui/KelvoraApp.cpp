#include "app/gui/KelvoraApp.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

#include "app/DIContainer.h"
#include "catalog/LocalPresetStore.h"
#include "catalog/RegisterScriptPresetUseCase.h"
#include "config/AppModeResolver.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "persistence/ScriptPresetRepository.h"
#include "platform/memory/MemoryMonitor.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora {

KelvoraApp::KelvoraApp(const ProcessInfo& process) {
    MemoryMonitor::shared().start();
    auto& settings = AppSettings::shared();
    // The language chosen before this launch holds for the whole of it.
    if (const auto locale = settings.activateLaunchLanguage()) {
        QLocale::setDefault(QLocale(QString::fromStdString(*locale)));
        launchLanguage_ = *locale;
    }
    settings.applyLanguage(settings.appLanguage());

    try {
        runtime_ = AppModeResolver::resolve(process, BundleInfo::main());
    } catch (const AppModeResolverError& e) {
        const std::string message = std::string("Failed to resolve app mode: ") + e.what();
        logger_.error(message);
        std::fprintf(stderr, "Fatal error: %s\n", message.c_str());
        std::exit(EXIT_FAILURE);
    }

    environment_ = AppEnvironment::load(BundleInfo::main(), process);

    logger_.info("KelvoraApp initialized — env=" + std::string(toRaw(environment_.environment)) +
                 " bundle=" + environment_.bundleID + " mode=" + capitalized(runtime_.mode) + " via " +
                 std::string(label(runtime_.source)) + " using " + runtime_.configuration.displayText());

    // Every service of the application; a folder or store that cannot be made ends the process.
    container_ = std::make_unique<DIContainer>(runtime_, environment_);

    // The script editors read and add presets through the process-wide store; the container
    // lives as long as the application, so the store never outlives what it was handed.
    LocalPresetStore::shared().wire(
        *container_->scriptPresetRepository,
        [register_ = container_->registerScriptPresetUseCase.get()](
            const std::string& name, const std::string& description, const std::vector<PresetStep>& steps) {
            return register_->execute(name, description, steps);
        });
}

KelvoraApp::~KelvoraApp() = default;

void KelvoraApp::start(QApplication& application) {
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) AppSignals::shared().didBecomeActive.emit();
    });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { AppSignals::shared().willTerminate.emit(); });

    ui::Theme::apply(application);
    ui::Icons::install();
    ui::Texts::configureShared(launchLanguage_);

    container_->startBackgroundServices();
    // The connector comes back when the user left it on; a failure shows in its status only.
    container_->startConnectorIfEnabled();

    mainWindow_ = std::make_unique<QMainWindow>();
    mainWindow_->setWindowTitle(QString::fromStdString(environment_.displayName));
    mainWindow_->resize(1361, 760);
    mainWindow_->show();
}

} // namespace kelvora
