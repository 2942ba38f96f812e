/*
 * Wraps the content in a top-level window, taking it over as a child, and turns a close request
 * into a call to the handler if one is set.
 */
#include "ui/suitedriver/SuiteDriverWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/suitedriver/SuiteDriverView.h"

namespace kelvora::ui {

SuiteDriverWindow::SuiteDriverWindow(SuiteDriverView* content, QWidget* parent)
    : QWidget(parent, Qt::Window), content_(content) {
    setObjectName(QStringLiteral("suiteDriver.window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(localized("suiteDriver.window.title", "SuiteDriverStrings"));
    setMinimumSize(SuiteDriverView::minimumWidth, SuiteDriverView::minimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_->setParent(this);
    layout->addWidget(content_);
}

void SuiteDriverWindow::closeEvent(QCloseEvent* event) {
    if (!closeHandler_) {
        event->accept();
        return;
    }
    // The handler answers later (its confirmation opens without a nested loop).
    event->ignore();
    // A copy is called because the handler may detach or replace closeHandler_ while it runs,
    // which would destroy the function being executed.
    const auto handler = closeHandler_;
    handler();
}

} // namespace kelvora::ui
