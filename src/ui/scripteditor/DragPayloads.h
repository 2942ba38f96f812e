#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class QMimeData;

namespace kelvora::ui {

// What the script editor and the brick palette drag, one MIME type per kind, each carrying
// the editor model's string payload as UTF-8 and nothing else:
//   scriptStep    "application/x-kelvora-script-step"    a step's id (TestScriptEditorModel::dragPayload)
//   paletteBrick  "application/x-kelvora-palette-brick"  a brick type's raw name
//   presetGroup   "application/x-kelvora-preset-group"   a preset group's id
enum class DragPayload { scriptStep, paletteBrick, presetGroup };

QString dragMimeType(DragPayload kind);

// The drag data of one payload; the drag (QDrag::setMimeData) takes ownership.
QMimeData* makeDragData(DragPayload kind, const QString& payload);

// The payload of that kind the data carries, if any.
std::optional<QString> dragPayload(const QMimeData& data, DragPayload kind);

// Every payload the data carries, as the editor model's drop handlers take them (group, step,
// then brick); empty for a drag from anywhere else.
QStringList dropItems(const QMimeData& data);

} // namespace kelvora::ui
