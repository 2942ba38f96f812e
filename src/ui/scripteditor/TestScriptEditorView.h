#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QSplitter>
#include <QStringList>

#include "support/Uuid.h"
#include "ui/scripteditor/TestScriptEditorModel.h"

class QLabel;
class QMimeData;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

namespace kelvora::ui {

class BrickPaletteModel;
class BrickPaletteView;
class ScriptStepView;
class UiContext;

namespace script_editor_view {
class StepRow;
class GroupCard;
class EditorColumn;
} // namespace script_editor_view

// The script editor: the brick palette beside the editor column (header, extraction banner,
// the list of steps or the empty state, extraction bar). It shows the model's rows and
// forwards every action and drop to the model; it decides nothing. Rows are kept per step id
// and per group id and only reordered after a change, so a card keeps its expanded state.
// UI thread only.
class TestScriptEditorView : public QSplitter {
    Q_OBJECT

public:
    // `store` feeds the palette's user presets (may be null).
    TestScriptEditorView(TestScriptEditorModel& model, LocalPresetStore* store, QWidget* parent = nullptr);
    // The same, with the model's preset editor requests opening the preset editor window.
    TestScriptEditorView(TestScriptEditorModel& model, UiContext& context, LocalPresetStore* store,
                         QWidget* parent = nullptr);
    ~TestScriptEditorView() override;

    TestScriptEditorModel& model() const { return model_; }

    // Who opens the preset editor (PresetEditorWindow::host opens its window); until one is
    // set, every request is answered "not opened".
    void setPresetEditorHost(std::function<void(const PresetEditorRequest&)> host);

    // --- The one drop handler of the column; positions are in the column's coordinates.
    // The data is hovering at `pos`: the row or card under it (or the column) is targeted.
    bool dragHover(const QMimeData& data, QPoint pos);
    void dragEnded();
    // The data was dropped at `pos`: true when the model took it.
    bool drop(const QMimeData& data, QPoint pos);

    // The widgets of the list, in order (a standalone or extraction row, or a group card).
    std::vector<QWidget*> listWidgets() const { return order_; }
    ScriptStepView* cardOf(const Uuid& stepId) const;
    QWidget* column() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class script_editor_view::StepRow;
    friend class script_editor_view::GroupCard;

    // What a drop at a point lands on.
    struct DropTarget {
        enum class Kind { column, row, group };
        Kind kind = Kind::column;
        int index = 0;
        std::vector<IndexedStep> groupSteps;
        bool operator==(const DropTarget& other) const { return kind == other.kind && index == other.index; }
    };

    void buildHeader(QVBoxLayout* column);
    void buildBanner(QVBoxLayout* column);
    void buildList(QVBoxLayout* column);
    void buildBar(QVBoxLayout* column);
    void syncHeader();
    void syncMode();
    void syncRows();
    void syncEmptyState();
    void drawEmptySymbol(double angle);
    void fillPresetMenu();
    void clickedRow(int index);
    DropTarget targetAt(QPoint columnPos) const;
    void setHover(std::optional<DropTarget> target);
    static QStringList itemsOf(const QMimeData& data);

    TestScriptEditorModel& model_;
    std::unique_ptr<BrickPaletteModel> paletteModel_;
    BrickPaletteView* palette_ = nullptr;
    script_editor_view::EditorColumn* column_ = nullptr;
    std::function<void(const PresetEditorRequest&)> editorHost_;

    QWidget* header_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QLabel* validIcon_ = nullptr;
    QLabel* validText_ = nullptr;
    QWidget* summary_ = nullptr;
    QToolButton* presetMenu_ = nullptr;
    QPushButton* extract_ = nullptr;
    QToolButton* trash_ = nullptr;
    QPushButton* cancelSelection_ = nullptr;
    QWidget* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* listContent_ = nullptr;
    QVBoxLayout* listBox_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QLabel* emptySymbol_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QVariantAnimation* symbolTurn_ = nullptr;
    double symbolAngle_ = 1.0; // none drawn yet
    QWidget* bar_ = nullptr;
    QLabel* barText_ = nullptr;
    QLabel* notice_ = nullptr;
    QWidget* endZone_ = nullptr;
    QWidget* undoNotice_ = nullptr;
    QLabel* undoText_ = nullptr;
    QPointer<QWidget> escapeWatched_;

    std::map<Uuid, script_editor_view::StepRow*> stepRows_;
    std::map<Uuid, script_editor_view::GroupCard*> groupCards_;
    std::vector<QWidget*> order_;
    std::optional<DropTarget> hover_;
};

} // namespace kelvora::ui
