/*
 * Converts between JSON text and the JSONValue variant by way of an nlohmann::json tree. Reading
 * checks the nesting on the raw text, parses it with exceptions off and copies the tree
 * recursively. Writing builds a tree recursively and hands it to JsonWriter. In both directions
 * one nested value that fails makes the whole call give none, so a caller gets no partial value.
 */
#include "connector/protocol/JSONValue.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "support/JsonNesting.h"
#include "support/JsonWriter.h"

namespace kelvora {

namespace {

// Depth-first with an explicit limit: the text comes from outside.
std::optional<JSONValue> fromJson(const nlohmann::json& j, int depth) {
    // The top value has depth 0, so a value at depth 512 still converts and one at depth 513 fails
    // the whole call.
    if (depth > JSONValue::maxDepth) return std::nullopt;
    switch (j.type()) {
    case nlohmann::json::value_t::null: return JSONValue(nullptr);
    case nlohmann::json::value_t::boolean: return JSONValue(j.get<bool>());
    // A double holds integers exactly only up to 2^53: 9007199254740993 arrives as
    // 9007199254740992.
    case nlohmann::json::value_t::number_integer: return JSONValue(static_cast<double>(j.get<std::int64_t>()));
    // The parser yields this type for integers without a minus sign, so 7 lands here and -7 in the
    // case above.
    case nlohmann::json::value_t::number_unsigned: return JSONValue(static_cast<double>(j.get<std::uint64_t>()));
    case nlohmann::json::value_t::number_float: return JSONValue(j.get<double>());
    case nlohmann::json::value_t::string: return JSONValue(j.get<std::string>());
    case nlohmann::json::value_t::array: {
        JSONValue::Array out;
        out.reserve(j.size());
        for (const auto& e : j) {
            auto v = fromJson(e, depth + 1);
            if (!v) return std::nullopt;
            out.push_back(std::move(*v));
        }
        return JSONValue(std::move(out));
    }
    case nlohmann::json::value_t::object: {
        JSONValue::Object out;
        for (const auto& [k, e] : j.items()) {
            auto v = fromJson(e, depth + 1);
            if (!v) return std::nullopt;
            out.insert_or_assign(k, std::move(*v));
        }
        return JSONValue(std::move(out));
    }
    default: return std::nullopt; // binary and discarded values never come from text
    }
}

bool toJson(const JSONValue& v, nlohmann::json& out, int depth) {
    if (depth > JSONValue::maxDepth) return false;
    switch (v.kind()) {
    case JSONValue::Kind::null: out = nullptr; return true;
    case JSONValue::Kind::boolean: out = *v.asBool(); return true;
    case JSONValue::Kind::number:
        if (!std::isfinite(*v.asNumber())) return false;
        // Even a whole number such as 3 becomes a floating-point node, so how it is spelled is up
        // to JsonWriter.
        out = *v.asNumber();
        return true;
    case JSONValue::Kind::string: out = *v.asString(); return true;
    case JSONValue::Kind::array:
        // Needed for an empty array: a fresh nlohmann::json is null and the loop would leave it
        // so. Objects get the same treatment below.
        out = nlohmann::json::array();
        for (const auto& e : *v.asArray()) {
            nlohmann::json item;
            if (!toJson(e, item, depth + 1)) return false;
            out.push_back(std::move(item));
        }
        return true;
    case JSONValue::Kind::object:
        out = nlohmann::json::object();
        for (const auto& [k, e] : *v.asObject()) {
            nlohmann::json item;
            if (!toJson(e, item, depth + 1)) return false;
            out[k] = std::move(item);
        }
        return true;
    }
    return false;
}

} // namespace

JSONValue::Kind JSONValue::kind() const {
    // The numbers are the positions of the alternatives in value_, so reordering the variant means
    // changing this switch too.
    switch (value_.index()) {
    case 0: return Kind::boolean;
    case 1: return Kind::number;
    case 2: return Kind::string;
    case 3: return Kind::array;
    case 4: return Kind::object;
    default: return Kind::null;
    }
}

const JSONValue* JSONValue::member(std::string_view key) const {
    const auto* o = asObject();
    if (!o) return nullptr;
    // The transparent comparator of Object allows a lookup by string_view without building a
    // string. The pointer returned refers into this map and dangles once the member or the whole
    // value is replaced.
    const auto it = o->find(key);
    return it == o->end() ? nullptr : &it->second;
}

void JSONValue::set(std::string key, JSONValue value) {
    // Whatever the value held before is dropped, and below an existing member under the same key
    // is overwritten.
    if (!isObject()) value_ = Object{};
    std::get<Object>(value_).insert_or_assign(std::move(key), std::move(value));
}

void JSONValue::push(JSONValue value) {
    if (!isArray()) value_ = Array{};
    std::get<Array>(value_).push_back(std::move(value));
}

std::optional<JSONValue> JSONValue::parse(std::string_view text) {
    // Tested before the parser builds a tree, so text that nests too deeply costs only this scan.
    if (jsonNestsDeeperThan(text, maxDepth)) return std::nullopt;
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // With exceptions off, malformed text shows up as a discarded value.
    if (j.is_discarded()) return std::nullopt;
    return fromJson(j, 0);
}

std::optional<std::string> JSONValue::serialized() const {
    nlohmann::json j;
    if (!toJson(*this, j, 0)) return std::nullopt;
    return JsonWriter::write(j);
}

std::optional<std::string> JSONValue::serializedPlain() const {
    nlohmann::json j;
    if (!toJson(*this, j, 0)) return std::nullopt;
    return JsonWriter::write(j, JsonWriter::Options{false, false, false});
}

} // namespace kelvora
