#pragma once

#include <QWidget>

namespace kelvora::ui {

// An orange warning row with a wrapping text, on a rounded orange tint.
class MissingHintView : public QWidget {
public:
    explicit MissingHintView(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kelvora::ui
