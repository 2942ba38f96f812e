/*
 * Helpers for detail screens that merge a reordered subset back into its full list and turn an
 * owner or a date into text.
 */
#include "ui/shared/CatalogDetailSupport.h"


#include "ui/base/Formatting.h"

namespace kelvora::ui {

std::vector<Uuid> mergeShownOrder(const std::vector<Uuid>& all, const std::vector<Uuid>& shownInNewOrder) {
    const std::unordered_set<Uuid> shown(shownInNewOrder.begin(), shownInNewOrder.end());
    std::vector<Uuid> merged;
    merged.reserve(std::max(all.size(), shownInNewOrder.size()));
    std::size_t next = 0;
    for (const auto& id : all) {
        // Shown ids fill, in their new order, the slots that shown ids held, and the others stay
        // put: A B C D with D B shown gives A D C B.
        if (shown.contains(id) && next < shownInNewOrder.size()) merged.push_back(shownInNewOrder[next++]);
        else if (!shown.contains(id)) merged.push_back(id);
    }
    // Shown ids the full list did not hold (it never should) are not lost.
    merged.insert(merged.end(), shownInNewOrder.begin() + static_cast<std::ptrdiff_t>(next), shownInNewOrder.end());
    return merged;
}

QString ownerText(const std::optional<std::string>& displayName, const std::optional<std::string>& ownerID) {
    if (displayName) return QString::fromStdString(*displayName);
    if (ownerID) return QString::fromStdString(*ownerID);
    return QStringLiteral("—");
}

QString formattedDetailDate(TimePoint date) { return formatDate(date, DateStyle::medium, true); }

} // namespace kelvora::ui
