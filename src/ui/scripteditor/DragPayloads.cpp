/*
 * Ties each drag kind to one MIME type, so the writing side and the reading side agree on the
 * format through dragMimeType alone.
 */
#include "ui/scripteditor/DragPayloads.h"

#include <array>

#include <QMimeData>

namespace kelvora::ui {

QString dragMimeType(DragPayload kind) {
    switch (kind) {
    case DragPayload::scriptStep: return QStringLiteral("application/x-kelvora-script-step");
    case DragPayload::paletteBrick: return QStringLiteral("application/x-kelvora-palette-brick");
    case DragPayload::presetGroup: return QStringLiteral("application/x-kelvora-preset-group");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QMimeData* makeDragData(DragPayload kind, const QString& payload) {
    auto* data = new QMimeData;
    data->setData(dragMimeType(kind), payload.toUtf8());
    return data;
}

std::optional<QString> dragPayload(const QMimeData& data, DragPayload kind) {
    const QString type = dragMimeType(kind);
    // Tells an absent kind from an empty payload: a format present with no bytes yields an empty
    // string, not nullopt.
    if (!data.hasFormat(type)) return std::nullopt;
    return QString::fromUtf8(data.data(type));
}

QStringList dropItems(const QMimeData& data) {
    QStringList items;
    // The array fixes the result order, whatever order the formats were added in.
    for (const auto kind : std::array{DragPayload::presetGroup, DragPayload::scriptStep, DragPayload::paletteBrick})
        if (const auto payload = dragPayload(data, kind)) items << *payload;
    return items;
}

} // namespace kelvora::ui
