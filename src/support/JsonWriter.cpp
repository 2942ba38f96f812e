#include "support/JsonWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace kelvora {

namespace {

void writeString(std::string& out, const std::string& s, bool escapeSlashes) {
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/':
            if (escapeSlashes) out += "\\/";
            else out.push_back('/');
            break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
            else out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
}

void writeDouble(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0) {
        out += fmt::format("{}", static_cast<long long>(v));
        return;
    }
    out += fmt::format("{}", v); // shortest round-trip form
}

template <class Json>
class Writer {
public:
    Writer(const JsonWriter::Options& o, std::string& out) : o_(o), out_(out) {}

    void value(const Json& j, int depth) {
        switch (j.type()) {
        case nlohmann::json::value_t::null: out_ += "null"; break;
        case nlohmann::json::value_t::boolean: out_ += j.template get<bool>() ? "true" : "false"; break;
        case nlohmann::json::value_t::number_integer: out_ += fmt::format("{}", j.template get<std::int64_t>()); break;
        case nlohmann::json::value_t::number_unsigned: out_ += fmt::format("{}", j.template get<std::uint64_t>()); break;
        case nlohmann::json::value_t::number_float: writeDouble(out_, j.template get<double>()); break;
        case nlohmann::json::value_t::string: writeString(out_, j.template get_ref<const std::string&>(), o_.escapeSlashes); break;
        case nlohmann::json::value_t::array: array(j, depth); break;
        case nlohmann::json::value_t::object: object(j, depth); break;
        case nlohmann::json::value_t::binary: out_ += "null"; break;
        case nlohmann::json::value_t::discarded: break;
        }
    }

private:
    void indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }

    void array(const Json& j, int depth) {
        out_.push_back('[');
        if (o_.pretty) out_.push_back('\n');
        bool first = true;
        for (const auto& e : j) {
            if (!first) out_ += o_.pretty ? ",\n" : ",";
            first = false;
            if (o_.pretty) indent(depth + 1);
            value(e, depth + 1);
        }
        if (o_.pretty) {
            out_.push_back('\n');
            indent(depth);
        }
        out_.push_back(']');
    }

    void object(const Json& j, int depth) {
        std::vector<std::pair<const std::string*, const Json*>> items;
        items.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) items.emplace_back(&it.key(), &it.value());
        if (o_.sortedKeys)
            std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
        out_.push_back('{');
        if (o_.pretty) out_.push_back('\n');
        bool first = true;
        for (const auto& [k, v] : items) {
            if (!first) out_ += o_.pretty ? ",\n" : ",";
            first = false;
            if (o_.pretty) indent(depth + 1);
            writeString(out_, *k, o_.escapeSlashes);
            out_ += o_.pretty ? " : " : ":";
            value(*v, depth + 1);
        }
        if (o_.pretty) {
            out_.push_back('\n');
            indent(depth);
        }
        out_.push_back('}');
    }

    const JsonWriter::Options& o_;
    std::string& out_;
};

} // namespace

std::string JsonWriter::write(const nlohmann::json& value, const Options& options) {
    std::string out;
    Writer<nlohmann::json>(options, out).value(value, 0);
    return out;
}

std::string JsonWriter::write(const nlohmann::ordered_json& value, const Options& options) {
    std::string out;
    Writer<nlohmann::ordered_json>(options, out).value(value, 0);
    return out;
}

} // namespace kelvora
