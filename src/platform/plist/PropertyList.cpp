#include "platform/plist/PropertyList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <plist/plist.h>

namespace kelvora {

namespace {

using Kind = PropertyListError::Kind;

[[noreturn]] void malformed(const std::string& why) {
    throw PropertyListError(Kind::malformed, "The data is not a property list: " + why + ".");
}

[[noreturn]] void tooDeep(std::size_t maxDepth) {
    throw PropertyListError(Kind::tooDeep, "The property list nests containers deeper than " +
                                               std::to_string(maxDepth) + " levels.");
}

// --- XML ------------------------------------------------------------------------------------

// The position of the '>' that ends the tag or declaration opened at `open`. A '<' inside it,
// or a '<' or '>' inside a quoted value, is refused: readers disagree on where such a tag ends,
// and the count below must see the tags the parser sees.
std::size_t tagEnd(std::string_view xml, std::size_t open) {
    for (std::size_t i = open + 1; i < xml.size(); ++i) {
        const char c = xml[i];
        if (c == '>') return i;
        if (c == '<') malformed("a tag holds '<'");
        if (c == '"') {
            const auto close = xml.find('"', i + 1);
            if (close == std::string_view::npos) break;
            if (xml.substr(i + 1, close - i - 1).find_first_of("<>") != std::string_view::npos)
                malformed("a quoted value holds '<' or '>'");
            i = close;
        }
    }
    malformed("a tag is not closed");
}

std::string_view tagName(std::string_view inner) {
    const auto end = inner.find_first_of(" \t\r\n");
    return end == std::string_view::npos ? inner : inner.substr(0, end);
}

// Counts the nesting of <dict> and <array> in one pass, without recursion, the way the parser
// splits the text: comments and CDATA sections are skipped (a closing tag inside them closes
// nothing), as are processing instructions and the document type, which may not carry an
// internal subset.
void checkXmlNesting(std::string_view xml, std::size_t maxDepth) {
    constexpr auto npos = std::string_view::npos;
    std::size_t depth = 0;
    std::size_t pos = 0;
    const auto skipPast = [&](std::size_t from, std::string_view end) {
        const auto at = xml.find(end, from);
        pos = at == npos ? xml.size() : at + end.size();
    };
    while ((pos = xml.find('<', pos)) != npos) {
        const auto rest = xml.substr(pos);
        if (rest.starts_with("<!--")) {
            skipPast(pos + 4, "-->");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            skipPast(pos + 9, "]]>");
            continue;
        }
        if (rest.starts_with("<?")) {
            skipPast(pos + 2, "?>");
            continue;
        }
        const auto end = tagEnd(xml, pos);
        auto inner = xml.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (inner.starts_with('!')) {
            if (inner.find('[') != npos) malformed("the document type has an internal subset");
            continue;
        }
        const bool closing = inner.starts_with('/');
        if (closing) inner.remove_prefix(1);
        const bool empty = !closing && inner.ends_with('/');
        auto name = tagName(inner);
        if (empty && name.ends_with('/')) name.remove_suffix(1);
        if (name != "dict" && name != "array") continue;
        if (closing) {
            if (depth > 0) --depth;
        } else if (!empty && ++depth > maxDepth) {
            tooDeep(maxDepth);
        }
    }
}

// --- binary ---------------------------------------------------------------------------------

std::uint64_t readBigEndian(std::string_view bytes, std::uint64_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Walks the object graph of a binary property list from its root without recursion: the
// longest chain of containers, and the number of values the parser makes of it (it copies
// an object into every place that refers to it).
class BinaryWalk {
public:
    BinaryWalk(std::string_view bytes, const PropertyListLimits& limits) : bytes_(bytes), limits_(limits) {
        constexpr std::size_t kHeader = 8;
        constexpr std::size_t kTrailer = 32;
        if (bytes.size() < kHeader + kTrailer) malformed("the binary list is truncated");
        end_ = bytes.size() - kTrailer;
        offsetWidth_ = static_cast<unsigned char>(bytes[end_ + 6]);
        refWidth_ = static_cast<unsigned char>(bytes[end_ + 7]);
        count_ = readBigEndian(bytes, end_ + 8, 8);
        root_ = readBigEndian(bytes, end_ + 16, 8);
        table_ = readBigEndian(bytes, end_ + 24, 8);
        if (offsetWidth_ < 1 || offsetWidth_ > 8 || refWidth_ < 1 || refWidth_ > 8)
            malformed("the binary list has invalid field widths");
        if (count_ == 0 || root_ >= count_ || table_ < kHeader || table_ > end_ ||
            count_ > (end_ - table_) / offsetWidth_)
            malformed("the binary list has an invalid offset table");
    }

    void run() {
        std::vector<std::uint8_t> state(count_, kNew);
        std::vector<std::uint32_t> values(count_, 0);
        std::vector<Frame> path;
        const auto open = [&](std::uint64_t index) -> bool {
            const auto frame = containerAt(index);
            if (!frame) return false;
            if (path.size() >= limits_.maxDepth) tooDeep(limits_.maxDepth);
            state[index] = kOnPath;
            path.push_back(*frame);
            return true;
        };
        if (!open(root_)) return;
        while (!path.empty()) {
            auto& frame = path.back();
            if (frame.next < frame.refs) {
                const auto child = readBigEndian(bytes_, frame.refsAt + frame.next * refWidth_, refWidth_);
                ++frame.next;
                if (child >= count_) malformed("the binary list refers to a missing object");
                if (state[child] == kOnPath) malformed("the binary list contains itself");
                if (state[child] == kDone) {
                    addValues(frame, values[child]);
                    continue;
                }
                if (open(child)) continue;
                state[child] = kDone;
                values[child] = 1;
                addValues(frame, 1);
                continue;
            }
            const auto done = frame;
            path.pop_back();
            state[done.index] = kDone;
            values[done.index] = static_cast<std::uint32_t>(done.values + 1);
            if (!path.empty()) addValues(path.back(), done.values + 1);
        }
    }

private:
    static constexpr std::uint8_t kNew = 0, kOnPath = 1, kDone = 2;

    struct Frame {
        std::uint64_t index = 0;
        std::uint64_t refsAt = 0;
        std::uint64_t refs = 0;
        std::uint64_t next = 0;
        std::uint64_t values = 0;  // of the children walked so far
    };

    void addValues(Frame& frame, std::uint64_t more) const {
        frame.values += more;
        if (frame.values + 1 > limits_.maxValues)
            throw PropertyListError(Kind::tooLarge, "The property list expands to more than " +
                                                        std::to_string(limits_.maxValues) + " values.");
    }

    // The references of the container stored as object `index`; none for any other value.
    std::optional<Frame> containerAt(std::uint64_t index) const {
        const auto offset = readBigEndian(bytes_, table_ + index * offsetWidth_, offsetWidth_);
        if (offset < 8 || offset >= end_) malformed("the binary list has an object outside its data");
        const auto marker = static_cast<unsigned char>(bytes_[offset]);
        const unsigned type = marker >> 4;
        // Arrays, sets and dictionaries: any of them may hold further containers.
        if (type < 0xA || type > 0xD) return std::nullopt;
        std::uint64_t count = marker & 0x0F;
        std::uint64_t at = offset + 1;
        if (count == 0x0F) {
            if (at >= end_) malformed("the binary list is truncated");
            const auto sizeMarker = static_cast<unsigned char>(bytes_[at]);
            const std::size_t width = std::size_t(1) << (sizeMarker & 0x0F);
            if ((sizeMarker >> 4) != 0x1 || width > 8 || width > end_ - at - 1) malformed("the binary list has an invalid count");
            count = readBigEndian(bytes_, at + 1, width);
            at += 1 + width;
        }
        const std::uint64_t perEntry = type == 0xD ? 2 : 1;
        if (count > (end_ - at) / refWidth_ / perEntry) malformed("the binary list is truncated");
        return Frame{.index = index, .refsAt = at, .refs = count * perEntry};
    }

    std::string_view bytes_;
    const PropertyListLimits& limits_;
    std::uint64_t end_ = 0;  // where the trailer starts
    std::size_t offsetWidth_ = 0;
    std::size_t refWidth_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t root_ = 0;
    std::uint64_t table_ = 0;
};

} // namespace

void PropertyList::Free::operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }

PropertyList::PropertyList(void* root) : root_(root) {}
PropertyList::PropertyList(PropertyList&&) noexcept = default;
PropertyList& PropertyList::operator=(PropertyList&&) noexcept = default;
PropertyList::~PropertyList() = default;

void PropertyList::checkBeforeParse(std::string_view bytes, const PropertyListLimits& limits) {
    if (bytes.empty()) throw PropertyListError(PropertyListError::Kind::empty, "The property list is empty.");
    if (bytes.size() > limits.maxBytes)
        throw PropertyListError(PropertyListError::Kind::tooLarge,
                                "The property list of " + std::to_string(bytes.size()) + " bytes exceeds the limit of " +
                                    std::to_string(limits.maxBytes) + " bytes.");
    // The parser recurses once per level of nesting (so does freeing the tree): a deep
    // document would overflow the stack, so the nesting is counted here without recursion.
    if (bytes.starts_with("bplist")) BinaryWalk(bytes, limits).run();
    else checkXmlNesting(bytes, limits.maxDepth);
}

PropertyList PropertyList::parse(std::string_view bytes, const PropertyListLimits& limits) {
    checkBeforeParse(bytes, limits);
    if (bytes.size() > UINT32_MAX)
        throw PropertyListError(PropertyListError::Kind::tooLarge, "The property list is too large to parse.");
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) throw PropertyListError(PropertyListError::Kind::malformed, "The data is not a property list.");
    return PropertyList(root);
}

bool PropertyList::isDictionary() const { return plist_get_node_type(static_cast<plist_t>(root_.get())) == PLIST_DICT; }

std::optional<std::string> PropertyList::dictionaryString(const char* key) const {
    if (!isDictionary()) return std::nullopt;
    plist_t node = plist_dict_get_item(static_cast<plist_t>(root_.get()), key);
    if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    // Not plist_get_string_val: it asserts that the text holds no NUL, and a binary list's
    // string may hold one.
    std::uint64_t length = 0;
    const char* value = plist_get_string_ptr(node, &length);
    if (!value) return std::nullopt;
    return std::string(value, static_cast<std::size_t>(length));
}

} // namespace kelvora
