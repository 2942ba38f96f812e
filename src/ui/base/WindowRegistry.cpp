/*
 * Keeps at most one window per pair of kind and id, and offers helpers for sheets, alerts and
 * centring. Opening looks the pair up first and calls the factory only when nothing is found; the
 * window's destruction later removes its entry. The map holds guarded pointers, so lookups and
 * counts treat a destroyed window as absent.
 */
#include "ui/base/WindowRegistry.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace kelvora::ui {

namespace {

// Swallows Escape on a sheet that must stay open.
class EscapeBlocker : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QWidget* WindowRegistry::open(const std::string& kind, const std::string& id, const Factory& factory) {
    const auto key = std::make_pair(kind, id);
    if (QWidget* existing = find(kind, id)) {
        if (existing->isMinimized()) existing->setWindowState(existing->windowState() & ~Qt::WindowMinimized);
        existing->show();
        existing->raise();
        existing->activateWindow();
        return existing;
    }
    QWidget* window = factory();
    // A factory that yields null leaves the map untouched, so the next request for the pair calls
    // its factory again.
    if (!window) return nullptr;
    window->setAttribute(Qt::WA_DeleteOnClose);
    windows_[key] = window;
    QObject::connect(window, &QObject::destroyed, lifetime_.get(), [this, key] {
        // The guarded pointer is already null when destroyed is emitted. An entry that is not null
        // belongs to a newer window stored under the same key and must stay.
        if (const auto it = windows_.find(key); it != windows_.end() && it->second.isNull()) windows_.erase(it);
    });
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QWidget* WindowRegistry::find(const std::string& kind, const std::string& id) const {
    const auto it = windows_.find({kind, id});
    return it == windows_.end() ? nullptr : it->second.data();
}

int WindowRegistry::count(const std::string& kind) const {
    int n = 0;
    for (const auto& [key, window] : windows_)
        if (key.first == kind && window) ++n;
    return n;
}

int WindowRegistry::count() const {
    int n = 0;
    for (const auto& entry : windows_)
        if (entry.second) ++n;
    return n;
}

void WindowRegistry::closeAll(const std::string& kind) {
    // Closing runs window code that may open or destroy other windows, so the loop works on a copy
    // instead of the live map. The guarded pointers let it skip a window that an earlier close
    // took away.
    std::vector<QPointer<QWidget>> toClose;
    for (const auto& [key, window] : windows_)
        if ((kind.empty() || key.first == kind) && window) toClose.push_back(window);
    for (auto& window : toClose)
        if (window) {
            // Closed for the user (sign-out): a window that would ask about unsaved work does not.
            window->setProperty(WindowRegistry::closesWithoutAsking, true);
            window->close();
        }
}

void presentSheet(QDialog* sheet, QWidget* parent, bool escapeCloses) {
    // The flags are passed along because the one-argument setParent would clear the window flags
    // and embed the dialog in its parent.
    if (sheet->parentWidget() != parent) sheet->setParent(parent, sheet->windowFlags() | Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet is the blocker's parent, so both are destroyed together.
    if (!escapeCloses) sheet->installEventFilter(new EscapeBlocker(sheet));
    sheet->open();
}

QMessageBox* presentAlert(QWidget* parent, const QString& title, const QString& text,
                          std::function<void(int standardButton)> onFinished) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    box->setText(text);
    box->setWindowModality(Qt::WindowModal);
    if (onFinished) QObject::connect(box, &QMessageBox::finished, box, [callback = std::move(onFinished)](int r) { callback(r); });
    box->open();
    return box;
}

void centreOnScreen(QWidget* window) {
    if (const auto* screen = QGuiApplication::primaryScreen()) {
        auto frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace kelvora::ui
