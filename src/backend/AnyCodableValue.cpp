#include "backend/AnyCodableValue.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "support/DecodingError.h"
#include "support/JsonFields.h"

namespace kelvora {

namespace {
constexpr const char* unsupported = "Unsupported preflight value type";

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
} // namespace

nlohmann::json AnyCodableValue::toJson() const {
    return std::visit(Overloaded{
                          [](std::monostate) -> nlohmann::json { throw AnyCodableEncodingError(); },
                          [](const std::string& s) -> nlohmann::json { return s; },
                          [](std::int64_t i) -> nlohmann::json { return i; },
                          [](double d) -> nlohmann::json {
                              if (!std::isfinite(d)) throw AnyCodableEncodingError();
                              return d;
                          },
                          [](bool b) -> nlohmann::json { return b; },
                          [](const Object& o) -> nlohmann::json {
                              auto j = nlohmann::json::object();
                              for (const auto& [key, v] : o) j[key] = v.toJson();
                              return j;
                          },
                          [](const Array& a) -> nlohmann::json {
                              auto j = nlohmann::json::array();
                              for (const auto& v : a) j.push_back(v.toJson());
                              return j;
                          },
                      },
                      value);
}

AnyCodableValue AnyCodableValue::fromJson(const nlohmann::json& j) {
    if (j.is_string()) return AnyCodableValue(j.get<std::string>());
    if (auto whole = jsonfields::Reader<std::int64_t>::read(j); whole.value) return AnyCodableValue(*whole.value);
    if (j.is_number()) return AnyCodableValue(j.get<double>());
    if (j.is_boolean()) return AnyCodableValue(j.get<bool>());
    if (j.is_object()) return AnyCodableValue(objectFrom(j));
    if (j.is_array()) {
        Array a;
        a.reserve(j.size());
        for (const auto& e : j) a.push_back(fromJson(e));
        return AnyCodableValue(std::move(a));
    }
    throw DecodingError(unsupported, unsupported);
}

AnyCodableValue::Object AnyCodableValue::objectFrom(const nlohmann::json& j) {
    if (!j.is_object()) throw DecodingError(unsupported, "Expected an object.");
    Object o;
    for (const auto& [key, v] : j.items()) o.emplace(key, fromJson(v));
    return o;
}

} // namespace kelvora
