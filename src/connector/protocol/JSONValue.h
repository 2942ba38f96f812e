#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kelvora {

// A JSON value as parameters and results travel on the connector: exactly six cases.
// Numbers are doubles (integers travel as doubles); object keys are unique and unordered.
class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;
    enum class Kind { boolean, number, string, array, object, null };

    JSONValue() : value_(nullptr) {}
    JSONValue(std::nullptr_t) : value_(nullptr) {}
    JSONValue(bool b) : value_(b) {}
    template <class N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
    JSONValue(N n) : value_(static_cast<double>(n)) {}
    JSONValue(std::string s) : value_(std::move(s)) {}
    JSONValue(std::string_view s) : value_(std::string(s)) {}
    JSONValue(const char* s) : value_(std::string(s)) {}
    JSONValue(Array a) : value_(std::move(a)) {}
    JSONValue(Object o) : value_(std::move(o)) {}

    static JSONValue object(std::initializer_list<std::pair<const std::string, JSONValue>> members = {}) {
        return JSONValue(Object(members));
    }
    static JSONValue array(std::initializer_list<JSONValue> elements = {}) { return JSONValue(Array(elements)); }

    Kind kind() const;
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isNumber() const { return std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isArray() const { return std::holds_alternative<Array>(value_); }
    bool isObject() const { return std::holds_alternative<Object>(value_); }

    // The payload when the value is of that case, else null.
    const bool* asBool() const { return std::get_if<bool>(&value_); }
    const double* asNumber() const { return std::get_if<double>(&value_); }
    const std::string* asString() const { return std::get_if<std::string>(&value_); }
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    const Object* asObject() const { return std::get_if<Object>(&value_); }
    Array* asArray() { return std::get_if<Array>(&value_); }
    Object* asObject() { return std::get_if<Object>(&value_); }

    // The member under `key` when this is an object holding it, else null.
    const JSONValue* member(std::string_view key) const;
    // Sets a member; the value becomes an object first when it is not one.
    void set(std::string key, JSONValue value);
    // Appends an element; the value becomes an array first when it is not one.
    void push(JSONValue value);

    // Reads one JSON text. Fails (none) on text that is not JSON and on nesting deeper than
    // maxDepth, which the recursive reading and writing could not survive.
    static std::optional<JSONValue> parse(std::string_view text);
    static constexpr int maxDepth = 512;
    // Compact text with "/" written as "\/"; none when the value holds a number that is not
    // finite, which JSON cannot carry.
    std::optional<std::string> serialized() const;
    // The same with "/" written as itself, as other JSON peers read most easily.
    std::optional<std::string> serializedPlain() const;

    friend bool operator==(const JSONValue& a, const JSONValue& b) { return a.value_ == b.value_; }

private:
    std::variant<bool, double, std::string, Array, Object, std::nullptr_t> value_;
};

} // namespace kelvora
