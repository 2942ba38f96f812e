#pragma once

namespace kelvora {

// Stands in for domain/Platform.h until the domain model is on this branch: the cases of
// `enum class Platform { android, iOS }` by value.
enum class Platform;
inline constexpr Platform kPlatformAndroid = static_cast<Platform>(0);
inline constexpr Platform kPlatformIOS = static_cast<Platform>(1);

} // namespace kelvora
