#pragma once

#include <QWidget>

#include "ui/scripteditor/BrickPaletteModel.h"

class QLineEdit;
class QScrollArea;
class QToolButton;

namespace kelvora::ui {

// The palette column beside the step list: the bricks by category as drag sources, a search
// field, and the presets as buttons. User presets are read again each time it is shown.
class BrickPaletteView : public QWidget {
    Q_OBJECT

public:
    explicit BrickPaletteView(BrickPaletteModel& model, QWidget* parent = nullptr);

    BrickPaletteModel& model() const { return model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* brickRow(const BrickPaletteModel::BrickRow& row, BrickCategory category, QWidget* parent);
    QWidget* presetRow(const BrickPaletteModel::PresetRow& row, QWidget* parent);

    BrickPaletteModel& model_;
    QLineEdit* search_ = nullptr;
    QToolButton* clear_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

} // namespace kelvora::ui
