/*
 * Joins the counts of one summary into a line of text in a fixed order.
 */
#include "team/sync/NotesSyncing.h"

namespace kelvora {

std::string NotesSyncSummary::description() const {
    std::string text = std::to_string(downloaded) + " downloaded, " + std::to_string(deleted) + " deleted, " +
                       std::to_string(appsReconciled) + " apps reconciled, " + std::to_string(pushed) + " pushed, " +
                       std::to_string(deletesSettled) + " deletes settled";
    // Zero failures leave the text ending at the settled deletes.
    if (appsFailed > 0) text += ", " + std::to_string(appsFailed) + " apps failed";
    return text;
}

} // namespace kelvora
