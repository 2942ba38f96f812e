#include "ui/help/HelpWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>

#include <tuple>

#include "support/AppLogger.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WindowRegistry.h"

namespace kelvora::ui {

namespace {

constexpr int articleRole = Qt::UserRole + 1;

QLabel* helpLabel(const QString& text, TextStyle style, Hierarchy level, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(style));
    label->setWordWrap(true);
    Theme::setForeground(label, Theme::style(level));
    return label;
}

QWidget* sectionLabel(HelpSection section, TextStyle style, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* icon = new QLabel(row);
    icon->setPixmap(Icons::pixmap(helpSectionSymbol(section), Theme::style(Hierarchy::secondary), Icons::pixelSize(style)));
    layout->addWidget(icon);
    layout->addWidget(helpLabel(QString::fromStdString(helpSectionTitle(section)), style, Hierarchy::secondary, row));
    layout->addStretch();
    return row;
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("help.window");
    setWindowTitle(localized("help.window.title", "HelpStrings"));
    setMinimumSize(680, 480);
    resize(820, 600);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(split);

    auto* sidebar = new QWidget(split);
    sidebar->setObjectName("help.sidebar");
    sidebar->setMinimumWidth(220);
    sidebar->setMaximumWidth(340);
    auto* side = new QVBoxLayout(sidebar);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    auto* searchRow = new QWidget(sidebar);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 12, 12, 8);
    auto* glass = new QLabel(searchRow);
    glass->setPixmap(Icons::pixmap("magnifyingglass", Theme::style(Hierarchy::secondary), 14));
    searchLayout->addWidget(glass);
    search_ = new QLineEdit(searchRow);
    search_->setObjectName("help.search");
    search_->setPlaceholderText(localized("help.search.placeholder", "HelpStrings"));
    search_->setFrame(false);
    searchLayout->addWidget(search_, 1);
    clear_ = new QToolButton(searchRow);
    clear_->setObjectName("help.search.clear");
    clear_->setAutoRaise(true);
    clear_->setIcon(Icons::icon("xmark.circle.fill", Theme::style(Hierarchy::secondary), 14));
    searchLayout->addWidget(clear_);
    side->addWidget(searchRow);
    list_ = new QListWidget(sidebar);
    list_->setObjectName("help.list");
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWordWrap(true);
    side->addWidget(list_, 1);
    noResults_ = helpLabel(localized("help.search.noResults", "HelpStrings"), TextStyle::body, Hierarchy::secondary, sidebar);
    noResults_->setObjectName("help.noResults");
    noResults_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noResults_->setContentsMargins(0, 40, 0, 0);
    side->addWidget(noResults_, 1);

    pane_ = new QStackedWidget(split);
    pane_->setMinimumWidth(400);
    empty_ = new QWidget(pane_);
    empty_->setObjectName("help.emptyState");
    auto* emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->setSpacing(12);
    emptyLayout->addStretch();
    auto* mark = new QLabel(empty_);
    mark->setPixmap(Icons::pixmap("questionmark.circle", Theme::style(Hierarchy::secondary), 48));
    mark->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(mark);
    for (auto [key, style, level] : {std::tuple{"help.emptyState.title", TextStyle::title2, Hierarchy::secondary},
                                     std::tuple{"help.emptyState.subtitle", TextStyle::callout, Hierarchy::tertiary}}) {
        auto* label = helpLabel(localized(key, "HelpStrings"), style, level, empty_);
        label->setAlignment(Qt::AlignCenter);
        emptyLayout->addWidget(label);
    }
    emptyLayout->addStretch();
    pane_->addWidget(empty_);
    auto* scroll = new QScrollArea(pane_);
    scroll->setObjectName("help.detail");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    detail_ = new QWidget(scroll);
    detailLayout_ = new QVBoxLayout(detail_);
    detailLayout_->setContentsMargins(24, 24, 24, 24);
    detailLayout_->setSpacing(0);
    scroll->setWidget(detail_);
    pane_->addWidget(scroll);
    split->setSizes({260, 560});

    QObject::connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.setSearchText(text.toStdString());
    });
    QObject::connect(clear_, &QToolButton::clicked, this, [this] { model_.clearSearch(); });
    QObject::connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (rebuilding_ || !item) return;
        const auto id = item->data(articleRole).toString().toStdString();
        for (const auto& article : HelpArticle::all())
            if (article.id == id) model_.select(article);
    });
    connections_.push_back(model_.listChanged.connect([this] { rebuildList(); }));
    connections_.push_back(model_.selectionChanged.connect([this] { showArticle(); }));
    rebuildList();
    showArticle();
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::rebuildList() {
    rebuilding_ = true;
    if (search_->text().toStdString() != model_.searchText()) search_->setText(QString::fromStdString(model_.searchText()));
    clear_->setVisible(model_.showsClearButton());
    list_->clear();
    const auto addArticle = [this](const HelpArticle& article) {
        auto* item = new QListWidgetItem(QString::fromStdString(article.title), list_);
        item->setData(articleRole, QString::fromStdString(article.id));
        if (model_.selectedArticle() && model_.selectedArticle()->id == article.id) list_->setCurrentItem(item);
    };
    if (!model_.isSearching()) {
        for (const auto& [section, articles] : HelpArticle::grouped()) {
            auto* header = new QListWidgetItem(QString::fromStdString(helpSectionTitle(section)), list_);
            header->setIcon(Icons::icon(helpSectionSymbol(section), Theme::style(Hierarchy::secondary), 14));
            header->setFlags(Qt::NoItemFlags);
            header->setFont(Theme::font(TextStyle::caption, QFont::DemiBold));
            for (const auto& article : articles) addArticle(article);
        }
    } else {
        for (const auto& article : model_.results()) addArticle(article);
    }
    const bool none = model_.showsNoResults();
    list_->setVisible(!none);
    noResults_->setVisible(none);
    rebuilding_ = false;
}

void HelpWindow::showArticle() {
    const auto& article = model_.selectedArticle();
    if (!article) {
        pane_->setCurrentWidget(empty_);
        return;
    }
    // A selection made from outside the list (an "Open Help" link) shows in the list too.
    rebuilding_ = true;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->data(articleRole).toString().toStdString() == article->id) list_->setCurrentRow(row);
    rebuilding_ = false;
    while (auto* item = detailLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* title = helpLabel(QString::fromStdString(article->title), TextStyle::title, Hierarchy::primary, detail_);
    title->setObjectName("help.detail.title");
    title->setFont(Theme::font(TextStyle::title, QFont::DemiBold));
    detailLayout_->addWidget(title);
    detailLayout_->addSpacing(4);
    detailLayout_->addWidget(sectionLabel(article->section, TextStyle::caption, detail_));
    detailLayout_->addSpacing(16);
    auto* divider = new QFrame(detail_);
    divider->setFrameShape(QFrame::HLine);
    detailLayout_->addWidget(divider);
    detailLayout_->addSpacing(16);
    auto* body = new QWidget(detail_);
    body->setObjectName("help.detail.body");
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    for (const auto& line : helpBodyLines(article->body)) {
        const auto text = QString::fromStdString(line.text);
        switch (line.kind) {
        case HelpLine::Kind::gap: lines->addSpacing(8); break;
        case HelpLine::Kind::heading: {
            lines->addSpacing(10);
            auto* heading = helpLabel(text, TextStyle::headline, Hierarchy::primary, body);
            heading->setProperty("helpLine", "heading");
            lines->addWidget(heading);
            lines->addSpacing(2);
            break;
        }
        case HelpLine::Kind::bullet: {
            auto* row = new QWidget(body);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(12, 0, 0, 0);
            layout->setSpacing(6);
            layout->addWidget(helpLabel(QStringLiteral("\u2022"), TextStyle::body, Hierarchy::secondary, row), 0, Qt::AlignTop);
            auto* label = helpLabel(text, TextStyle::body, Hierarchy::primary, row);
            label->setProperty("helpLine", "bullet");
            layout->addWidget(label, 1);
            lines->addWidget(row);
            break;
        }
        case HelpLine::Kind::plain: {
            auto* label = helpLabel(text, TextStyle::body, Hierarchy::primary, body);
            label->setProperty("helpLine", "plain");
            lines->addWidget(label);
            break;
        }
        }
    }
    detailLayout_->addWidget(body);
    detailLayout_->addStretch();
    pane_->setCurrentIndex(1);
}

HelpWindowCoordinator& HelpWindowCoordinator::shared() {
    static HelpWindowCoordinator coordinator;
    return coordinator;
}

void HelpWindowCoordinator::show() {
    static const AppLogger log("HelpWindowCoordinator");
    if (window_ && window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
        log.debug("Help window brought to front");
        return;
    }
    delete window_;
    window_ = new HelpWindow();
    centreOnScreen(window_);
    window_->show();
    window_->raise();
    window_->activateWindow();
    log.info("Opened Help window");
}

void HelpWindowCoordinator::showArticle(std::string_view articleId) {
    show();
    for (const auto& article : HelpArticle::all())
        if (article.id == articleId) window_->model().select(article);
}

} // namespace kelvora::ui
