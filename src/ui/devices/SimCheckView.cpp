/*
 * Builds the iOS page of the Devices window and keeps its simulator section in step with
 * SimCheckViewModel. The section holds no simulator data of its own: a click on its button calls
 * the model, the model's signals call refresh(), and refresh() reads the state back and sets
 * header, table and hint from it. Row actions take another path, from the table straight to the
 * lifecycle manager, whose changes return through the same model signals. The outer page puts this
 * section and a setup guide into one body, makes a banner as the other, and hands both to its base
 * class.
 */
#include "ui/devices/SimCheckView.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/SetupGuideLinks.h"
#include "preflight/FeatureAvailability.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/devices/DeviceSetupWidgets.h"
#include "ui/devices/SimCheckViewModel.h"
#include "ui/devices/SimulatorTableView.h"
#include "ui/shared/MissingHintView.h"

namespace kelvora::ui {

namespace {

// The braces fill Actions by position, so the lambdas must keep the field order onBoot,
// onShutdown, onErase. All three have the same type, so a swapped pair would still compile and
// make Launch stop a simulator. The lambdas hold the bare manager pointer, so the manager must
// outlive the table. A null manager gives three empty functions, and the rows then get badges
// without buttons.
SimulatorTableView::Actions simulatorActions(SimulatorLifecycleManager* manager) {
    if (!manager) return {};
    return {[manager](const SimulatorInfo& s) { manager->boot(s); },
            [manager](const SimulatorInfo& s) { manager->shutdown(s); },
            [manager](const SimulatorInfo& s) { manager->erase(s); }};
}

} // namespace

SimulatorSectionView::SimulatorSectionView(SimCheckViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(localized("sim.sectionTitle", Texts::setupStrings), this);
    box->setObjectName(QStringLiteral("setup.simSection"));
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(16);

    header_ = new DeviceCheckHeader(localized("sim.checkSimulatorsButton", Texts::setupStrings), "iphone",
                                    QStringLiteral("setup.checkSimulatorsButton"),
                                    localized("sim.simulatorsHint", Texts::setupStrings), box);
    QObject::connect(header_->button(), &QPushButton::clicked, this, [this] {
        logger_.info("🖱️ User tapped 'Check Simulators'");
        model_.checkSimulators();
    });
    column->addWidget(header_);

    list_ = new QWidget(box);
    auto* listColumn = new QVBoxLayout(list_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(8);
    auto* title = new QLabel(localized("sim.listTitle", Texts::setupStrings), list_);
    title->setObjectName(QStringLiteral("setup.simListTitle"));
    title->setFont(Theme::font(TextStyle::callout));
    Theme::follow(title, [title] { Theme::setForeground(title, Theme::style(Hierarchy::secondary)); });
    listColumn->addWidget(title);
    // The manager is asked for once, here. That is enough because the model creates it in its
    // constructor or not at all.
    table_ = new SimulatorTableView(simulatorActions(model_.lifecycleManager()), list_);
    listColumn->addWidget(table_);
    column->addWidget(list_);

    missingHint_ = new MissingHintView(localized("sim.simulatorsMissingHint", Texts::setupStrings), box);
    missingHint_->setObjectName(QStringLiteral("setup.simMissingHint"));
    column->addWidget(missingHint_);

    // Both signals lead to the same full refresh, so their order does not matter to the end state.
    // With this as context object, Qt drops the connections when the section is destroyed, while
    // the model lives on.
    QObject::connect(&model_, &SimCheckViewModel::simulatorStatusChanged, this, [this] { refresh(); });
    QObject::connect(&model_, &SimCheckViewModel::isCheckingSimulatorsChanged, this, [this] { refresh(); });
    // The model may already hold a result from before this section was built; without this call
    // the list and the hint would stay at their initial visibility until the next signal.
    refresh();
}

// Sets every part from the model's present state, so it can run at any time and repeatedly.
// Example: with three simulators listed, a new check sets the flag and then the status to unknown;
// the list is now empty and hidden, and the hint stays hidden too, because unknown is not
// notFound. If the read ends with notFound, the hint appears.
void SimulatorSectionView::refresh() {
    using Kind = SimCheckViewModel::SimulatorStatus::Kind;
    const auto& status = model_.simulatorStatus();
    const auto& shown = model_.simulatorsShown();
    header_->update(model_.isCheckingSimulators(), status.kind() != Kind::unknown, !shown.empty(),
                    !shown.empty() ? localized("sim.status.simulatorsFound", Texts::setupStrings)
                                   : localized("sim.status.simulatorsNotFound", Texts::setupStrings));
    list_->setVisible(!shown.empty());
    // shown refers to the vector inside the model's status; the by-value parameter gives the table
    // its own copy.
    table_->setSimulators(shown);
    missingHint_->setVisible(status.kind() == Kind::notFound);
}

// The base class gets the availability object and a pointer to its iosToolingAvailable member,
// which is how this page is tied to the iOS tools. Both bodies are built here whatever the
// availability is, and setBodies() needs both to exist.
SimCheckView::SimCheckView(SimCheckViewModel& model, FeatureAvailability* availability, UrlOpener& opener,
                           QWidget* parent)
    : ToolingGatedPage(availability, &FeatureAvailability::iosToolingAvailable, parent) {
    setObjectName(QStringLiteral("devices.iosPage"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addWidget(new SimulatorSectionView(model, content));
    column->addWidget(new SetupGuideView({textKey("sim.guide.title", Texts::setupStrings),
                                          textKey("sim.guide.intro", Texts::setupStrings),
                                          {textKey("sim.guide.step1", Texts::setupStrings),
                                           textKey("sim.guide.step2", Texts::setupStrings),
                                           textKey("sim.guide.step3", Texts::setupStrings),
                                           textKey("sim.guide.step4", Texts::setupStrings)},
                                          textKey("sim.guide.downloadLink", Texts::setupStrings)},
                                         SetupGuideLinks::xcodeDownload, opener, content));
    column->addStretch(1);

    auto* banner = new ToolingUnavailableBanner(
        localized("iOS testing unavailable"),
        localized("iOS testing requires Xcode and at least one Simulator runtime; the Xcode tools do not exist on "
                  "Linux. See Utilities → Environment to re-check."),
        this);
    banner->setObjectName(QStringLiteral("devices.iosUnavailable"));
    setBodies(content, banner);
}

} // namespace kelvora::ui
