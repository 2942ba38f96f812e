#include "ui/scripteditor/BricksCatalogView.h"

#include <map>

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "support/RawEnum.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Toast.h"
#include "ui/scripteditor/BrickCategoryStyle.h"
#include "ui/scripteditor/EditorLook.h"
#include "ui/scripteditor/StepPanelTable.h"
#include "ui/shared/DeveloperContactRow.h"

namespace kelvora::ui {

namespace catalog_view {

// The field titles a brick's panel gives its parameters, by parameter key.
void collectLabels(const std::vector<PanelRow>& rows, std::map<std::string, std::string>& labels) {
    for (const PanelRow& row : rows) {
        if (row.control && !row.control->key.empty()) {
            const std::string& title = row.title.empty() ? row.control->title : row.title;
            if (!title.empty()) labels.emplace(row.control->key, title);
        }
        collectLabels(row.children, labels);
    }
}

} // namespace catalog_view

// The brick's parameters as its step panel titles them ("Width (px), Height (px), Timeout (s)"),
// not by their stored names; a name without a field keeps its name.
QString BricksCatalogView::parameterLabels(BrickType brick) {
    const std::string summary(parameterSummary(brick));
    std::map<std::string, std::string> labels;
    catalog_view::collectLabels(StepPanelTable::parameterRows(brick), labels);
    catalog_view::collectLabels(StepPanelTable::commonRows(brick), labels);
    QStringList shown;
    for (const auto& name : QString::fromStdString(summary).split(QStringLiteral(", "))) {
        const auto it = labels.find(name.toStdString());
        shown << (it != labels.end() ? localized(it->second) : localized(name.toStdString()));
    }
    return shown.join(QStringLiteral(", "));
}

namespace bricks_catalog {

constexpr auto kSections = allCases<BrickCategory>();
constexpr int kBrickRole = Qt::UserRole + 1;

QWidget* tinted(QWidget* content, const QColor& background, int radius, const QString& name) {
    content->setObjectName(name);
    content->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                               .arg(QString(name).replace(QLatin1Char('.'), QStringLiteral("\\.")),
                                    background.name(QColor::HexArgb))
                               .arg(radius));
    return content;
}

QColor secondary() { return Theme::style(Hierarchy::secondary); }
QColor accent() { return Theme::color(NamedColor::accent); }

} // namespace bricks_catalog

// --- Facts

std::vector<BrickCatalogFacts::ContextBadge> BrickCatalogFacts::contextBadges(BrickType brick) {
    const BrickDescriptor& d = descriptor(brick);
    std::vector<ContextBadge> out;
    if (d.producesFoundElement) out.push_back({"Produces Element", "arrow.right.circle.fill", NamedColor::green});
    if (d.requiresFoundElement) out.push_back({"Requires Found Element", "arrow.left.circle.fill", NamedColor::orange});
    if (out.empty()) out.push_back({"Independent", "circle.fill", NamedColor::blue});
    return out;
}

std::optional<BrickCatalogFacts::Caveat> BrickCatalogFacts::caveat(BrickType brick) {
    if (!hasVerdictCaveat(brick)) return std::nullopt;
    return Caveat{descriptor(brick).experimental ? "Experimental — the verdict of this brick cannot be taken at face value"
                                                 : "The verdict of this brick cannot be taken at face value",
                  caveatExplanation(brick)};
}

// --- Detail page

BrickTypeDetailView::BrickTypeDetailView(BrickType brick, QWidget* parent) : QWidget(parent), brick_(brick) {
    using namespace bricks_catalog;
    setObjectName(QStringLiteral("catalog.detail"));
    const BrickDescriptor& d = descriptor(brick);
    auto* stack = new QWidget;
    auto* box = new QVBoxLayout(stack);
    box->setContentsMargins(24, 24, 24, 24);
    box->setSpacing(20);

    auto* header = new QWidget(stack);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    auto* icon = EditorLook::symbol(d.icon, accent(), 40, header);
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = EditorLook::label(QString::fromStdString(displayName(brick)), TextStyle::title, header, QFont::Bold);
    title->setObjectName(QStringLiteral("catalog.detail.title"));
    titles->addWidget(title);
    auto* categoryLine = new QHBoxLayout;
    categoryLine->setSpacing(6);
    categoryLine->addWidget(
        EditorLook::symbol(BrickCategoryStyle::of(d.category).symbol, secondary(), Icons::pixelSize(TextStyle::caption), header));
    auto* category = EditorLook::label(QString::fromStdString(displayName(d.category)), TextStyle::callout, header, QFont::Normal,
                           secondary());
    category->setObjectName(QStringLiteral("catalog.detail.category"));
    categoryLine->addWidget(category);
    categoryLine->addStretch(1);
    titles->addLayout(categoryLine);
    headerRow->addLayout(titles, 1);
    box->addWidget(header);
    box->addWidget(EditorLook::divider(stack));

    auto* description = new QVBoxLayout;
    description->setSpacing(8);
    description->addWidget(EditorLook::label(localized("Description"), TextStyle::headline, stack));
    auto* summaryText = EditorLook::label(QString::fromStdString(summary(brick)), TextStyle::body, stack, QFont::Normal,
                              Theme::style(Hierarchy::primary), true);
    summaryText->setObjectName(QStringLiteral("catalog.detail.summary"));
    description->addWidget(summaryText);
    if (const auto caveat = BrickCatalogFacts::caveat(brick)) {
        auto* boxWidget = new QWidget(stack);
        auto* caveatRow = new QHBoxLayout(boxWidget);
        caveatRow->setContentsMargins(10, 10, 10, 10);
        caveatRow->setSpacing(8);
        caveatRow->addWidget(EditorLook::symbol("exclamationmark.triangle.fill", Theme::color(NamedColor::orange),
                                    Icons::pixelSize(TextStyle::callout), boxWidget),
                             0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* headline = EditorLook::label(localized(caveat->headline), TextStyle::callout, boxWidget, QFont::DemiBold,
                               std::nullopt, true);
        headline->setObjectName(QStringLiteral("catalog.caveat.headline"));
        auto* explanation = EditorLook::label(QString::fromStdString(caveat->explanation), TextStyle::callout, boxWidget,
                                  QFont::Normal, secondary(), true);
        explanation->setObjectName(QStringLiteral("catalog.caveat.explanation"));
        texts->addWidget(headline);
        texts->addWidget(explanation);
        caveatRow->addLayout(texts, 1);
        description->addWidget(tinted(boxWidget, Theme::color(NamedColor::orange, 0.1), 8, QStringLiteral("catalog.caveat")));
    }
    box->addLayout(description);
    box->addWidget(EditorLook::divider(stack));

    auto* parameters = new QVBoxLayout;
    parameters->setSpacing(8);
    parameters->addWidget(EditorLook::label(localized("Parameters"), TextStyle::headline, stack));
    auto* parameterLine = EditorLook::label(BricksCatalogView::parameterLabels(brick), TextStyle::body, stack, QFont::Normal,
                                secondary(), true);
    parameterLine->setObjectName(QStringLiteral("catalog.detail.parameters"));
    parameters->addWidget(parameterLine);
    box->addLayout(parameters);
    box->addWidget(EditorLook::divider(stack));

    auto* context = new QVBoxLayout;
    context->setSpacing(8);
    context->addWidget(EditorLook::label(localized("Context"), TextStyle::headline, stack));
    auto* badges = new QHBoxLayout;
    badges->setSpacing(12);
    for (const auto& badge : BrickCatalogFacts::contextBadges(brick)) {
        auto* chip = new QWidget(stack);
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(8, 4, 8, 4);
        chipRow->setSpacing(4);
        const QColor c = Theme::color(badge.color);
        chipRow->addWidget(EditorLook::symbol(badge.symbol, c, Icons::pixelSize(TextStyle::caption), chip));
        chipRow->addWidget(EditorLook::label(localized(badge.text), TextStyle::caption, chip, QFont::Medium, c));
        badges->addWidget(tinted(chip, Theme::color(badge.color, 0.15), 6, QStringLiteral("catalog.badge")));
    }
    badges->addStretch(1);
    context->addLayout(badges);
    box->addLayout(context);
    box->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(EditorLook::scrollArea(stack, this));
}

// --- Help page

BricksCatalogEmptyState::BricksCatalogEmptyState(std::string contactAddress, ClipboardService& clipboard,
                                                 Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), contactAddress_(std::move(contactAddress)), clipboard_(clipboard) {
    using namespace bricks_catalog;
    setObjectName(QStringLiteral("catalog.help"));
    auto* stack = new QWidget;
    auto* box = new QVBoxLayout(stack);
    box->setContentsMargins(24, 24, 24, 24);
    box->setSpacing(24);

    auto* opening = new QVBoxLayout;
    opening->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(EditorLook::symbol("puzzlepiece.extension.fill", accent(), 40, stack));
    titleRow->addWidget(EditorLook::label(localized("What is a Brick?"), TextStyle::largeTitle, stack, QFont::Bold));
    titleRow->addStretch(1);
    opening->addLayout(titleRow);
    opening->addWidget(EditorLook::label(localized("A brick is the smallest unit of action in a test script. Each brick performs one "
                                       "specific operation on the Android emulator — a tap, a swipe, a search for a UI "
                                       "element, or a system command."),
                             TextStyle::body, stack, QFont::Normal, secondary(), true));
    box->addLayout(opening);
    box->addWidget(EditorLook::divider(stack));

    auto* workings = new QVBoxLayout;
    workings->setSpacing(8);
    workings->addWidget(EditorLook::label(localized("How It Works"), TextStyle::headline, stack));
    auto* how = EditorLook::label(localized("Test cases are built by chaining bricks into a script. When a session runs, the engine "
                                "executes each brick in order: it sends the command to the emulator, waits for the "
                                "result, and moves to the next step. If a brick fails, the failure policy you set (finish "
                                "session, ignore, or continue) determines what happens next."),
                      TextStyle::body, stack, QFont::Normal, std::nullopt, true);
    how->setObjectName(QStringLiteral("catalog.help.howItWorks"));
    workings->addWidget(how);
    box->addLayout(workings);
    box->addWidget(EditorLook::divider(stack));

    auto* categories = new QVBoxLayout;
    categories->setSpacing(12);
    categories->addWidget(EditorLook::label(localized("Categories"), TextStyle::headline, stack));
    for (BrickCategory c : kSections) {
        const auto& style = BrickCategoryStyle::of(c);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* icon = EditorLook::symbol(style.symbol, style.qcolor(), Icons::pixelSize(TextStyle::title3), stack);
        icon->setFixedWidth(24);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(EditorLook::label(QString::fromStdString(displayName(c)), TextStyle::callout, stack, QFont::DemiBold));
        texts->addWidget(EditorLook::label(localized(style.description), TextStyle::callout, stack, QFont::Normal, secondary(), true));
        row->addLayout(texts, 1);
        categories->addLayout(row);
    }
    box->addLayout(categories);
    box->addWidget(EditorLook::divider(stack));

    auto* contextBlock = new QVBoxLayout;
    contextBlock->setSpacing(8);
    contextBlock->addWidget(EditorLook::label(localized("Element Context"), TextStyle::headline, stack));
    contextBlock->addWidget(EditorLook::label(
        localized("Some bricks find a UI element on screen (buttons, labels, inputs). The found element stays in context "
                  "so the next brick can interact with it — tap it, type into it, or swipe it. This is how \"Find "
                  "Label\" + \"Tap at Point\" work together: the first brick locates the element, the second acts on it."),
        TextStyle::body, stack, QFont::Normal, std::nullopt, true));
    box->addLayout(contextBlock);
    box->addWidget(EditorLook::divider(stack));

    auto* hint = new QHBoxLayout;
    hint->setSpacing(8);
    hint->addWidget(EditorLook::symbol("arrow.left", secondary(), Icons::pixelSize(TextStyle::callout), stack));
    hint->addWidget(EditorLook::label(localized("Select a brick type from the list to see its full description, parameters, and "
                                    "context requirements."),
                          TextStyle::callout, stack, QFont::Normal, secondary(), true),
                    1);
    auto* hintBlock = new QVBoxLayout;
    hintBlock->setSpacing(8);
    hintBlock->addLayout(hint);
    hintBlock->addWidget(new DeveloperContactRow(contactAddress_, QStringLiteral("catalog.help.contact"),
                                                 [this] { copyContactAddress(); }, stack));
    box->addLayout(hintBlock);
    box->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(EditorLook::scrollArea(stack, this));
    toast_ = new Toast(this, scheduler);
}

void BricksCatalogEmptyState::copyContactAddress() {
    clipboard_.copyText(contactAddress_);
    toast_->showMessage(localized("Copied!"), std::chrono::milliseconds(1500), Toast::Repeat::keepFirst);
}

bool BricksCatalogEmptyState::showsCopiedToast() const { return toast_->isVisible(); }

// --- The screen

BricksCatalogView::BricksCatalogView(std::string contactAddress, ClipboardService& clipboard, Scheduler& scheduler,
                                     QWidget* parent)
    : QWidget(parent), contactAddress_(std::move(contactAddress)), clipboard_(clipboard), scheduler_(scheduler) {
    using namespace bricks_catalog;
    setObjectName(QStringLiteral("bricksCatalog"));
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("catalog.splitter"));
    splitter->setChildrenCollapsible(false);

    auto* listPane = new QWidget(splitter);
    listPane->setMinimumWidth(220);
    listPane->setMaximumWidth(320);
    auto* listBox = new QVBoxLayout(listPane);
    listBox->setContentsMargins(0, 0, 0, 0);
    listBox->setSpacing(0);
    auto* title = EditorLook::label(localized("Bricks"), TextStyle::title2, listPane, QFont::DemiBold);
    title->setContentsMargins(16, 10, 16, 10);
    listBox->addWidget(title);
    listBox->addWidget(EditorLook::divider(listPane));
    list_ = new QTreeWidget(listPane);
    list_->setObjectName(QStringLiteral("catalog.list"));
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setIndentation(0);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setIconSize(QSize(16, 16));
    for (BrickCategory c : kSections) {
        auto* section = new QTreeWidgetItem(list_);
        section->setText(0, QString::fromStdString(displayName(c)).toUpper());
        section->setIcon(0, Icons::icon(BrickCategoryStyle::of(c).symbol, secondary(), TextStyle::caption));
        section->setFont(0, Theme::font(TextStyle::caption, QFont::DemiBold));
        section->setForeground(0, secondary());
        section->setFlags(Qt::ItemIsEnabled);
        for (BrickType b : bricks(c)) {
            auto* row = new QTreeWidgetItem(section);
            row->setText(0, QString::fromStdString(displayName(b)));
            row->setIcon(0, Icons::icon(descriptor(b).icon, accent(), 16));
            row->setData(0, kBrickRole, QString::fromUtf8(toRaw(b).data(), static_cast<int>(toRaw(b).size())));
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        section->setExpanded(true);
    }
    list_->setItemsExpandable(false);
    listBox->addWidget(list_, 1);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto items = list_->selectedItems();
        std::optional<BrickType> chosen;
        if (!items.isEmpty()) chosen = fromRaw<BrickType>(items.front()->data(0, kBrickRole).toString().toStdString());
        if (chosen == selected_) return;
        selected_ = chosen;
        showDetail();
    });

    detailPane_ = new QWidget(splitter);
    auto* detailBox = new QVBoxLayout(detailPane_);
    detailBox->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(listPane);
    splitter->addWidget(detailPane_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(splitter);
    showDetail();
}

std::string BricksCatalogView::configuredContactAddress() { return DeveloperContactRow::configuredAddress(); }

void BricksCatalogView::select(std::optional<BrickType> brick) {
    list_->clearSelection();
    if (!brick) return;
    for (int s = 0; s < list_->topLevelItemCount(); ++s) {
        QTreeWidgetItem* section = list_->topLevelItem(s);
        for (int r = 0; r < section->childCount(); ++r)
            if (section->child(r)->data(0, bricks_catalog::kBrickRole).toString().toStdString() == toRaw(*brick)) {
                section->child(r)->setSelected(true);
                list_->setCurrentItem(section->child(r));
            }
    }
}

void BricksCatalogView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    select(std::nullopt);
}

void BricksCatalogView::showDetail() {
    delete detail_;
    if (selected_) detail_ = new BrickTypeDetailView(*selected_, detailPane_);
    else detail_ = new BricksCatalogEmptyState(contactAddress_, clipboard_, scheduler_, detailPane_);
    detailPane_->layout()->addWidget(detail_);
}

} // namespace kelvora::ui
