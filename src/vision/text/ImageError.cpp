/*
 * Maps each error case to a fixed sentence, which the constructor hands to the base class while
 * keeping the case itself.
 */
#include "vision/text/ImageError.h"

namespace kelvora {
namespace {

const char* describe(ImageError::Case c) {
    switch (c) {
    case ImageError::Case::creationFailed: return "The image could not be created.";
    case ImageError::Case::decodingFailed: return "The image could not be decoded.";
    case ImageError::Case::encodingFailed: return "The image could not be encoded.";
    }
    // Reached only by a value that matches no enumerator.
    return "The image could not be processed.";
}

} // namespace

ImageError::ImageError(Case c) : KelvoraError(describe(c)), case_(c) {}

} // namespace kelvora
