#pragma once

#include <string>

#include <QWidget>

class QLabel;

namespace kelvora::ui {

// The centred placeholder of a team list with nothing to list: a symbol, a title and a
// message wrapped within 320 px, lines centred.
class TeamEmptyStateView : public QWidget {
public:
    static constexpr int messageWidth = 320;

    TeamEmptyStateView(const QString& title, const QString& message, std::string icon, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }

private:
    QLabel* title_;
    QLabel* message_;
};

} // namespace kelvora::ui
