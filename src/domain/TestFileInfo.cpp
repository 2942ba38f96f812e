/*
 * Translates between the typed values callers use and the raw text the record keeps. The
 * constructor and the setters go from enum or list to text, and the getters parse that text again
 * on each call, so nothing typed is cached. Text that matches no enumerator stays in its field
 * until a setter replaces it.
 */
#include "domain/TestFileInfo.h"

#include "domain/ListEncoding.h"

namespace kelvora {

namespace {
// Keeps two cases apart on the way in, absent text and unmatched text, though both end as an empty
// optional. E can't be deduced from the argument, so callers must name it.
template <class E>
std::optional<E> optionalFromRaw(const std::optional<std::string>& raw) {
    // This test must come first, because the next line dereferences raw.
    if (!raw) return std::nullopt;
    return fromRaw<E>(*raw);
}

// The inverse of optionalFromRaw: an empty value clears the stored text instead of writing a
// placeholder. E is deduced from the optional passed in.
template <class E>
std::optional<std::string> optionalToRaw(std::optional<E> value) {
    if (!value) return std::nullopt;
    return std::string(toRaw(*value));
}
} // namespace

// Fields that Init lacks keep their defaults from the struct, for example "team" as the sharing
// scope and "synced" as the sync state.
TestFileInfo::TestFileInfo(const Init& init) : id(init.id), fileName(init.fileName), createdAt(init.createdAt) {
    // The enum and list arguments go through the setters, so a new record holds the same text that
    // a later set call would write.
    setPlatform(init.platform);
    setArchitectures(init.architectures);
    setBranchKind(init.branchKind);
    setOrigin(init.origin);
}

// An empty result doesn't prove that platformRaw is empty, since unmatched text reads the same
// way.
std::optional<Platform> TestFileInfo::platform() const { return optionalFromRaw<Platform>(platformRaw); }

std::optional<TestFileBranchKind> TestFileInfo::branchKind() const {
    return optionalFromRaw<TestFileBranchKind>(branchKindRaw);
}

// Compares the text directly instead of parsing it, so absent text, "cloud" and unknown text all
// give cloud. The match is exact: "Local" with a capital also reads as cloud.
TestFileOrigin TestFileInfo::origin() const {
    return originRaw && *originRaw == toRaw(TestFileOrigin::local) ? TestFileOrigin::local : TestFileOrigin::cloud;
}

// Decodes the list anew on each call and returns it by value, so changing the result doesn't
// change the record.
std::vector<std::string> TestFileInfo::architectures() const {
    return ListEncoding::decodeCommaSeparatedNames(architecturesRaw);
}

// Passing an empty optional removes the stored platform.
void TestFileInfo::setPlatform(std::optional<Platform> value) { platformRaw = optionalToRaw(value); }
void TestFileInfo::setBranchKind(std::optional<TestFileBranchKind> value) { branchKindRaw = optionalToRaw(value); }
// Unlike the platform and the branch kind, the origin can't be cleared through its setter: text is
// always written.
void TestFileInfo::setOrigin(TestFileOrigin value) { originRaw = std::string(toRaw(value)); }

// Replaces the whole list; to add one name, read architectures(), extend the copy and set it
// again.
void TestFileInfo::setArchitectures(const std::vector<std::string>& names) {
    architecturesRaw = ListEncoding::encodeCommaSeparatedNames(names);
}

} // namespace kelvora
