/*
 * Lays out the attach dialog and keeps it in step with its AttachCasesModel. Clicks, drags and
 * search text go to the model, whose changed signal runs render(), and that rebuilds both lists
 * from the model. Nothing reaches the caller until save() hands over the suite's id and the
 * ordered ids and closes the dialog; cancelling simply drops the model's state.
 */
#include "ui/suites/AttachTestCasesToSuiteSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/shared/CatalogDetailWidgets.h"
#include "ui/shared/TestEntityStatusBadge.h"

namespace kelvora::ui {

namespace {

QLabel* sectionHeader(const char* objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(TextStyle::caption, QFont::DemiBold));
    label->setContentsMargins(16, 6, 16, 2);
    Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

// The theme callback keeps symbol as a bare pointer, so the string must live as long as the
// button; the callers pass literals. The caller connects the click, since only it knows the case.
QToolButton* rowButton(const char* symbol, NamedColor color, const char* helpKey, const char* objectName) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setToolTip(localized(helpKey));
    Theme::follow(button, [button, symbol, color] { button->setIcon(Icons::icon(symbol, Theme::color(color), 16)); });
    return button;
}

} // namespace

AttachTestCasesToSuiteSheet::AttachTestCasesToSuiteSheet(const TestSuite& suite, std::vector<TestCase> allCases,
                                                         OnSave onSave, QWidget* parent)
    : QDialog(parent), model_(suite, std::move(allCases)), onSave_(std::move(onSave)) {
    setObjectName("attachCasesSheet");
    setWindowTitle(localized("attachCases.title"));
    setMinimumSize(480, 480);
    resize(560, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(4);
    auto* title = detailparts::plainLabel(localized("attachCases.title"));
    title->setFont(Theme::font(TextStyle::title3, QFont::DemiBold));
    header->addWidget(title);
    auto* name = detailparts::plainLabel(QString::fromStdString(suite.name), "attachCases.suiteName");
    name->setFont(Theme::font(TextStyle::subheadline));
    Theme::follow(name, [name] { Theme::setForeground(name, Theme::style(Hierarchy::secondary)); });
    header->addWidget(name);
    auto* subtitle = detailparts::plainLabel(localized("attachCases.subtitle"));
    subtitle->setFont(Theme::font(TextStyle::caption));
    subtitle->setWordWrap(true);
    Theme::follow(subtitle, [subtitle] { Theme::setForeground(subtitle, Theme::style(Hierarchy::tertiary)); });
    header->addWidget(subtitle);
    layout->addLayout(header);
    layout->addWidget(detailparts::divider());

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->setSpacing(8);
    auto* glass = new QLabel;
    Theme::follow(glass, [glass] { glass->setPixmap(Icons::pixmap("magnifyingglass", Theme::style(Hierarchy::secondary), 14)); });
    searchRow->addWidget(glass);
    search_ = new QLineEdit;
    search_->setObjectName("attachCases.search");
    search_->setFrame(false);
    search_->setPlaceholderText(localized("attachCases.searchPlaceholder"));
    searchRow->addWidget(search_, 1);
    clear_ = new QToolButton;
    clear_->setObjectName("attachCases.clearSearch");
    clear_->setAutoRaise(true);
    Theme::follow(clear_, [this] { clear_->setIcon(Icons::icon("xmark.circle.fill", Theme::style(Hierarchy::secondary), 14)); });
    searchRow->addWidget(clear_);
    layout->addLayout(searchRow);
    layout->addWidget(detailparts::divider());

    selectedHeader_ = sectionHeader("attachCases.selectedHeader");
    layout->addWidget(selectedHeader_);
    selected_ = new DetailMoveList;
    selected_->setObjectName("attachCases.selected");
    // The drop is not applied to the widget's rows here; the model reorders its ids and render()
    // then shows the result.
    selected_->setOnMove([this](const std::vector<int>& sources, int destination) {
        model_.moveSelected(sources, destination);
    });
    // Both lists have stretch 1 and share the free height equally. While nothing is selected this
    // one is hidden and the available list takes all of it.
    layout->addWidget(selected_, 1);
    availableHeader_ = sectionHeader("attachCases.availableHeader");
    layout->addWidget(availableHeader_);
    available_ = new QListWidget;
    available_->setObjectName("attachCases.available");
    available_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(available_, 1);
    layout->addWidget(detailparts::divider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    total_ = detailparts::plainLabel({}, "attachCases.total");
    total_->setFont(Theme::font(TextStyle::caption));
    Theme::follow(total_, [this] { Theme::setForeground(total_, Theme::style(Hierarchy::secondary)); });
    footer->addWidget(total_);
    footer->addStretch();
    auto* cancel = new QPushButton(localized("Cancel"));
    cancel->setObjectName("attachCases.cancel");
    // With auto-default off on both buttons, the dialog does not pick one of them as its default
    // for Enter, which keyPressEvent handles instead.
    cancel->setAutoDefault(false);
    footer->addWidget(cancel);
    save_ = new QPushButton(localized("Save"));
    save_->setObjectName("attachCases.save");
    save_->setAutoDefault(false);
    footer->addWidget(save_);
    layout->addLayout(footer);

    // The search field is only read, not rewritten by render(), so the cursor stays put while the
    // user types. The clear button goes the same way, since clearing the field emits textChanged.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { model_.setSearchText(text); });
    connect(clear_, &QToolButton::clicked, this, [this] { search_->clear(); });
    // A click on the row itself has the same effect as its plus button. Should both report one
    // click, the model ignores the second add of the same id.
    connect(available_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        model_.add(Uuid::parse(item->data(Qt::UserRole).toString().toStdString()).value_or(Uuid{}));
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    // Connected before the first render(); from then on the handlers need only change the model
    // and do not redraw anything themselves.
    connect(&model_, &AttachCasesModel::changed, this, [this] { render(); });
    render();
}

// Draws the whole sheet from the model and keeps no state of its own, so it can run after any
// change. Both lists are emptied and refilled, which means a pointer to a row or its button must
// not be kept across a change.
void AttachTestCasesToSuiteSheet::render() {
    clear_->setVisible(!model_.searchText().isEmpty());
    const auto selected = model_.selectedCases();
    selectedHeader_->setVisible(!selected.empty());
    selected_->setVisible(!selected.empty());
    selectedHeader_->setText(localized("attachCases.sectionSelected") + QStringLiteral(" (%1)  ").arg(selected.size()) +
                             localized("attachCases.reorderHint"));
    selected_->clear();
    int position = 0;
    for (const auto& c : selected) {
        auto* remove = rowButton("minus.circle.fill", NamedColor::red, "attachCases.removeHelp", "attachCases.remove");
        // The id is copied for the handler because c refers into a vector local to render(), which
        // is gone by the time of the click.
        const auto id = c.id;
        connect(remove, &QToolButton::clicked, this, [this, id] { model_.remove(id); });
        // The position is raised before use, so the rows are numbered from 1 in the order in which
        // the cases will be saved.
        detailparts::addRowWidget(selected_,
                                  detailparts::numberedRow(++position, c.title, c.applicationName, c.status(), remove),
                                  QString::fromStdString(c.id.toString()));
    }
    const auto available = model_.availableCases();
    availableHeader_->setText(localized("attachCases.sectionAvailable") + QStringLiteral(" (%1)").arg(available.size()));
    available_->clear();
    // An empty list gets one message row instead: without a search text there is nothing left to
    // attach, with one the search found nothing. The row has no flags, so it is neither enabled
    // nor selectable.
    if (available.empty()) {
        auto* item = new QListWidgetItem(localized(model_.searchText().isEmpty() ? "attachCases.poolEmpty"
                                                                                  : "attachCases.searchNoResults"),
                                         available_);
        item->setFlags(Qt::NoItemFlags);
        item->setTextAlignment(Qt::AlignCenter);
        item->setData(Qt::AccessibleDescriptionRole, QStringLiteral("empty"));
    }
    for (const auto& c : available) {
        auto* add = rowButton("plus.circle", NamedColor::accent, "attachCases.addHelp", "attachCases.add");
        const auto id = c.id;
        connect(add, &QToolButton::clicked, this, [this, id] { model_.add(id); });
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(12, 4, 12, 4);
        rowLayout->setSpacing(10);
        rowLayout->addWidget(add);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(detailparts::plainLabel(QString::fromStdString(c.title), "attachCases.row.title"));
        // A case without an application name gets a single-line row rather than an empty second
        // line.
        if (!c.applicationName.empty()) {
            auto* app = detailparts::plainLabel(QString::fromStdString(c.applicationName));
            app->setFont(Theme::font(TextStyle::caption2));
            texts->addWidget(app);
        }
        rowLayout->addLayout(texts, 1);
        rowLayout->addWidget(new TestEntityStatusBadge(c.status()));
        detailparts::addRowWidget(available_, row, QString::fromStdString(c.id.toString()));
    }
    // This counts all selected ids, the header above the list only those with a known case. With
    // two known cases and one unknown id the header says 2 and the total 3.
    total_->setText(localized("attachCases.totalSelected") + QStringLiteral(": ") +
                    QString::number(model_.totalSelected()));
    // The comparison with the suite's own ids includes their order: turning A, B into B, A enables
    // Save, and dragging them back disables it again.
    save_->setEnabled(model_.canSave());
}

// Checked again here because Enter arrives without passing through the disabled button; with
// nothing changed the dialog just stays open. The ids passed on include those without a known
// case, so saving does not detach them. Without a callback the dialog still closes as accepted.
void AttachTestCasesToSuiteSheet::save() {
    if (!model_.canSave()) return;
    if (onSave_) onSave_(model_.suite().id, model_.selectedIds());
    accept();
}

// Enter saves from the search field as well, since QLineEdit lets the key travel on to the dialog.
// Other keys go to QDialog, which closes the dialog as rejected on Escape.
void AttachTestCasesToSuiteSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kelvora::ui
