/*
 * Converts a trace entry to and from a JSON object, field by field through StepJsonCodec. The
 * step's result is the special case: it is text in memory but a nested object in the JSON, so it
 * is parsed on writing and dumped back to text on reading, after its type and depth are checked.
 * Reading fills a local entry that replaces the caller's only at the end, so an exception leaves
 * the target unchanged.
 */
#include "domain/script/BrickTraceEntry.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "domain/script/StepJsonCodec.h"

namespace kelvora {

namespace {
using Codec = StepJsonCodec;

// A flag that documents written before it existed leave out: missing or null reads as false.
void readFlag(const nlohmann::json& j, const char* key, bool& out) {
    std::optional<bool> value;
    Codec::readField(j, key, value);
    out = value.value_or(false);
}
// Run texts nest only a few levels; a deeper value is refused before it is written back
// to text, which recurses once per level.
constexpr std::size_t kMaxResultDepth = 32;

// Walks the tree with its own stack on the heap, so the check does not itself recurse on deep
// input. The root counts as depth 1.
bool nestsDeeperThan(const nlohmann::json& root, std::size_t limit) {
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        // Copies the pair out before pop_back, since a reference to it would dangle.
        auto [value, depth] = pending.back();
        pending.pop_back();
        // Scalars are dropped before the depth test, so only objects and arrays count as levels.
        // With a limit of 1, {"a": 1} passes, while {"a": {}} is refused because the inner object
        // is at depth 2.
        if (!value->is_structured()) continue;
        if (depth > limit) return true;
        for (const auto& child : *value) pending.emplace_back(&child, depth + 1);
    }
    return false;
}

} // namespace

void to_json(nlohmann::json& j, const BrickTraceEntry& e) {
    j = nlohmann::json::object();
    Codec::writeField(j, "stepIndex", e.stepIndex);
    Codec::writeField(j, "brickType", e.brickType);
    Codec::writeField(j, "success", e.success);
    Codec::writeField(j, "attempts", e.attempts);
    Codec::writeField(j, "resultMessage", e.resultMessage);
    Codec::writeField(j, "startedAt", e.startedAt);
    Codec::writeField(j, "endedAt", e.endedAt);
    Codec::writeField(j, "stopped", e.stopped);
    Codec::writeField(j, "pausedSeconds", e.pausedSeconds);
    Codec::writeField(j, "skipped", e.skipped);
    Codec::writeField(j, "messageEN", e.messageEN);
    Codec::writeField(j, "stoppedBy", e.stoppedBy);
    Codec::writeField(j, "deviceLost", e.deviceLost);
    if (e.result) {
        // With exceptions off, invalid text parses to a discarded value, which is not an object.
        // Such a result is left out and the rest of the entry is still written.
        auto result = nlohmann::json::parse(*e.result, nullptr, /*allow_exceptions=*/false);
        if (result.is_object()) j["result"] = std::move(result);
    }
}

void from_json(const nlohmann::json& j, BrickTraceEntry& entry) {
    if (!j.is_object()) throw DecodingError("a trace entry is not a JSON object");
    BrickTraceEntry e;
    Codec::readField(j, "stepIndex", e.stepIndex);
    Codec::readField(j, "brickType", e.brickType);
    Codec::readField(j, "success", e.success);
    Codec::readField(j, "attempts", e.attempts);
    Codec::readField(j, "resultMessage", e.resultMessage);
    Codec::readField(j, "startedAt", e.startedAt);
    Codec::readField(j, "endedAt", e.endedAt);
    readFlag(j, "stopped", e.stopped);
    Codec::readField(j, "pausedSeconds", e.pausedSeconds);
    readFlag(j, "skipped", e.skipped);
    Codec::readField(j, "messageEN", e.messageEN);
    Codec::readField(j, "stoppedBy", e.stoppedBy);
    readFlag(j, "deviceLost", e.deviceLost);
    // A missing key and an explicit null both leave the result unset.
    if (auto it = j.find("result"); it != j.end() && !it->is_null()) {
        if (!it->is_object()) StepJsonCodec::wrongType("result", "a run text object");
        if (nestsDeeperThan(*it, kMaxResultDepth)) throw DecodingError("\"result\" is nested too deeply");
        e.result = it->dump();
    }
    entry = std::move(e);
}

} // namespace kelvora
