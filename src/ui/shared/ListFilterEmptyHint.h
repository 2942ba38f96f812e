#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

namespace kelvora::ui {

// The placeholder of a list whose filters match nothing, with a button resetting them.
class ListFilterEmptyHint : public QWidget {
public:
    ListFilterEmptyHint(const QString& title, const std::optional<QString>& message, const std::string& icon,
                        const QString& resetTitle, std::function<void()> onReset, QWidget* parent = nullptr);
};

} // namespace kelvora::ui
