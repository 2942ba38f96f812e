/*
 * Stores typed values in a JSON object that keeps insertion order, then writes it out as text. The
 * order of the put calls therefore fixes the order of the members.
 */
#include "team/records/RecordJson.h"

#include "support/Text.h"

namespace kelvora::teamrecords {

void put(OrderedJson& j, const char* key, const std::string& value) {
    // Checked before storing, because the JSON library accepts any bytes on assignment and here
    // the key is still known for the error.
    if (!text::isValidUtf8(value)) throw RecordEncodingError(std::string("The value of \"") + key + "\" is not valid UTF-8.");
    j[key] = value;
}
void put(OrderedJson& j, const char* key, const Uuid& value) { j[key] = value.toString(); }
void put(OrderedJson& j, const char* key, std::int64_t value) { j[key] = value; }
void put(OrderedJson& j, const char* key, bool value) { j[key] = value; }
// An empty vector is stored as [], not as null.
void put(OrderedJson& j, const char* key, const std::vector<Uuid>& value) {
    auto list = OrderedJson::array();
    for (const auto& id : value) list.push_back(id.toString());
    j[key] = std::move(list);
}

std::string encodeObject(const OrderedJson& object) { return JsonWriter::write(object, JsonWriter::Options{}); }

} // namespace kelvora::teamrecords
