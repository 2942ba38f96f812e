/*
 * Builds the pieces that detail windows are put together from, and turns a drag in a list into a
 * callback. buildDetailSkeleton lays out the frame and returns its empty areas; titleRow, addFact,
 * addNumberedList and emptyState make content that fits them. A drop goes from
 * DetailMoveList::dropEvent through the closure set in addNumberedList to the caller's onMove, in
 * a later turn of the event loop. plainLabel, numberedRow, emptyState and footerButton return
 * widgets without a parent, so the layout or list that receives them takes ownership.
 */
#include "ui/shared/CatalogDetailWidgets.h"

#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WrappedLine.h"
#include "ui/shared/ErrorBannerView.h"
#include "ui/shared/TestEntityStatusBadge.h"

namespace kelvora::ui {

DetailMoveList::DetailMoveList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameShape(QFrame::NoFrame);
    setSpacing(2);
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

void DetailMoveList::setOnMove(Move onMove) {
    onMove_ = std::move(onMove);
    // Tests the member because the parameter has been moved from; an empty function switches
    // dragging off again.
    setDragDropMode(onMove_ ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void DetailMoveList::dropEvent(QDropEvent* event) {
    // Nothing moves here: the model decides and the owner rebuilds the rows.
    event->setDropAction(Qt::IgnoreAction);
    // The ignored action keeps the drag from ending as a move; after a move, the view that started
    // it would remove the dragged rows itself.
    event->accept();
    if (!onMove_) return;
    std::vector<int> sources;
    for (const auto& index : selectionModel()->selectedIndexes()) sources.push_back(index.row());
    if (sources.empty()) return;
    const QModelIndex target = indexAt(event->position().toPoint());
    // A drop clear of the rows keeps count(), the end. On a row, the lower edge means the place
    // after it: with five rows, below row 2 gives 3 and below row 4 gives 5.
    int destination = count();
    if (target.isValid()) {
        destination = target.row();
        if (dropIndicatorPosition() == QAbstractItemView::BelowItem) ++destination;
    }
    onMove_(sources, destination);
}

namespace detailparts {

// QLabel guesses the text format by default and would render a name that looks like markup, so
// plain text is forced. objectName may be null.
QLabel* plainLabel(const QString& text, const char* objectName) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    if (objectName) label->setObjectName(objectName);
    return label;
}

QBoxLayout* titleRow(QLabel* name, TestEntityStatus status, bool archived) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    name->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    row->addWidget(name, 0, Qt::AlignBaseline);
    row->addWidget(new TestEntityStatusBadge(status), 0, Qt::AlignVCenter);
    if (archived) {
        auto* tag = plainLabel(localized("Archived"), "detail.archivedTag");
        TestEntityStatusBadge::styleAsTag(tag, NamedColor::orange);
        row->addWidget(tag, 0, Qt::AlignVCenter);
    }
    // The stretch holds the name and tags at the left, so a widget appended after it lands at the
    // right edge.
    row->addStretch();
    return row;
}

QLabel* addFact(QFormLayout* form, const char* labelKey, const QString& value, const char* objectName) {
    auto* valueLabel = plainLabel(value, objectName);
    Theme::follow(valueLabel, [valueLabel] { Theme::setForeground(valueLabel, Theme::style(Hierarchy::secondary)); });
    form->addRow(localized(labelKey), valueLabel);
    return valueLabel;
}

QWidget* emptyState(const char* symbol, const char* titleKey, const char* bodyKey, const char* objectName) {
    auto* box = new QWidget;
    box->setObjectName(objectName);
    box->setMinimumHeight(140);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(6);
    layout->addStretch();
    auto* icon = new QLabel;
    // symbol is captured as a bare pointer, so its text must stay valid for as long as the closure
    // can run; a string literal does.
    Theme::follow(icon, [icon, symbol] { icon->setPixmap(Icons::pixmap(symbol, Theme::style(Hierarchy::quaternary), 28)); });
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = plainLabel(localized(titleKey));
    title->setFont(Theme::font(TextStyle::callout));
    Theme::follow(title, [title] { Theme::setForeground(title, Theme::style(Hierarchy::secondary)); });
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* body = plainLabel(localized(bodyKey));
    body->setFont(Theme::font(TextStyle::caption));
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignHCenter);
    Theme::follow(body, [body] { Theme::setForeground(body, Theme::style(Hierarchy::tertiary)); });
    layout->addLayout(centredWrappedLine(body, 340));
    layout->addStretch();
    return box;
}

QWidget* numberedRow(int position, const std::string& title, const std::string& subtitle, TestEntityStatus status,
                     QWidget* trailing) {
    auto* row = new QWidget;
    row->setObjectName("detail.row");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(8);
    auto* badge = plainLabel(QString::number(position), "detail.row.position");
    badge->setFixedSize(22, 22);
    badge->setAlignment(Qt::AlignCenter);
    QFont font = Theme::font(TextStyle::caption2, QFont::Bold);
    font.setStyleHint(QFont::Monospace);
    badge->setFont(font);
    // The style sheet holds the colour as text, so a changed colour needs the sheet set again. The
    // 11 px radius is half the fixed 22 px side, which makes a circle.
    Theme::follow(badge, [badge] {
        badge->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 11px; }")
                                 .arg(Theme::style(Hierarchy::secondary).name()));
    });
    layout->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* titleLabel = plainLabel(QString::fromStdString(title), "detail.row.title");
    titleLabel->setFont(Theme::font(TextStyle::callout));
    texts->addWidget(titleLabel);
    if (!subtitle.empty()) {
        auto* sub = plainLabel(QString::fromStdString(subtitle), "detail.row.subtitle");
        sub->setFont(Theme::font(TextStyle::caption2));
        Theme::follow(sub, [sub] { Theme::setForeground(sub, Theme::style(Hierarchy::secondary)); });
        texts->addWidget(sub);
    }
    layout->addLayout(texts, 1);
    layout->addWidget(new TestEntityStatusBadge(status));
    if (trailing) layout->addWidget(trailing);
    return row;
}

void addNumberedList(QBoxLayout* body, QWidget* owner, const char* captionKey, const char* hintKey,
                     const QString& namePrefix, const std::vector<NumberedRowSpec>& rows, DetailMoveList::Move onMove) {
    auto* listHeader = new QHBoxLayout;
    listHeader->setContentsMargins(16, 12, 16, 0);
    listHeader->setSpacing(6);
    auto* caption = plainLabel(localized(captionKey));
    caption->setFont(Theme::font(TextStyle::caption, QFont::DemiBold));
    Theme::follow(caption, [caption] { Theme::setForeground(caption, Theme::style(Hierarchy::secondary)); });
    listHeader->addWidget(caption);
    if (onMove) {
        auto* hint = plainLabel(localized(hintKey));
        hint->setObjectName(namePrefix + QStringLiteral(".reorderHint"));
        hint->setFont(Theme::font(TextStyle::caption2));
        Theme::follow(hint, [hint] { Theme::setForeground(hint, Theme::style(Hierarchy::tertiary)); });
        listHeader->addWidget(hint);
    }
    listHeader->addStretch();
    body->addLayout(listHeader);
    auto* list = new DetailMoveList;
    list->setObjectName(namePrefix + QStringLiteral(".list"));
    // Badges count from 1 while a drop reports rows from 0: dragging the row with badge 3 gives
    // source 2.
    int position = 0;
    for (const auto& row : rows)
        addRowWidget(list, numberedRow(++position, row.title, row.subtitle, row.status), row.key);
    // The queued closure carries its own copies of onMove, sources and destination, because the
    // list may be gone when it runs. With owner as the context, the call is dropped if owner is
    // destroyed first.
    if (onMove)
        list->setOnMove([owner, onMove = std::move(onMove)](const std::vector<int>& sources, int destination) {
            // Rebuilding the list inside its own drop would delete it under Qt's feet.
            QMetaObject::invokeMethod(owner, [onMove, sources, destination] { onMove(sources, destination); },
                                      Qt::QueuedConnection);
        });
    body->addWidget(list, 1);
}

// owner must have no layout yet, as Qt refuses a second one. The returned pointers own nothing:
// the areas belong to owner's widget tree and die with it.
DetailSkeleton buildDetailSkeleton(QWidget* owner, const QString& prefix, const std::vector<QPushButton*>& leading,
                                   std::function<void()> onDismissError, std::function<void()> onClose) {
    owner->setFont(Theme::font(TextStyle::callout));
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DetailSkeleton skeleton{};
    auto* headerBox = new QWidget;
    skeleton.header = new QVBoxLayout(headerBox);
    skeleton.header->setContentsMargins(16, 16, 16, 16);
    skeleton.header->setSpacing(6);
    layout->addWidget(headerBox);
    layout->addWidget(divider());
    auto* factsBox = new QWidget;
    skeleton.facts = new QFormLayout(factsBox);
    skeleton.facts->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(factsBox);
    layout->addWidget(divider());
    auto* bodyBox = new QWidget;
    skeleton.body = new QVBoxLayout(bodyBox);
    skeleton.body->setContentsMargins(0, 0, 0, 0);
    skeleton.body->setSpacing(4);
    layout->addWidget(bodyBox, 1);
    skeleton.banner = new ErrorBannerView({}, std::move(onDismissError));
    skeleton.banner->setObjectName(prefix + QStringLiteral(".error"));
    // Hidden explicitly, so that showing owner does not reveal the banner; showError turns it on
    // and off.
    skeleton.banner->hide();
    layout->addWidget(skeleton.banner);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    for (auto* button : leading) footer->addWidget(button);
    footer->addStretch();
    auto* dismiss = new QPushButton(localized("Dismiss"));
    dismiss->setObjectName(prefix + QStringLiteral(".dismiss"));
    // Push buttons in a QDialog are auto-default, and Enter could then press this one.
    dismiss->setAutoDefault(false);
    footer->addWidget(dismiss);
    layout->addLayout(footer);
    // onClose is copied here, not moved, since the Escape shortcut below needs it too.
    QObject::connect(dismiss, &QPushButton::clicked, owner, onClose);
    // Escape closes at once (a button shortcut would click it later).
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), owner), &QShortcut::activated, owner, onClose);
    return skeleton;
}

// Presence decides, not content: an empty string still shows the banner. Without an error the last
// message stays in the hidden banner until another replaces it.
void showError(ErrorBannerView* banner, const std::optional<std::string>& error) {
    banner->setVisible(error.has_value());
    if (error) banner->setMessage(QString::fromStdString(*error));
}

QPushButton* footerButton(const QString& text, const char* symbol, const char* objectName) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    // The icon takes the button's own text colour, read when the closure runs. A null symbol
    // leaves a button with text only.
    if (symbol) Theme::follow(button, [button, symbol] {
            button->setIcon(Icons::icon(symbol, button->palette().buttonText().color(), TextStyle::body));
        });
    return button;
}

// Returns at once, since open() does not block; a confirmation arrives through onPromote. The box
// deletes itself when closed, so the returned pointer must not be used after that.
QWidget* presentPromoteAlert(QWidget* parent, const char* titleKey, const char* messageKey, const QString& objectName,
                             std::function<void()> onPromote) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(localized(titleKey));
    box->setText(localized(titleKey));
    box->setInformativeText(localized(messageKey));
    auto* confirm = box->addButton(localized("Promote"), QMessageBox::DestructiveRole);
    confirm->setObjectName(objectName + QStringLiteral(".promote"));
    box->addButton(localized("Cancel"), QMessageBox::RejectRole)->setObjectName(objectName + QStringLiteral(".cancel"));
    QObject::connect(confirm, &QAbstractButton::clicked, box, std::move(onPromote));
    box->open();
    return box;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// Widgets are deleted immediately, not with deleteLater, so this must not run inside a signal
// handler of a widget that the layout holds.
void clearLayout(QLayout* layout) {
    // Asked only while it holds items: QFormLayout warns on takeAt of an empty form.
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        if (!item) break;
        if (auto* w = item->widget()) delete w;
        // A nested layout is its own item, so it has to be emptied before the delete below
        // destroys it; destroying a layout does not delete its widgets.
        if (auto* l = item->layout()) clearLayout(l);
        delete item;
    }
}

// The list sizes a row from its item, not from the widget, and the hint is read once: a row that
// grows later keeps its old height. The list takes ownership of row.
void addRowWidget(QListWidget* list, QWidget* row, const QString& key) {
    auto* item = new QListWidgetItem(list);
    item->setData(Qt::UserRole, key);
    item->setSizeHint(row->sizeHint());
    list->setItemWidget(item, row);
}

} // namespace detailparts

} // namespace kelvora::ui
