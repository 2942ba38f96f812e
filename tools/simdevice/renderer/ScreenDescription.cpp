/*
 * Turns JSON into a ScreenDescription and back, and holds the text forms of colours and element
 * types. Text enters through parseScreenDescription, which hands the parsed value to
 * screenDescriptionFromJson; that checks the screen's own keys first, then converts the elements
 * one at a time and last the dialog. The read helpers write to a field only when its key is
 * present, so the defaults live in the structs. A value that is refused ends the whole conversion
 * with a ScreenDescriptionError, and nothing is kept between calls.
 */
#include "simdevice/renderer/ScreenDescription.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace kelvora::fakes {

using nlohmann::json;

namespace {

// Takes both letter cases, so 'b' and 'B' give 11; -1 lies outside 0 to 15 and lets parseColor
// reject the text.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Being noreturn, it lets callers go on without an else: after a failed check the code below it is
// not reached, so a dereference such as *parsed there is always of a set value.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ScreenDescriptionError("screen description: " + where + ": " + what);
}

// An explicit null counts as absent, so "color": null keeps the default just like leaving the key
// out. The pointer refers into the object and is good only while that object lives unchanged.
const json* member(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// Reads through double so that whole and fractional numbers are both accepted; the fraction is cut
// toward zero, 12.7 giving 12 and -0.5 giving 0. The caller must have put the default in out
// beforehand.
void readInt(const json& object, const char* key, int& out, const std::string& where) {
    if (const json* v = member(object, key)) {
        if (!v->is_number()) fail(where, std::string("\"") + key + "\" must be a number");
        out = static_cast<int>(v->get<double>());
    }
}

void readBool(const json& object, const char* key, bool& out, const std::string& where) {
    if (const json* v = member(object, key)) {
        if (!v->is_boolean()) fail(where, std::string("\"") + key + "\" must be true or false");
        out = v->get<bool>();
    }
}

void readString(const json& object, const char* key, std::string& out, const std::string& where) {
    if (const json* v = member(object, key)) {
        if (!v->is_string()) fail(where, std::string("\"") + key + "\" must be a string");
        out = v->get<std::string>();
    }
}

void readColor(const json& object, const char* key, std::optional<Color>& out,
               const std::string& where) {
    if (const json* v = member(object, key)) {
        // A value that is not a string and a string parseColor refuses both end as nullopt, so one
        // message serves for the two.
        std::optional<Color> c = v->is_string() ? parseColor(v->get<std::string>()) : std::nullopt;
        if (!c) fail(where, std::string("\"") + key + "\" must be a colour like \"#RRGGBB\"");
        out = c;
    }
}

// A list item or dialog button: a plain string or {"id", "text"}.
template <typename T>
T labelledFromJson(const json& v, size_t index, const std::string& where) {
    T out;
    if (v.is_string()) {
        out.text = v.get<std::string>();
    } else if (v.is_object()) {
        readString(v, "text", out.text, where);
        readString(v, "id", out.id, where);
    } else {
        fail(where, "must be a string or an object with \"text\"");
    }
    // Without an id, or with an empty one, the position stands in: in ["Cancel", {"id": "ok",
    // "text": "OK"}] the first gets "0" and the second keeps "ok". Ids are not checked for
    // duplicates.
    if (out.id.empty()) out.id = std::to_string(index);
    return out;
}

} // namespace

// The names are matched exactly, in lower case, while hex digits may be in either case. A length
// of 7 means no alpha was given and 9 means it was; the length test also makes text[0] and the
// pairs below valid to index.
std::optional<Color> parseColor(std::string_view text) {
    if (text == "white") return Color{255, 255, 255, 255};
    if (text == "black") return Color{0, 0, 0, 255};
    if (text == "transparent") return Color{0, 0, 0, 0};
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // The last entry is the alpha for the seven-character form, which never overwrites it.
    std::uint8_t parts[4] = {0, 0, 0, 255};
    // Takes two characters at a time after the '#': "#11223380" gives 17, 34, 51 and 128. The
    // length is odd here, so text[i + 1] always exists.
    for (size_t i = 1, p = 0; i < text.size(); i += 2, ++p) {
        int hi = hexDigit(text[i]);
        int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[p] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::string formatColor(const Color& color) {
    // Room for the longest form: '#', eight digits and the terminating zero.
    char buffer[10];
    // Opaque colours leave out the alpha, which parseColor fills in again as 255, so either form
    // reads back to the same Color.
    if (color.a == 255) {
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", color.r, color.g, color.b);
    } else {
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", color.r, color.g, color.b,
                      color.a);
    }
    return buffer;
}

std::string toRaw(ElementType type) {
    switch (type) {
        case ElementType::label: return "label";
        case ElementType::button: return "button";
        case ElementType::textField: return "textField";
        case ElementType::switchToggle: return "switch";
        case ElementType::list: return "list";
        case ElementType::box: return "box";
        case ElementType::keypad: return "keypad";
    }
    // Reached only by a value outside the enum; each named type returns above.
    return "label";
}

// Searches by way of toRaw, so each spelling is written down once. A new type must also join this
// list, or its name would be written to JSON and then refused on reading.
std::optional<ElementType> elementTypeFromRaw(std::string_view raw) {
    for (ElementType t : {ElementType::label, ElementType::button, ElementType::textField,
                          ElementType::switchToggle, ElementType::list, ElementType::box,
                          ElementType::keypad}) {
        if (toRaw(t) == raw) return t;
    }
    return std::nullopt;
}

ScreenElement screenElementFromJson(const json& v) {
    std::string where = "element";
    if (!v.is_object()) fail(where, "must be an object");
    ScreenElement e;
    readString(v, "id", e.id, where);
    // From here on errors name the element, which is why the id is read before the other keys.
    if (!e.id.empty()) where = "element \"" + e.id + "\"";
    std::string type = "label";
    readString(v, "type", type, where);
    auto parsed = elementTypeFromRaw(type);
    if (!parsed) {
        fail(where, "unknown \"type\" \"" + type +
                        "\" (label, button, textField, switch, list, box or keypad)");
    }
    e.type = *parsed;
    if (e.type == ElementType::button || e.type == ElementType::textField) e.fontSize = 48;
    readString(v, "text", e.text, where);
    readString(v, "hint", e.hint, where);
    readInt(v, "x", e.frame.x, where);
    readInt(v, "y", e.frame.y, where);
    readInt(v, "width", e.frame.width, where);
    readInt(v, "height", e.frame.height, where);
    readInt(v, "fontSize", e.fontSize, where);
    // Checked after reading, so the limits hold for the final value, default or given.
    if (e.fontSize < 4 || e.fontSize > 1000) fail(where, "\"fontSize\" must be 4 to 1000");
    if (e.frame.width < 0 || e.frame.height < 0) fail(where, "the size must not be negative");
    readBool(v, "bold", e.bold, where);
    readString(v, "font", e.font, where);
    readInt(v, "weight", e.weight, where);
    // 0 is let through because it stands for no weight given, where bold decides instead.
    if (e.weight != 0 && (e.weight < 100 || e.weight > 900)) fail(where, "\"weight\" must be 100 to 900");
    readColor(v, "color", e.color, where);
    readColor(v, "background", e.background, where);
    // Stays empty when the key is absent, which leaves e.align unset; that differs from an
    // explicit "left", since the drawing picks its default by element type.
    std::string align;
    readString(v, "align", align, where);
    if (align == "left") e.align = TextAlign::left;
    else if (align == "center") e.align = TextAlign::center;
    else if (align == "right") e.align = TextAlign::right;
    else if (!align.empty()) fail(where, "\"align\" must be left, center or right");
    readBool(v, "wrap", e.wrap, where);
    readBool(v, "focused", e.focused, where);
    readBool(v, "secure", e.secure, where);
    readBool(v, "on", e.on, where);
    readInt(v, "cornerRadius", e.cornerRadius, where);
    readInt(v, "rowHeight", e.rowHeight, where);
    if (e.rowHeight < 1) fail(where, "\"rowHeight\" must be positive");
    readInt(v, "scrollOffset", e.scrollOffset, where);
    readString(v, "leftAction", e.leftAction, where);
    readString(v, "rightAction", e.rightAction, where);
    // Items are read whatever the element's type, though screenDescriptionToJson writes them back
    // only for a list.
    if (const json* items = member(v, "items")) {
        if (!items->is_array()) fail(where, "\"items\" must be an array");
        for (size_t i = 0; i < items->size(); ++i) {
            e.items.push_back(labelledFromJson<ListItem>((*items)[i], i,
                                                         where + " item " + std::to_string(i)));
        }
    }
    return e;
}

ScreenDescription screenDescriptionFromJson(const json& v) {
    std::string where = "screen";
    if (!v.is_object()) fail(where, "must be a JSON object");
    ScreenDescription d;
    readInt(v, "width", d.width, where);
    readInt(v, "height", d.height, where);
    // Tested before the elements are converted, so a bad size is reported ahead of any fault
    // inside them.
    if (d.width < 16 || d.height < 16 || d.width > 8192 || d.height > 8192) {
        fail(where, "\"width\" and \"height\" must be 16 to 8192");
    }
    readBool(v, "darkMode", d.darkMode, where);
    readColor(v, "background", d.background, where);
    readString(v, "statusBar", d.statusBar, where);
    readBool(v, "keyboard", d.keyboard, where);
    readInt(v, "keyboardHeight", d.keyboardHeight, where);
    if (const json* elements = member(v, "elements")) {
        if (!elements->is_array()) fail(where, "\"elements\" must be an array");
        // The order of the array is kept, as it decides what is drawn on top.
        for (const json& e : *elements) d.elements.push_back(screenElementFromJson(e));
    }
    if (const json* dialog = member(v, "dialog")) {
        if (!dialog->is_object()) fail("dialog", "must be an object");
        // Built apart and stored at the end; a dialog without title, message or buttons is still a
        // dialog, and only an absent or null key means there is none.
        DialogDescription dd;
        readString(*dialog, "title", dd.title, "dialog");
        readString(*dialog, "message", dd.message, "dialog");
        if (const json* buttons = member(*dialog, "buttons")) {
            if (!buttons->is_array()) fail("dialog", "\"buttons\" must be an array");
            for (size_t i = 0; i < buttons->size(); ++i) {
                dd.buttons.push_back(labelledFromJson<DialogButton>(
                    (*buttons)[i], i, "dialog button " + std::to_string(i)));
            }
        }
        readBool(*dialog, "stackedButtons", dd.stackedButtons, "dialog");
        d.dialog = dd;
    }
    return d;
}

ScreenDescription parseScreenDescription(std::string_view jsonText) {
    json v;
    try {
        v = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        throw ScreenDescriptionError(std::string("screen description: not valid JSON: ") +
                                     e.what());
    }
    return screenDescriptionFromJson(v);
}

// Writes what screenDescriptionFromJson can read. Keys that are left out are those whose absence
// reads back as the same default, such as an empty statusBar or a weight of 0.
json screenDescriptionToJson(const ScreenDescription& d) {
    json out = json::object();
    out["width"] = d.width;
    out["height"] = d.height;
    out["darkMode"] = d.darkMode;
    if (d.background) out["background"] = formatColor(*d.background);
    if (!d.statusBar.empty()) out["statusBar"] = d.statusBar;
    out["keyboard"] = d.keyboard;
    if (d.keyboardHeight > 0) out["keyboardHeight"] = d.keyboardHeight;
    // Starting from an array makes a screen without elements write [] instead of null.
    json elements = json::array();
    for (const ScreenElement& e : d.elements) {
        json j;
        j["type"] = toRaw(e.type);
        if (!e.id.empty()) j["id"] = e.id;
        j["text"] = e.text;
        if (!e.hint.empty()) j["hint"] = e.hint;
        j["x"] = e.frame.x;
        j["y"] = e.frame.y;
        j["width"] = e.frame.width;
        j["height"] = e.frame.height;
        j["fontSize"] = e.fontSize;
        j["bold"] = e.bold;
        if (!e.font.empty()) j["font"] = e.font;
        if (e.weight != 0) j["weight"] = e.weight;
        if (e.color) j["color"] = formatColor(*e.color);
        if (e.background) j["background"] = formatColor(*e.background);
        if (e.align) {
            j["align"] = *e.align == TextAlign::left     ? "left"
                         : *e.align == TextAlign::center ? "center"
                                                         : "right";
        }
        if (e.wrap) j["wrap"] = true;
        if (e.focused) j["focused"] = true;
        if (e.secure) j["secure"] = true;
        if (e.type == ElementType::switchToggle) j["on"] = e.on;
        // -1 means the type's own default and is left out; 0 is written, because it asks for
        // square corners.
        if (e.cornerRadius >= 0) j["cornerRadius"] = e.cornerRadius;
        if (!e.leftAction.empty()) j["leftAction"] = e.leftAction;
        if (!e.rightAction.empty()) j["rightAction"] = e.rightAction;
        // Rows and scrolling are written for lists only, even when another type has values in
        // those fields.
        if (e.type == ElementType::list) {
            json items = json::array();
            // Each item becomes an object with its id, including ids that came from the position,
            // so they stay fixed if the list is later reordered.
            for (const ListItem& item : e.items) items.push_back({{"id", item.id}, {"text", item.text}});
            j["items"] = items;
            j["rowHeight"] = e.rowHeight;
            j["scrollOffset"] = e.scrollOffset;
        }
        elements.push_back(j);
    }
    out["elements"] = elements;
    if (d.dialog) {
        json buttons = json::array();
        for (const DialogButton& b : d.dialog->buttons) buttons.push_back({{"id", b.id}, {"text", b.text}});
        out["dialog"] = {{"title", d.dialog->title}, {"message", d.dialog->message},
                         {"buttons", buttons}};
        if (d.dialog->stackedButtons) out["dialog"]["stackedButtons"] = true;
    }
    return out;
}

} // namespace kelvora::fakes
