/*
 * Builds the page that lists Android virtual devices and, below them, a setup guide. The section
 * creates its widgets once; after that refresh() only changes their contents and visibility,
 * driven by two signals of the view model. Table buttons call the model's lifecycle manager
 * directly, and what they change comes back through the status signal. The page also passes its
 * show and hide events to the model, which starts and stops the manager accordingly.
 */
#include "ui/devices/AdbCheckView.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "config/SetupGuideLinks.h"
#include "preflight/FeatureAvailability.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/devices/AdbCheckViewModel.h"
#include "ui/devices/AvdTableView.h"
#include "ui/devices/DeviceSetupWidgets.h"
#include "ui/shared/MissingHintView.h"

namespace kelvora::ui {

AvdSectionView::AvdSectionView(AdbCheckViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(localized("avd.sectionTitle", Texts::setupStrings), this);
    box->setObjectName(QStringLiteral("setup.avdSection"));
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(16);

    header_ = new DeviceCheckHeader(localized("avd.checkButton", Texts::setupStrings), "iphone.gen3",
                                    QStringLiteral("setup.checkAvdsButton"), localized("avd.hint", Texts::setupStrings),
                                    box);
    // The click only starts the check. The header, hints and table follow later, when the model's
    // signals bring refresh() here.
    QObject::connect(header_->button(), &QPushButton::clicked, this, [this] {
        logger_.info("🖱️ User tapped 'Check AVDs'");
        model_.checkAvds();
    });
    column->addWidget(header_);

    unverifiedHint_ = new MissingHintView(localized("avd.unverifiedHint", Texts::setupStrings), box);
    unverifiedHint_->setObjectName(QStringLiteral("setup.avdUnverifiedHint"));
    column->addWidget(unverifiedHint_);

    list_ = new QWidget(box);
    auto* listColumn = new QVBoxLayout(list_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(8);
    auto* title = new QLabel(localized("avd.listTitle", Texts::setupStrings), list_);
    title->setObjectName(QStringLiteral("setup.avdListTitle"));
    title->setFont(Theme::font(TextStyle::callout));
    Theme::follow(title, [title] { Theme::setForeground(title, Theme::style(Hierarchy::secondary)); });
    listColumn->addWidget(title);
    auto& manager = model_.lifecycleManager();
    // The entries are positional: stop, launch, cancel, wipe. All four take the same argument, so
    // two swapped entries would still compile and a button would do another one's work. Each
    // lambda holds a reference to the manager owned by the model, so the model must outlive the
    // table.
    table_ = new AvdTableView({[&manager](const AvdInfo& a) { manager.stopEmulator(a); },
                               [&manager](const AvdInfo& a) { manager.launchEmulator(a); },
                               [&manager](const AvdInfo& a) { manager.cancelLaunch(a); },
                               [&manager](const AvdInfo& a) { manager.wipeEmulatorData(a); }},
                              list_);
    listColumn->addWidget(table_);
    column->addWidget(list_);

    missingHint_ = new MissingHintView(localized("avd.missingHint", Texts::setupStrings), box);
    missingHint_->setObjectName(QStringLiteral("setup.avdMissingHint"));
    column->addWidget(missingHint_);

    // Passing this as the context ends both connections with the section. Both signals lead to the
    // same full refresh, because the header depends on the status and on the checking flag.
    QObject::connect(&model_, &AdbCheckViewModel::avdStatusChanged, this, [this] { refresh(); });
    QObject::connect(&model_, &AdbCheckViewModel::isCheckingAvdsChanged, this, [this] { refresh(); });
    // The signals report changes only, so the state the model already has must be shown once by
    // hand.
    refresh();
}

// Recomputes everything from the model and keeps no state of its own, so it may run any number of
// times and in any order with the signals. While the status is unknown, as at the start of a
// check, the list and both hints are hidden.
void AvdSectionView::refresh() {
    const auto& status = model_.avdStatus();
    const auto& avds = status.avds();
    // The list needs both a found status and at least one AVD; a found listing that is empty is
    // treated as having none.
    const bool hasAvds = status.isFound() && !avds.empty();
    header_->update(model_.isCheckingAvds(), status.kind() != AvdStatus::Kind::unknown, hasAvds,
                    hasAvds ? localized("avd.status.found", Texts::setupStrings)
                            : localized("avd.status.notFound", Texts::setupStrings));
    unverifiedHint_->setVisible(hasAvds && status.source() == AvdListingSource::avdFolder);
    list_->setVisible(hasAvds);
    // Without AVDs the table is given an empty vector, so rows of an earlier listing do not linger
    // in the hidden table.
    table_->setAvds(hasAvds ? avds : std::vector<AvdInfo>{});
    missingHint_->setVisible(status.kind() == AvdStatus::Kind::notFound);
}

// The base class gets a pointer to the availability member it should ask, which ties this page to
// the Android tools alone.
AdbCheckView::AdbCheckView(AdbCheckViewModel& model, FeatureAvailability* availability, UrlOpener& opener,
                           QWidget* parent)
    : ToolingGatedPage(availability, &FeatureAvailability::androidToolingAvailable, parent), model_(model) {
    setObjectName(QStringLiteral("devices.androidPage"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addWidget(new AvdSectionView(model_, content));
    column->addWidget(new SetupGuideView({textKey("adb.guide.title", Texts::setupStrings),
                                          textKey("adb.guide.intro", Texts::setupStrings),
                                          {textKey("adb.guide.step1", Texts::setupStrings),
                                           textKey("adb.guide.step2", Texts::setupStrings),
                                           textKey("adb.guide.step3", Texts::setupStrings),
                                           textKey("adb.guide.step4", Texts::setupStrings)},
                                          textKey("adb.guide.downloadLink", Texts::setupStrings)},
                                         SetupGuideLinks::androidStudioDownload, opener, content));
    // The stretch takes the spare height, so the section and the guide stay at the top of a tall
    // window.
    column->addStretch(1);

    auto* banner = new ToolingUnavailableBanner(
        localized("Android testing unavailable"),
        localized("Android testing requires the Android SDK platform-tools (adb), the emulator binary, and at least "
                  "one AVD. See Utilities → Environment to re-check."),
        this);
    banner->setObjectName(QStringLiteral("devices.androidUnavailable"));
    setBodies(content, banner);
}

// Showing the page starts no listing. The model resumes its lifecycle manager only if the last
// listing found AVDs.
void AdbCheckView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.pageShown();
}

// Hiding stops the manager whatever the status is; the last listing stays in the model for the
// next time the page is shown.
void AdbCheckView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_.pageHidden();
}

} // namespace kelvora::ui
