/*
 * Turns encoded bytes or a Leptonica image into a 32-bit picture with a content key. Bytes seen
 * for the first time are decoded at once, which proves them readable and records their size by
 * hash. Bytes already recorded skip that work and are decoded at the first pix() call, which rgbAt
 * and writePng also go through. The pixels live in a State filled once under its flag.
 */
#include "vision/text/ScreenImage.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>

#include "support/AppLogger.h"
#include "support/FileUtil.h"
#include "vision/text/ImageError.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

// The severity is a process-wide Leptonica setting, so one call is enough; failures then show only
// in return values.
void quietLeptonica() {
    static std::once_flag once;
    std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

constexpr std::uint64_t kPrime1 = 0x9e3779b185ebca87ULL;
constexpr std::uint64_t kPrime2 = 0xc2b2ae3d27d4eb4fULL;

// Each step can be undone (a shift folded in by xor, an odd multiplier), so two different inputs
// never give the same output.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// `r` must lie in 1..63, as a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

std::uint64_t step(std::uint64_t acc, std::uint64_t v) { return rotl(acc + v * kPrime2, 31) * kPrime1; }

// Four independent lanes over 64-bit words, folded into two 64-bit results: fast enough for
// every screenshot a run reads (several GB/s), wide enough that distinct screens never meet.
ScreenImage::ContentKey hashWords(const unsigned char* data, std::size_t size, std::uint64_t seed,
                                  std::uint64_t (*word)(const unsigned char*)) {
    // Different starting values make the same word count differently in each lane; unsigned
    // wraparound is intended.
    std::array<std::uint64_t, 4> lane = {seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32)
        for (std::size_t k = 0; k < 4; ++k) lane[k] = step(lane[k], word(data + i + 8 * k));
    // The tail goes on a word at a time from lane 0, the last word padded with zeros. Of 45 bytes,
    // 32 fill one full round, 8 go to lane 0 and 5 to lane 1.
    for (std::size_t k = 0; i < size; i += 8, k = (k + 1) % 4) {
        unsigned char last[8] = {};
        std::memcpy(last, data + i, std::min<std::size_t>(8, size - i));
        lane[k] = step(lane[k], word(last));
    }
    // Mixing in the size tells padding from real trailing zero bytes.
    const std::uint64_t a = mix(lane[0] ^ rotl(lane[1], 17) ^ size);
    // `a` covers lanes 0 and 1 only; adding it here makes `b` depend on all four.
    const std::uint64_t b = mix(lane[2] + rotl(lane[3], 29) + a);
    return {a, b};
}

std::uint64_t plainWord(const unsigned char* p) {
    // Copying avoids an unaligned read. The word is in the machine's byte order, so keys differ
    // between machines of different order.
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// RGB only: the spare byte of each 32-bit pixel is not part of the content.
std::uint64_t rgbWord(const unsigned char* p) { return plainWord(p) & 0xffffff00ffffff00ULL; }

// This key follows the encoding, not the picture: the same pixels saved as two different PNG files
// get two keys.
ScreenImage::ContentKey hashBytes(std::string_view bytes) {
    return hashWords(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0x656e636f646564ULL, plainWord);
}

ScreenImage::ContentKey hashPixels(Pix* pix) {
    const auto w = static_cast<std::uint64_t>(pixGetWidth(pix));
    const auto h = static_cast<std::uint64_t>(pixGetHeight(pix));
    // Leptonica counts a row in 32-bit words, hence the 4. The dimensions go into the seed so that
    // a 2×8 and a 4×4 image with the same words differ.
    const std::size_t size = static_cast<std::size_t>(pixGetWpl(pix)) * h * 4;
    return hashWords(reinterpret_cast<const unsigned char*>(pixGetData(pix)), size, (w << 32) | h, rgbWord);
}

bool withinBudget(std::int64_t width, std::int64_t height) {
    // Dividing avoids overflow in width times height: a budget of 100 at height 30 allows widths
    // up to 3. A height of zero is treated as one here, so empty images are for the caller to
    // reject.
    if (width <= ScreenImage::maxPixels / std::max<std::int64_t>(height, 1)) return true;
    static const AppLogger log("ScreenImage");
    log.warning("Refused an image of " + std::to_string(width) + "\u00D7" + std::to_string(height) +
                " pixels: more than " + std::to_string(ScreenImage::maxPixels) + " pixels");
    return false;
}

// The size an encoding states, read without decoding its pixels; false when it is no image or
// states more than the budget.
bool headerWithinBudget(std::string_view encoded) {
    const auto* data = reinterpret_cast<const l_uint8*>(encoded.data());
    // Leptonica reads a GIF's header by decoding it whole: its logical screen is read here.
    if (encoded.starts_with("GIF87a") || encoded.starts_with("GIF89a")) {
        // The logical screen's size fills bytes 6 to 9, low byte first: 0x80 0x07 is 128 + 7 × 256
        // = 1920.
        if (encoded.size() < 10) return false;
        return withinBudget(data[6] | (data[7] << 8), data[8] | (data[9] << 8));
    }
    l_int32 format = 0, width = 0, height = 0, bits = 0, samples = 0, colormap = 0;
    if (pixReadHeaderMem(data, encoded.size(), &format, &width, &height, &bits, &samples, &colormap) != 0)
        return false;
    return withinBudget(width, height);
}

PixPtr decodePix(std::string_view encoded) {
    quietLeptonica();
    // The stated size is checked before decoding, so an oversized image is refused before memory
    // is spent on its pixels.
    if (encoded.empty() || !headerWithinBudget(encoded)) return nullptr;
    PixPtr pix(pixReadMem(reinterpret_cast<const l_uint8*>(encoded.data()), encoded.size()));
    if (!pix || pixGetWidth(pix.get()) <= 0 || pixGetHeight(pix.get()) <= 0) return nullptr;
    // A frame may be larger than the size its header states.
    if (!withinBudget(pixGetWidth(pix.get()), pixGetHeight(pix.get()))) return nullptr;
    // Everything after this relies on 32-bit pixels without a colormap. A failed conversion leaves
    // null, which callers treat as a failed decode.
    if (pixGetDepth(pix.get()) != 32 || pixGetColormap(pix.get())) pix.reset(pixConvertTo32(pix.get()));
    return pix;
}

// The encodings this process has decoded, with their sizes: their bytes are known to decode.
class KnownEncodings {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    std::optional<Size> find(const ScreenImage::ContentKey& key) {
        std::lock_guard guard(lock_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) {
                entries_.splice(entries_.begin(), entries_, it);
                return it->second;
            }
        return std::nullopt;
    }
    void add(const ScreenImage::ContentKey& key, Size size) {
        std::lock_guard guard(lock_);
        // Two threads may both miss in `find`, decode the same bytes and add them; erasing first
        // keeps one entry per key.
        std::erase_if(entries_, [&](const auto& e) { return e.first == key; });
        entries_.emplace_front(key, size);
        // At most one entry is added per call, so dropping one holds the list to 256.
        if (entries_.size() > 256) entries_.pop_back();
    }

private:
    std::mutex lock_;
    std::list<std::pair<ScreenImage::ContentKey, Size>> entries_;  // most recently used first
};

KnownEncodings& knownEncodings() {
    static KnownEncodings known;
    return known;
}

} // namespace

void PixDeleter::operator()(Pix* pix) const { pixDestroy(&pix); }

// Size and key are set before the state is handed out and can be read without a lock. `pix` is
// filled only under `decodeOnce`, and that call also gives up `encoded` when it decodes late.
struct ScreenImage::State {
    int width = 0;
    int height = 0;
    ContentKey key{};
    std::string encoded;  // until decoded
    std::once_flag decodeOnce;
    PixPtr pix;
};

ScreenImage::ScreenImage(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::optional<ScreenImage> ScreenImage::adopt(Pix* raw) {
    quietLeptonica();
    // Ownership is taken before any check, so `raw` is freed on the failing paths too.
    PixPtr pix(raw);
    if (!pix || pixGetWidth(pix.get()) <= 0 || pixGetHeight(pix.get()) <= 0) return std::nullopt;
    if (pixGetDepth(pix.get()) != 32 || pixGetColormap(pix.get())) {
        pix.reset(pixConvertTo32(pix.get()));
        if (!pix) return std::nullopt;
    }
    auto state = std::make_shared<State>();
    state->width = pixGetWidth(pix.get());
    state->height = pixGetHeight(pix.get());
    // The hash has to follow the conversion, because its mask assumes 32-bit pixels.
    state->key = hashPixels(pix.get());
    // Using up the flag here keeps pix() from trying to decode the empty `encoded`.
    std::call_once(state->decodeOnce, [&] { state->pix = std::move(pix); });
    return ScreenImage(std::move(state));
}

std::optional<ScreenImage> ScreenImage::load(const std::filesystem::path& path) {
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return decode(std::move(*bytes));
}

std::optional<ScreenImage> ScreenImage::decode(std::string encoded) {
    if (encoded.empty()) return std::nullopt;
    auto state = std::make_shared<State>();
    state->key = hashBytes(encoded);
    // A hit means these bytes have decoded in this process before, so the recorded size stands in
    // for decoding and the bytes are kept for pix().
    if (const auto known = knownEncodings().find(state->key)) {
        state->width = known->width;
        state->height = known->height;
        state->encoded = std::move(encoded);
        return ScreenImage(std::move(state));
    }
    PixPtr pix = decodePix(encoded);
    if (!pix) return std::nullopt;
    state->width = pixGetWidth(pix.get());
    state->height = pixGetHeight(pix.get());
    // Recorded only after a successful decode; otherwise a later call would accept bytes that
    // can't be read.
    knownEncodings().add(state->key, {state->width, state->height});
    std::call_once(state->decodeOnce, [&] { state->pix = std::move(pix); });
    return ScreenImage(std::move(state));
}

ScreenImage ScreenImage::filled(int width, int height, std::uint32_t rgb) {
    quietLeptonica();
    Pix* pix = pixCreate(width, height, 32);
    if (!pix) throw ImageError(ImageError::Case::creationFailed);
    // Leptonica keeps red in the top byte and the spare byte lowest, so 0x112233 is stored as
    // 0x11223300.
    pixSetAllArbitrary(pix, rgb << 8);
    return *adopt(pix);
}

int ScreenImage::width() const { return state_->width; }
int ScreenImage::height() const { return state_->height; }
const ScreenImage::ContentKey& ScreenImage::contentKey() const { return state_->key; }

Pix* ScreenImage::pix() const {
    // Concurrent callers wait for one decode. If it throws, the flag stays unset and the next call
    // tries again. The returned pointer belongs to the state and must not be destroyed by the
    // caller.
    std::call_once(state_->decodeOnce, [&] {
        PixPtr pix = decodePix(state_->encoded);
        if (!pix) throw ImageError(ImageError::Case::decodingFailed);
        state_->pix = std::move(pix);
        // Released only after success, since a retry needs the bytes.
        state_->encoded = {};
        state_->encoded.shrink_to_fit();
    });
    return state_->pix.get();
}

std::uint32_t ScreenImage::rgbAt(int x, int y) const {
    // Outside the image the value stays 0, which can't be told from black.
    l_uint32 value = 0;
    pixGetPixel(pix(), x, y, &value);
    return value >> 8;
}

void ScreenImage::writePng(const std::filesystem::path& path) const {
    l_uint8* data = nullptr;
    size_t size = 0;
    if (pixWriteMemPng(&data, &size, pix(), 0.0f) != 0 || !data)
        throw ImageError(ImageError::Case::encodingFailed);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The buffer was allocated by Leptonica, so it goes back through its own free function once
    // copied.
    lept_free(data);
    writeFileAtomically(path, bytes);
}

} // namespace kelvora
