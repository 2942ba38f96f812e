/*
 * Builds the About window's content as one column of widgets and keeps a single window to show it
 * in. The view makes its model first and reads the facts back from it, then adds the widgets from
 * top to bottom. Clicks go to the model, whose changed signal comes back to restyle the copy
 * button. On each show the coordinator discards the old view, builds a new one and fits the
 * window's fixed height to it.
 */
#include "ui/about/AboutWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "support/AppLogger.h"
#include "ui/about/GlintIcon.h"
#include "ui/base/Icons.h"
#include "ui/base/ReduceMotion.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WindowRegistry.h"
#include "ui/base/UiContext.h"

namespace kelvora::ui {

namespace {

constexpr std::string_view aboutStrings = "AboutStrings";
constexpr int aboutWidth = 400;

QString aboutText(std::string_view key, const std::vector<RunTextArg>& args = {}) {
    return localized(key, aboutStrings, args);
}

// Word wrap lets a long line grow in height instead of width, which is why the window's height is
// later worked out for a given width.
QLabel* aboutLabel(const QString& text, TextStyle style, Hierarchy level, QWidget* parent, bool selectable = false) {
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(style));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    Theme::setForeground(label, Theme::style(level));
    if (selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* linkLabel(const QString& text, QWidget* parent, std::function<void()> open) {
    // The text is escaped so that "&" or "<" in a translation is not read as markup. The "#"
    // target is never opened; it only makes the label emit linkActivated.
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setFont(Theme::font(TextStyle::callout));
    label->setCursor(Qt::PointingHandCursor);
    QObject::connect(label, &QLabel::linkActivated, label, [open = std::move(open)] { open(); });
    return label;
}

} // namespace

AboutView::AboutView(AboutInfo info, UiContext& context, bool animatesOnAppear, QWidget* parent) : QWidget(parent) {
    setObjectName("about.content");
    // Made before any widget, since info is moved from here and the rest of the constructor reads
    // the model's copy through facts.
    model_ = std::make_unique<AboutViewModel>(std::move(info), context.clipboard(), context.urlOpener(), this,
                                              context.scheduler());
    const auto& facts = model_->info();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(28, 0, 28, 22);
    stack->setSpacing(0);

    stack->addSpacing(4);
    glint_ = new GlintIcon(QApplication::windowIcon().pixmap(96, 96), 96, animatesOnAppear, context.scheduler(), this);
    glint_->setObjectName("about.icon");
    stack->addWidget(glint_, 0, Qt::AlignHCenter);

    stack->addSpacing(2);
    auto* name = aboutLabel(QString::fromStdString(facts.appName), TextStyle::title2, Hierarchy::primary, this);
    name->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    stack->addWidget(name);

    stack->addSpacing(6);
    auto* version = aboutLabel(aboutText("about.version", {facts.version}), TextStyle::body, Hierarchy::primary, this, true);
    version->setObjectName("about.version");
    stack->addWidget(version);

    stack->addSpacing(2);
    QLabel* build = nullptr;
    // With a date the line shows the date, two spaces and the raw build number; without one it
    // shows the raw number alone.
    if (const auto date = model_->buildDateText())
        build = aboutLabel(aboutText("about.build.dated", {*date}) + QStringLiteral("  ") + QString::fromStdString(facts.build),
                           TextStyle::callout, Hierarchy::secondary, this, true);
    else
        build = aboutLabel(aboutText("about.build.raw", {facts.build}), TextStyle::callout, Hierarchy::secondary, this, true);
    build->setObjectName("about.build");
    stack->addWidget(build);

    if (const auto rows = model_->environmentRows(); !rows.empty()) {
        stack->addSpacing(14);
        auto* box = new QWidget(this);
        box->setObjectName("about.environment");
        box->setAttribute(Qt::WA_StyledBackground);
        // The object name contains a dot, which a style sheet would read as the start of a class
        // selector, so it is escaped. HexArgb keeps the colour's alpha, which the plain name would
        // drop.
        box->setStyleSheet(QStringLiteral("#about\\.environment { background: %1; border-radius: 8px; }")
                               .arg(Theme::style(Hierarchy::quaternary).name(QColor::HexArgb)));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(4);
        int row = 0;
        for (const auto& [labelKey, value] : rows) {
            auto* label = aboutLabel(aboutText(labelKey), TextStyle::caption, Hierarchy::secondary, box);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setWordWrap(false);
            auto* shown = new QLabel(box);
            auto mono = Theme::font(TextStyle::caption);
            mono.setFamily(QStringLiteral("monospace"));
            mono.setStyleHint(QFont::Monospace);
            shown->setFont(mono);
            const auto full = QString::fromStdString(value);
            // The value gets 400 - 56 - 20 - 110 = 214 pixels: the window less the column's side
            // margins, the box's own margins and the room left for the label and gap. Longer
            // values lose their middle, and the tooltip keeps the full text.
            shown->setText(QFontMetrics(mono).elidedText(full, Qt::ElideMiddle, aboutWidth - 2 * 28 - 20 - 110));
            shown->setToolTip(full);
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
            grid->addWidget(label, row, 0);
            grid->addWidget(shown, row, 1);
            ++row;
        }
        grid->setColumnStretch(1, 1);
        stack->addWidget(box);
    }

    stack->addSpacing(16);
    copy_ = new QPushButton(this);
    copy_->setObjectName("about.copyDiagnostics");
    copy_->setToolTip(aboutText("about.copyDiagnostics.help"));
    // Wide enough for either look, so the button keeps its size when the look changes.
    const QFontMetrics metrics(copy_->font());
    const int textWidth = std::max(metrics.horizontalAdvance(aboutText("about.copyDiagnostics")),
                                   metrics.horizontalAdvance(aboutText("about.copied")));
    copy_->setMinimumWidth(std::max(180, textWidth + 56));
    QObject::connect(copy_, &QPushButton::clicked, this, [this] { model_->copyDiagnostics(); });
    stack->addWidget(copy_, 0, Qt::AlignHCenter);
    // The signal comes only with a copy, so the first title and icon are set by hand.
    restyleCopyButton();
    // connections_ is declared after model_ and is therefore destroyed before it, while the signal
    // it refers to still exists.
    connections_.push_back(model_->changed.connect([this] { restyleCopyButton(); }));

    stack->addSpacing(14);
    auto* links = new QHBoxLayout;
    links->setSpacing(14);
    links->addStretch();
    auto* m = model_.get();
    // Each key serves both as the text key and as the link's object name.
    const std::pair<std::string_view, void (AboutViewModel::*)()> linkRows[] = {
        {"about.link.website", &AboutViewModel::openWebsite},
        {"about.link.terms", &AboutViewModel::openTerms},
        {"about.link.privacy", &AboutViewModel::openPrivacy},
        {"about.link.support", &AboutViewModel::openSupport},
    };
    for (const auto& [key, open] : linkRows) {
        // The member pointer is captured by value because linkRows ends with the constructor. The
        // raw model pointer is enough, since the view that owns the model is also the link's
        // parent.
        auto* link = linkLabel(aboutText(key), this, [m, open] { (m->*open)(); });
        link->setObjectName(QString::fromUtf8(key.data(), static_cast<int>(key.size())));
        links->addWidget(link);
    }
    links->addStretch();
    stack->addLayout(links);

    stack->addSpacing(10);
    // The clock's time counts only when the build number gives no date.
    const auto year = std::to_string(facts.copyrightYear(context.scheduler().clock().now()));
    auto* copyright = aboutLabel(aboutText("about.copyright", {year}), TextStyle::caption, Hierarchy::tertiary, this);
    copyright->setObjectName("about.copyright");
    stack->addWidget(copyright);
}

AboutView::~AboutView() = default;

// Reads the state from the model instead of taking it as an argument, so the first call and both
// signals of a copy share one path. The accessible name follows the title, and the "copied"
// property exposes the state on the widget.
void AboutView::restyleCopyButton() {
    const bool copied = model_->copied();
    const auto title = aboutText(copied ? "about.copied" : "about.copyDiagnostics");
    copy_->setText(title);
    copy_->setAccessibleName(title);
    copy_->setIcon(Icons::icon(copied ? "checkmark" : "doc.on.doc", Theme::style(Hierarchy::primary), 14));
    copy_->setProperty("copied", copied);
}

AboutWindowCoordinator& AboutWindowCoordinator::shared() {
    static AboutWindowCoordinator coordinator;
    return coordinator;
}

// Looks the view up instead of storing it, so no pointer is left behind when the content is
// replaced. AboutView has no meta-object of its own, so the search matches a plain QWidget too:
// the content must stay the window's only direct child widget.
AboutView* AboutWindowCoordinator::view() const {
    return window_ ? window_->findChild<AboutView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The info passed in must not be a reference into the shown view's model, because that view is
// deleted before info is copied into the new one.
void AboutWindowCoordinator::show(const AboutInfo& info, UiContext& context) {
    static const AppLogger log("AboutWindowCoordinator");
    ReduceMotion::follow();
    const bool reused = window_ != nullptr;
    if (!reused) {
        // Delete on close is not set, so closing only hides the window and window_ stays valid for
        // the next show.
        window_ = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window_->setObjectName("about.window");
        window_->setWindowTitle(aboutText("about.menu.title", {info.appName}));
        // Constructing the layout with the window as parent installs it, so it is reached through
        // layout() from here on.
        new QVBoxLayout(window_);
        window_->layout()->setContentsMargins(0, 0, 0, 0);
    }
    // Null on the first show, where delete does nothing. Later it also takes the old view out of
    // the layout before the new one is added.
    delete view();
    auto* content = new AboutView(info, context, true, window_);
    window_->layout()->addWidget(content);
    // The height depends on how the labels wrap at this width. heightForWidth gives -1 when the
    // layout has no such dependency, and then the size hint decides. It is worked out on each
    // show, as the environment box may come or go.
    const int height = content->heightForWidth(aboutWidth) > 0 ? content->heightForWidth(aboutWidth)
                                                                : content->sizeHint().height();
    window_->setFixedSize(aboutWidth, height);
    if (!reused) {
        centreOnScreen(window_);
    }
    window_->show();
    // Showing a window that is already visible does not bring it forward, so it is raised and
    // activated as well.
    window_->raise();
    window_->activateWindow();
    if (reused)
        log.debug("About window brought to front");
    else
        log.info("Opened About window");
}

} // namespace kelvora::ui
