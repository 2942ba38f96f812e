/*
 * Builds pieces of HTML by appending to strings: a card around step rows rendered beforehand, a
 * card about the one step a run ended on, and the rows of the log table. Step rows take their
 * captions through an index of pointers into the caller's analyses, so that vector must outlive
 * the index and stay unchanged. The jump link in a failed row leads to the id that the failure
 * card carries. No state is kept between calls.
 */
#include "report/ReportFragments.h"

#include <set>

#include <fmt/format.h>

#include "report/FootnoteMarkers.h"
#include "report/ReportHtml.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using Status = ReportStep::Status;
using VerdictKind = ReportVerdict::Kind;
using Level = SessionLogService::LogLevel;

// Ties two places together: failureFrameNames picks the frame by this suffix, and
// renderFailureCard labels it by the same one when the run was stopped.
constexpr std::string_view kPostMortemSuffix = "_post_mortem.png";

// The switch has no default, so a compiler can warn when a status is added without a text; the
// return after it only serves a value outside the enumerators.
std::string_view statusText(Status status) {
    switch (status) {
    case Status::ok: return "✅ OK";
    case Status::failed: return "❌ FAILED";
    case Status::skipped: return "⚠️ SKIPPED";
    case Status::stopped: return "⏹ stopped by the operator";
    case Status::notReached: return "— not reached";
    }
    return "";
}

// The caveat sits inside a double-quoted attribute, so the escaping of double quotes is what keeps
// its text from ending the title early.
void appendCaveatMark(std::string& out, std::string_view caveat) {
    out += " <span class=\"caveat-info\" title=\"";
    appendHtmlEscaped(out, caveat);
    out += "\" style=\"cursor:help;color:#8e8e93\">&#9432;</span>";
}

// The name goes in twice in different forms: percent-encoded as the target, which needs no further
// escaping, and HTML-escaped as the alternative text.
void appendImageLink(std::string& out, std::string_view name) {
    const std::string target = htmlLinkTarget(name);
    out += "<a href=\"" + target + "\" target=\"_blank\"><img src=\"" + target + "\" alt=\"";
    appendHtmlEscaped(out, name);
    out += "\" loading=\"lazy\" /></a>";
}

// Searches from the end, so of the steps ok, failed, ok, failed it finds the fourth. The result
// points into `steps` and is valid only while that vector is unchanged; null when no step passes.
const ReportStep* lastWhere(const std::vector<ReportStep>& steps, bool (*test)(const ReportStep&)) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (test(*it)) return &*it;
    return nullptr;
}

bool isFailed(const ReportStep& s) { return s.status == Status::failed; }
bool isStopped(const ReportStep& s) { return s.status == Status::stopped; }
// A skipped step counts as reached, so it can become the anchor of an interrupted run.
bool isReached(const ReportStep& s) { return s.status != Status::notReached; }

} // namespace

AnalysisIndex indexAnalyses(const std::vector<AnalysisSnapshot>& analyses) {
    AnalysisIndex index;
    // Assignment replaces an entry already there, which lets the later analysis win; insert or
    // emplace would keep the first.
    for (const auto& analysis : analyses) index[analysis.imageName] = &analysis;
    return index;
}

// A pause of zero seconds reads the same as no pause at all; a step without a duration shows a
// dash and no pause.
std::string stepDurationText(const ReportStep& step) {
    if (!step.duration) return "—";
    std::string out = formatSecondsShort(*step.duration);
    if (step.pausedSeconds && *step.pausedSeconds > 0)
        out += " (" + formatSecondsShort(*step.pausedSeconds) + " paused)";
    return out;
}

// `rows` goes in unescaped and must be the finished markup of renderStepRows. The model decides
// whether there is a card: without steps the result is empty, whatever `rows` holds.
std::string renderStepsCard(const ReportRunModel& model, std::string_view rows) {
    if (model.steps.empty()) return {};
    return fmt::format("<div class=\"card\">\n    <h2 style=\"margin-top:0;\">Steps <span class=\"subtitle\">{} of {} "
                       "executed</span></h2>\n    <table class=\"steps\">\n        <thead><tr><th>#</th><th>Brick</th>"
                       "<th>Target</th><th>Result</th><th>Attempts</th><th>Duration</th><th>Screenshots</th></tr>"
                       "</thead>\n        <tbody>\n        {}\n        </tbody>\n    </table>\n</div>",
                       model.executedCount(), model.steps.size(), rows);
}

std::string renderStepRows(const std::vector<ReportStep>& steps, const AnalysisIndex& analyses) {
    std::string out;
    for (const auto& step : steps) {
        out += "<tr class=\"step-" + text::lowercased(toRaw(step.status)) + "\">\n    <td class=\"ts\">" +
               std::to_string(step.logNumber) + "</td>\n    <td>";
        appendHtmlEscaped(out, step.brickType);
        out += "</td>\n    <td";
        // The cell's opening tag is left unfinished here so that the title can be added only when
        // there is a message; the ">" below closes it in both cases.
        if (step.message) {
            out += " title=\"";
            appendHtmlEscaped(out, *step.message);
            out += '"';
        }
        out += '>';
        if (step.target) appendHtmlEscaped(out, *step.target);
        else out += "—";
        out += "</td>\n    <td>";
        out += statusText(step.status);
        if (step.caveat) appendCaveatMark(out, *step.caveat);
        if (step.status == Status::failed) out += " <a class=\"failure-jump\" href=\"#failure\">→ Failure</a>";
        out += "</td>\n    <td>";
        out += step.attempts ? std::to_string(*step.attempts) : "—";
        out += "</td>\n    <td class=\"ts\">" + stepDurationText(step) + "</td>\n    <td>";
        out += renderThumbnails(step.screenshots, analyses);
        out += "</td>\n</tr>\n";
    }
    return out;
}

std::string renderThumbnails(const std::vector<std::string>& names, const AnalysisIndex& analyses) {
    if (names.empty()) return {};
    std::string out = "<div class=\"thumbs\">";
    for (const auto& name : names) {
        out += "<figure class=\"thumb\">\n    ";
        appendImageLink(out, name);
        out += "\n    " + thumbnailCaption(name, analyses) + "\n</figure>";
    }
    out += "</div>";
    return out;
}

// The prompt comes before the result message whenever it is present, even if blank: a prompt of
// spaces trims to nothing and gives no caption. A failed analysis gives none either.
std::string thumbnailCaption(std::string_view name, const AnalysisIndex& analyses) {
    // The map's transparent comparator allows this lookup by view without building a string.
    const auto it = analyses.find(name);
    if (it == analyses.end() || !it->second->analysisSuccess) return {};
    const AnalysisSnapshot& analysis = *it->second;
    const std::string caption = text::trimWhitespaceAndNewlines(analysis.comment ? *analysis.comment
                                                                                 : analysis.analysisResultMessage);
    if (caption.empty()) return {};
    return "<figcaption>" + htmlEscape(caption) + "</figcaption>";
}

// Gives at most two names, the "_find.png" frame before the post-mortem one. From a.png,
// b_find.png and c_post_mortem.png come the last two; from a.png and b.png comes b.png alone.
std::vector<std::string> failureFrameNames(const ReportStep& step) {
    std::optional<std::string> postMortem;
    std::vector<const std::string*> others;
    for (const auto& name : step.screenshots) {
        // Only the first post-mortem frame is taken as such; a further one joins the others and
        // may be chosen below as the last of them.
        if (!postMortem && name.ends_with(kPostMortemSuffix)) postMortem = name;
        else others.push_back(&name);
    }
    std::optional<std::string> find;
    for (const auto* name : others) {
        if (name->ends_with("_find.png")) {
            find = *name;
            break;
        }
    }
    // Without a "_find.png" frame the latest other screenshot stands in for it.
    if (!find && !others.empty()) find = *others.back();
    std::vector<std::string> out;
    if (find) out.push_back(*find);
    if (postMortem) out.push_back(*postMortem);
    return out;
}

// The verdict chooses the heading and the anchor step, and everything below the heading is told
// about that step. Other kinds of verdict than the three handled here give an empty string, so the
// caller can insert the result unconditionally.
std::string renderFailureCard(const ReportVerdict& verdict, const std::vector<ReportStep>& steps,
                              const std::optional<ReportLogcatExcerpt>& excerpt) {
    std::string_view cardClass = "card failure-card";
    std::string_view heading;
    const ReportStep* anchor = nullptr;
    switch (verdict.kind) {
    case VerdictKind::failed:
        heading = "Failure";
        anchor = lastWhere(steps, isFailed);
        break;
    case VerdictKind::stopped:
        cardClass = "card failure-card stopped-card";
        heading = "Last step";
        anchor = lastWhere(steps, isStopped);
        // A stopped run may have no step marked as stopped; the last one reached then shows how
        // far it got.
        if (!anchor) anchor = lastWhere(steps, isReached);
        break;
    case VerdictKind::interrupted:
        heading = "Interrupted";
        anchor = lastWhere(steps, isReached);
        break;
    default: return {};
    }

    std::string out = fmt::format("<div class=\"{}\" id=\"failure\">\n    <h2 style=\"margin-top:0;\">{}</h2>\n    "
                                  "<p class=\"failure-headline\">",
                                  cardClass, heading);
    // With no step to describe, the card holds only the verdict's headline; without that too, the
    // markup begun above is discarded rather than returned half empty.
    if (!anchor) {
        const auto headline = verdict.headline();
        if (!headline) return {};
        return out + htmlEscape(*headline) + "</p>\n</div>";
    }

    // Each outside text is escaped as it enters the list, so the joined line can be appended as it
    // is, for example "Step 4 · tap · «Login» · 2 attempts · 42 s".
    std::vector<std::string> parts{"Step " + std::to_string(anchor->logNumber), htmlEscape(anchor->brickType)};
    if (anchor->target) parts.push_back("«" + htmlEscape(*anchor->target) + "»");
    if (anchor->attempts) parts.push_back(std::to_string(*anchor->attempts) + " attempts");
    if (anchor->duration) parts.push_back(stepDurationText(*anchor));
    // The parts are an argument and not the format string, so a brace in a target is printed
    // literally.
    out += fmt::format("{}", fmt::join(parts, " · ")) + "</p>";

    if (anchor->message && !anchor->message->empty())
        out += "\n    <p class=\"failure-message\">" + htmlEscape(*anchor->message) + "</p>";

    const bool stoppedCard = verdict.kind == VerdictKind::stopped;
    // The anchor of an interrupted run is merely the last step reached, and its frames are left
    // out.
    if (verdict.kind != VerdictKind::interrupted) {
        const auto frames = failureFrameNames(*anchor);
        if (!frames.empty()) {
            out += "\n    <div class=\"failure-frames\">";
            for (const auto& name : frames) {
                out += "\n        <figure>\n            ";
                appendImageLink(out, name);
                out += "\n            <figcaption>" + htmlEscape(name);
                if (stoppedCard && name.ends_with(kPostMortemSuffix)) out += " — at stop";
                out += "</figcaption>\n        </figure>";
            }
            out += "\n    </div>";
        }
    }

    if (anchor->caveat) {
        out += "\n    <details class=\"failure-caveat\">\n        <summary>Verdict caveat</summary>\n        <p>" +
               htmlEscape(*anchor->caveat) + "</p>\n    </details>";
    }

    // A stopped card shows no device log even if an excerpt is passed. An excerpt without lines
    // drops the whole section, including the note and the link to the full log.
    if (!stoppedCard && excerpt && !excerpt->lines.empty()) {
        out += "\n    <h3 class=\"logcat-title\">Device log around the failure</h3>\n    ";
        if (excerpt->endedEarlyBySeconds) {
            out += fmt::format("<p class=\"logcat-note\">⚠️ logcat ended {} s before the failure — showing the tail of "
                               "the capture.</p>",
                               *excerpt->endedEarlyBySeconds);
        }
        out += "\n    <pre class=\"logcat\">";
        for (std::size_t i = 0; i < excerpt->lines.size(); ++i) {
            // Line feeds go between the lines only, so the block does not end in an empty line.
            if (i > 0) out += '\n';
            appendHtmlEscaped(out, excerpt->lines[i]);
        }
        out += "</pre>\n    <p class=\"log-link\"><a href=\"" + htmlLinkTarget(excerpt->fileName) +
               "\" target=\"_blank\">Open full device log →</a></p>";
    }
    out += "\n</div>";
    return out;
}

// The tests run from worst to best and the first hit decides: "COMPLETED, 1 FAILED" is an error
// row. Only these capital spellings match.
std::optional<std::string_view> legacyLogRowClass(std::string_view message) {
    auto has = [&](std::string_view word) { return message.find(word) != std::string_view::npos; };
    if (has("FAILED") || has("ERROR")) return "log-error";
    if (has("SKIPPED") || has("WARNING")) return "log-warn";
    if (has("COMPLETED") || has("LAUNCHED") || has("INSTALLED") || has("READY") || has("SCREENSHOT TAKEN"))
        return "log-success";
    return std::nullopt;
}

// Needs two passes, because a footnote's definition may stand after the message that refers to it.
// The first collects definitions by number, the second writes the other entries and puts each
// definition's text into the mark of the message that cites it.
std::string renderLogRows(const std::vector<ReportLogParser::LogEntry>& entries,
                          const std::vector<std::string>& imageFileNames, std::string_view locale) {
    std::map<std::int64_t, std::string> definitions;
    std::vector<bool> isDefinition(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (auto marker = leadingFootnoteMarker(entries[i].message)) {
            // When a number is defined twice the later text wins for all marks, including those
            // between the two definitions.
            definitions[marker->number] = std::move(marker->rest);
            isDefinition[i] = true;
        }
    }
    // The set holds views into `imageFileNames`, which stays alive for the whole call.
    const std::set<std::string_view> folderImages(imageFileNames.begin(), imageFileNames.end());
    std::set<std::string> shownInline;
    std::optional<std::string> generic;

    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (isDefinition[i]) continue;
        const auto& entry = entries[i];
        const bool mcp = entry.origin == SessionLogService::LogOrigin::mcp;

        std::string classes;
        // A level, when present, decides alone. Entries without one, which include info events
        // from the sidecar, are classed by the words in their message.
        if (entry.level) {
            switch (*entry.level) {
            case Level::ok: classes = "log-success"; break;
            case Level::error: classes = "log-error"; break;
            case Level::warn: classes = "log-warn"; break;
            case Level::info: break;
            }
        } else if (auto legacy = legacyLogRowClass(htmlEscape(entry.message))) {
            classes = *legacy;
        }
        if (mcp) classes += classes.empty() ? "log-mcp" : " log-mcp";

        out += "<tr class=\"" + classes + "\">\n    <td class=\"ts\">" + htmlEscape(entry.timestamp) + "</td>\n    <td>";
        if (mcp) out += "<span class=\"mcp-glyph\">✦</span> ";
        if (auto mark = trailingFootnoteMarker(entry.message)) {
            appendHtmlEscaped(out, mark->text);
            if (auto it = definitions.find(mark->number); it != definitions.end()) {
                appendCaveatMark(out, it->second);
            } else {
                // Looked up at the first mark that has no definition, then reused for the rest.
                if (!generic) generic = genericCaveatText(locale);
                appendCaveatMark(out, *generic);
            }
        } else {
            appendHtmlEscaped(out, entry.message);
        }
        out += "</td>\n</tr>\n";

        const auto image = ReportLogParser::imageFileName(entry.message);
        // The order matters: insert runs last, so only names found in the folder are recorded, and
        // it fails for a repeated name, which shows each image once, under the first entry that
        // mentions it.
        if (image && folderImages.contains(*image) && shownInline.insert(*image).second) {
            const std::string target = htmlLinkTarget(*image);
            out += mcp ? "<tr class=\"log-mcp\">" : "<tr>";
            out += "\n    <td></td>\n    <td>\n        <div class=\"inline-screenshot\">\n            <a href=\"" + target +
                   "\" target=\"_blank\">\n                <img src=\"" + target + "\" alt=\"" + htmlEscape(*image) +
                   "\" loading=\"lazy\" />\n            </a>\n        </div>\n    </td>\n</tr>\n";
        }
    }
    return out;
}

} // namespace kelvora
