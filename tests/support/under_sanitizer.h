#pragma once

// Whether the tests are built with the address sanitizer, whose runtime needs
// room (address space, descriptors) that some tests take away on purpose.
#if defined(__SANITIZE_ADDRESS__)
#define TARNWELL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWELL_UNDER_ASAN 1
#endif
#endif

namespace tarnwell::test {
#if defined(TARNWELL_UNDER_ASAN)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
}  // namespace tarnwell::test
