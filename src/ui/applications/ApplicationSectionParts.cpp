/*
 * Holds the layout, heading and clearing steps with which the sections build and redraw
 * themselves. A redraw calls clearSectionRows() and then adds new rows to the same layout. Each
 * row must be a single widget, since widgets inside a nested layout would be left behind.
 */
#include "ui/applications/ApplicationSectionParts.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/base/Theme.h"

namespace kelvora::ui {

QVBoxLayout* sectionColumn(QWidget* owner, int spacing) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

void addSectionHeading(QVBoxLayout& column, const QString& title, const QString& caption) {
    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(Theme::font(TextStyle::headline, QFont::DemiBold));
    column.addWidget(heading);
    auto* note = new QLabel(caption);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(Theme::font(TextStyle::caption));
    Theme::follow(note, [note] { Theme::setForeground(note, Theme::style(Hierarchy::secondary)); });
    column.addWidget(note);
}

void clearSectionRows(QVBoxLayout& layout) {
    while (auto* item = layout.takeAt(0)) {
        if (auto* widget = item->widget()) {
            // Until the deferred deletion the old widget is still a child of the section, so
            // without hiding it would be painted along with the new rows.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the item over to the caller; deleting it doesn't delete the widget.
        delete item;
    }
}

} // namespace kelvora::ui
