#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QListWidget>
#include <QString>

#include "domain/TestEntityStatus.h"

class QBoxLayout;
class QVBoxLayout;
class QFormLayout;
class QFrame;
class QLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace kelvora::ui {

class ErrorBannerView;

// A list whose rows the user drags to a new place. The list never moves rows itself: it
// reports the dragged rows and the row they land before (the row count for the end), and
// the owner rebuilds it from its model. Drags are off while `onMove` is empty.
class DetailMoveList : public QListWidget {
public:
    using Move = std::function<void(const std::vector<int>& sources, int destination)>;

    explicit DetailMoveList(QWidget* parent = nullptr);
    void setOnMove(Move onMove);

protected:
    void dropEvent(QDropEvent* event) override;

private:
    Move onMove_;
};

// The pieces the suite and plan detail windows share. Names, titles and descriptions are user
// data: every label is plain text.
namespace detailparts {

QLabel* plainLabel(const QString& text, const char* objectName = nullptr);
// The header's title row: the name (title 2, semibold), the status badge and, when archived,
// the "Archived" tag; trailing widgets are appended by the caller.
QBoxLayout* titleRow(QLabel* name, TestEntityStatus status, bool archived);
// A "label  value" fact row; the value is secondary.
QLabel* addFact(QFormLayout* form, const char* labelKey, const QString& value, const char* objectName);
// The centred empty state of a list.
QWidget* emptyState(const char* symbol, const char* titleKey, const char* bodyKey, const char* objectName);
// A numbered row: position badge, title with an optional second line, the status badge, then
// `trailing` (may be null).
QWidget* numberedRow(int position, const std::string& title, const std::string& subtitle, TestEntityStatus status,
                     QWidget* trailing = nullptr);
// One row of a numbered list.
struct NumberedRowSpec {
    QString key;
    std::string title;
    std::string subtitle;
    TestEntityStatus status;
};
// Fills `body` with the list's caption, the reorder hint (when `onMove` is given) and the
// numbered rows. A drop reaches `onMove` after the drop has ended, since `onMove` rebuilds
// the list.
void addNumberedList(QBoxLayout* body, QWidget* owner, const char* captionKey, const char* hintKey,
                     const QString& namePrefix, const std::vector<NumberedRowSpec>& rows, DetailMoveList::Move onMove);
// The frame of a detail window's content, top to bottom: header, divider, facts, divider,
// body, the error banner (hidden), and the footer with `leading` buttons, a stretch and
// "Dismiss". Dismiss and Escape call `onClose`; the banner's own Dismiss `onDismissError`.
struct DetailSkeleton {
    QVBoxLayout* header;
    QFormLayout* facts;
    QVBoxLayout* body;
    ErrorBannerView* banner;
};
DetailSkeleton buildDetailSkeleton(QWidget* owner, const QString& prefix, const std::vector<QPushButton*>& leading,
                                   std::function<void()> onDismissError, std::function<void()> onClose);
// Shows the error's text in the banner, or hides it.
void showError(ErrorBannerView* banner, const std::optional<std::string>& error);
// A footer button with a symbol, tinted.
QPushButton* footerButton(const QString& text, const char* symbol, const char* objectName);
QFrame* divider();
// The window-modal promote confirmation: "Promote" (destructive) calls `onPromote`, "Cancel"
// nothing. Its buttons are named "<objectName>.promote" and "<objectName>.cancel".
QWidget* presentPromoteAlert(QWidget* parent, const char* titleKey, const char* messageKey, const QString& objectName,
                             std::function<void()> onPromote);
// Removes and deletes every item of a layout, nested ones included.
void clearLayout(QLayout* layout);
// Puts `row` into the list as one item of its size.
void addRowWidget(QListWidget* list, QWidget* row, const QString& key);

} // namespace detailparts

} // namespace kelvora::ui
