#include "ui/scripteditor/BrickPaletteModel.h"

#include <QMimeData>

#include "catalog/LocalPresetStore.h"
#include "support/RawEnum.h"
#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace brick_palette {

constexpr auto kCategories = allCases<BrickCategory>();

BrickPaletteModel::PresetRow presetRow(const ScriptPreset& preset, bool builtIn) {
    return {preset, builtIn, localizedCount("%lld steps", static_cast<std::int64_t>(preset.steps.size()))};
}

} // namespace brick_palette

BrickPaletteModel::BrickPaletteModel(LocalPresetStore* store, std::function<void(const ScriptPreset&)> onApplyPreset,
                                     std::function<void()> onCreatePreset, QObject* parent)
    : QObject(parent), store_(store), onApplyPreset_(std::move(onApplyPreset)),
      onCreatePreset_(std::move(onCreatePreset)), builtInPresets_(ScriptPreset::builtInPresets()), poster_(this) {
    if (store_) storeConnection_ = poster_.relay(store_->presetsChanged, [this] { reloadUserPresets(); });
}

BrickPaletteModel::~BrickPaletteModel() = default;

void BrickPaletteModel::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    Q_EMIT changed();
}

bool BrickPaletteModel::isSearchActive() const {
    return !text::trimWhitespaceAndNewlines(searchText_.toStdString()).empty();
}

// The untrimmed search text, lower-cased, inside the lower-cased title; accents must match.
bool BrickPaletteModel::matches(BrickType brick) const {
    const std::string needle = text::lowercased(searchText_.toStdString());
    return text::lowercased(displayName(brick)).find(needle) != std::string::npos;
}

std::vector<BrickCategory> BrickPaletteModel::visibleCategories() const {
    std::vector<BrickCategory> out;
    for (BrickCategory c : brick_palette::kCategories)
        if (!filteredBricks(c).empty()) out.push_back(c);
    return out;
}

std::vector<BrickType> BrickPaletteModel::filteredBricks(BrickCategory category) const {
    std::vector<BrickType> all = bricks(category);
    if (!isSearchActive()) return all;
    std::erase_if(all, [this](BrickType b) { return !matches(b); });
    return all;
}

std::vector<BrickPaletteModel::Section> BrickPaletteModel::sections() const {
    std::vector<Section> out;
    for (BrickCategory c : visibleCategories()) {
        Section section{c, QString::fromStdString(displayName(c)).toUpper(), {}};
        for (BrickType b : filteredBricks(c)) {
            const bool preflight = b == BrickType::preflight;
            QString tooltip = QString::fromStdString(summary(b));
            if (preflight) tooltip += localized(" (added automatically)");
            section.rows.push_back({b, QString::fromStdString(displayName(b)), tooltip, preflight});
        }
        out.push_back(std::move(section));
    }
    return out;
}

void BrickPaletteModel::togglePresets() {
    presetsExpanded_ = !presetsExpanded_;
    Q_EMIT changed();
}

std::vector<BrickPaletteModel::PresetRow> BrickPaletteModel::builtInRows() const {
    std::vector<PresetRow> out;
    for (const auto& p : builtInPresets_) out.push_back(brick_palette::presetRow(p, true));
    return out;
}

std::vector<BrickPaletteModel::PresetRow> BrickPaletteModel::userRows() const {
    std::vector<PresetRow> out;
    for (const auto& p : userPresets_) out.push_back(brick_palette::presetRow(p, false));
    return out;
}

void BrickPaletteModel::reloadUserPresets() {
    auto presets = store_ ? store_->loadUserPresets() : std::vector<ScriptPreset>{};
    if (presets == userPresets_) return;
    userPresets_ = std::move(presets);
    Q_EMIT changed();
}

void BrickPaletteModel::applyPreset(const ScriptPreset& preset) const {
    if (onApplyPreset_) onApplyPreset_(preset);
}

void BrickPaletteModel::createPreset() const {
    if (onCreatePreset_) onCreatePreset_();
}

void BrickPaletteModel::addBrick(BrickType brick) const {
    if (brick != BrickType::preflight && onAddBrick_) onAddBrick_(brick);
}

std::unique_ptr<QMimeData> BrickPaletteModel::dragData(BrickType brick) {
    if (brick == BrickType::preflight) return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/plain"), QByteArray(toRaw(brick).data(), static_cast<int>(toRaw(brick).size())));
    return data;
}

std::optional<BrickType> BrickPaletteModel::droppedBrick(const QMimeData& data) {
    if (!data.hasFormat(QStringLiteral("text/plain"))) return std::nullopt;
    return fromRaw<BrickType>(data.data(QStringLiteral("text/plain")).toStdString());
}

} // namespace kelvora::ui
