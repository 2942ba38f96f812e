// Feeds a byte stream to the connector's frame decoder in chunks chosen by the input, and
// every body to the request decoder. The bodies must equal those of a plain splitter that
// sees the whole stream at once, the buffer must stay bounded, and decoding and writing a
// request back must never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "connector/protocol/FrameDecoder.h"
#include "connector/protocol/RPCRequest.h"

namespace {

using kelvora::FrameDecoder;

// The whole stream at once; stops at the first frame that cannot be read.
std::vector<std::string> referenceSplit(std::string_view stream) {
    std::vector<std::string> bodies;
    std::size_t pos = 0;
    while (true) {
        const auto sep = stream.find("\r\n\r\n", pos);
        if (sep == std::string_view::npos) return bodies;
        const auto length = kelvora::parseFrameHeader(stream.substr(pos, sep - pos));
        if (!length || *length < 0 || static_cast<std::uint64_t>(*length) > FrameDecoder::maxFrameBytes) return bodies;
        const std::size_t start = sep + 4;
        if (stream.size() - start < static_cast<std::size_t>(*length)) return bodies;
        bodies.emplace_back(stream.substr(start, static_cast<std::size_t>(*length)));
        pos = start + static_cast<std::size_t>(*length);
    }
}

void exerciseRequest(const std::string& body) {
    const auto request = kelvora::RPCRequest::decode(body);
    if (!request) return;
    (void)kelvora::describeRequestId(request->id);
    const auto envelope = kelvora::resultEnvelope(request->id, request->params.value_or(kelvora::JSONValue()));
    if (const auto text = envelope.serialized()) {
        const auto back = kelvora::JSONValue::parse(*text);
        if (!back || !(*back == envelope)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte seeds the chunk sizes; the rest is the stream.
    std::uint32_t seed = data[0] * 2654435761u + 1;
    const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

    FrameDecoder decoder;
    std::vector<std::string> bodies;
    std::size_t pos = 0;
    while (pos < stream.size() && !decoder.isCorrupt()) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t chunk = 1 + (seed >> 16) % 64;
        const auto piece = stream.substr(pos, chunk);
        pos += piece.size();
        for (auto& b : decoder.append(piece)) bodies.push_back(std::move(b));
        if (decoder.bufferedBytes() > FrameDecoder::maxFrameBytes + 64) std::abort();
    }
    const auto reference = referenceSplit(stream);
    if (bodies.size() > reference.size()) std::abort();
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i] != reference[i]) std::abort();
    if (!decoder.isCorrupt() && bodies.size() != reference.size()) std::abort();
    for (const auto& b : bodies) exerciseRequest(b);
    return 0;
}
