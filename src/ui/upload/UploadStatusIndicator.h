#pragma once

#include <string>

#include <QString>
#include <QWidget>

#include "artifacts/upload/SessionUploadIconState.h"
#include "ui/base/Theme.h"

class QLabel;

namespace kelvora::ui {

// How an upload state is drawn: a spinner, or a symbol in a tint with an optional count text
// beside it; nothing at all for `none`.
struct UploadIndicatorLook {
    enum class Tint { plain, secondary, orange, red, yellow, green };

    bool spinner = false;
    std::string symbol{}; // empty: no symbol
    Tint tint = Tint::plain;
    QString countText{};  // partial only

    bool isEmpty() const { return !spinner && symbol.empty(); }
    friend bool operator==(const UploadIndicatorLook&, const UploadIndicatorLook&) = default;
};

// The icon of one session's upload state, and its tooltip. Holds no state but the one given;
// clicks are the host's business.
class UploadStatusIndicator : public QWidget {
public:
    explicit UploadStatusIndicator(QWidget* parent = nullptr);

    static UploadIndicatorLook look(const SessionUploadIconState& state);
    // The tooltip; the empty text for `none`.
    static QString helpText(const SessionUploadIconState& state);

    void setState(const SessionUploadIconState& state);
    const SessionUploadIconState& state() const { return state_; }

private:
    void restyle();

    SessionUploadIconState state_{};
    QWidget* spinner_;
    QLabel* symbol_;
    QLabel* count_;
};

} // namespace kelvora::ui
