#pragma once
// Whether the tests run under AddressSanitizer, which makes the roof solver some ten times slower:
// the widest tables there take a share of their cases, the optimised build all of them.

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kTestsSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kTestsSanitized = true;
#else
inline constexpr bool kTestsSanitized = false;
#endif
#else
inline constexpr bool kTestsSanitized = false;
#endif
