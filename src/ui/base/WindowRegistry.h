#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <QPointer>
#include <QWidget>

class QDialog;
class QMessageBox;

namespace kelvora::ui {

class UiContext;

// One window per record and kind ("testSuite", "testCase", ...): a repeated request restores
// the open one from minimised, raises and activates it; closing a window destroys it and drops
// its entry. The process has one, held by its UiContext (nothing else can make one). UI thread
// only.
class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;

    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // Shows the window of (kind, id), building it with `factory` when none is open.
    QWidget* open(const std::string& kind, const std::string& id, const Factory& factory);
    QWidget* find(const std::string& kind, const std::string& id) const;
    int count(const std::string& kind) const;
    int count() const;
    // Closes every window of the kind (all kinds when empty), as sign-out does. Each gets the
    // property `closesWithoutAsking` first: unsaved work is dropped, not asked about.
    void closeAll(const std::string& kind = {});
    static constexpr const char* closesWithoutAsking = "closesWithoutAsking";

private:
    friend class UiContext;
    WindowRegistry() = default;

    std::map<std::pair<std::string, std::string>, QPointer<QWidget>> windows_;
    // The context of the windows' destroyed connections: a window deleted after the registry
    // (a deferred deletion) then calls nothing.
    std::unique_ptr<QObject> lifetime_ = std::make_unique<QObject>();
};

// A sheet: a window-modal dialog over `parent`, opened without a nested event loop. Escape
// closes it unless `escapeCloses` is false. The dialog deletes itself when closed.
// Moves a top-level window so that its frame is centred on the primary screen.
void centreOnScreen(QWidget* window);

void presentSheet(QDialog* sheet, QWidget* parent, bool escapeCloses = true);

// An alert opened with QMessageBox::open (never exec); `onFinished` gets the clicked button.
QMessageBox* presentAlert(QWidget* parent, const QString& title, const QString& text,
                          std::function<void(int standardButton)> onFinished = {});

} // namespace kelvora::ui
